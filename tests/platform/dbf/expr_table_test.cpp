// Tables and evaluated text: filters that follow variables, keys and FOR conditions given as
// texts, searching and summing passes by text, alias->field, the table functions, and
// evaluation inside the table's own work area.
#include <gtest/gtest.h>

#include "dbf_test_util.h"
#include "platform/dbf/ntx.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/expr/expr.h"
#include "platform/expr/test_functions.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/value/ops.h"

using dbftest::TempDir;
using xb::Date;
using xb::Expr;
using xb::Table;
using xb::Value;

namespace {

// Each test gets its own directory with a ber.dbf of five records, and this fixture's work areas
// installed for evaluated text to read. The settings, the working directory and the installation
// root reach beyond the fixture, so SetUp sets them and TearDown puts them back. Record numbers in
// the expected lists follow the order of the rows below.
struct ExprTables : ::testing::Test {
    void SetUp() override {
        xb::tableSettings() = {};
        xb::os::setWorkingDirectory(dir.path());
        xb::os::setInstallationRoot(dir.path());
        xbtest::useTestFunctions();
        wa.install();
        Table::create(dir / "ber.dbf", {{"TORZSSZAM", 'C', 5, 0}, {"HONAP", 'N', 2, 0}, {"OSSZEG", 'N', 10, 2},
                                        {"KIDA", 'D', 8, 0}});
        auto t = Table::open(dir / "ber.dbf", {true, false});
        struct R {
            const char* tsz;
            int honap;
            double osszeg;
        } rows[] = {{"00012", 3, 100}, {"00007", 12, 250.5}, {"00012", 1, -40}, {"00007", 3, 10}, {"00100", 10, 0}};
        for (auto& r : rows) {
            t->appendBlank();
            t->put("torzsszam", Value(r.tsz));
            t->put("honap", Value(r.honap));
            t->put("osszeg", Value(r.osszeg));
            t->put("kida", Value(Date::fromYmd(2022, r.honap, 10)));
        }
    }
    void TearDown() override {
        // The areas close first, while the settings and directories they were opened under still
        // hold and before the directory member is destroyed.
        wa.closeAll();
        xb::tableSettings() = {};
        xb::os::setWorkingDirectory("");
        xb::os::setInstallationRoot("");
    }
    static Value eval(const char* text) { return Expr::compile(text).eval(); }
    // Goes in the controlling order and through the filter, and leaves the table at its end, which
    // some later expectations build on.
    std::vector<uint32_t> walk(Table& t) {
        std::vector<uint32_t> r;
        for (t.goTop(); !t.eof(); t.skip()) r.push_back(t.recno());
        return r;
    }
    TempDir dir;
    xb::WorkAreas wa;
};

}  // namespace

TEST_F(ExprTables, FilterTextFollowsTheVariablesItNames) {
    xb::Routine routine("TEST");
    xb::Private p;
    p.declare("who", Value("00012"));
    ASSERT_TRUE(wa.use("ber"));
    Table& t = wa.current();
    // Record 3 has the same number but -40, so only record 1 passes. The text is evaluated again
    // at each walk, so a new value of who takes effect without setting the filter again.
    t.setFilter("torzsszam = who .and. osszeg > 0");
    EXPECT_EQ(t.filterText(), "torzsszam = who .and. osszeg > 0");
    EXPECT_EQ(walk(t), (std::vector<uint32_t>{1}));
    xb::setVar("who", Value("00007"));
    EXPECT_EQ(walk(t), (std::vector<uint32_t>{2, 4}));
    xb::setVar("who", Value(""));  // every text equals the empty text
    EXPECT_EQ(walk(t), (std::vector<uint32_t>{1, 2, 4}));
    // An empty text takes the filter off, so all five records come back.
    t.setFilter("");
    EXPECT_EQ(walk(t).size(), 5u);
    // A text that does not compile is refused here, not at the first record it would test.
    EXPECT_THROW(t.setFilter("torzsszam = "), xb::Error);
}

TEST_F(ExprTables, KeysAndForConditionsAsTexts) {
    ASSERT_TRUE(wa.use("ber"));
    Table& t = wa.current();
    // The key is 5 + 2 = 7 wide, and str pads honap with a space: "00007 3" sorts before
    // "0000712", hence record 4 before 2. The FOR condition holds for every record and is there to
    // be read back from the file.
    wa.indexOn("torzsszam + str(honap,2)", "BER", "recno()>0");
    EXPECT_EQ(t.indexKey(), "torzsszam + str(honap,2)");
    {
        auto ntx = xb::NtxIndex::open(dir / "ber.ntx");
        EXPECT_EQ(ntx->keyText(), "torzsszam + str(honap,2)");
        EXPECT_EQ(ntx->forText(), "recno()>0");
        EXPECT_EQ(ntx->keySize(), 7);
    }
    EXPECT_EQ(walk(t), (std::vector<uint32_t>{4, 2, 3, 1, 5}));
    EXPECT_TRUE(t.seek(Value("00012 3")));
    EXPECT_EQ(t.recno(), 1u);
    // A shorter key finds the first entry that begins with it: "00012 1" of record 3 comes before
    // "00012 3" of record 1.
    EXPECT_TRUE(t.seek(Value("00012")));
    EXPECT_EQ(t.recno(), 3u);
    // A FOR condition decides at every change whether a record is in the order.
    wa.indexOn("torzsszam", "pos", "osszeg > 0");
    // Records 3 and 5, with -40 and 0, are left out; the equal keys of 2 and 4 stand in record
    // order.
    EXPECT_EQ(walk(t), (std::vector<uint32_t>{2, 4, 1}));
    t.goTo(1);
    t.put("osszeg", Value(-1.0));
    t.goTo(5);
    t.put("osszeg", Value(1.0));
    EXPECT_EQ(walk(t), (std::vector<uint32_t>{2, 4, 5}));
    // The append has to reach both indexes, with ber, the first, in control. Record 6 gets the key
    // "00001 2" and comes first; it enters pos as well because its osszeg is above 0.
    wa.setIndex({"ber", "pos"});
    ASSERT_TRUE(t.appendBlank());
    t.put("torzsszam", Value("00001"));
    t.put("osszeg", Value(5.0));
    t.put("honap", Value(2));
    EXPECT_EQ(walk(t), (std::vector<uint32_t>{6, 4, 2, 3, 1, 5}));
    t.setOrder(2);
    EXPECT_EQ(walk(t), (std::vector<uint32_t>{6, 2, 4, 5}));
    // A key of two fields of different types.
    wa.indexOn("dtos(kida) + torzsszam", "kd");
    // Records 4 and 1 share 10 March, so torzsszam decides between them: 00007 before 00012.
    EXPECT_EQ(walk(t), (std::vector<uint32_t>{6, 3, 4, 1, 5, 2}));  // an empty date first
    EXPECT_THROW(wa.indexOn("nosuchfield + 1", "bad"), xb::Error);
}

TEST_F(ExprTables, PassesByText) {
    ASSERT_TRUE(wa.use("ber"));
    Table& t = wa.current();
    EXPECT_TRUE(t.locate("honap = 3 .and. torzsszam = '00007'"));
    EXPECT_EQ(t.recno(), 4u);
    // Counts over the whole table, not from record 4 where locate stopped: 100, 250.5, 10 and 0
    // make four.
    EXPECT_EQ(t.count("osszeg >= 0"), 4);
    // Records 1 and 3 match: 100 - 40 = 60, and 3 * 2 + 1 * 2 = 8.
    auto s = t.sum({"osszeg", "honap * 2"}, "torzsszam = '00012'");
    EXPECT_DOUBLE_EQ(s[0], 60);
    EXPECT_DOUBLE_EQ(s[1], 8);
    t.goTo(2);
    // The third text is a condition to go on: the pass starts at the current record 2, adds
    // records 2 to 4 and stops on record 5, the first to fail it. Starting at the top would have
    // added record 1's 100.
    s = t.sum({"osszeg"}, "", "recno() <= 4");
    EXPECT_DOUBLE_EQ(s[0], 250.5 - 40 + 10);
    EXPECT_EQ(t.recno(), 5u);
}

TEST_F(ExprTables, TextIsEvaluatedInTheTablesOwnArea) {
    ASSERT_TRUE(wa.use("ber"));
    Table& ber = wa.current();
    Table::create(dir / "dolgozo.dbf", {{"TORZSSZAM", 'C', 5, 0}, {"NEV", 'C', 20, 0}});
    wa.select(2);
    ASSERT_TRUE(wa.use("dolgozo"));
    ASSERT_TRUE(wa.appendBlank());
    wa.current().put("torzsszam", Value("00007"));
    wa.current().put("nev", Value("Hét Aladár"));
    // Area 2 is selected; the filter of area 1's table still reads area 1's torzsszam, and
    // the other area by alias.
    ber.setFilter("torzsszam = dolgozo->torzsszam");
    EXPECT_EQ(walk(ber), (std::vector<uint32_t>{2, 4}));
    EXPECT_EQ(wa.selected(), 2);
    EXPECT_EQ(eval("nev").str(), "Hét Aladár          ");
    EXPECT_EQ(eval("ber->osszeg").num(), 0);  // ber is at its end now: the empty value
    // The parentheses after the alias evaluate a whole expression in that area; at the end recno()
    // is the record count plus one.
    EXPECT_EQ(eval("ber->(recno())").num(), 6);
    // Table functions of the selected area.
    EXPECT_EQ(eval("recno()").num(), 1);
    EXPECT_EQ(eval("reccount()").num(), 1);
    EXPECT_EQ(eval("alias()").str(), "DOLGOZO");
    EXPECT_EQ(eval("fieldpos('NEV')").num(), 2);
    EXPECT_TRUE(eval("used('ber')").logic());
    EXPECT_FALSE(eval("used(7)").logic());
    // Gives the area's number without selecting it: eof() below is still that of dolgozo, false,
    // while ber stands at its end.
    EXPECT_EQ(eval("select('ber')").num(), 1);
    EXPECT_FALSE(eval("eof()").logic());
    EXPECT_FALSE(eval("deleted()").logic());
    // Assignment to a field inside evaluated text writes the record.
    eval("nev := 'Hét Béla'");
    EXPECT_EQ(wa.current().get("NEV").str(), "Hét Béla            ");
    // The same kind of text now answers for ber, which the walk left at its end.
    wa.select(1);
    EXPECT_TRUE(eval("eof()").logic());
    EXPECT_EQ(eval("fieldname(2)").str(), "HONAP");
}

TEST_F(ExprTables, RelationByKeyExpression) {
    Table::create(dir / "dolgozo.dbf", {{"TORZSSZAM", 'C', 5, 0}, {"NEV", 'C', 10, 0}});
    {
        auto d = Table::open(dir / "dolgozo.dbf", {true, false});
        for (auto [tsz, nev] : {std::pair{"00012", "Tizenkettő"}, {"00007", "Hét"}}) {
            d->appendBlank();
            d->put("torzsszam", Value(tsz));
            d->put("nev", Value(nev));
        }
    }
    wa.select(2);
    ASSERT_TRUE(wa.use("dolgozo"));
    // The relation looks its key up in this index, which orders the child by the same five
    // characters.
    wa.indexOn("torzsszam", "dolgozo");
    wa.select(1);
    ASSERT_TRUE(wa.use("ber"));
    wa.setRelation("substr(torzsszam, 1, 5)", "dolgozo");
    std::vector<std::string> names;
    Table& ber = wa.current();
    // Each move of ber moves dolgozo too. The last record's 00100 has no match, which leaves the
    // child at its end, where nev reads as ten spaces.
    for (ber.goTop(); !ber.eof(); ber.skip()) names.push_back(Expr::compile("dolgozo->nev").eval().str());
    EXPECT_EQ(names, (std::vector<std::string>{"Tizenkettő", "Hét       ", "Tizenkettő", "Hét       ", "          "}));
}

TEST_F(ExprTables, NumbersBeyondAnyPositionAreInvalidArguments) {
    ASSERT_TRUE(wa.use("ber"));
    wa.current().goTop();
    // Each as the same function gives for a position that does not exist.
    const std::pair<const char*, const char*> cases[] = {
        {"fieldget(10^20) == nil", "fieldget(0) == nil"},
        {"fieldget(-10^20) == nil", "fieldget(99) == nil"},
        {"fieldname(4294967297)", "fieldname(0)"},
        {"fieldput(10^300, 'x') == nil", "fieldput(99, 'x') == nil"},
        {"indexkey(-10^30)", "indexkey(5)"},
        {"used(10^20)", "used(99)"},
        {"alias(4294967297)", "alias(99)"},
        {"select(10^20)", "select('nincs')"},
    };
    // 4294967297 is 2^32 + 1: cut to 32 bits it would be 1, and fieldname would name the first
    // field. 10^20 is beyond 64 bits as well.
    for (auto [odd, plain] : cases) {
        SCOPED_TRACE(odd);
        Value a = eval(odd), b = eval(plain);
        EXPECT_EQ(a.typeLetter(), b.typeLetter());
        EXPECT_TRUE(xb::exactEqual(a, b));
    }
    EXPECT_EQ(wa.current().get("TORZSSZAM").str(), "00012");
}

TEST_F(ExprTables, ARelationByRecordNumberBeyondTheTableEndsTheChild) {
    Table::create(dir / "kod.dbf", {{"KOD", 'C', 3, 0}});
    {
        auto k = Table::open(dir / "kod.dbf", {true, false});
        for (const char* kod : {"A01", "A02"}) {
            k->appendBlank();
            k->put("kod", Value(kod));
        }
    }
    wa.select(2);
    ASSERT_TRUE(wa.use("kod"));
    Table& kod = wa.current();
    wa.select(1);
    ASSERT_TRUE(wa.use("ber"));
    Table& ber = wa.current();
    // kod has no index, so the key is taken as a record number. Wrapped to 32 bits, 4294967297
    // would find record 1; instead each of these leaves the child at its end, on number 3 after
    // its two records.
    for (const char* key : {"4294967297", "10^300", "4294967296", "-1"}) {
        SCOPED_TRACE(key);
        wa.setRelation(key, "kod");
        ber.goTop();
        EXPECT_TRUE(kod.eof());
        EXPECT_EQ(kod.recno(), 3u);
    }
    wa.setRelation("2", "kod");
    ber.goTop();
    EXPECT_EQ(kod.recno(), 2u);
}

TEST_F(ExprTables, ClosingAnAreaWritesItsPendingRecordsUnderTheirKeyExpression) {
    Table::create(dir / "help.dbf", {{"TIPUS", 'C', 1, 0}, {"KOD", 'C', 3, 0}});
    wa.select(3);
    ASSERT_TRUE(wa.use("help", {.exclusive = 1, .alias = {}, .readOnly = false}));
    wa.indexOn("tipus + kod", "help");
    ASSERT_TRUE(wa.appendBlank());
    wa.current().put("tipus", Value("V"));
    wa.current().put("kod", Value("1"));
    // Another area is selected when the area is closed: the buffered record still goes out
    // with its key.
    wa.select(1);
    // The key tipus + kod has to be evaluated in area 3: area 1, selected here, has no table open
    // to give those fields.
    wa.close(3);
    wa.select(3);
    ASSERT_TRUE(wa.use("help"));
    wa.setIndex({"help"});
    EXPECT_EQ(wa.current().recCount(), 1u);
    // The stored key is "V1  ", four wide; the seek gives only its beginning.
    EXPECT_TRUE(wa.current().seek(Value("V1")));
}
