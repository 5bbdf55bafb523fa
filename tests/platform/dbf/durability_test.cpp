// Durability: a full disk or an I/O error at the n-th write is an error of that write and
// leaves a readable table with every record that was reported written; a crash at any
// change (nothing after it done, or that write torn in half) leaves every table readable
// with every whole record, an interrupted PACK the old table or the new one, never a mixture.
#include <gtest/gtest.h>

#include <ftw.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "dbf_test_util.h"
#include "platform/dbf/ntx.h"
#include "platform/dbf/table.h"
#include "platform/os/fault_fs.h"
#include "support/peer.h"

using dbftest::TempDir;
using xb::Table;
using xb::Value;
using Fault = xb::os::FaultFileSystem::Fault;

namespace {

const std::vector<xb::FieldDef> kFields = {{"ID", 'N', 6, 0}, {"NAME", 'C', 10, 0}, {"NOTE", 'M', 10, 0}};

std::string nameOf(int id) { return ("R" + std::to_string(id)).append(9 - std::to_string(id).size(), ' '); }
std::string noteOf(int id) { return std::string(static_cast<size_t>(1 + id * 37 % 900), static_cast<char>('a' + id % 26)); }

void writeRecord(Table& t, int id) {
    t.put("id", Value(id));
    t.put("name", Value("R" + std::to_string(id)));
    t.put("note", Value(noteOf(id)));
}

// Every record is whole: its fields agree with its ID; a blank record (an append whose
// fields never reached the file) only where `blankAllowed`.
void expectWhole(Table& t, bool blankAllowed) {
    for (t.goTop(); !t.eof(); t.skip()) {
        int id = static_cast<int>(t.get("ID").num());
        if (id == 0 && blankAllowed) {
            EXPECT_EQ(t.get("NAME").str(), std::string(10, ' '));
            continue;
        }
        ASSERT_GT(id, 0) << "record " << t.recno();
        EXPECT_EQ(t.get("NAME").str(), nameOf(id)) << "record " << t.recno();
        EXPECT_EQ(t.get("NOTE").str(), noteOf(id)) << "record " << t.recno();
    }
}

struct Durability : ::testing::Test {
    void SetUp() override { xb::tableSettings() = {}; }
    void TearDown() override { xb::os::setFileSystem(nullptr); }
    TempDir dir;
};

}  // namespace

TEST_F(Durability, AFullDiskIsAnErrorOfThatWriteAndLosesNothingReported) {
    for (bool exclusive : {true, false}) {
        for (uint64_t n = 1; n <= 70; n += 3) {
            SCOPED_TRACE(std::string(exclusive ? "exclusive" : "shared") + ", write " + std::to_string(n));
            std::string p = dir / "d.dbf";
            Table::create(p, kFields);
            {
                auto t = Table::open(p, {true, false});
                for (int id = 1; id <= 3; ++id) {
                    t->appendBlank();
                    writeRecord(*t, id);
                }
            }
            xb::os::FaultFileSystem ffs;
            xb::os::setFileSystem(&ffs);
            ffs.arm(n, Fault::DiskFull);
            int confirmed = 3;
            bool failed = false;
            try {
                auto t = Table::open(p, {exclusive, false});
                for (int id = 4; id <= 15; ++id) {
                    if (!t->appendBlank()) break;
                    writeRecord(*t, id);
                    t->flush();
                    confirmed = id;
                }
                t->close();
            } catch (const xb::Error& e) {
                failed = true;
                EXPECT_EQ(e.message(), "Betelt a lemez");
            }
            EXPECT_EQ(failed, ffs.faulted());
            xb::os::setFileSystem(nullptr);
            auto t = Table::open(p, {true, false});
            EXPECT_GE(t->recCount(), static_cast<uint32_t>(confirmed));
            expectWhole(*t, !exclusive);
            for (int id = 1; id <= confirmed; ++id) {
                t->goTo(static_cast<uint32_t>(id));
                EXPECT_EQ(t->get("ID").num(), id);
            }
        }
    }
}

TEST_F(Durability, AnIoErrorOnOneWriteIsReportedAndTheTableGoesOn) {
    std::string p = dir / "e.dbf";
    Table::create(p, kFields);
    xb::os::FaultFileSystem ffs;
    xb::os::setFileSystem(&ffs);
    auto t = Table::open(p, {true, false});
    t->appendBlank();
    writeRecord(*t, 1);
    ffs.arm(1, Fault::IoError);
    EXPECT_THROW(t->flush(), xb::Error);  // the record write fails: the append is undone
    EXPECT_EQ(t->recCount(), 0u);
    EXPECT_TRUE(t->eof());
    t->appendBlank();
    writeRecord(*t, 1);
    t->close();
    xb::os::setFileSystem(nullptr);
    t = Table::open(p, {true, false});
    EXPECT_EQ(t->recCount(), 1u);
    expectWhole(*t, false);
}

TEST_F(Durability, ACrashAtAnyChangeLeavesEveryWholeRecord) {
    // Killed at any change, in either use; in exclusive use, where every record reaches the
    // file in one write at its end, even a write torn in half by a power loss.
    struct Mode {
        bool exclusive;
        Fault fault;
    } modes[] = {{true, Fault::Crash}, {true, Fault::TornCrash}, {false, Fault::Crash}};
    for (auto [exclusive, fault] : modes) {
        uint64_t n = 1;
        for (bool done = false; !done; ++n) {
            SCOPED_TRACE(std::string(exclusive ? "exclusive" : "shared") + (fault == Fault::TornCrash ? ", torn" : "") +
                         ", change " + std::to_string(n));
            TempDir d;
            std::string p = d / "c.dbf";
            xb::os::FaultFileSystem ffs;
            xb::os::setFileSystem(&ffs);
            ffs.arm(n, fault);
            bool packing = false;
            try {
                Table::create(p, kFields);
                auto t = Table::open(p, {exclusive, false});
                for (int id = 1; id <= 12; ++id) {
                    t->appendBlank();
                    writeRecord(*t, id);
                }
                t->commit();
                for (uint32_t r = 2; r <= 12; r += 3) {
                    t->goTo(r);
                    t->rlock();
                    t->deleteRecord();
                }
                t->goTop();
                if (exclusive) {
                    packing = true;
                    t->pack();
                    packing = false;
                }
                t->appendBlank();
                writeRecord(*t, 13);
                t->close();
            } catch (const xb::Error&) {
            }
            done = !ffs.crashed();
            xb::os::setFileSystem(nullptr);
            if (!xb::os::fileSystem().exists(p)) continue;
            std::unique_ptr<Table> t;
            try {
                t = Table::open(p, {true, false});
            } catch (const xb::Error& e) {
                // Only a table whose header never reached the disk may refuse to open.
                EXPECT_LT(dbftest::readFile(p).size(), 32u + 3 * 32 + 1) << e.describe();
                continue;
            }
            expectWhole(*t, !exclusive);
            if (packing) {
                // The old table, or the packed one: 12 records or 8.
                uint32_t count = t->recCount();
                EXPECT_TRUE(count == 12 || count == 8) << count;
            }
            ASSERT_LT(n, 400u);
        }
        EXPECT_GT(n, 25u);
    }
}

namespace {

// In memory where the system has such a place: the sweep below syncs thousands of files.
class MemoryDir {
public:
    MemoryDir() {
        char shm[] = "/dev/shm/xbdbf.XXXXXX";
        if (const char* p = ::mkdtemp(shm)) path_ = p;
    }
    ~MemoryDir() {
        if (path_.empty()) return;
        ::nftw(path_.c_str(), [](const char* f, const struct stat*, int, struct FTW*) { return ::remove(f); }, 16,
               FTW_DEPTH | FTW_PHYS);
    }
    std::string operator/(const std::string& name) const { return (path_.empty() ? disk_.path() : path_) + "/" + name; }

private:
    std::string path_;
    TempDir disk_;  // where there is none
};

const std::vector<xb::FieldDef> kIndexedFields = {{"ID", 'N', 6, 0}, {"NAME", 'C', 100, 0}, {"CODE", 'C', 40, 0}};

// Keys in no order of their records: the changes land all over the trees (8 keys a page for
// NAME, 18 for CODE), so that pages split, merge and move.
std::string scattered(int id) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(id) * 2654435761u);
    return buf;
}

void fill(Table& t, int id, const std::string& prefix) {
    t.put("id", Value(id));
    t.put("name", Value(prefix + scattered(id)));
    t.put("code", Value(scattered(id * 7) + prefix));
}

// Thirty records and their two indexes (NAME, CODE), as the files' bytes by name.
std::map<std::string, std::string> thirtyIndexed() {
    std::map<std::string, std::string> files;
    MemoryDir d;
    Table::create(d / "x.dbf", kIndexedFields);
    auto t = Table::open(d / "x.dbf", {true, false});
    for (int id = 1; id <= 30; ++id) {
        t->appendBlank();
        fill(*t, id, "A");
    }
    t->indexOn("NAME", d / "xn.ntx");
    t->indexOn("CODE", d / "xc.ntx");
    t->close();
    for (const char* f : {"x.dbf", "xn.ntx", "xc.ntx"}) files[f] = dbftest::readFile(d / f);
    return files;
}

// `work` on those files, killed by `fault` at each of its changes in turn (at most 3,000):
// each time the next station opens the table and its indexes, `look` may note what it finds
// wrong there, and every index must equal a fresh build. Gives back the runs + 1, the faults
// noted in `faults`.
template <class Work, class Look>
uint64_t crashAtEachChange(const std::map<std::string, std::string>& start, Fault fault, bool exclusive, Work work,
                           Look look, std::vector<std::string>& faults) {
    uint64_t n = 1;
    for (bool done = false; !done && n < 3000; ++n) {
        MemoryDir d;
        const std::string p = d / "x.dbf", byName = d / "xn.ntx", byCode = d / "xc.ntx";
        for (const auto& [f, bytes] : start) dbftest::writeFile(d / f, bytes);
        xb::os::FaultFileSystem ffs;
        xb::os::setFileSystem(&ffs);
        ffs.arm(n, fault);
        try {
            auto t = Table::open(p, {exclusive, false});
            t->setIndex({byName, byCode});
            work(*t);
            t->close();
        } catch (const xb::Error&) {
        }
        done = !ffs.crashed();
        xb::os::setFileSystem(nullptr);
        {
            auto t = Table::open(p, {false, false});  // the next station
            t->setIndex({byName, byCode});
            look(*t, n);
        }
        for (auto [ntx, field] : {std::pair{byName, "NAME"}, std::pair{byCode, "CODE"}}) {
            std::string why = dbftest::indexAgrees(p, ntx, field);
            if (!why.empty()) faults.push_back("change " + std::to_string(n) + " " + why);
        }
    }
    return n;
}

}  // namespace

// A kill at any change of a run of appends and key changes to a table with two indexes, in
// either use; for shared use and exclusive use alike also a write torn in half where the
// power failed. The next station that opens the table and its indexes finds every index
// equal to a fresh build from the records: each complete record once, no stale key, no
// page that was never written.
TEST_F(Durability, AnyCrashLeavesIndexesThatTheNextOpenFindsWhole) {
    struct Mode {
        bool exclusive;
        Fault fault;
    } modes[] = {{false, Fault::Crash}, {false, Fault::TornCrash}, {true, Fault::Crash}, {true, Fault::TornCrash}};
    const std::map<std::string, std::string> start = thirtyIndexed();
    for (auto [exclusive, fault] : modes) {
        const std::string mode = std::string(exclusive ? "exclusive" : "shared") + (fault == Fault::TornCrash ? ", torn" : "");
        std::vector<std::string> inconsistent;
        auto work = [](Table& t) {
            for (int id = 31; id <= 60; ++id) {
                if (!t.appendBlank()) throw xb::Error("append refused");
                fill(t, id, "B");
                if (id == 45) t.commit();
            }
            for (uint32_t r = 2; r <= 60; r += 5) {
                t.goTo(r);
                t.rlock();
                fill(t, static_cast<int>(r), "C");
            }
            t.goTo(7);
            t.rlock();
            t.deleteRecord();
        };
        const uint64_t n = crashAtEachChange(start, fault, exclusive, work, [](Table&, uint64_t) {}, inconsistent);
        ASSERT_LT(n, 3000u) << mode;
        EXPECT_GT(n, exclusive ? 50u : 200u) << mode;
        EXPECT_TRUE(inconsistent.empty()) << mode << ": " << inconsistent.size() << " indexes differ after " << n - 1 << " runs, first "
                                          << inconsistent.front();
    }
}

// The same for the two ways of changing that leave a step out: appends and changes under a
// table's file lock in shared use (no claimed blank record, no header lock, the indexes' locks
// kept over a batch of changes), and a work file held alone that is emptied and filled again
// (the emptied indexes wait in memory). A kill at any change, or a write torn where the power
// failed, leaves indexes that the next station finds equal to a fresh build, and no record that
// was never written.
TEST_F(Durability, AnyCrashUnderAFileLockOrAfterAZapLeavesIndexesTheNextOpenFindsWhole) {
    const std::map<std::string, std::string> start = thirtyIndexed();
    struct Mode {
        bool zap;
        Fault fault;
    } modes[] = {{false, Fault::Crash}, {false, Fault::TornCrash}, {true, Fault::Crash}, {true, Fault::TornCrash}};
    for (auto [zap, fault] : modes) {
        const std::string mode = std::string(zap ? "zap" : "file lock") + (fault == Fault::TornCrash ? ", torn" : "");
        std::vector<std::string> inconsistent;
        auto work = [zap = zap](Table& t) {
            if (zap) {
                // Emptied and filled again, as each employee's entry does with its work file.
                for (int round = 0; round < 3; ++round) {
                    t.zap();
                    for (int id = 31 + round * 10; id < 36 + round * 10; ++id) {
                        t.appendBlank();
                        fill(t, id, "B");
                    }
                    t.goTop();
                }
                return;
            }
            if (!t.flock()) throw xb::Error("file lock refused");
            for (int id = 31; id <= 45; ++id) {
                if (!t.appendBlank()) throw xb::Error("append refused");
                fill(t, id, "B");
            }
            t.keepIndexLocks(true);
            for (uint32_t r = 2; r <= 45; r += 5) {
                t.goTo(r);
                fill(t, static_cast<int>(r), "C");
            }
            for (int id = 46; id <= 50; ++id) {
                if (!t.appendBlank()) throw xb::Error("append refused");
                fill(t, id, "D");
            }
            t.keepIndexLocks(false);
            t.goTo(7);
            t.deleteRecord();
            t.unlock();
        };
        // Every record in the file was written whole: none is a blank claim.
        auto noBlank = [&](Table& t, uint64_t n) {
            for (uint32_t r = 1; r <= t.recCount(); ++r) {
                t.goTo(r);
                if (t.get("ID").num() == 0) inconsistent.push_back("change " + std::to_string(n) + " blank record " + std::to_string(r));
            }
        };
        const uint64_t n = crashAtEachChange(start, fault, zap, work, noBlank, inconsistent);
        ASSERT_LT(n, 3000u) << mode;
        EXPECT_GT(n, zap ? 10u : 100u) << mode;
        EXPECT_TRUE(inconsistent.empty()) << mode << ": " << inconsistent.size() << " faults after " << n - 1 << " runs, first "
                                          << inconsistent.front();
    }
}

// A commit forces to disk only what was written since the last one: a table only read, or
// committed twice, costs no synchronous write; a written one syncs its file and its indexes.
TEST_F(Durability, ACommitForcesOnlyWhatWasWrittenSinceTheLast) {
    const std::string p = dir / "c.dbf";
    Table::create(p, kIndexedFields);
    {
        auto t = Table::open(p, {true, false});
        for (int id = 1; id <= 5; ++id) {
            t->appendBlank();
            fill(*t, id, "A");
        }
        t->indexOn("NAME", dir / "cn.ntx");
    }
    for (bool exclusive : {false, true}) {
        SCOPED_TRACE(exclusive ? "exclusive" : "shared");
        auto t = Table::open(p, {exclusive, false});
        t->setIndex({dir / "cn.ntx"});
        uint64_t before = xb::os::syncCount();
        for (t->goTop(); !t->eof(); t->skip()) t->get("NAME");
        t->seek(Value("R3"));
        t->commit();
        EXPECT_EQ(xb::os::syncCount(), before) << "a table only read";
        t->goTop();
        if (!exclusive) {
            ASSERT_TRUE(t->rlock());
        }
        t->put("CODE", Value("Z"));
        t->commit();
        EXPECT_GE(xb::os::syncCount(), before + 2) << "the table and its index";
        before = xb::os::syncCount();
        t->commit();
        EXPECT_EQ(xb::os::syncCount(), before) << "nothing written since the last commit";
        t->appendBlank();
        fill(*t, 9, "B");
        t->commit();
        EXPECT_GT(xb::os::syncCount(), before) << "an append";
        t->unlock();
    }
}

// A build killed at any change (its runs, its tree, the replacement beside an index others
// have open) leaves files of its own beside the index; the folder's next build of an index
// clears every one of them, and keeps those of a build still running.
TEST_F(Durability, WhatAKilledBuildLeftGoesAtTheNextBuildAndALiveBuildsFilesStay) {
    const std::string p = dir / "k.dbf", ntx = dir / "kn.ntx";
    Table::create(p, kIndexedFields);
    {
        auto t = Table::open(p, {true, false});
        for (int id = 1; id <= 400; ++id) {
            t->appendBlank();
            fill(*t, id, "A");
        }
        t->indexOn("NAME", ntx);
    }
    auto keyOf = [](uint32_t r) { return ("A" + scattered(int(r))).append(91, ' '); };
    const std::vector<std::string> clean = [&] {
        std::vector<std::string> n = dir.names();
        std::sort(n.begin(), n.end());
        return n;
    }();
    // The bounded build that spills its runs, and the table's own rebuild in either use.
    enum class Build { Runs, Exclusive, Shared };
    for (Build build : {Build::Runs, Build::Exclusive, Build::Shared}) {
        for (uint64_t n = 1;; ++n) {
            SCOPED_TRACE("build " + std::to_string(int(build)) + ", change " + std::to_string(n));
            fixture::Peer killed([&] {
                xb::os::FaultFileSystem ffs;
                xb::os::setFileSystem(&ffs);
                ffs.arm(n, Fault::Crash);  // nothing after it is done, as in a killed process
                try {
                    if (build == Build::Runs) {
                        xb::NtxIndex::Builder b(ntx, "NAME", "", 100, 0, false, 4096);
                        for (uint32_t r = 400; r >= 1; --r) std::memcpy(b.add(r), keyOf(r).data(), 100);
                        b.finish();
                    } else {
                        auto t = Table::open(p, {build == Build::Exclusive, false});
                        t->indexOn("NAME", ntx);
                    }
                } catch (const xb::Error&) {
                }
                return ffs.crashed() ? 1 : 0;
            });
            const int status = killed.finish();
            ASSERT_TRUE(status == 0 || status == 1) << status;
            {
                auto t = Table::open(p, {false, false});  // the next build, by another process
                t->indexOn("NAME", ntx);
            }
            std::vector<std::string> names = dir.names();
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, clean);
            EXPECT_EQ(dbftest::indexAgrees(p, ntx, "NAME"), "");
            if (status == 0) break;
            ASSERT_LT(n, 200u);
        }
    }
    // A build under way in a live process: its runs stay through another build beside it.
    fixture::Peer live([&](int in, int out) {
        xb::NtxIndex::Builder b(ntx, "NAME", "", 100, 0, false, 4096);
        for (uint32_t r = 1; r <= 400; ++r) std::memcpy(b.add(r), keyOf(r).data(), 100);
        fixture::Peer::sendOn(out);
        fixture::Peer::receiveOn(in);
    });
    ASSERT_EQ(live.receive(), '.');
    {
        auto t = Table::open(p, {true, false});
        t->indexOn("NAME", ntx);
    }
    std::vector<std::string> names = dir.names();
    const std::string mark = "kn.ntx." + std::to_string(live.pid()) + "-";
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [&](const std::string& f) { return f.rfind(mark, 0) == 0; }), 1)
        << "the live build's runs";
    live.send();
    EXPECT_EQ(live.finish(), 0);
    names = dir.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, clean) << "the live build removed its own runs";
}
