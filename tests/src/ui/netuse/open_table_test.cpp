// Opening a catalogued table: the work area, the indexes attached in the order asked (built
// when missing, kept when present, rebuilt on request), a key per operation, the handle that
// closes, and the refusals that leave nothing open.
#include <filesystem>

#include "netuse_fixture.h"
#include "platform/text/text.h"
#include "src/ui/catalogue.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"

using namespace netuse_test;
using namespace quorvel;
using fixture::holding;

namespace {

struct OpenTableTest : NetUseTest {
    void SetUp() override {
        NetUseTest::SetUp();
        std::filesystem::create_directories(inst.dir("2022/1"));
        xb::declarePublic("path", xb::Value("1"));
        xb::declarePublic("terminal", xb::Value("3"));
        fixture::makeTable(company("dolgozo.dbf"), "dolgozo",
                           {emp("00002", "Bodor", "M2", "222"), emp("00001", "Cseh", "M1", "111"),
                            emp("00003", "Antal", "M1", "333")});
    }
    static fixture::Record emp(const char* tsz, const char* nev, const char* mhely, const char* ado) {
        return {{"torzsszam", xb::Value(tsz)}, {"nev", xb::Value(nev)}, {"mhely", xb::Value(mhely)},
                {"adoszam", xb::Value(ado)}};
    }
    std::string company(const std::string& f) const { return inst.dir("2022/1/" + f); }
    // The personnel numbers in the table's current order.
    static std::string order(xb::Table& t) {
        std::string s;
        for (t.goTop(); !t.eof(); t.skip(1)) s += xb::trim(t.get("torzsszam").str()).substr(4) + " ";
        return s;
    }
};

}  // namespace

TEST_F(OpenTableTest, AllCataloguedIndexesAreBuiltAndTheHandleCloses) {
    wa.select(1);
    xb::WorkAreas::UseOptions reg;
    reg.alias = "REG";
    ASSERT_TRUE(wa.use("1\\dolgozo", reg));  // area 1 is taken: the table goes to a free one
    {
        OpenTable d = openTable("dolgozo");
        ASSERT_TRUE(d);
        EXPECT_EQ(d.area(), 2);
        EXPECT_EQ(wa.selected(), 2);
        EXPECT_EQ(wa.alias(), "DOLGOZO");
        ASSERT_EQ(d->orderCount(), 4);
        for (const char* f : {"dolgozo", "dolgozom", "dolgozon", "dolgozoa"})
            EXPECT_TRUE(std::filesystem::exists(company(std::string(f) + ".ntx"))) << f;
        EXPECT_EQ(d->indexKey(), "torzsszam");
        EXPECT_EQ(order(*d), "1 2 3 ");
        d->setOrder(3);
        EXPECT_EQ(order(*d), "3 2 1 ");
    }
    EXPECT_FALSE(wa.used(2));
    EXPECT_TRUE(wa.used(1));
}

TEST_F(OpenTableTest, NamedIndexesInTheirOrderPresentOnesKeptUnlessRebuilt) {
    // A name index file of the past that another key made: present, so it is attached as it is.
    {
        auto t = xb::Table::open(company("dolgozo.dbf"), {true, false});
        t->indexOn("adoszam", company("dolgozon.ntx"));
    }
    OpenOptions o;
    o.indexes = {"dolgozon", "dolgozom"};
    o.exclusive = true;
    o.area = 7;
    {
        OpenTable d = openTable("dolgozo", o);
        ASSERT_TRUE(d);
        EXPECT_EQ(d.area(), 7);
        EXPECT_TRUE(d->exclusive());
        ASSERT_EQ(d->orderCount(), 2);
        EXPECT_EQ(d->indexKey(), "adoszam");
        EXPECT_EQ(d->indexKey(2), "mhely + torzsszam");
        EXPECT_FALSE(std::filesystem::exists(company("dolgozo.ntx")));  // not asked for
    }
    o.rebuild = true;
    OpenTable d = openTable("dolgozo", o);
    EXPECT_EQ(d->indexKey(), "nev");
    EXPECT_EQ(order(*d), "3 2 1 ");
    d->setOrder(2);
    EXPECT_EQ(order(*d), "1 3 2 ");
}

TEST_F(OpenTableTest, AnIndexMarkedForRebuildingIsBuiltAtEveryOpening) {
    fixture::makeTable(company("hav.dbf"), "hav", {{{"adoszam", xb::Value("2")}, {"nev", xb::Value("alfa")}}});
    {
        auto t = xb::Table::open(company("hav.dbf"), {true, false});
        t->indexOn("nev", company("havtsz.ntx"));
    }
    OpenTable h = openTable("hav");
    ASSERT_TRUE(h);
    ASSERT_EQ(h->orderCount(), 2);
    EXPECT_EQ(h->indexKey(), "adoszam");
    EXPECT_EQ(h->indexKey(2), "upper(nev)");
}

TEST_F(OpenTableTest, EachOperationReadsItsOwnKey) {
    fixture::makeTable(company("hav04.dbf"), "hav04",
                       {{{"adoszam", xb::Value("B")}, {"honap", xb::Value("01")}, {"jelleg", xb::Value("2")}},
                        {{"adoszam", xb::Value("A")}, {"honap", xb::Value("02")}, {"jelleg", xb::Value("1")}}});
    OpenOptions browser;
    browser.operation = "browser";
    OpenOptions summary;
    summary.operation = "summary";
    {
        OpenTable h = openTable("hav04", browser);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->indexKey(), "adoszam +honap+ jelleg+dtoc(tol)");
    }
    {
        // The file of the last builder holds another key: built afresh, under the lock.
        OpenTable h = openTable("hav04", summary);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->indexKey(), "adoszam + honap+ dtoc(tol)");
        EXPECT_FALSE(h->fileLocked());
        h->goTop();
        EXPECT_EQ(xb::trim(h->get("adoszam").str()), "A");
    }
    OpenOptions none;
    none.operation = "nincsilyen";
    EXPECT_THROW(openTable("hav04", none), xb::Error);
    EXPECT_FALSE(wa.used(1));
}

TEST_F(OpenTableTest, AFileLockHeldElsewhereStopsAnOperationsBuild) {
    fixture::makeTable(company("hav05.dbf"), "hav05");
    Peer peer(fixture::lockingFile(company("hav05.dbf")));
    ASSERT_EQ(peer.receive(), '.');
    PauseBackend keys;
    OpenOptions o;
    o.operation = "export";
    o.wait = 1;
    EXPECT_THROW(openTable("hav05", o), xb::TableBusy);
    EXPECT_FALSE(wa.used(1));
    EXPECT_FALSE(std::filesystem::exists(company("hav05.ntx")));
    peer.send();
}

TEST_F(OpenTableTest, ABusyTableGivesAnEmptyHandleAndAnUnknownIndexOpensNothing) {
    Peer peer(holding(company("dolgozo.dbf"), true));
    ASSERT_EQ(peer.receive(), '.');
    PauseBackend keys;
    OpenOptions o;
    o.wait = 2;
    OpenTable d = openTable("dolgozo", o);
    EXPECT_FALSE(d);
    EXPECT_EQ(keys.pauses.size(), 2u);
    EXPECT_FALSE(wa.used(1));
    peer.send();
    EXPECT_EQ(peer.finish(), 0);

    o.indexes = {"dolgozo", "nincsilyen"};
    EXPECT_THROW(openTable("dolgozo", o), xb::Error);
    EXPECT_FALSE(wa.used(1));
    EXPECT_THROW(openTable("nincsilyen"), xb::Error);
}

TEST_F(OpenTableTest, YearTablesAndTheWorkstationsWorkFile) {
    fixture::makeTable(inst.dir("2022/help.dbf"), "help",
                       {{{"tipus", xb::Value("S")}, {"kod", xb::Value("2")}}, {{"tipus", xb::Value("A")}}});
    fixture::makeTable(company("kisber3.dbf"), "kisber");
    xb::os::setDefaultDirectory("1");  // bare names in the company: the year table is still found
    {
        OpenTable h = openTable("help");
        ASSERT_TRUE(h);
        EXPECT_EQ(h->indexKey(), "tipus + kod");
        EXPECT_TRUE(std::filesystem::exists(inst.dir("2022/help.ntx")));
        OpenTable k = openTable("kisber");
        ASSERT_TRUE(k);
        EXPECT_EQ(wa.alias(), "KISBER3");
        EXPECT_EQ(k->orderCount(), 3);
        EXPECT_TRUE(std::filesystem::exists(company("kberd3.ntx")));
        const int area = k.release();
        EXPECT_TRUE(wa.used(area));
    }
    xb::os::setDefaultDirectory("");
    EXPECT_EQ(wa.areaOf("HELP"), 0);
    EXPECT_NE(wa.areaOf("KISBER3"), 0);  // released: open until closed by the caller
}
