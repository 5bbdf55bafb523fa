// Durability: a full disk or an I/O error at the n-th write is an error of that write and
// leaves a readable table with every record that was reported written; a crash at any
// change (nothing after it done, or that write torn in half) leaves every table readable
// with every whole record, an interrupted PACK the old table or the new one, never a mixture.
#include <gtest/gtest.h>

#include "dbf_test_util.h"
#include "platform/dbf/table.h"
#include "platform/os/fault_fs.h"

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
