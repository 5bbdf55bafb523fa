// The take-over of the payroll into the return: records written straight into dolgozo, jar,
// ber, jogcim and hoz_tart, the take-over run alone (the computations would change the cells
// it wrote), and each mended fault with its case.
#include <gtest/gtest.h>

#include "tests/src/monthly_return/return_fixture.h"

namespace quorvel::test {
namespace {

using Rec = fixture::Record;

const std::string kA = "8000000001";
const std::string kB = "8000000002";

class Takeover : public ReturnFixture {
protected:
    void SetUp() override {
        ReturnFixture::SetUp();
        codes({{"A01", 301, "C"}, {"A07", 307, "C"}, {"X44", 544, "B"}, {"X29", 329, "B"}, {"X00", 0, "B"},
               {"S21", 521, "A"}, {"S31", 631, "C"}, {"E70", 700, " "}, {"205", 300, "D"}, {"14E", 0, " "},
               {"MIS", 317, "B"}, {"Q1A", 301, "A"}, {"Q2B", 541, "B"}, {"Q3A", 672, "A"}});
        fixture::appendRecords(path("jogcim.dbf"), {{{"jogcim", T("T01")}, {"jarulko", T("12")}}});
    }
    struct Code {
        const char* code;
        int row;
        const char* col;
    };
    void codes(std::initializer_list<Code> list) {
        std::vector<Rec> recs;
        for (const auto& c : list) recs.push_back({{"jogcim", T(c.code)}, {"havibev", N(c.row)}, {"havibev2", T(c.col)}});
        fixture::appendRecords(path("jogcim.dbf"), recs);
    }
    // An employee: personnel number, tax identifier, and further fields.
    void employee(const std::string& tsz, const std::string& ado, Rec more = {}) {
        Rec r = {{"torzsszam", T(tsz.c_str())}, {"adoszam", xb::Value(ado)}, {"nev", xb::Value("Dolgozo " + tsz)},
                 {"amin", T("2")}, {"amin_ny", T("20")}, {"belepes", D(2020, 1, 1)}, {"jogsor", T("001")}, {"kotora", N(8)}};
        for (auto& f : more) r.push_back(f);
        fixture::appendRecords(path("dolgozo.dbf"), {r});
    }
    void payment(const std::string& tsz, xb::Value paid, Rec more = {}, const char* honap = " 3") {
        Rec r = {{"torzsszam", xb::Value(tsz)}, {"honap", T(honap)}, {"kida", paid}};
        for (auto& f : more) r.push_back(f);
        fixture::appendRecords(path("jar.dbf"), {r});
    }
    void item(const std::string& tsz, xb::Value paid, const char* code, double amount, xb::Value tol = {}, xb::Value ig = {},
              const char* honap = " 3") {
        Rec r = {{"torzsszam", xb::Value(tsz)}, {"honap", T(honap)}, {"kida", paid}, {"jogcim", T(code)}, {"osszeg", N(amount)}};
        if (!tol.isNil()) r.push_back({"tol", tol});
        if (!ig.isNil()) r.push_back({"ig", ig});
        fixture::appendRecords(path("ber.dbf"), {r});
    }
    std::vector<std::string> takeOver(const std::string& who = "03", const std::string& kind = "E ") {
        ReturnRun& r = open(who, kind);
        havbemas(r);
        auto n = r.notices;
        close();
        return n;
    }
    fixture::Row one(const std::string& table, const std::string& ado) {
        for (auto& row : live(table))
            if (row.text("ADOSZAM") == ado) return row;
        ADD_FAILURE() << table << " " << ado;
        return {};
    }
    std::vector<fixture::Row> of(const std::string& table, const std::string& ado) {
        std::vector<fixture::Row> out;
        for (auto& row : live(table))
            if (row.text("ADOSZAM") == ado) out.push_back(row);
        return out;
    }
    const xb::Value kida = D(2022, 4, 10);
};

TEST_F(Takeover, AmintoltComposesTheRelationshipValue) {
    struct Case {
        const char* aminNy;
        double nyszerell;
        const char* want;
    };
    const Case cases[] = {{"20", 0, "0 20 200101001"}, {"C0", 0, "0 120200101001"}, {"96", 3, "3 96 000000000"},
                          {"20", 12, "1220 200101001"}};
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        employee("0000" + std::to_string(n), "800000000" + std::to_string(n), {{"amin_ny", T(c.aminNy)}, {"nyszerell", N(c.nyszerell)}});
    }
    ReturnRun& r = open();
    setOrderTo(r.dolgozo.table(), "dolgozoA");
    n = 0;
    for (const auto& c : cases) {
        ASSERT_TRUE(r.dolgozo->seek(xb::Value("800000000" + std::to_string(++n))));
        EXPECT_EQ(amintolt(r), c.want) << c.aminNy << " " << c.nyszerell;
    }
}

TEST_F(Takeover, PeriodsOfTheResultRecords) {
    employee("00001", kA, {{"belepes", D(2022, 3, 10)}});
    employee("00002", kB, {{"belepes", D(2019, 5, 1)}, {"kilepes", D(2022, 3, 20)}});
    // A result record's own entry date opens a page of its own.
    employee("00003", "8000000003", {{"belepes", D(2019, 5, 1)}});
    payment("00001", kida);
    payment("00002", kida);
    payment("00003", kida);
    payment("00003", D(2022, 4, 11), {{"belepes", D(2022, 3, 15)}});
    takeOver();
    auto a = one("hav", kA);
    EXPECT_EQ(a["TOL"].date(), xb::Date::fromYmd(2022, 3, 10));
    EXPECT_EQ(a["IG"].date(), xb::Date::fromYmd(2022, 3, 31));
    auto b = one("hav08", kB);
    EXPECT_EQ(b["TOL"].date(), xb::Date::fromYmd(2022, 3, 1));
    EXPECT_EQ(b["IG"].date(), xb::Date::fromYmd(2022, 3, 20));
    EXPECT_EQ(b["BIZIG"].date(), xb::Date::fromYmd(2022, 3, 20));
    EXPECT_EQ(of("hav08", "8000000003").size(), 2u);
    EXPECT_EQ(of("hav09", "8000000003").size(), 2u);
    EXPECT_EQ(one("hav", "8000000003")["TOL"].date(), xb::Date::fromYmd(2022, 3, 15));
}

TEST_F(Takeover, PayItemsFindTheirCells) {
    employee("00001", kA, {{"efogjel", T("06")}, {"feor", T("9111")}});
    payment("00001", kida);
    item("00001", kida, "A01", 1000);
    item("00001", kida, "A01", -300);
    item("00001", kida, "A07", 500);
    item("00001", kida, "X44", 7);
    item("00001", kida, "X29", 7);
    item("00001", kida, "X00", 7);
    item("00001", kida, "S21", 250);
    item("00001", kida, "205", 9000, D(2022, 3, 1), D(2022, 3, 31));
    item("00001", D(2022, 4, 12), "E70", 100, D(2022, 7, 5), D(2022, 7, 9));
    item("00001", D(2022, 4, 13), "E70", 100, D(2022, 6, 5), D(2022, 6, 9));
    auto notices = takeOver();
    auto s4 = one("hav04", kA);
    EXPECT_EQ(s4.num("S301C"), 700);
    EXPECT_EQ(s4.num("S301E"), 700);
    EXPECT_EQ(s4.num("S307C"), 500);
    EXPECT_EQ(s4.num("S307D"), 0);
    EXPECT_EQ(s4.num("S300D"), 9000);
    EXPECT_EQ(s4.num("GYED"), 9000);
    EXPECT_EQ(s4["GYEDIG"].date(), xb::Date::fromYmd(2022, 3, 31));
    EXPECT_EQ(one("hav08", kA).num("S521A"), 250);
    EXPECT_TRUE(one("hav08", kA)["S544B"].date().empty());
    auto s12 = one("hav12", kA);
    EXPECT_EQ(s12.text("S700A"), "06");
    EXPECT_EQ(s12.text("S700B"), "0705");
    EXPECT_EQ(s12.num("S700D"), 5);
    EXPECT_EQ(s12.num("S700F"), 10000);
    EXPECT_EQ(s12.num("S701F"), 5000);
    EXPECT_EQ(s12.text("S700G"), "N");
    EXPECT_EQ(s12.text("ALKMIN"), "0 60 000000000");
    EXPECT_TRUE(notices.empty()) << notices.front();
}

TEST_F(Takeover, AnItemForAMissingCellIsANotice) {
    // Row 317 is a cell of sheet 05, not of sheet 04, whose rows 300 to 321 the row chooses.
    employee("00001", kA);
    payment("00001", kida);
    item("00001", kida, "MIS", 1000);
    auto notices = takeOver();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("s317b"), std::string::npos);
    EXPECT_EQ(one("hav05", kA).num("S317B"), 0);
}

// A pay code naming a cell that holds a cost code or a date stopped the run halfway, the
// range's records already removed; the item is told and the run goes on.
TEST_F(Takeover, AnItemForACodeOrDateCellIsANotice) {
    const struct {
        const char *code, *cell, *field, *table;
        bool date;
    } cases[] = {{"Q1A", "s301a", "S301A", "hav04", false},
                 {"Q2B", "s541b", "S541B", "hav08", true},
                 {"Q3A", "s672a", "S672A", "hav11", true}};
    employee("00001", kA);
    payment("00001", kida, {{"szja", N(100)}});
    for (const auto& c : cases) item("00001", kida, c.code, 20220301);
    item("00001", kida, "A01", 1000);
    auto notices = takeOver();
    ASSERT_EQ(notices.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const auto& c = cases[i];
        EXPECT_NE(notices[i].find(c.cell), std::string::npos) << notices[i];
        auto page = one(c.table, kA);
        EXPECT_TRUE(c.date ? page[c.field].date().empty() : page.text(c.field).empty()) << c.cell;
    }
    EXPECT_EQ(one("hav04", kA).num("S301C"), 1000);
    EXPECT_EQ(one("hav05", kA).num("S330B"), 100);
}

TEST_F(Takeover, WorkingTimeOnSheet08) {
    struct Case {
        const char* amin;
        double kotora, heti;
        double s523a, s524a;
    };
    const Case cases[] = {{"2", 4, 0, 20, 0}, {"2", 4, 20, 20, 0}, {"1", 8, 30, 0, 36}, {"1", 8, 0, 0, 40},
                          {"5", 7.4, 0, 37, 0}, {"5", 7.5, 0, 0, 40}};
    int n = 0;
    for (const auto& c : cases) {
        std::string tsz = "0000" + std::to_string(++n);
        employee(tsz, "800000000" + std::to_string(n), {{"amin", T(c.amin)}, {"kotora", N(c.kotora)}, {"kotoraheti", N(c.heti)}});
        payment(tsz, kida);
    }
    takeOver();
    n = 0;
    for (const auto& c : cases) {
        auto p = one("hav08", "800000000" + std::to_string(++n));
        EXPECT_EQ(p.num("S523A"), c.s523a) << c.kotora << " " << c.heti;
        EXPECT_EQ(p.num("S524A"), c.s524a) << c.kotora << " " << c.heti;
    }
}

TEST_F(Takeover, PensionContributionMarker) {
    employee("00001", kA, {{"nyj", T("I")}});
    employee("00002", kB, {{"nyj", T("I")}});
    payment("00001", kida, {{"nyjalap", N(200000)}, {"szamnyj", N(19989)}});
    payment("00002", kida, {{"nyjalap", N(200000)}, {"szamnyj", N(19990)}});
    takeOver();
    EXPECT_EQ(one("hav09", kA).num("S577A"), 1);
    EXPECT_EQ(one("hav09", kB).num("S577A"), 0);
}

// Mended: the first result record was cut by the previous employee's "14E" item; now each
// payment by its own.
TEST_F(Takeover, FlatRateItemReducesOnlyItsOwnPayment) {
    employee("00001", kA);
    employee("00002", kB);
    payment("00001", kida, {{"szja", N(10000)}});
    item("00001", kida, "14E", 20000);
    payment("00002", kida, {{"szja", N(10000)}});
    payment("00002", D(2022, 4, 20), {{"szja", N(5000)}});
    item("00002", D(2022, 4, 20), "14E", 10000);
    takeOver();
    EXPECT_EQ(one("hav05", kA).num("S330B"), 10000 - 3000);
    EXPECT_EQ(one("hav05", kB).num("S331B"), 15000 - 1500);
}

// Mended: two payments with lost time and a row-631 item on one page (edge cases "rewrites
// row 526 only" and "subtracted once per payment").
TEST_F(Takeover, TwoPaymentsKeepTheirLostTimeAndSubtractRow631Once) {
    employee("00001", kA);
    const xb::Value k2 = D(2022, 4, 25);
    payment("00001", kida, {{"szamtb_mv", N(18500)}, {"tb_mv_a", N(100000)}, {"tb_mv", N(18500)}});
    payment("00001", k2, {{"szamtb_mv", N(18500)}, {"tb_mv_a", N(100000)}, {"tb_mv", N(18500)}});
    item("00001", kida, "S31", 10000);
    item("00001", kida, "T01", 0, D(2022, 3, 2), D(2022, 3, 3));
    item("00001", k2, "T01", 0, D(2022, 3, 20), D(2022, 3, 22));
    takeOver();
    auto p9 = one("hav09", kA);
    EXPECT_DOUBLE_EQ(p9.num("S632C"), 1850);
    EXPECT_DOUBLE_EQ(p9.num("S629C"), 37000 - 1850);
    EXPECT_DOUBLE_EQ(p9.num("S626C"), 200000 - 10000);
    auto p8 = one("hav08", kA);
    EXPECT_EQ(p8.text("S526A"), "12");
    EXPECT_EQ(p8["S526B"].date(), xb::Date::fromYmd(2022, 3, 2));
    EXPECT_EQ(p8.text("S527A"), "12");
    EXPECT_EQ(p8["S527C"].date(), xb::Date::fromYmd(2022, 3, 22));
}

// Mended: the leaving month of another year no longer fills s541b.
TEST_F(Takeover, LeavingDateOnlyOfTheReturnsYearAndMonth) {
    employee("00001", kA, {{"kilepes", D(2022, 3, 15)}});
    employee("00002", kB, {{"kilepes", D(2021, 3, 15)}});
    payment("00001", kida);
    payment("00002", kida, {{"kilepes", D(2022, 3, 31)}});
    takeOver();
    EXPECT_EQ(one("hav08", kA)["S541B"].date(), xb::Date::fromYmd(2022, 3, 15));
    EXPECT_TRUE(one("hav08", kB)["S541B"].date().empty());
}

// Mended: employees without a tax identifier merged into one person; payments of a deleted
// employee appended pages with a blank identity.
TEST_F(Takeover, BlankTaxIdentifiersAndLostEmployeesAreLeftOut) {
    employee("00001", "");
    employee("00002", "");
    employee("00003", kA);
    payment("00001", kida, {{"szja", N(1)}});
    payment("00002", kida, {{"szja", N(2)}});
    payment("00003", kida, {{"szja", N(3)}});
    payment("00009", kida, {{"szja", N(9)}});
    item("00009", kida, "A01", 100);
    auto notices = takeOver();
    EXPECT_EQ(live("hav").size(), 1u);
    EXPECT_EQ(live("hav04").size(), 1u);
    EXPECT_EQ(notices.size(), 3u);
}

// Mended: sheet 12 lines counted free by a blank cell b, which an item without dates leaves.
TEST_F(Takeover, Sheet12LinesFollowEachOther) {
    employee("00001", kA, {{"efogjel", T("03")}});
    payment("00001", kida);
    item("00001", kida, "E70", 100);  // no dates: d and f at 0, a notice
    for (int k = 0; k < 16; ++k)
        item("00001", D(2022, 4, 11 + k), "E70", 10, D(2022, 3, 1 + k), D(2022, 3, 1 + k));
    auto notices = takeOver();
    auto s12 = one("hav12", kA);
    EXPECT_EQ(s12.num("S700E"), 100);
    EXPECT_EQ(s12.num("S700D"), 0);
    EXPECT_EQ(s12.text("S701B"), "0301");
    EXPECT_EQ(s12.text("S715B"), "0315");
    EXPECT_EQ(s12.num("S701F"), 500);
    ASSERT_EQ(notices.size(), 2u);  // the undated item and the 17th
}

// A period whose day count the two-digit cell cannot hold stopped the run halfway; its line
// gets d and f at 0 and a notice, like an undated item. A count that fits is written as is.
TEST_F(Takeover, Sheet12DaysThatDoNotFitTheirCell) {
    const struct {
        xb::Value tol, ig;
        double d, f;
        bool notice;
    } cases[] = {{D(2022, 3, 1), D(2022, 6, 30), 0, 0, true},
                 {D(2022, 3, 20), D(2022, 3, 5), 0, 0, true},
                 {D(2022, 3, 10), D(2022, 3, 5), -4, -2000, false},
                 {D(2022, 1, 1), D(2022, 4, 9), 99, 49500, false}};
    employee("00001", kA, {{"efogjel", T("03")}});
    payment("00001", kida);
    int k = 0;
    for (const auto& c : cases) item("00001", D(2022, 4, 11 + k++), "E70", 10, c.tol, c.ig);
    auto notices = takeOver();
    auto s12 = one("hav12", kA);
    size_t told = 0;
    k = 0;
    for (const auto& c : cases) {
        const std::string row = "S" + std::to_string(700 + k++);
        EXPECT_EQ(s12.num(row + "D"), c.d) << row;
        EXPECT_EQ(s12.num(row + "F"), c.f) << row;
        EXPECT_EQ(s12.num(row + "E"), 10) << row;
        told += c.notice;
    }
    EXPECT_EQ(notices.size(), told);
}

// Mended: the sheet 08/09 items of an employee whose payroll result carries its own entry
// date vanished; they go to the page of their own payment.
TEST_F(Takeover, ItemsFollowTheirPaymentsPage) {
    employee("00001", kA, {{"belepes", D(2019, 1, 1)}});
    payment("00001", kida, {{"belepes", D(2022, 3, 10)}});
    item("00001", kida, "S21", 250);
    auto notices = takeOver();
    EXPECT_EQ(one("hav08", kA).num("S521A"), 250);
    EXPECT_TRUE(notices.empty());
}

TEST_F(Takeover, DependantsAndSpouse) {
    employee("00001", kA, {{"csalkedvsz", N(10000)}, {"am4gyerig", D(2022, 7, 31)}});
    payment("00001", kida, {{"ehazkedv", N(5000)}});
    std::vector<Rec> rel;
    auto person = [&](const char* k, const char* nev, const char* ado, xb::Value tol = {}, xb::Value ig = {}) {
        Rec r = {{"dolgozo", T("00001")}, {"kapcsolat", T(k)}, {"nev", T(nev)}, {"adoazon", T(ado)},
                 {"jogjog", T("1")}, {"eltmin", T("1")}, {"kedvtip", T("1")}};
        if (!tol.isNil()) r.push_back({"kapcs_tol", tol});
        if (!ig.isNil()) r.push_back({"kapcs_ig", ig});
        rel.push_back(r);
    };
    person("1", "Regi Hazastars", "8111111111", D(2021, 1, 1), D(2022, 2, 28));
    person("2", "Elettars", "8222222222");
    for (const char* n : {"Anna", "Bela", "Cecil", "Dora", "Emil"}) person("3", n, "8333333333", D(2022, 3, 15));
    person("4", "Elmult", "8444444444", D(2021, 1, 1), D(2022, 2, 28));
    fixture::appendRecords(path("hoz_tart.dbf"), rel);
    takeOver();
    auto pages = of("hav06", kA);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].num("LAP"), 1);
    EXPECT_EQ(pages[0].text("S345A"), "2");
    EXPECT_EQ(pages[0].text("S346B"), "Elettars");
    EXPECT_EQ(pages[0].text("S353C"), "Dora");
    EXPECT_EQ(pages[0].text("S350E"), "4");
    EXPECT_EQ(pages[0]["S350H"].date(), xb::Date::fromYmd(2022, 3, 15));
    EXPECT_EQ(pages[0].text("S344A"), "07");
    EXPECT_EQ(pages[1].text("S345A"), "1");
    EXPECT_EQ(pages[1].text("S346A"), "");
    EXPECT_EQ(pages[1].text("S350C"), "Emil");
    EXPECT_EQ(pages[1].text("S351C"), "");
    EXPECT_EQ(one("hav05", kA).text("S338B"), "Elettars");
}

// Two personnel numbers of one person share the pages of sheets 04, 05, 07, 10 and 12; the
// first pass shares the sheet 08 and 09 page of one period start, and the contributions pass,
// whose page check asks for the payment's own personnel number, opens the second one its own.
// The second gets sheet 11 pages of its own. The allowance goes to row 674 or 675 by its
// change date.
TEST_F(Takeover, TwoPersonnelNumbersOfOnePerson) {
    employee("00001", kA);
    employee("00002", kA);
    payment("00001", kida, {{"szja", N(100)}, {"szhaktip", T("17")}, {"szhakalap", N(1000)}, {"szhakedv", N(130)}});
    payment("00002", kida, {{"szja", N(200)}, {"szhaktip", T("6")}, {"szhakalap", N(2000)}, {"szhakedv", N(260)},
                            {"szhakvalt", D(2022, 5, 1)}});
    payment("00002", D(2022, 4, 20), {{"szja", N(300)}, {"szhaktip", T("6")}, {"szhakalap", N(3000)}, {"szhakedv", N(390)},
                                      {"szhakvalt", D(2022, 2, 1)}});
    item("00001", kida, "A01", 1000);
    item("00002", kida, "A01", 500);
    takeOver();
    for (const char* t : {"hav", "hav04", "hav05", "hav07", "hav10", "hav12"}) EXPECT_EQ(of(t, kA).size(), 1u) << t;
    for (const char* t : {"hav08", "hav09"}) {
        auto pages = of(t, kA);
        ASSERT_EQ(pages.size(), 2u) << t;
        EXPECT_EQ(pages[0].text("TORZSSZAM"), "00001");
        EXPECT_EQ(pages[1].text("TORZSSZAM"), "00002");
    }
    EXPECT_EQ(one("hav05", kA).num("S330B"), 600);
    EXPECT_EQ(one("hav04", kA).num("S301C"), 1500);
    // The list record ends with the last result record's personnel number.
    EXPECT_EQ(one("hav", kA).text("TORZSSZAM"), "00002");
    auto s11 = of("hav11", kA);
    ASSERT_EQ(s11.size(), 3u);
    EXPECT_EQ(s11[0].text("TORZSSZAM"), "00001");
    EXPECT_EQ(s11[0].text("AKJC"), "17");
    EXPECT_EQ(s11[0].num("S674A"), 1000);
    EXPECT_EQ(s11[1].text("AKJC"), "06");
    EXPECT_EQ(s11[1].num("S674A"), 2000);  // changes in a later month: row 674
    EXPECT_EQ(s11[2].num("S675A"), 3000);  // changed before the month: row 675
    EXPECT_EQ(s11[2].num("S675C"), 390);
}

// A commission (code 41): the pages carry the period of the payment's first pay item, and a
// second payment with the same first-item period reuses them. Decided: a first item without
// dates takes the payment's own period.
TEST_F(Takeover, CommissionPagesTakeTheFirstItemsPeriod) {
    employee("00001", kA, {{"amin_ny", T("41")}});
    const xb::Value k2 = D(2022, 4, 20), k3 = D(2022, 4, 25);
    payment("00001", kida, {{"nyjalap", N(100)}});
    payment("00001", k2, {{"nyjalap", N(200)}});
    payment("00001", k3, {{"nyjalap", N(400)}});
    item("00001", kida, "A01", 10, D(2022, 3, 5), D(2022, 3, 9));
    item("00001", kida, "A07", 10, D(2022, 3, 1), D(2022, 3, 31));
    item("00001", k2, "A01", 10, D(2022, 3, 5), D(2022, 3, 9));
    item("00001", k3, "A01", 10);
    takeOver();
    for (const char* t : {"hav08", "hav09"}) {
        auto pages = of(t, kA);
        ASSERT_EQ(pages.size(), 2u) << t;
        EXPECT_EQ(pages[0]["TOL"].date(), xb::Date::fromYmd(2022, 3, 1)) << t;
        EXPECT_EQ(pages[0]["IG"].date(), xb::Date::fromYmd(2022, 3, 31)) << t;
        EXPECT_EQ(pages[1]["TOL"].date(), xb::Date::fromYmd(2022, 3, 5)) << t;
        EXPECT_EQ(pages[1]["BIZIG"].date(), xb::Date::fromYmd(2022, 3, 9)) << t;
    }
    auto s9 = of("hav09", kA);
    EXPECT_EQ(s9[1].num("S574C"), 300);
    EXPECT_EQ(s9[0].num("S574C"), 400);
}

TEST_F(Takeover, RangeKindAndRepetition) {
    employee("00001", kA);
    employee("00002", kB);
    payment("00001", kida, {{"szja", N(100)}});
    payment("00002", kida, {{"szja", N(200)}});
    prepare();
    prepare("03", "H ");
    // A hand change on another person's sheet, then a run for kA alone.
    {
        auto t = xb::Table::open(path("hav05.dbf"), {.exclusive = true});
        for (t->goTop(); !t->eof(); t->skip())
            if (t->get("adoszam").str().substr(0, 10) == kB) t->put("s319b", N(777));
    }
    auto before = live("hav05");
    prepare("03", "E ", kA, kA);
    auto after = live("hav05");
    ASSERT_EQ(after.size(), 4u);
    int hand = 0, kinds = 0;
    for (auto& r : after) {
        hand += r.num("S319B") == 777;
        kinds += r.text("JELLEG") == "H";
    }
    EXPECT_EQ(hand, 2);
    EXPECT_EQ(kinds, 2);
    // The same run again gives the same live records.
    auto key = [](std::vector<fixture::Row> rows) {
        std::vector<std::string> out;
        for (auto& r : rows) {
            std::string s;
            for (auto& [k, v] : r.fields) s += k + "=" + (v.isNum() ? std::to_string(v.num()) : v.isDate() ? v.date().dtos() : v.isChar() ? v.str() : "") + ";";
            out.push_back(s);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    auto first = key(live("hav09"));
    prepare("03", "E ", kA, kA);
    EXPECT_EQ(key(live("hav09")), first);
    EXPECT_EQ(key(live("hav05")), key(after));
}

}  // namespace
}  // namespace quorvel::test
