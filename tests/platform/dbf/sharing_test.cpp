// Sharing between processes on the same files (fork): open modes, record and file locks,
// concurrent appends to an indexed table, increments under a record lock, a worker killed
// while appending, a re-index while another process reads through the index.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "dbf_test_util.h"
#include "platform/dbf/ntx.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/os/clock.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "support/peer.h"

using dbftest::TempDir;
using xb::Table;
using xb::Value;

namespace {

using fixture::Peer;

struct Sharing : ::testing::Test {
    void SetUp() override {
        xb::tableSettings() = {};
        ::signal(SIGPIPE, SIG_IGN);
    }
    std::string makeTable(int records) {
        std::string p = dir / "t.dbf";
        Table::create(p, {{"ID", 'N', 8, 0}, {"NAME", 'C', 12, 0}, {"NOTE", 'M', 10, 0}});
        auto t = Table::open(p, {true, false});
        for (int i = 1; i <= records; ++i) {
            t->appendBlank();
            t->put("id", Value(i));
        }
        return p;
    }
    // Three records named N1 to N3 and their index by name at `ntx`.
    std::string makeNamedTable(const std::string& ntx) {
        std::string p = makeTable(3);
        auto t = Table::open(p, {true, false});
        for (uint32_t r = 1; r <= 3; ++r) {
            t->goTo(r);
            t->put("name", Value("N" + std::to_string(r)));
        }
        t->indexOn("NAME", ntx);
        return p;
    }
    TempDir dir;
};

}  // namespace

TEST_F(Sharing, OpenModesBetweenProcesses) {
    std::string p = makeTable(3);
    for (bool childExclusive : {false, true}) {
        SCOPED_TRACE(childExclusive ? "held exclusively" : "held shared");
        Peer c([&](int in, int out) {
            auto t = Table::open(p, {childExclusive, false});
            Peer::sendOn(out);
            Peer::receiveOn(in);
            return 0;
        });
        ASSERT_EQ(c.receive(), '.');
        uint64_t t0 = xb::os::monotonicMillis();
        EXPECT_THROW(Table::open(p, {true, false}), xb::TableBusy);
        EXPECT_LT(xb::os::monotonicMillis() - t0, 500u);  // at once, nothing waits
        if (childExclusive) {
            EXPECT_THROW(Table::open(p, {false, false}), xb::TableBusy);
            xb::os::setWorkingDirectory(dir.path());
            xb::os::setInstallationRoot(dir.path());
            xb::WorkAreas wa;
            EXPECT_FALSE(wa.use("t", {.exclusive = 0, .alias = {}, .readOnly = false}));
            EXPECT_TRUE(wa.netErr());
            xb::os::setWorkingDirectory("");
            xb::os::setInstallationRoot("");
        } else {
            EXPECT_NO_THROW(Table::open(p, {false, false}));
        }
        c.send();
        EXPECT_EQ(c.finish(), 0);
    }
    EXPECT_NO_THROW(Table::open(p, {true, false}));
}

TEST_F(Sharing, RecordAndFileLocksBetweenProcesses) {
    std::string p = makeTable(3);
    Peer c([&](int in, int out) {
        auto t = Table::open(p, {false, false});
        t->goTo(2);
        if (!t->rlock()) return 1;
        Peer::sendOn(out);
        Peer::receiveOn(in);
        t->goTo(1);
        if (!t->rlock()) return 2;  // releases record 2
        Peer::sendOn(out);
        Peer::receiveOn(in);
        if (!t->flock()) return 3;
        Peer::sendOn(out);
        Peer::receiveOn(in);
        return 0;
    });
    auto t = Table::open(p, {false, false});
    ASSERT_EQ(c.receive(), '.');
    t->goTo(2);
    EXPECT_FALSE(t->rlock());
    EXPECT_THROW(t->put("id", Value(0)), xb::Error);
    t->goTo(3);
    EXPECT_TRUE(t->rlock());
    EXPECT_FALSE(t->flock());
    c.send();
    ASSERT_EQ(c.receive(), '.');
    t->goTo(2);
    EXPECT_TRUE(t->rlock());
    t->put("id", Value(22));
    t->close();  // closing releases it
    c.send();
    ASSERT_EQ(c.receive(), '.');
    t = Table::open(p, {false, false});
    t->goTo(3);
    EXPECT_FALSE(t->rlock());
    EXPECT_FALSE(t->appendBlank());  // a new record falls inside the file lock
    EXPECT_EQ(t->recCount(), 3u);
    EXPECT_TRUE(t->eof());  // the fields meant for the new record go nowhere
    EXPECT_THROW(t->put("id", Value(5)), xb::Error);
    c.send();
    EXPECT_EQ(c.finish(), 0);
    t->goTo(2);
    EXPECT_EQ(t->get("ID").num(), 22);
}

// Under the file lock an append claims no blank record: another station sees the new record
// only once it is written, whole, and can append none meanwhile. Indexes whose locks the holder
// keeps for its task are shut to others until it lets them go, and then hold its changes.
TEST_F(Sharing, AnAppendUnderTheFileLockReachesOthersWholeAndKeptIndexLocksLastTheTask) {
    const std::string ntx = dir / "t.ntx", p = makeNamedTable(ntx);
    Peer c([&](int in, int out) {
        auto t = Table::open(p, {false, false});
        t->setIndex({ntx});
        if (!t->flock()) return 1;
        for (int id = 4; id <= 5; ++id) {
            if (!t->appendBlank()) return 2;
            t->put("id", Value(id));
            t->put("name", Value("N" + std::to_string(id)));
        }
        if (t->recno() != 5) return 3;
        Peer::sendOn(out);  // 4 written, 5 not yet
        Peer::receiveOn(in);
        t->keepIndexLocks(true);
        t->flush();
        t->goTo(2);
        t->put("name", Value("M2"));
        t->flush();
        Peer::sendOn(out);  // both written, the index's lock kept
        Peer::receiveOn(in);
        t->keepIndexLocks(false);
        Peer::sendOn(out);
        Peer::receiveOn(in);
        t->unlock();
        Peer::sendOn(out);
        Peer::receiveOn(in);
        return 0;
    });
    auto t = Table::open(p, {false, false});
    t->setIndex({ntx});
    ASSERT_EQ(c.receive(), '.');
    EXPECT_EQ(t->recCount(), 4u);
    t->goTo(4);
    EXPECT_EQ(t->get("NAME").str(), "N4          ");
    EXPECT_EQ(t->get("ID").num(), 4);
    EXPECT_TRUE(t->seek(Value("N4")));
    EXPECT_FALSE(t->appendBlank());  // a new record falls inside the file lock
    c.send();
    ASSERT_EQ(c.receive(), '.');
    EXPECT_EQ(t->recCount(), 5u);
    t->setOrder(0);
    t->goTo(5);
    EXPECT_EQ(t->get("NAME").str(), "N5          ");
    {
        auto other = xb::NtxIndex::open(ntx, true);
        EXPECT_FALSE(other->lockShared());  // kept by the holder's task
    }
    c.send();
    ASSERT_EQ(c.receive(), '.');
    t->setOrder(1);
    EXPECT_TRUE(t->seek(Value("N5")));
    EXPECT_EQ(t->recno(), 5u);
    EXPECT_TRUE(t->seek(Value("M2")));
    EXPECT_EQ(t->recno(), 2u);
    EXPECT_FALSE(t->seek(Value("N2")));
    EXPECT_FALSE(t->appendBlank());  // the file lock still holds
    c.send();
    ASSERT_EQ(c.receive(), '.');
    ASSERT_TRUE(t->appendBlank());
    EXPECT_EQ(t->recno(), 6u);
    t->put("name", Value("N6"));
    t->unlock();
    c.send();
    EXPECT_EQ(c.finish(), 0);
    EXPECT_EQ(dbftest::indexAgrees(p, ntx, "NAME"), "");
}

TEST_F(Sharing, ConcurrentAppendersToAnIndexedTable) {
    std::string p = makeTable(0);
    {
        auto t = Table::open(p, {true, false});
        t->indexOn("NAME", dir / "t.ntx");
    }
    const int workers = 4, each = 120;
    std::vector<Peer> kids;
    for (int w = 0; w < workers; ++w) {
        kids.push_back(Peer([&, w](int in, int) {
            Peer::receiveOn(in);
            auto t = Table::open(p, {false, false});
            t->setIndex({dir / "t.ntx"});
            for (int i = 0; i < each; ++i) {
                int tries = 0;
                while (!t->appendBlank())
                    if (++tries > 200) return 4;
                t->put("id", Value(w * 1000 + i));
                t->put("name", Value("W" + std::to_string(w) + "-" + std::to_string(1000 + i)));
                if (i % 10 == 0) t->put("note", Value("note " + std::to_string(w)));
            }
            t->close();
            return 0;
        }));
    }
    for (auto& k : kids) k.send();
    for (auto& k : kids) EXPECT_EQ(k.finish(), 0);

    auto t = Table::open(p, {true, false});
    ASSERT_EQ(t->recCount(), static_cast<uint32_t>(workers * each));
    std::set<int> ids;
    for (t->goTop(); !t->eof(); t->skip()) {
        int id = static_cast<int>(t->get("ID").num());
        EXPECT_TRUE(ids.insert(id).second) << id;
        EXPECT_EQ(t->get("NAME").str().substr(0, 7),
                  "W" + std::to_string(id / 1000) + "-" + std::to_string(1000 + id % 1000));
        if (id % 1000 % 10 == 0) {
            EXPECT_EQ(t->get("NOTE").str(), "note " + std::to_string(id / 1000));
        }
    }
    EXPECT_EQ(ids.size(), static_cast<size_t>(workers * each));
    // The index holds every record once, in order.
    t->setIndex({dir / "t.ntx"});
    std::string last;
    uint32_t n = 0;
    for (t->goTop(); !t->eof(); t->skip(), ++n) {
        std::string k = t->get("NAME").str();
        EXPECT_LE(last, k);
        last = k;
    }
    EXPECT_EQ(n, t->recCount());
    for (int w = 0; w < workers; ++w)
        for (int i = 0; i < each; i += 37) {
            ASSERT_TRUE(t->seek(Value("W" + std::to_string(w) + "-" + std::to_string(1000 + i))));
            EXPECT_EQ(t->get("ID").num(), w * 1000 + i);
        }
}

TEST_F(Sharing, IncrementsUnderARecordLockLoseNothing) {
    const int workers = 4, each = 150;
    std::string p = makeTable(1 + workers);  // record 1 the counter; one spare record each
    std::vector<Peer> kids;
    for (int w = 0; w < workers; ++w) {
        kids.push_back(Peer([&, w](int in, int) {
            Peer::receiveOn(in);
            auto t = Table::open(p, {false, false});
            for (int i = 0; i < each; ++i) {
                t->goTo(1);
                int tries = 0;
                while (!t->rlock()) {
                    if (++tries > 100000) return 5;
                    xb::os::sleepMicros(50);
                }
                t->put("name", Value("W" + std::to_string(w)));
                t->put("note", Value(std::to_string(i)));
                t->put("id", Value(t->get("ID").num() + 1));
                // Locks end only by the next lock: take the own spare record.
                t->goTo(static_cast<uint32_t>(2 + w));
                if (!t->rlock()) return 6;
            }
            return 0;
        }));
    }
    for (auto& k : kids) k.send();
    for (auto& k : kids) EXPECT_EQ(k.finish(), 0);
    auto t = Table::open(p, {false, false});
    t->goTo(1);
    EXPECT_EQ(t->get("ID").num(), 1 + workers * each);
}

TEST_F(Sharing, AWorkerKilledWhileAppendingLeavesEveryWholeRecord) {
    for (bool exclusive : {true, false}) {
        SCOPED_TRACE(exclusive ? "exclusive" : "shared");
        std::string p = makeTable(0);
        {
            auto t = Table::open(p, {true, false});
            t->indexOn("NAME", dir / "t.ntx");
        }
        Peer c([&](int, int out) {
            auto t = Table::open(p, {exclusive, false});
            t->setIndex({dir / "t.ntx"});
            for (uint32_t i = 1;; ++i) {
                if (!t->appendBlank()) return 7;
                uint32_t r = t->recno();
                t->put("id", Value(static_cast<double>(r)));
                t->put("name", Value("R" + std::to_string(r)));
                t->put("note", Value(std::string(1 + r % 700, static_cast<char>('a' + r % 26))));
                if (i == 300) {
                    t->flush();  // in exclusive use appends may wait in memory until then
                    Peer::sendOn(out);
                }
            }
        });
        ASSERT_EQ(c.receive(), '.');
        xb::os::sleepMicros(static_cast<uint32_t>(1000 + (::time(nullptr) % 7) * 1000));
        ::kill(c.pid(), SIGKILL);
        EXPECT_EQ(c.finish(), 128 + SIGKILL);

        auto t = Table::open(p, {true, false});
        uint32_t n = t->recCount();
        EXPECT_GE(n, 299u);
        for (uint32_t r = 1; r <= n; ++r) {
            t->goTo(r);
            double id = t->get("ID").num();
            if (id == 0 && r == n) continue;  // appended, not yet written: a blank record
            ASSERT_EQ(id, r);
            ASSERT_EQ(t->get("NAME").str(), ("R" + std::to_string(r)).append(12 - 1 - std::to_string(r).size(), ' '));
            ASSERT_EQ(t->get("NOTE").str(), std::string(1 + r % 700, static_cast<char>('a' + r % 26)));
        }
        // An index rebuilt afterwards agrees with the table.
        t->indexOn("NAME", dir / "t.ntx");
        uint32_t walked = 0;
        for (t->goTop(); !t->eof(); t->skip()) ++walked;
        EXPECT_EQ(walked, n);
        EXPECT_TRUE(t->seek(Value("R299 ")));
        EXPECT_EQ(t->recno(), 299u);
    }
}

TEST_F(Sharing, ReindexWhileAnotherProcessReadsThroughTheIndex) {
    std::string p = dir / "k.dbf";
    Table::create(p, {{"KEY", 'C', 8, 0}});
    {
        auto t = Table::open(p, {true, false});
        for (int i = 0; i < 3000; ++i) {
            t->appendBlank();
            t->put("key", Value("K" + std::to_string(100000 + i)));
        }
        t->indexOn("KEY", dir / "k.ntx");
    }
    Peer reader([&](int in, int out) {
        auto t = Table::open(p, {false, false});
        t->setIndex({dir / "k.ntx"});
        Peer::sendOn(out);
        unsigned s = 1;
        int rounds = 0;
        struct pollfd pf = {in, POLLIN, 0};
        while (::poll(&pf, 1, 0) == 0 || rounds < 50) {
            s = s * 1103515245u + 12345u;
            int i = static_cast<int>((s >> 8) % 3000);
            std::string k = "K" + std::to_string(100000 + i);
            if (!t->seek(Value(k))) return 8;
            if (t->get("KEY").str() != k + " " || t->recno() != static_cast<uint32_t>(i + 1)) return 9;
            ++rounds;
        }
        return 0;
    });
    ASSERT_EQ(reader.receive(), '.');
    auto t = Table::open(p, {false, false});
    for (int i = 0; i < 8; ++i) t->indexOn("KEY", dir / "k.ntx");
    reader.send();
    EXPECT_EQ(reader.finish(), 0);
}

// A workstation that has the index open sees a re-index made by another one at its next
// seek: the new file, with the entries the other station added to it afterwards.
TEST_F(Sharing, AReindexElsewhereIsSeenAtTheNextSeek) {
    std::string p = dir / "k.dbf";
    Table::create(p, {{"KEY", 'C', 8, 0}});
    {
        auto t = Table::open(p, {true, false});
        for (int i = 0; i < 500; ++i) {
            t->appendBlank();
            t->put("key", Value("K" + std::to_string(100000 + i)));
        }
        t->indexOn("KEY", dir / "k.ntx");
    }
    auto t = Table::open(p, {false, false});
    t->setIndex({dir / "k.ntx"});
    ASSERT_TRUE(t->seek(Value("K100250")));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::string added = "NEW" + std::to_string(round);
        Peer other([&](int, int) {
            auto u = Table::open(p, {false, false});
            u->indexOn("KEY", dir / "k.ntx");
            if (!u->appendBlank()) return 1;
            u->put("key", Value(added));
            u->close();
            return 0;
        });
        ASSERT_EQ(other.finish(), 0);
        EXPECT_TRUE(t->seek(Value(added)));
        EXPECT_EQ(t->recno(), static_cast<uint32_t>(501 + round));
        EXPECT_TRUE(t->seek(Value("K100250")));
        uint32_t walked = 0;
        for (t->goTop(); !t->eof(); t->skip()) ++walked;
        EXPECT_EQ(walked, static_cast<uint32_t>(501 + round));
    }
}

// A shared writer with two indexes killed at random points, again and again: after each
// kill the next station's open finds both indexes equal to a fresh build of the records.
TEST_F(Sharing, AWriterKilledAtRandomPointsLeavesIndexesTheNextOpenFindsWhole) {
    std::string p = dir / "w.dbf", byName = dir / "wn.ntx", byCode = dir / "wc.ntx";
    Table::create(p, {{"ID", 'N', 8, 0}, {"NAME", 'C', 60, 0}, {"CODE", 'C', 30, 0}});
    {
        auto t = Table::open(p, {true, false});
        t->indexOn("NAME", byName);
        t->indexOn("CODE", byCode);
    }
    unsigned seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round + 1));
        const unsigned childSeed = next();
        Peer c([&](int, int out) {
            auto t = Table::open(p, {false, false});
            t->setIndex({byName, byCode});
            unsigned s = childSeed;
            for (int i = 0;; ++i) {
                s = s * 1103515245u + 12345u;
                uint32_t count = t->recCount();
                if (count > 10 && s % 4 == 0) {
                    t->goTo(1 + (s >> 8) % count);
                    if (!t->rlock()) continue;
                } else if (!t->appendBlank()) {
                    return 7;
                }
                t->put("id", Value(static_cast<double>(t->recno())));
                t->put("name", Value(std::to_string((s >> 4) % 100000) + "-" + std::to_string(t->recno())));
                t->put("code", Value(std::to_string((s >> 12) % 977)));
                if (i == 3) Peer::sendOn(out);
            }
        });
        ASSERT_EQ(c.receive(), '.');
        xb::os::sleepMicros(200 + next() % 15000);
        ::kill(c.pid(), SIGKILL);
        EXPECT_EQ(c.finish(), 128 + SIGKILL);
        {
            auto t = Table::open(p, {false, false});
            t->setIndex({byName, byCode});
        }
        ASSERT_EQ(dbftest::indexAgrees(p, byName, "NAME"), "");
        ASSERT_EQ(dbftest::indexAgrees(p, byCode, "CODE"), "");
    }
}

// A change under way is its live holder's: another station leaves it alone. Once the holder
// is killed, the next lock another station takes finds it and repairs the index; the record
// the killed append claimed stays the blank record it made, and is indexed.
TEST_F(Sharing, AChangeIsLeftToItsLiveHolderAndRepairedOnceItIsKilled) {
    const std::string ntx = dir / "t.ntx", p = makeNamedTable(ntx);
    Peer c([&](int in, int out) {
        auto t = Table::open(p, {false, false});
        t->setIndex({ntx});
        if (!t->appendBlank()) return 1;
        Peer::sendOn(out);
        Peer::receiveOn(in, 60000);
        return 0;
    });
    ASSERT_EQ(c.receive(), '.');
    auto t = Table::open(p, {false, false});
    t->setIndex({ntx});
    const xb::os::FileId before = xb::os::fileSystem().id(ntx);
    EXPECT_EQ(t->count(), 3);  // the claimed record is not in the index yet
    t->goTo(1);
    EXPECT_TRUE(t->rlock());
    EXPECT_TRUE(xb::os::fileSystem().id(ntx) == before);  // not rebuilt under its holder
    ::kill(c.pid(), SIGKILL);
    EXPECT_EQ(c.finish(), 128 + SIGKILL);
    t->goTo(2);
    EXPECT_TRUE(t->rlock());
    EXPECT_FALSE(xb::os::fileSystem().id(ntx) == before);
    EXPECT_EQ(t->count(), 4);
    EXPECT_TRUE(t->seek(Value(std::string(12, ' '))));
    EXPECT_EQ(t->recno(), 4u);
    EXPECT_FALSE(t->deleted());
}

// Another xBase engine marks its opens with flock() on the table and its memo: a child that
// does the same answers 'y' (granted) or 'n' (refused) and holds what it got until told.
static Peer flockPeer(const std::string& path, int how) {
    return Peer([=](int in, int out) {
        int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return 1;
        Peer::sendOn(out, ::flock(fd, how | LOCK_NB) == 0 ? 'y' : 'n');
        Peer::receiveOn(in);
        return 0;
    });
}

TEST_F(Sharing, OpenModesAndFlockUsersSeeEachOther) {
    struct statfs sf;
    ASSERT_EQ(::statfs(dir.path().c_str(), &sf), 0);
    if (!xb::os::wholeFileLockIndependent(static_cast<uint64_t>(sf.f_type)))
        GTEST_SKIP() << "flock() is not independent of byte-range locks here";
    const std::string p = makeTable(3);
    auto opens = [&](bool exclusive) {
        try {
            Table::open(p, {exclusive, false});
            return true;
        } catch (const xb::TableBusy&) {
            return false;
        }
    };
    // Theirs held, ours tried: a shared flock() lets shared opens in, and their record
    // locks as well.
    struct Theirs {
        const char* file;
        int how;
    } theirs[] = {{"t.dbf", LOCK_SH}, {"t.dbf", LOCK_EX}, {"t.dbt", LOCK_SH}, {"t.dbt", LOCK_EX}};
    for (const Theirs& c : theirs) {
        SCOPED_TRACE(std::string(c.file) + (c.how == LOCK_SH ? " shared" : " exclusive"));
        Peer peer = flockPeer(dir / c.file, c.how);
        ASSERT_EQ(peer.receive(), 'y');
        uint64_t t0 = xb::os::monotonicMillis();
        EXPECT_FALSE(opens(true));
        EXPECT_EQ(opens(false), c.how == LOCK_SH);
        EXPECT_LT(xb::os::monotonicMillis() - t0, 500u);  // refused at once, nothing waits
        if (c.how == LOCK_SH) {
            auto t = Table::open(p, {false, false});
            t->goTo(2);
            EXPECT_TRUE(t->rlock());
        }
        if (c.how == LOCK_SH && std::string(c.file) == "t.dbf") {
            EXPECT_THROW(Table::create(p, {{"ID", 'N', 8, 0}}), xb::TableBusy);
        }
        peer.send();
        EXPECT_EQ(peer.finish(), 0);
    }
    // Ours held, theirs tried.
    for (bool exclusive : {false, true}) {
        auto t = Table::open(p, {exclusive, false});
        for (const Theirs& c : theirs) {
            SCOPED_TRACE(std::string(exclusive ? "exclusive open, " : "shared open, ") + c.file +
                         (c.how == LOCK_SH ? " shared" : " exclusive"));
            Peer peer = flockPeer(dir / c.file, c.how);
            EXPECT_EQ(peer.receive(), !exclusive && c.how == LOCK_SH ? 'y' : 'n');
            peer.send();
            EXPECT_EQ(peer.finish(), 0);
        }
    }
    EXPECT_TRUE(opens(true));
}

// A reader's walk keeps the index's lock for a batch of steps, never for longer than the
// bound: a writer on another workstation gets in while the reader walks on without a pause,
// and while it stands still between two steps (a wait for a key, a long computation).
TEST_F(Sharing, AWriterGetsInWithinTheBoundOfAReadersBatch) {
    std::string p = makeTable(3000);
    const std::string ntx = dir / "tname.ntx";
    auto nameOf = [](int i) {
        char b[16];
        std::snprintf(b, sizeof b, "%09d", i);
        return std::string(b);
    };
    {
        auto t = Table::open(p, {true, false});
        for (uint32_t r = 1; r <= 3000; ++r) {
            t->goTo(r);
            t->put("name", Value(nameOf(int(r))));
        }
        t->indexOn("NAME", ntx);
    }
    for (bool walking : {true, false}) {
        SCOPED_TRACE(walking ? "a reader walking on" : "a reader standing between two steps");
        Peer reader([&](int in, int out) {
            auto t = Table::open(p, {false, false});
            t->setIndex({ntx});
            t->goTop();
            struct pollfd f = {in, POLLIN, 0};
            if (!walking) {  // one step, then a wait
                if (!t->seek(Value(nameOf(1500)))) return 2;
                Peer::sendOn(out);
                ::poll(&f, 1, 20000);
                return 0;
            }
            Peer::sendOn(out);
            long steps = 0;
            while (::poll(&f, 1, 0) == 0) {
                t->skip();
                if (t->eof()) t->goTop();
                if (++steps == 100) Peer::sendOn(out);  // it walks on, however slow the machine
            }
            return steps > 100 ? 0 : 3;
        });
        ASSERT_EQ(reader.receive(), '.');
        auto w = Table::open(p, {false, false});
        w->setIndex({ntx});
        uint64_t longest = 0;
        for (int i = 1; i <= 30; ++i) {
            w->goTo(static_cast<uint32_t>(i * 97));
            ASSERT_TRUE(w->rlock());
            w->put("name", Value(nameOf((walking ? 100000 : 200000) + i)));  // a new key each time
            const uint64_t t0 = xb::os::monotonicMillis();
            w->unlock();  // the record and its key, under the index's exclusive lock
            longest = std::max(longest, xb::os::monotonicMillis() - t0);
        }
        // One batch is a millisecond; the rest is the machine's own pauses, which on a loaded
        // machine running the sanitizers reach a few hundred. A writer kept out by the batches
        // waits for seconds.
        EXPECT_LT(longest, 1000u);
        if (walking) {
            EXPECT_EQ(reader.receive(), '.');
        }
        reader.send();
        EXPECT_EQ(reader.finish(), 0);
        w->close();
        EXPECT_EQ(dbftest::indexAgrees(p, ntx, "NAME"), "");
    }
}

// A process's first read batch starts the releasing thread. A workstation forked at that
// moment must not inherit the thread's start-up halfway: a sanitizer's allocator does not
// take its locks at fork, and a child that inherits one held hangs at its next allocation.
TEST_F(Sharing, AProcessForkedAsTheReleasingThreadStartsRunsOn) {
    std::string p = makeTable(50);
    const std::string ntx = dir / "tid.ntx";
    Table::open(p, {true, false})->indexOn("ID", ntx);
    for (int round = 0; round < 25; ++round) {
        Peer station([&] {  // a process of its own: no thread has started in it yet
            auto t = Table::open(p, {false, false});
            t->setIndex({ntx});
            if (!t->seek(Value(25))) return 2;
            Peer forked([] {
                std::vector<std::unique_ptr<char[]>> blocks;
                for (int i = 0; i < 3000; ++i) {
                    blocks.emplace_back(new char[8192]);
                    if (i % 3 == 0) blocks.emplace_back(new char[size_t(24 + i % 200)]);
                    if (i % 2 == 0) blocks.erase(blocks.begin() + (i / 3));
                }
                return 0;
            });
            return forked.finish(15000) == 0 ? 0 : 3;
        });
        ASSERT_EQ(station.finish(30000), 0) << "round " << round;
    }
}

// A walk in record order in shared use reads a batch of records at once: another
// workstation's change of a record ahead is seen once the batch is over (a millisecond at
// most), and a change made by this process through another open, or a lock taken, at once.
TEST_F(Sharing, AWalkInRecordOrderSeesChangesAheadOfItWithinTheBound) {
    std::string p = makeTable(200);
    auto t = Table::open(p, {false, false});
    auto own = Table::open(p, {false, false});  // this process's other open
    auto idOf = [&] { return static_cast<int>(t->get("id").num()); };
    t->goTop();
    ASSERT_EQ(idOf(), 1);
    // Another workstation changes record 3, ahead of the walk within its batch.
    Peer other([&] {
        auto o = Table::open(p, {false, false});
        o->goTo(3);
        if (!o->rlock()) return 1;
        o->put("id", Value(3000));
        o->unlock();
        return 0;
    });
    ASSERT_EQ(other.finish(), 0);
    xb::os::sleepMicros(2 * xb::NtxIndex::kBatchMicros);
    t->skip();
    t->skip();
    EXPECT_EQ(idOf(), 3000) << "a batch outlived its time";
    // This process's own change through another open, within the batch: seen at the next step.
    own->goTo(5);
    ASSERT_TRUE(own->rlock());
    own->put("id", Value(5000));
    own->unlock();
    t->skip();
    t->skip();
    EXPECT_EQ(idOf(), 5000) << "this process's own write";
    // A record locked is read afresh.
    Peer again([&] {
        auto o = Table::open(p, {false, false});
        o->goTo(6);
        if (!o->rlock()) return 1;
        o->put("id", Value(6000));
        o->unlock();
        return 0;
    });
    ASSERT_EQ(again.finish(), 0);
    t->skip();
    ASSERT_TRUE(t->rlock());
    EXPECT_EQ(idOf(), 6000) << "a record lock";
    t->unlock();
}
