// The work file's emptying: kb_zap empties what its filter shows (a work file held alone and
// unfiltered for real) and gives up, bounded, on a record another process holds. The copy of
// its items into `ber` is the payroll store's (payroll_store_test.cpp).
#include <gtest/gtest.h>

#include "platform/os/file.h"
#include "platform/text/cp852.h"
#include "src/payroll/entry.h"
#include "src/payroll/run_tables.h"
#include "src/payroll/payroll.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

constexpr const char* kItems =
    "TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\tSZHASZAZ\n"
    "00001\t 3\t20220410\tA01\t420000\t13.0\n"
    "00001\t 3\t20220410\tA02\t50000\t13.0\n"
    "00002\t 3\t20220410\tA01\t560000\t13.0\n";

class WorkFile : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        inst.buildCompany("2022", {"ber", "jogcim"});
        fixture::makeTableTsv(year("1/kisber1.dbf"), "ber", xb::cp852::toUtf8(kItems));
    }
    void open() {
        quorvel::OpenOptions o;
        o.indexes = {"jogcim"};
        codes = quorvel::openTable("jogcim", o);
        o.indexes = {"berd"};
        ber = quorvel::openTable("ber", o);
        wa.select(0);
        ASSERT_TRUE(wa.use("1\\kisber1", {.exclusive = 0, .alias = "KISBER1"}));
    }
    xb::Table& work() { return *wa.table(wa.areaOf("KISBER1")); }
    // The run's work file as the entry hands it over.
    const quorvel::PayrollRun& tables() {
        if (!run.work) run.work = quorvel::OpenTable(wa, wa.areaOf("KISBER1"));
        return run;
    }
    int live(const std::string& file) {
        int n = 0;
        for (const fixture::Row& r : fixture::readTable(year("1/" + file + ".dbf"))) n += r.deleted ? 0 : 1;
        return n;
    }
    quorvel::OpenTable codes, ber;
    quorvel::PayrollRun run;
};

TEST_F(WorkFile, KbZapEmptiesWhatTheFilterShows) {
    open();
    work().setFilter([this] { return work().get("torzsszam").str().rfind("00002", 0) == 0; }, "torzsszam = '00002'");
    EXPECT_TRUE(quorvel::kb_zap(tables(), 1));
    work().clearFilter();
    EXPECT_TRUE(quorvel::kb_zap(tables(), 1));
    EXPECT_TRUE(quorvel::kb_zap(tables(), 1));  // nothing left: nothing changes
    wa.closeAll();
    EXPECT_EQ(live("kisber1"), 0);
}

// The work file the run holds alone is emptied for real: no deleted record is left for a
// later move to walk. Under a filter only what it shows goes, as in shared use.
TEST_F(WorkFile, KbZapEmptiesAWorkFileHeldAloneForReal) {
    wa.select(0);
    ASSERT_TRUE(wa.use("1\\kisber1", {.exclusive = 1, .alias = "KISBER1"}));
    work().setFilter([this] { return work().get("torzsszam").str().rfind("00002", 0) == 0; }, "torzsszam = '00002'");
    EXPECT_TRUE(quorvel::kb_zap(tables(), 1));
    work().clearFilter();
    EXPECT_EQ(work().recCount(), 3u);  // marked deleted, in place
    EXPECT_TRUE(quorvel::kb_zap(tables(), 1));
    EXPECT_EQ(work().recCount(), 0u);
    EXPECT_TRUE(work().eof());
    wa.closeAll();
    EXPECT_TRUE(fixture::readTable(year("1/kisber1.dbf")).empty());
}

// The work file held alone keeps its index right through every emptying: a small one is
// emptied where it lies (the same file, no new one written and renamed for each employee), a
// large one built anew; what is added afterwards is found in its order either way.
TEST_F(WorkFile, AnEmptiedWorkFileKeepsItsIndexRight) {
    const std::string ntx = year("1/kisber1.ntx");
    for (const int records : {3, 400}) {
        SCOPED_TRACE(records);
        wa.select(0);
        ASSERT_TRUE(wa.use("1\\kisber1", {.exclusive = 1, .alias = "KISBER1"}));
        work().indexOn("torzsszam + jogcim", ntx);
        for (int i = static_cast<int>(work().recCount()); i < records; ++i) {
            ASSERT_TRUE(work().appendBlank());
            work().put("torzsszam", Value(std::to_string(10000 + i)));
            work().put("jogcim", Value("A01"));
        }
        const xb::os::FileId id = xb::os::fileSystem().id(ntx);
        EXPECT_TRUE(quorvel::kb_zap(tables(), 1));
        if (records < 256) {
            EXPECT_EQ(xb::os::fileSystem().id(ntx), id);
        }
        EXPECT_TRUE(work().eof());
        for (const char* key : {"00009", "00005"}) {
            ASSERT_TRUE(work().appendBlank());
            work().put("torzsszam", Value(key));
            work().put("jogcim", Value("B02"));
        }
        work().goTop();
        EXPECT_EQ(work().get("torzsszam").str().substr(0, 5), "00005");
        work().skip();
        EXPECT_EQ(work().get("torzsszam").str().substr(0, 5), "00009");
        work().skip();
        EXPECT_TRUE(work().eof());
        EXPECT_TRUE(work().seek(Value("00009      B02")));
        run.work = {};
        wa.closeAll();
        // Read again from the files: the index on disk holds the two and nothing else.
        ASSERT_TRUE(wa.use("1\\kisber1", {.exclusive = 1, .alias = "KISBER1"}));
        work().setIndex({ntx});
        long n = 0;
        for (work().goTop(); !work().eof(); work().skip()) ++n;
        EXPECT_EQ(n, 2);
        wa.closeAll();
    }
}

TEST_F(WorkFile, KbZapGivesUpOnARecordHeldElsewhere) {
    const std::string path = year("1/kisber1.dbf");
    fixture::Peer holder([path](int in, int out) -> int {
        auto t = xb::Table::open(path, {});
        t->goTo(2);
        fixture::Peer::sendOn(out, t->rlock() ? 'L' : 'X');
        fixture::Peer::receiveOn(in, 20000);
        return 0;
    });
    ASSERT_EQ(holder.receive(), 'L');
    open();
    term.timeout(1);  // the pause of the one retry passes without a key
    EXPECT_FALSE(quorvel::kb_zap(tables(), 0.5));
    EXPECT_EQ(term.scriptLeft(), 0u);
    wa.closeAll();
    holder.send();
    EXPECT_EQ(holder.finish(), 0);
    EXPECT_EQ(live("kisber1"), 2);  // the first went, the held one and the one after it stay
}

}  // namespace
