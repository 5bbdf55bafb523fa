// Sharing between processes (fork) through the index lock, rebuilds seen by open indexes,
// and failed writes: a build that fails leaves the old file, a failed flush is an error.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <set>

#include "ntx_fixture.h"
#include "platform/dbf/ntx_file.h"
#include "support/peer.h"

using namespace ntxtest;
using xb::NtxIndex;

namespace {

using fixture::Peer;
using fixture::Pipe;

void pause(int ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    ::nanosleep(&t, nullptr);
}

std::string pad(std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
}

Entries numbered(const std::string& prefix, int n, int keySize) {
    Entries e;
    for (int i = 1; i <= n; ++i) {
        std::string k = prefix + std::to_string(1000 + i);
        k.resize(static_cast<size_t>(keySize), ' ');
        e.emplace_back(k, uint32_t(i));
    }
    return e;
}

}  // namespace

TEST(NtxShare, ChangeUnderTheExclusiveLockIsSeenAfterTheSharedLock) {
    ScratchDir dir;
    const std::string path = dir.file("dolgozo.ntx");
    NtxIndex::build(path, "torzsszam", "", 30, 0, false, toEntries(numbered("K", 500, 30)));
    auto idx = NtxIndex::open(path);
    pause(60);  // a quiet file: the second lock already rests on the open file's look alone
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(idx->lockShared());
        ASSERT_TRUE(idx->seek("K1250"));  // its pages are now cached here
        idx->unlock();
    }
    const uint16_t before = dynamic_cast<xb::ntx::NtxFile&>(*idx).header().version;

    Peer child([&] {
        auto other = NtxIndex::open(path);
        if (!other->lockExclusive()) return 1;
        if (!other->remove("K1250", 250)) return 2;
        other->insert("K1250A", 777);
        other->unlock();
        return 0;
    });
    ASSERT_EQ(child.finish(), 0);

    ASSERT_TRUE(idx->lockShared());
    EXPECT_NE(dynamic_cast<xb::ntx::NtxFile&>(*idx).header().version, before);
    EXPECT_TRUE(idx->seek("K1250"));
    EXPECT_EQ(idx->recno(), 777u);
    EXPECT_EQ(walk(*idx).size(), 500u);
    idx->unlock();
}

TEST(NtxShare, TheExclusiveLockShutsOutOthersAndSharedLocksShare) {
    ScratchDir dir;
    const std::string path = dir.file("jar.ntx");
    NtxIndex::build(path, "torzsszam", "", 10, 0, false, toEntries(numbered("J", 10, 10)));
    auto idx = NtxIndex::open(path);
    {
        Pipe locked, release;
        Peer child([&] {
            auto other = NtxIndex::open(path);
            if (!other->lockExclusive()) return 1;
            locked.send('L');
            if (release.receive() != 'U') return 2;
            other->unlock();
            return 0;
        });
        ASSERT_EQ(locked.receive(), 'L');
        EXPECT_FALSE(idx->lockShared());
        EXPECT_FALSE(idx->lockExclusive());
        release.send('U');
        ASSERT_EQ(child.finish(), 0);
    }
    ASSERT_TRUE(idx->lockShared());
    Peer child([&] {
        auto other = NtxIndex::open(path);
        if (other->lockExclusive()) return 1;
        if (!other->lockShared()) return 2;
        if (!other->seek("J1005")) return 3;
        other->unlock();
        return 0;
    });
    EXPECT_EQ(child.finish(), 0);
    idx->unlock();
}

TEST(NtxShare, ARebuildIsSeenByAnOpenIndex) {
    ScratchDir dir;
    const std::string path = dir.file("dolgozon.ntx");
    NtxIndex::build(path, "nev", "", 30, 0, false, toEntries(numbered("N", 300, 30)));
    auto idx = NtxIndex::open(path);
    ASSERT_TRUE(idx->lockShared());
    ASSERT_EQ(walk(*idx).size(), 300u);
    idx->unlock();

    Peer child([&] {
        NtxIndex::build(path, "adoszam", "recno()>0", 11, 0, false, toEntries(numbered("A", 40, 11)));
        return 0;
    });
    ASSERT_EQ(child.finish(), 0);

    ASSERT_TRUE(idx->lockShared());
    EXPECT_EQ(idx->keyText(), "adoszam");
    EXPECT_EQ(idx->forText(), "recno()>0");
    EXPECT_EQ(idx->keySize(), 11);
    EXPECT_EQ(walk(*idx), numbered("A", 40, 11));
    idx->unlock();
}

TEST(NtxShare, ARebuildWaitsForTheReadersLock) {
    ScratchDir dir;
    const std::string path = dir.file("ber.ntx");
    NtxIndex::build(path, "torzsszam", "", 10, 0, false, toEntries(numbered("B", 50, 10)));
    auto idx = NtxIndex::open(path);
    ASSERT_TRUE(idx->lockShared());
    Pipe done;
    Peer child([&] {
        NtxIndex::build(path, "torzsszam", "", 10, 0, false, toEntries(numbered("C", 5, 10)));
        done.send('D');
        return 0;
    });
    EXPECT_EQ(done.receive(300), 0) << "the rebuild replaced the file under a reader's lock";
    EXPECT_EQ(walk(*idx).size(), 50u);  // the old file, whole, while the reader holds it
    idx->unlock();
    EXPECT_EQ(done.receive(), 'D');
    ASSERT_EQ(child.finish(), 0);
    ASSERT_TRUE(idx->lockShared());
    EXPECT_EQ(walk(*idx), numbered("C", 5, 10));
    idx->unlock();
}

// Writers taking turns under the exclusive lock while a reader walks under the shared
// lock: no insert is lost, and every walk is ordered and never shrinks.
TEST(NtxShare, ConcurrentWritersAndAReader) {
    ScratchDir dir;
    const std::string path = dir.file("havijc.ntx");
    NtxIndex::build(path, "torzsszam + jogcim", "", 20, 0, false, {});
    const int writers = 4, each = 150;
    std::vector<Peer> kids;
    for (int w = 0; w < writers; ++w) {
        kids.push_back(Peer([&, w] {
            auto idx = NtxIndex::open(path);
            std::mt19937 rng(static_cast<unsigned>(w));
            for (int i = 0; i < each; ++i) {
                while (!idx->lockExclusive()) pause(1);
                idx->insert(std::to_string(rng() % 100000) + "-" + std::to_string(w), uint32_t(w * 1000 + i + 1));
                idx->unlock();
            }
            return 0;
        }));
    }
    kids.push_back(Peer([&] {
        auto idx = NtxIndex::open(path, true);
        size_t seen = 0;
        for (int round = 0; round < 40; ++round) {
            while (!idx->lockShared()) pause(1);
            Entries e = walk(*idx);
            idx->unlock();
            if (!std::is_sorted(e.begin(), e.end())) return 1;
            if (e.size() < seen) return 2;
            seen = e.size();
        }
        return 0;
    }));
    for (auto& k : kids) EXPECT_EQ(k.finish(), 0);
    TreeShape shape = checkTree(path);
    ASSERT_EQ(shape.entries.size(), size_t(writers * each));
    std::set<uint32_t> recs;
    for (auto& [k, r] : shape.entries) recs.insert(r);
    EXPECT_EQ(recs.size(), size_t(writers * each));
}

TEST(NtxShare, AFailedBuildLeavesTheOldFile) {
    ScratchDir dir;
    const std::string path = dir.file("x.ntx");
    NtxIndex::build(path, "kod", "", 30, 0, false, toEntries(numbered("O", 100, 30)));
    const std::string old = readAll(path);
    const auto next = toEntries(numbered("N", 3000, 30));
    int failures = 0;
    for (int n = 1;; ++n) {
        FaultyFileSystem fs;
        fs.failAtWrite = n;
        try {
            NtxIndex::build(path, "kod", "", 30, 0, false, next);
        } catch (const xb::Error& e) {
            EXPECT_EQ(e.message(), "Betelt a lemez");
            EXPECT_EQ(readAll(path), old) << "write " << n;
            EXPECT_EQ(dir.names(), std::vector<std::string>{"x.ntx"}) << "temporary file left";
            ++failures;
            continue;
        }
        break;  // n is past the build's last write: it went through
    }
    EXPECT_GE(failures, 3);  // the pages in more than one write, and the header
    EXPECT_EQ(walk(*NtxIndex::open(path)).size(), 3000u);

    NtxIndex::build(path, "kod", "", 30, 0, false, toEntries(numbered("O", 100, 30)));
    const std::string again = readAll(path);
    {
        FaultyFileSystem fs;
        fs.failRename = true;
        EXPECT_THROW(NtxIndex::build(path, "kod", "", 30, 0, false, next), xb::Error);
    }
    EXPECT_EQ(readAll(path), again);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"x.ntx"});
}

TEST(NtxShare, AFailedWriteIsAnErrorAndReleasesTheLock) {
    ScratchDir dir;
    const std::string path = dir.file("w.ntx");
    NtxIndex::build(path, "kod", "", 10, 0, false, toEntries(numbered("W", 10, 10)));
    FaultyFileSystem fs;
    auto idx = NtxIndex::open(path);
    idx->insert("W0", 50);
    fs.failAtWrite = fs.writes + 1;
    EXPECT_THROW(idx->flush(), xb::Error);

    ASSERT_TRUE(idx->lockExclusive());
    idx->insert("W00", 51);
    fs.failAtWrite = fs.writes + 1;
    EXPECT_THROW(idx->unlock(), xb::Error);
    auto other = NtxIndex::open(path);
    EXPECT_TRUE(other->lockExclusive());  // the failed unlock still let go
    other->unlock();
}

TEST(NtxShare, ARebuildIsSeenWhereTheFileSystemCannotTellFiles) {
    ScratchDir dir;
    const std::string path = dir.file("y.ntx");
    FaultyFileSystem fs;
    fs.tellIds = false;
    NtxIndex::build(path, "kod", "", 10, 0, false, toEntries(numbered("Y", 10, 10)));
    auto idx = NtxIndex::open(path);
    ASSERT_TRUE(idx->lockShared());
    EXPECT_EQ(walk(*idx).size(), 10u);
    idx->unlock();
    NtxIndex::build(path, "kod", "", 10, 0, false, toEntries(numbered("Z", 3, 10)));
    ASSERT_TRUE(idx->lockShared());
    EXPECT_EQ(walk(*idx), numbered("Z", 3, 10));
    idx->unlock();
}

// Another program puts a file in place over an index that a reader has open: no marker in
// the old file tells of it, yet the reader's next lock reads the new one. The reader has
// looked at the path often enough, and long enough after the last change, that its looks
// rest on the open file alone.
TEST(NtxShare, AFilePutInPlaceByAnotherProgramIsSeenAtTheNextLock) {
    ScratchDir dir;
    const std::string path = dir.file("kod.ntx"), other = dir.file("uj.ntx"), aside = dir.file("regi.ntx");
    struct Case {
        const char* how;
        std::function<void()> replace;
    } cases[] = {
        {"renamed over it", [&] { ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0); }},
        {"removed and a copy written under its name",
         [&] {
             ASSERT_EQ(::unlink(path.c_str()), 0);
             writeAll(path, readAll(other));
         }},
        {"moved away and another renamed into its place",
         [&] {
             ASSERT_EQ(::rename(path.c_str(), aside.c_str()), 0);
             ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
         }},
        {"copied over it in place", [&] { writeAll(path, readAll(other)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        NtxIndex::build(path, "kod", "", 10, 0, false, toEntries(numbered("R", 60, 10)));
        // The same shape and counter, other keys: only the look at the path tells them apart
        // (bar the copy in place, whose counter differs).
        NtxIndex::build(other, "kod", "", 10, 0, false, toEntries(numbered("S", 60, 10)));
        if (std::string(c.how) == "copied over it in place") {
            std::string b = readAll(other);
            set16(b, 2, 9);
            writeAll(other, b);
        }
        auto idx = NtxIndex::open(path);
        pause(60);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(idx->lockShared());
            ASSERT_EQ(walk(*idx), numbered("R", 60, 10));
            idx->unlock();
        }
        c.replace();
        ASSERT_TRUE(idx->lockShared());
        EXPECT_EQ(walk(*idx), numbered("S", 60, 10));
        idx->unlock();
        idx.reset();
        ::unlink(aside.c_str());
        ::unlink(other.c_str());
    }
}

// A walk reads the leaves after a build several at a time; those images must not outlive
// a change, another station's or this one's.
TEST(NtxShare, AWalkAfterChangesSeesThemThroughTheReadAhead) {
    ScratchDir dir;
    const std::string path = dir.file("sorrend.ntx");
    Entries all = numbered("K", 3000, 30);
    NtxIndex::build(path, "kod", "", 30, 0, false, toEntries(all));
    auto idx = NtxIndex::open(path);
    ASSERT_TRUE(idx->lockShared());
    ASSERT_EQ(walk(*idx), all);
    idx->unlock();

    // Another station removes every tenth entry and adds one beside every seventh, one at
    // a time: its later changes take the places its earlier ones left, the old leaves'.
    Peer child([&] {
        auto other = NtxIndex::open(path);
        for (int i = 1; i <= 3000; i += 10) {
            if (!other->lockExclusive()) return 1;
            if (!other->remove("K" + std::to_string(1000 + i), uint32_t(i))) return 2;
            other->unlock();
        }
        for (int i = 1; i <= 3000; i += 7) {
            if (!other->lockExclusive()) return 1;
            other->insert("K" + std::to_string(1000 + i) + "X", uint32_t(5000 + i));
            other->unlock();
        }
        return 0;
    });
    ASSERT_EQ(child.finish(), 0);
    std::set<std::pair<std::string, uint32_t>> want(all.begin(), all.end());
    for (int i = 1; i <= 3000; i += 10) want.erase({pad("K" + std::to_string(1000 + i), 30), uint32_t(i)});
    for (int i = 1; i <= 3000; i += 7) want.insert({pad("K" + std::to_string(1000 + i) + "X", 30), uint32_t(5000 + i)});
    ASSERT_TRUE(idx->lockShared());
    Entries seen = walk(*idx);
    idx->unlock();
    EXPECT_EQ(seen, Entries(want.begin(), want.end()));

    // This station's own changes, after a walk that read ahead again.
    ASSERT_TRUE(idx->lockExclusive());
    for (int i = 5; i <= 3000; i += 10) {
        ASSERT_TRUE(idx->remove(pad("K" + std::to_string(1000 + i), 30), uint32_t(i)));
        want.erase({pad("K" + std::to_string(1000 + i), 30), uint32_t(i)});
    }
    idx->unlock();
    ASSERT_TRUE(idx->lockShared());
    seen = walk(*idx);
    idx->unlock();
    EXPECT_EQ(seen, Entries(want.begin(), want.end()));
    idx.reset();  // (its kept places go to the free list)
    EXPECT_EQ(checkTree(path).entries.size(), want.size());
}
