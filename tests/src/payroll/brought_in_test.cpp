// The brought-in data screen run by key scripts over a company's tables: the sheet, the
// single item and the change form, the write-back into ber and jar, the allowance screen,
// and the tables that another workstation holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text/cp852.h"
#include "src/lookup/lookup.h"
#include "src/payroll/brought_in.h"
#include "src/payroll/payroll.h"
#include "src/payroll/payroll_run.h"
#include "src/ui/open_table.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

// Scripted keys drive hoz() over tables written beforehand, and the outcome is read back from the
// files. Items of ber without a payment date are the brought-in ones: they are edited in the work
// table kisber and stored back, with one jar record summed from them and twelve monthly hozcsjk
// records beside them. The keys have to be queued before the call, and scriptLeft() at zero shows
// that the screen used them up. ResultRecord calls the summing step directly, and the last tests
// let a second process hold a table or a record.
constexpr const char* kEmployees =
    "TORZSSZAM\tNEV\tMHELY\n"
    "00001\tKovács Ödön\t000001\n"
    "00002\tSzűcs Éva\t000002\n";

// 600 and 601 count in the tax base; 100 is a payroll code of the same type.
constexpr const char* kCodes =
    "JOGCIM\tNEV\tTIPUS\n"
    "100\tAlapbér\t1\n"
    "600\tHozott bérjövedelem\t1\n"
    "601\tHozott egyéb jöv.\t1\n"
    "602\tHozott SZJA\t3\n"
    "605\tHozott tagdíj\t3\n"
    "611\tHozott SZJA 2\t3\n"
    "66A\tHozott csal.kedv.\t0\n"
    "66B\tHozott első ház.\t0\n";

// Payroll items of both employees (with a payment date, one of them of a code from 600) and
// brought-in items of the first: one of a month, and one under 600 that the screen never stores.
constexpr const char* kItems =
    "TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tJCN\tOSSZEG\tSZJAALAP\n"
    "00001\t 3\t20220410\t100\tAlapbér\t420000\t420000\n"
    "00002\t 3\t20220410\t100\tAlapbér\t560000\t560000\n"
    "00001\t\t\t600\tHozott bérjövedelem\t900000\t900000\n"
    "00001\t\t\t602\tHozott SZJA\t135000\t0\n"
    "00001\t 2\t\t605\tHozott tagdíj\t3000\t0\n"
    "00001\t\t\t100\tAlapbér\t7000\t7000\n"
    "00001\t 4\t20220510\t602\tHozott SZJA\t1\t0\n";

// A table from a text of the source's code page.
void tsv(const std::string& hostPath, const char* schema, const std::string& text) {
    fixture::makeTableTsv(hostPath, schema, xb::cp852::toUtf8(text));
}

class BroughtIn : public ScreensTest {
protected:
    static void SetUpTestSuite() { quorvel::registerLookupFunctions(); }
    // ber is not made here, so a test calls items() before it runs the screen. The hozcsjk made
    // here lies in the year's directory, while live() reads the one in the company's directory.
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::makeTable(year("hozcsjk.dbf"), "hozcsjk");
        tsv(company("dolgozo.dbf"), "dolgozo", kEmployees);
        tsv(company("jogcim.dbf"), "jogcim", kCodes);
        fixture::makeTable(company("jar.dbf"), "jar");
    }
    std::string company(const std::string& rel) const { return year("1/" + rel); }
    void items(const std::string& text) { tsv(company("ber.dbf"), "ber", text); }

    // Positions in the result count live records, so they differ from record numbers as soon as a
    // deleted one comes before.
    std::vector<fixture::Row> live(const std::string& table) {
        std::vector<fixture::Row> out;
        for (const fixture::Row& r : fixture::readTable(company(table + ".dbf")))
            if (!r.deleted) out.push_back(r);
        return out;
    }
    // The employee's brought-in items, each as one line of its fields, in stored order.
    std::vector<std::string> broughtIn(const std::string& who = "00001") {
        std::vector<std::string> out;
        // The empty payment date is the test for brought-in data, not the month: the 605 item of
        // kItems has month 2 and still belongs here.
        for (const fixture::Row& r : live("ber"))
            if (r.text("TORZSSZAM") == who && r["KIDA"].date().empty()) out.push_back(line(r));
        return out;
    }
    // Makes records comparable as text. Padding of character fields is dropped, an empty date
    // gives nothing after its name, and a value of another type adds the name alone. The deletion
    // mark is not part of the text and has to be compared separately.
    static std::string line(const fixture::Row& r) {
        std::string s;
        for (const auto& [name, v] : r.fields) {
            s += name + "=";
            if (v.isChar()) s += xb::trim(v.str());
            else if (v.isNum()) s += std::to_string(v.num());
            else if (v.isDate()) s += v.date().empty() ? "" : std::to_string(v.date().julian());
            s += ";";
        }
        return s;
    }
    // For comparing stored items when their order in the file may have changed.
    static std::vector<std::string> sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    static quorvel::OpenTable open(const char* table, const char* index) {
        quorvel::OpenOptions o;
        o.indexes = {index};
        return quorvel::openTable(table, o);
    }
    // The employee prompt answered.
    void chooseEmployee(const char* who = "00001") { term.type(who).key(xb::K_ENTER); }
};

// --- the result record from the work table --------------------------------------------

struct SumCase {
    const char* what;
    std::vector<std::pair<const char*, double>> items;  // pay code and amount
    // False when the sums give no reason for a record and hozjar deletes it. The amounts below are
    // compared in that case too.
    bool kept;
    double szjaalap, szja, szak, csalkedv;
};

class ResultRecord : public BroughtIn, public ::testing::WithParamInterface<SumCase> {};

// hozjar is called on tables opened here, without the screen. It works from the employee current
// in dolgozo, the items of the work table and the jar record it stands on.
TEST_P(ResultRecord, SumsTheWorkTable) {
    const SumCase& c = GetParam();
    std::vector<fixture::Record> work;
    for (const auto& [code, osszeg] : c.items)
        work.push_back({{"torzsszam", Value("00001")}, {"jogcim", Value(code)}, {"osszeg", Value(osszeg)}});
    // This extra item is deleted again below. If it were counted, the first case would give a base
    // of 2000005 instead of 2000000.
    work.push_back({{"torzsszam", Value("00001")}, {"jogcim", Value("600")}, {"osszeg", Value(5)}});
    fixture::makeTable(company("kisber.dbf"), "kisber", work);
    {
        auto t = xb::Table::open(company("kisber.dbf"), {true, false});
        t->goTo(t->recCount());
        t->deleteRecord();  // deleted in the browse: counts nowhere
        t->close();
    }
    // Old values that must not survive: 999 gives way to the new sum, 77 to zero, and the
    // workplace to that of the employee record.
    tsv(company("jar.dbf"), "jar",
                          "TORZSSZAM\tHONAP\tSZJA\tEBJ\tMHELY\n00001\t\t999\t77\tregi\n");
    quorvel::PayrollRun tables;
    tables.dolgozo = open("dolgozo", "dolgozo");
    // The seek puts dolgozo on the employee whose workplace, 000001, is expected in the result.
    tables.dolgozo->seek(Value("00001"));
    tables.jogcim = open("jogcim", "jogcim");
    tables.jar = open("jar", "jard");
    wa.select(0);
    ASSERT_TRUE(wa.use("1\\kisber"));
    // The work table was opened directly in a work area, so it is wrapped in a handle here to take
    // its place beside the others.
    tables.work = quorvel::OpenTable(wa, wa.selected());
    for (int run = 0; run < 2; ++run) {  // a second run gives the same amounts
        wa.select("jar");
        // Both runs start on the same record, so sums added to the earlier ones instead of
        // replacing them would show in the second run.
        tables.jar->goTo(1);
        ASSERT_TRUE(quorvel::brought_in::hozjar(tables));
        fixture::Row r = fixture::readTable(company("jar.dbf"))[0];
        EXPECT_EQ(r.deleted, !c.kept) << run;
        EXPECT_EQ(r.num("SZJAALAP"), c.szjaalap);
        EXPECT_EQ(r.num("SZJA"), c.szja);
        EXPECT_EQ(r.num("SZAK"), c.szak);
        EXPECT_EQ(r.num("CSALKEDV"), c.csalkedv);
        EXPECT_EQ(r.num("NYJ") + r.num("EBJ") + r.num("MVJ"), 0);
        EXPECT_EQ(r["HONAP"].str(), "  ");
        EXPECT_TRUE(r["KIDA"].date().empty());
        EXPECT_EQ(r.text("MHELY"), "000001");
        // The record is deleted by now, so there is nothing for a second run to repeat.
        if (!c.kept) break;
    }
}

// Type 1 items make up the tax base whatever their number, so 100 counts as 600 does. Codes 602
// and 611 add up as tax, 40 + 2 = 42, while 605 has the same type and goes to SZAK. The allowance
// of 66A is summed but does not keep the record by itself, and 999 is not in the code table.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultRecord,
    ::testing::Values(
        SumCase{"TheUsualSheet", {{"600", 2000000}, {"602", 300000}, {"605", 12000}, {"66A", 100000}}, true,
                2000000, 300000, 12000, 100000},
        SumCase{"TwoIncomeCodes", {{"600", 1000}, {"601", 500}}, true, 1500, 0, 0, 0},
        SumCase{"TaxOfAnotherCode", {{"611", 40}, {"602", 2}}, true, 0, 42, 0, 0},
        SumCase{"AllowancesOnlyRemoveIt", {{"66A", 100000}, {"66B", 5000}}, false, 0, 0, 0, 100000},
        SumCase{"IncomeUnder600Counts", {{"100", 700}}, true, 700, 0, 0, 0},
        SumCase{"UnknownCodeCountsNowhere", {{"999", 700}}, false, 0, 0, 0, 0}),
    [](const auto& p) { return std::string(p.param.what); });

// --- the screen -------------------------------------------------------------------------

TEST_F(BroughtIn, TheSheetStoresItsNonZeroLinesAndTheResultRecord) {
    // The one item has a payment date, so the employee has no brought-in data and the screen
    // offers the sheet without Ins being pressed.
    items("TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\n00001\t 3\t20220410\t100\t420000\n");
    chooseEmployee();
    term.key('I');                                             // "Adatlap felvitel ?"
    // A line of the sheet takes Enter on the proposed code, then the amount and Enter.
    term.key(xb::K_ENTER).type("2000000").key(xb::K_ENTER);    // 600
    term.key(xb::K_ENTER).type("300000").key(xb::K_ENTER);     // 602
    term.key(xb::K_ENTER).type("12000").key(xb::K_ENTER);      // 605
    term.key(xb::K_ENTER).type("100000").key(xb::K_ENTER);     // 66A
    term.keys({xb::K_ENTER, xb::K_ENTER});                     // 66B with 0
    term.key(xb::K_ENTER);                                     // "O.k. ?"
    term.key(xb::K_ESC);                                       // the allowance screen
    term.key(xb::K_ESC);                                       // the browse
    quorvel::hoz();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();

    const auto ber = live("ber");
    // The payroll item and the four lines with an amount; the fifth line, 66B with zero, leaves no
    // record.
    ASSERT_EQ(ber.size(), 5u);
    EXPECT_EQ(ber[0].text("JOGCIM"), "100");  // the payroll item as it was
    const char* codes[] = {"600", "602", "605", "66A"};
    const double amounts[] = {2000000, 300000, 12000, 100000};
    for (size_t i = 0; i < 4; ++i) {
        const fixture::Row& r = ber[i + 1];
        EXPECT_EQ(r.text("JOGCIM"), codes[i]);
        EXPECT_EQ(r.num("OSSZEG"), amounts[i]);
        // Of these four codes just 600 is of the income type, so it alone has its amount as tax
        // base.
        EXPECT_EQ(r.num("SZJAALAP"), i == 0 ? amounts[0] : 0);
        EXPECT_EQ(r.text("TORZSSZAM"), "00001");
        // Blank month and empty payment date mark the stored lines as brought-in data, which the
        // next visit will pick up again.
        EXPECT_EQ(r["HONAP"].str(), "  ");
        EXPECT_TRUE(r["KIDA"].date().empty());
    }
    EXPECT_EQ(ber[1].text("JCN"), "Hozott bérjövedelem");

    const auto jar = live("jar");
    ASSERT_EQ(jar.size(), 1u);
    EXPECT_EQ(jar[0].num("SZJAALAP"), 2000000);
    EXPECT_EQ(jar[0].num("SZJA"), 300000);
    EXPECT_EQ(jar[0].num("SZAK"), 12000);
    EXPECT_EQ(jar[0].num("CSALKEDV"), 100000);

    // The allowance screen's first showing, left at once: twelve months of zeros.
    const auto months = live("hozcsjk");
    // The company's table was not written by this test, so the twelve records come from the
    // screen.
    ASSERT_EQ(months.size(), 12u);
    for (int m = 1; m <= 12; ++m) {
        const fixture::Row& r = months[static_cast<size_t>(m - 1)];
        EXPECT_EQ(r.text("TORZSSZAM"), "00001");
        EXPECT_EQ(r.num("HONAP"), m);
        EXPECT_EQ(r.num("JALAP") + r.num("JARUL") + r.num("ERV") + r.num("LEVONT"), 0);
    }
}

// Each line of the sheet: its amount typed, "" for Enter on a zero, or "esc" on the amount.
struct SheetCase {
    const char* what;
    std::vector<std::string> lines;
    bool yes;  // the answer to "O.k. ?" (not asked after Esc on line 5)
    std::vector<std::pair<std::string, double>> stored;
};

class Sheet : public BroughtIn, public ::testing::WithParamInterface<SheetCase> {};

// The five lines stand for 600, 602, 605, 66A and 66B in this order, and what is stored is
// compared as pairs of code and amount.
TEST_P(Sheet, StoresTheNonZeroLinesOnYes) {
    const SheetCase& c = GetParam();
    items("TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\n00001\t 3\t20220410\t100\t420000\n");
    chooseEmployee();
    term.key('I');
    for (const std::string& l : c.lines) {
        term.key(xb::K_ENTER);  // the proposed code
        if (l == "esc") term.key(xb::K_ESC);
        else term.type(l).key(xb::K_ENTER);
    }
    // After Esc on the last line the sheet ends without its question, and a key queued for it
    // would go to the next screen instead.
    if (c.lines.back() != "esc") term.key(c.yes ? 'I' : 'N');
    term.key(xb::K_ESC);  // the allowance screen
    term.key(xb::K_ESC);
    quorvel::hoz();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    std::vector<std::pair<std::string, double>> stored;
    // Leaves out the payroll item of code 100, which has a payment date.
    for (const fixture::Row& r : live("ber"))
        if (r["KIDA"].date().empty()) stored.emplace_back(r.text("JOGCIM"), r.num("OSSZEG"));
    EXPECT_EQ(stored, c.stored);
}

// Esc on line two skips 602 alone, and the sheet goes on to 30 for 605 and 50 for 66B. On line
// five the same key gives up the whole sheet, the four amounts before it included.
INSTANTIATE_TEST_SUITE_P(
    Cases, Sheet,
    ::testing::Values(SheetCase{"AllZero", {"", "", "", "", ""}, true, {}},
                      SheetCase{"LinesOneAndFour", {"1000", "", "", "40", ""}, true, {{"600", 1000}, {"66A", 40}}},
                      SheetCase{"EscOnLineTwoGoesOn", {"1000", "esc", "30", "", "50"}, true,
                                {{"600", 1000}, {"605", 30}, {"66B", 50}}},
                      SheetCase{"EscOnLineFiveCancels", {"1000", "20", "30", "40", "esc"}, true, {}},
                      SheetCase{"No", {"1000", "", "", "", ""}, false, {}}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(BroughtIn, AnItemDeletedInTheBrowseIsNotStoredBack) {
    items(kItems);
    chooseEmployee();
    // The browse runs in pay-code order and starts on 100, so one step down reaches 600.
    term.key(xb::K_DOWN).key(xb::K_DEL).key('I');  // 600
    term.key(xb::K_ESC);
    quorvel::hoz();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    for (const fixture::Row& r : live("ber")) EXPECT_NE(r.text("JOGCIM"), "600");
    const auto jar = live("jar");
    ASSERT_EQ(jar.size(), 1u);
    // With the 900000 of 600 gone, the 7000 of code 100 is the one income item left for the tax
    // base.
    EXPECT_EQ(jar[0].num("SZJAALAP"), 7000);
}

// Every input, and the values the delete screen only shows, one column after its prompt.
TEST_F(BroughtIn, TheInputsStandOneColumnAfterTheirPrompts) {
    items(kItems);
    chooseEmployee();
    // Enter takes the proposed answer, which keeps the item.
    term.key(xb::K_DEL).key(xb::K_ENTER);  // the first item, 100, shown for deletion and kept
    term.key(xb::K_INS).type("601").type("5000").key(xb::K_ENTER);
    term.key(xb::K_ESC).key(xb::K_ESC);    // no at "O.k. ?", the allowance screen
    term.key(xb::K_ESC);
    quorvel::hoz();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    // The saved screens are searched as a whole, because the forms are gone again by the time
    // hoz() returns.
    const auto anyShot = [&](auto pred) { return std::any_of(back.shots.begin(), back.shots.end(), pred); };
    EXPECT_TRUE(anyShot([](const std::string& s) { return shotText(s, 11, 10, 21) == "Törszszám (v):  00001"; }));
    EXPECT_TRUE(anyShot([](const std::string& s) {
        // The three lines are tested together on one saved screen, so that parts of different
        // forms cannot add up to a match.
        return shotText(s, 11, 10, 21) == "Törszszám (v):  00001" && shotText(s, 12, 10, 19) == "Jogcím   (v) :  100" &&
               shotText(s, 13, 10, 24) == "Összeg       :      7000";
    }));
    EXPECT_TRUE(anyShot([](const std::string& s) {
        return shotText(s, 12, 10, 19) == "Jogcím   (v) :  601" && shotText(s, 13, 10, 24) == "Összeg       :      5000";
    }));
}

// Loading and storing back must be neutral, and the second visit starts from what the first one
// stored. An item left behind in ber or a result added to jar would show as a doubled entry.
TEST_F(BroughtIn, AVisitWithoutChangeStoresTheSameItemsAndRecord) {
    items(kItems);
    tsv(company("jar.dbf"), "jar",
                          "TORZSSZAM\tHONAP\tKIDA\tSZJAALAP\tSZJA\tSZAK\n"
                          "00001\t 3\t20220410\t420000\t0\t0\n");
    for (int visit = 0; visit < 2; ++visit) {
        const auto payroll = fixture::readTable(company("ber.dbf"));
        // Stored back items may stand in another order than before, so both sides are sorted.
        const auto before = sorted(broughtIn());
        chooseEmployee();
        term.key(xb::K_ESC);
        quorvel::hoz();
        ASSERT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_EQ(sorted(broughtIn()), before) << visit;  // the month's item not doubled, 100 kept
        // The payroll items keep their records and fields.
        const auto after = fixture::readTable(company("ber.dbf"));
        // The records at 0, 1 and 6 are those with a payment date. They are compared by position,
        // which also shows that they were not rewritten elsewhere in the file.
        for (size_t i : {0u, 1u, 6u}) {
            EXPECT_EQ(line(after[i]), line(payroll[i]));
            EXPECT_FALSE(after[i].deleted);
        }
        const auto jar = live("jar");
        // One record of the March payroll and one for the brought-in data, after the second visit
        // as well.
        ASSERT_EQ(jar.size(), 2u);
        EXPECT_EQ(jar[0]["HONAP"].str(), " 3");
        EXPECT_EQ(jar[1].num("SZJAALAP"), 900000 + 7000);  // 100 is of the income type too
        EXPECT_EQ(jar[1].num("SZJA"), 135000);
        EXPECT_EQ(jar[1].num("SZAK"), 3000);
    }
}

TEST_F(BroughtIn, ACodeUnder600IsRefusedAndAYesIsKeptWhateverLeavesTheAllowance) {
    items(kItems);
    chooseEmployee();
    term.key(xb::K_INS);                    // the browse holds items: the single item at once
    term.type("100");                       // fills the field
    term.key(xb::K_ENTER);                  // the message
    // The refused code still fills the field, so Home takes the cursor back to its start and 601
    // overwrites 100.
    term.key(xb::K_HOME).type("601");
    term.type("5000").key(xb::K_ENTER);
    term.key(xb::K_ENTER);                  // "O.k. ?"
    term.key(xb::K_ESC);                    // the allowance screen left with Esc
    term.key(xb::K_ESC);
    quorvel::hoz();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText(" 600-as vagy nagyobb jogcímet kérek ! "));
    const auto ber = live("ber");
    const auto added = std::count_if(ber.begin(), ber.end(), [](const fixture::Row& r) {
        // 601 is of the income type, so the new item's tax base has to equal its amount of 5000.
        return r.text("JOGCIM") == "601" && r.num("OSSZEG") == 5000 && r.num("SZJAALAP") == 5000;
    });
    EXPECT_EQ(added, 1);
}

// The item starts with a base of 900000 under code 600. Moved to 602, which is not an income code,
// it has to end with a base of 0 while its amount stays.
TEST_F(BroughtIn, AChangedCodeTakesItsOwnTaxBase) {
    items(kItems);
    chooseEmployee();
    term.keys({xb::K_DOWN, xb::K_ENTER});   // 600 of the income type, after 100 in pay-code order
    term.key(xb::K_HOME).type("602");
    term.key(xb::K_ENTER);                  // the amount as it is
    term.key(xb::K_ENTER);                  // "O.k. ?"
    term.key(xb::K_ESC);
    term.key(xb::K_ESC);
    quorvel::hoz();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    const auto ber = live("ber");
    const auto changed = std::count_if(ber.begin(), ber.end(), [](const fixture::Row& r) {
        // The amount tells the changed item from the 602 item of 135000 that was there before.
        return r.text("JOGCIM") == "602" && r.num("OSSZEG") == 900000 && r.num("SZJAALAP") == 0;
    });
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(std::count_if(ber.begin(), ber.end(), [](const fixture::Row& r) { return r.text("JOGCIM") == "600"; }),
              0);
}

// Employee 00001 has two records for month 3. The first, with 111, is kept and takes the typed
// 5000, the second, with 222, goes, and the months without a record are filled up to twelve. The
// other employee's record for the same month stays as it is.
TEST_F(BroughtIn, TheAllowanceScreenKeepsOneRecordAMonthAndStoresOnEsc) {
    items(kItems);
    tsv(company("hozcsjk.dbf"), "hozcsjk",
                          "TORZSSZAM\tHONAP\tJALAP\tERV\n"
                          "00001\t3\t111\t10\n"
                          "00002\t3\t333\t30\n"
                          "00001\t3\t222\t20\n");
    chooseEmployee();
    term.key(xb::K_F5);
    for (int i = 0; i < 10; ++i) term.key(xb::K_ENTER);  // to month 3's CSJK
    term.type("5000").key(xb::K_ENTER);
    // Esc leaves the allowance screen and still stores the typed amount.
    term.key(xb::K_ESC);
    term.key(xb::K_ESC);
    quorvel::hoz();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    int mine = 0;
    for (const fixture::Row& r : live("hozcsjk")) {
        if (r.text("TORZSSZAM") == "00002") {
            EXPECT_EQ(r.num("JALAP"), 333);
            EXPECT_EQ(r.num("ERV"), 30);
            continue;
        }
        ++mine;
        if (r.num("HONAP") == 3) {
            EXPECT_EQ(r.num("JALAP"), 111);
            EXPECT_EQ(r.num("ERV"), 5000);
        }
    }
    EXPECT_EQ(mine, 12);
}

// Leaving before an employee is chosen must not touch ber, drop the jar record or make monthly
// allowance records.
TEST_F(BroughtIn, EscAtThePromptChangesNothing) {
    items(kItems);
    tsv(company("jar.dbf"), "jar", "TORZSSZAM\tHONAP\tSZJA\n00001\t\t135000\n");
    const auto ber = fixture::readTable(company("ber.dbf"));
    term.key(xb::K_ESC);
    quorvel::hoz();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const auto after = fixture::readTable(company("ber.dbf"));
    ASSERT_EQ(after.size(), ber.size());
    for (size_t i = 0; i < ber.size(); ++i) EXPECT_EQ(line(after[i]), line(ber[i]));
    EXPECT_EQ(live("jar").size(), 1u);
    EXPECT_TRUE(live("hozcsjk").empty());
}

TEST_F(BroughtIn, AWorkTableOfAnotherLayoutIsMadeAnewEmpty) {
    items(kItems);
    // A file under the work table's name but with the fields of jar. The screen has to replace it,
    // so its one row is gone afterwards and the field szhaszaz can be found.
    tsv(company("kisber.dbf"), "jar", "TORZSSZAM\tHONAP\n00002\t 1\n");
    term.key(xb::K_ESC);
    quorvel::hoz();
    EXPECT_EQ(term.scriptLeft(), 0u);
    auto t = xb::Table::open(company("kisber.dbf"), {true, false});
    EXPECT_EQ(t->recCount(), 0u);
    EXPECT_GE(t->fieldPos("szhaszaz"), 0);
}

TEST_F(BroughtIn, TheWorkTableGetsTheThreeBroughtInIndexesInTheCompanyDirectory) {
    items(kItems);
    term.key(xb::K_ESC);
    quorvel::hoz();
    EXPECT_EQ(term.scriptLeft(), 0u);
    wa.select(0);
    ASSERT_TRUE(wa.use("1\\kisber"));
    // The orders are numbered from 1 in the sequence given here, which is what the three key
    // checks below rely on.
    wa.setIndex({"1\\kberd", "1\\kber", "1\\kberm"});
    const xb::Table& t = wa.current();
    ASSERT_EQ(t.orderCount(), 3);
    EXPECT_EQ(t.indexKey(1), "torzsszam + honap + dtoc(kida)");
    EXPECT_EQ(t.indexKey(2), "torzsszam + jogcim + honap");
    EXPECT_EQ(t.indexKey(3), "mhely + torzsszam");
}

// --- another workstation -----------------------------------------------------------------

struct HeldCase {
    const char* what;
    const char* file;
    bool exclusive;
};

class HeldElsewhere : public BroughtIn, public ::testing::WithParamInterface<HeldCase> {};

// A second process has the named table open before hoz() starts. The screen has to give up after
// its retries with the message, and neither lose items from ber nor empty the work table.
TEST_P(HeldElsewhere, KeepsTheScreenOut) {
    const HeldCase& c = GetParam();
    items(kItems);
    // The file has to exist in the company's directory before the peer can hold it.
    fixture::makeTable(company("hozcsjk.dbf"), "hozcsjk");
    // Stands for work in progress on another screen: if the work table were emptied before the
    // open was found to fail, this row would be lost.
    tsv(company("kisber.dbf"), "kisber", "TORZSSZAM\tJOGCIM\n00002\t600\n");
    const auto ber = fixture::readTable(company("ber.dbf"));
    Peer peer(fixture::holding(company(c.file), c.exclusive));
    ASSERT_EQ(peer.receive(), '.');
    term.timeout(5);        // the retries of the open
    term.key(xb::K_ENTER);  // the key after "File foglalt "
    quorvel::hoz();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText("File foglalt"));
    EXPECT_EQ(fixture::readTable(company("ber.dbf")).size(), ber.size());
    EXPECT_EQ(fixture::readTable(company("kisber.dbf")).size(), 1u);  // the other screen's items
}

// A shared hold is enough to keep the screen out, both on the allowances and on the work table, so
// the screen needs these two for itself alone.
INSTANTIATE_TEST_SUITE_P(Tables, HeldElsewhere,
                         ::testing::Values(HeldCase{"PayrollRunHoldsAllowances", "hozcsjk.dbf", false},
                                           HeldCase{"AllowancesExclusive", "hozcsjk.dbf", true},
                                           HeldCase{"WorkTableInUse", "kisber.dbf", false}),
                         [](const auto& p) { return std::string(p.param.what); });

// The write-back locks ber before it changes anything. One record held elsewhere defeats that
// lock, so neither the old items are deleted nor jar is summed anew.
TEST_F(BroughtIn, ALockedItemStopsTheWriteBackWithNothingChanged) {
    items(kItems);
    tsv(company("jar.dbf"), "jar", "TORZSSZAM\tHONAP\tSZJA\n00001\t\t135000\n");
    const auto ber = fixture::readTable(company("ber.dbf"));
    const auto jar = fixture::readTable(company("jar.dbf"));
    // Record 4 is the 602 item, one that the write-back would have to replace.
    Peer peer(fixture::lockingRecord(company("ber.dbf"), 4));  // one of the brought-in items
    ASSERT_EQ(peer.receive(), '.');
    chooseEmployee();
    // The deletion gives the write-back something to change: without the failed lock, the 100 item
    // would be missing from ber and its 7000 from the sum.
    term.key(xb::K_DEL).key('I');  // the first item goes from the work table
    term.key(xb::K_ESC);
    term.timeout(10);              // the retries of the file lock
    term.key(xb::K_ENTER);         // the message
    quorvel::hoz();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText("Tételek foglaltak, a hozott adatok tárolása nem történt meg!"));
    const auto afterBer = fixture::readTable(company("ber.dbf"));
    ASSERT_EQ(afterBer.size(), ber.size());
    for (size_t i = 0; i < ber.size(); ++i) {
        EXPECT_EQ(line(afterBer[i]), line(ber[i]));
        // Compared apart from the fields, because line() does not show whether a record is
        // deleted.
        EXPECT_EQ(afterBer[i].deleted, ber[i].deleted);
    }
    const auto afterJar = fixture::readTable(company("jar.dbf"));
    ASSERT_EQ(afterJar.size(), jar.size());
    EXPECT_EQ(line(afterJar[0]), line(jar[0]));
}

}  // namespace
