// The month's generated items and the standing pay codes on the open tables: which items are
// made, their days, hours, period and amounts, and the deductions within their limits.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/cp852.h"
#include "src/engine/jar_eredmeny.h"
#include "src/payroll/generated_items.h"
#include "src/payroll/run_tables.h"
#include "src/payroll/run_checks.h"
#include "src/payroll/run_items.h"
#include "src/ui/open_table.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;

namespace {

constexpr const char* kCodes =
    "JOGCIM\tNEV\tTIPUS\tSZAMITAS\tSZJA\tSZJA100\tKULADOZO\tRENDSZERES\n"
    "100\tAlapbér\t1\t1\tI\t0\tN\tI\n"
    "101\tÓrabér\t1\t1\tI\t0\tN\tI\n"
    "102\tFizetett ünnep\t1\t1\tI\t0\tN\tI\n"
    "10F\tÓrabéres ünnep\t1\t1\tI\t0\tN\tI\n"
    "125\tTeljesítménybér\t1\t1\tI\t0\tN\tI\n"
    "11H\tHavi juttatás\t1\t0\tI\t15\tI\tN\n"
    "300\tLetiltás\t3\t9\tN\t0\t \tN\n"
    "301\tTartozás\t3\t9\tN\t0\t \tN\n"
    "49A\tEgyéb levonás\t4\t0\tN\t0\t \tN\n";

// Each test writes its tables as files, calls open() to open them and borrow a run, calls the
// generators through v, and then reads the work table back from disk with items(). Tables have to
// be written before open(), and anything asked of the open tables has to come before items(),
// which closes them.
class Generators : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::declarePublics({{"KB_file", "KISBER1"}});
        tsv("jogcim.dbf", "jogcim", kCodes);
        // The amounts expected below rest on this row: 300000 a month and 8 hours a day, so 20
        // worked days make 160 hours.
        tsv("dolgozo.dbf", "dolgozo",
            "TORZSSZAM\tNEV\tMHELY\tMUNKASZAM\tBFOR\tAMIN\tALAPBER\tKOTORA\tKOTORAHETI\n"
            "00001\tKiss Anna\tM1\tMSZ001\t1\t1\t300000\t8\t40\n");
        // March has 20 worked days and one paid holiday, so a day is worth 300000 / 21; February
        // has no holiday and gives no holiday item.
        tsv("ido.dbf", "ido", "HONAP\tMUNAP\tFUNAP\n 2\t20\t0\n 3\t20\t1\n");
        tsv("kparam.dbf", "kparam", "TARGYEV\tPOT174\n2022\tN\n");
        tsv("havijc.dbf", "havijc", "TORZSSZAM\n");
        tsv("ber.dbf", "ber", "TORZSSZAM\n");
        v.wtorzs = "00001";
        // The month is two characters, padded on the left, in the same form as the HONAP values of
        // the tables.
        v.who = " 3";
        v.wkida = xb::Date::fromYmd(2022, 3, 10);
        v.r = &r;
        v.notices = &notices;
    }
    std::string company(const std::string& rel) const { return year("1/" + rel); }
    // Writes a table of the company directory from tab-separated text, converted from CP852 to
    // UTF-8 on the way. Calling it again for a file that SetUp wrote puts the test's own rows in
    // place of the common ones.
    void tsv(const std::string& file, const char* schema, const std::string& text) {
        fixture::makeTableTsv(company(file), schema, xb::cp852::toUtf8(text));
    }
    void open() {
        fixture::makeTable(company("KISBER1.dbf"), "kisber");
        // The order counts: the standing codes test reaches havijc as tables_[4]. A new table
        // belongs at the end, as teljes does.
        std::vector<const char*> names = {"jogcim", "dolgozo", "ido", "kparam", "havijc", "ber"};
        if (withTeljes) names.push_back("teljes");
        for (const char* t : names) {
            quorvel::OpenOptions o;
            if (std::string(t) == "ber") o.indexes = {"berd"};
            tables_.push_back(quorvel::openTable(t, o));
            ASSERT_TRUE(tables_.back()) << t;
            tables_.back()->goTop();
        }
        // The work table is opened last, in a work area of its own, so it is the current one when
        // a generator starts; the monthly wage test checks that it still is afterwards.
        wa.select(0);
        ASSERT_TRUE(wa.use("1\\KISBER1"));
        lent = std::make_unique<quorvel::BorrowedRun>();
        v.run = &lent->run;
    }
    // Closes everything first so that the rows are read from the file and not from an open table.
    // The handles are released before the vector is cleared because closeAll has already closed
    // their tables. Afterwards tables_ is empty, and a further generator call needs a new open().
    std::vector<fixture::Row> items() {
        wa.closeAll();
        for (auto& t : tables_) t.release();
        tables_.clear();
        return fixture::readTable(company("KISBER1.dbf"));
    }
    // A test that ends without items(), such as the one for missing codes, still holds its tables
    // here; they go before the base fixture is torn down.
    void TearDown() override {
        tables_.clear();
        ScreensTest::TearDown();
    }
    static xb::Date d(int y, int m, int dd) { return xb::Date::fromYmd(y, m, dd); }

    // Has to be set before open(), which adds teljes to the tables when it is true.
    bool withTeljes = false;
    quorvel::EntryVars v;
    quorvel::JarEredmeny r;
    quorvel::CollectingNotices notices;
    std::vector<quorvel::OpenTable> tables_;
    // v.run points into this object, so it has to live as long as generators are called; open()
    // replaces both together.
    std::unique_ptr<quorvel::BorrowedRun> lent;
};

TEST_F(Generators, NaptoligGivesTheMonthsFirstAndLastDay) {
    open();
    for (auto [who, last] : {std::pair{"12", d(2022, 12, 31)}, std::pair{" 2", d(2022, 2, 28)}}) {
        v.who = who;
        quorvel::naptolig(v);
        EXPECT_EQ(v.wtol, xb::Date::fromYmd(2022, last.month(), 1));
        EXPECT_EQ(v.wig, last);
    }
    // There is no month 13: the period of the last good call, February, stays as it was.
    v.who = "13";
    quorvel::naptolig(v);
    EXPECT_EQ(v.wig, d(2022, 2, 28));
}

TEST_F(Generators, MonthlyWageGivesTheWorkedDaysAndThePaidHoliday) {
    open();
    quorvel::naptolig(v);
    EXPECT_EQ(quorvel::tmhd(v, "100", "102"), 2);
    EXPECT_EQ(wa.alias(), "KISBER1");
    const auto rows = items();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text("JOGCIM"), "100");
    EXPECT_EQ(rows[0].num("NAP"), 20);
    EXPECT_EQ(rows[0].num("ORA"), 160);
    // 300000 / 21 x 20 is 285714.29, and the single holiday below is 14285.71; rounded, the two
    // items add up to the full 300000.
    EXPECT_EQ(rows[0].num("OSSZEG"), 285714);
    EXPECT_EQ(rows[0].num("SZJAALAP"), 285714);
    EXPECT_EQ(rows[0]["TOL"].date(), d(2022, 3, 1));
    EXPECT_EQ(rows[0]["IG"].date(), d(2022, 3, 31));
    EXPECT_EQ(rows[0].text("NEV"), "Kiss Anna");
    EXPECT_EQ(rows[0].text("MHELY"), "M1");
    EXPECT_EQ(rows[0]["HONAP"].str(), " 3");
    EXPECT_EQ(rows[0]["KIDA"].date(), d(2022, 3, 10));
    EXPECT_EQ(rows[0].text("TIPUS"), "1");
    EXPECT_EQ(rows[0].text("RENDSZERES"), "I");
    EXPECT_EQ(rows[1].text("JOGCIM"), "102");
    EXPECT_EQ(rows[1].num("NAP"), 1);
    EXPECT_EQ(rows[1].num("ORA"), 8);
    EXPECT_EQ(rows[1].num("OSSZEG"), 14286);
    // The holiday item carries no period, unlike the wage item above.
    EXPECT_TRUE(rows[1]["TOL"].date().empty());
}

TEST_F(Generators, BlankHolidayCodeOrAMonthWithoutHolidaysMakesOneItem) {
    open();
    quorvel::naptolig(v);
    // March does have a holiday, so it is the blank code alone that drops the second item here; in
    // the February call below it is the month.
    EXPECT_EQ(quorvel::tmhd(v, "100", "   "), 1);
    v.who = " 2";
    EXPECT_EQ(quorvel::tmob(v, "101", "10F"), 1);
    const auto rows = items();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].text("JOGCIM"), "101");
    EXPECT_EQ(rows[1].num("ORA"), 160);
}

TEST_F(Generators, PerformanceItemTakesItsOwnHoursAndTheirDays) {
    withTeljes = true;
    tsv("TELJES.dbf", "teljes",
        "TORZSSZAM\tDATUM\tKOD\tORA\tOSSZEG\n"
        "00001\t20220303\tA1\t10\t5000\n"
        "00001\t20220304\tA2\t6\t7000\n"
        "00001\t20210315\tA3\t4\t0\n"   // the same month number of another year counts
        "00001\t20220401\tA1\t9\t900\n" // another month
        "00002\t20220303\tA1\t8\t800\n");
    open();
    quorvel::naptolig(v);
    // The records split by price: those with an amount make the 125 item (10 + 6 hours, 5000 +
    // 7000), and the 4 hours with amount 0 go to the hourly code 101. The paid holiday comes
    // between them, which gives three items.
    EXPECT_EQ(quorvel::tmtb(v, "125", "102", "101"), 3);
    const auto rows = items();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].text("JOGCIM"), "125");
    EXPECT_EQ(rows[0].num("OSSZEG"), 12000);
    EXPECT_EQ(rows[0].num("ORA"), 16);
    // Days are the hours divided by the 8 daily hours: 16 / 8 is 2, and the 4 unpriced hours below
    // make 0.5.
    EXPECT_EQ(rows[0].num("NAP"), 2);
    EXPECT_EQ(rows[1].text("JOGCIM"), "102");
    EXPECT_EQ(rows[1].num("NAP"), 1);
    EXPECT_EQ(rows[2].text("JOGCIM"), "101");
    EXPECT_EQ(rows[2].num("ORA"), 4);
    EXPECT_EQ(rows[2].num("NAP"), 0.5);
    EXPECT_EQ(rows[2].num("OSSZEG"), 7143);  // 300000 / 21 x 0.5
    EXPECT_TRUE(rows[2]["TOL"].date().empty());
}

TEST_F(Generators, PerformanceRecordsThatGiveNothingMakeNoItem) {
    withTeljes = true;
    tsv("TELJES.dbf", "teljes", "TORZSSZAM\tDATUM\tORA\tOSSZEG\n00002\t20220303\t8\t800\n");
    open();
    // The one record is another employee's. Not even the holiday item is made, although March has
    // a holiday.
    EXPECT_EQ(quorvel::tmtb(v, "125", "102", "101"), 0);
    EXPECT_TRUE(items().empty());
}

TEST_F(Generators, StandingCodesEarningsThenDeductionsWithinTheirLimits) {
    tsv("havijc.dbf", "havijc",
        "TORZSSZAM\tJOGCIM\tOSSZEG\tSZAZALEK\tKERET\tHATAROZAT\tSZAMLA\tEDDIGLEVON\n"
        "00001\t11H\t5000\t0\t0\t\t\t0\n"
        "00001\t300\t10000\t0\t100000\tH-1\t111122223333444455556666\t40000\n"
        "00001\t301\t8000\t0\t50000\tH-2\t\t0\n"
        "00001\t49A\t2500\t0\t0\tH-3\t\t0\n"
        "00002\t300\t9999\t0\t0\tH-9\t\t0\n");
    tsv("ber.dbf", "ber",
        "TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\tHATAROZAT\n"
        "00001\t 1\t20220110\t300\t95000\tH-1\n"
        "00001\t 2\t20220210\t301\t50000\tH-2\n");
    open();
    // A period of two days is set on purpose: the items come out with the whole of March, so
    // havijc does not keep the period it finds.
    v.wtol = d(2022, 3, 5);
    v.wig = d(2022, 3, 6);
    // The second argument chooses the group: 1 makes the earning 11H, 2 the three deductions. The
    // row of employee 00002 is in neither count.
    EXPECT_EQ(quorvel::havijc(v, 1), 1);
    EXPECT_EQ(quorvel::havijc(v, 2), 3);
    // havijc must leave no filter on the standing codes table, or later readers would see part of
    // it.
    EXPECT_TRUE(tables_[4]->filterText().empty());
    const auto rows = items();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].text("JOGCIM"), "11H");
    EXPECT_EQ(rows[0].num("OSSZEG"), 5000);
    EXPECT_EQ(rows[0].num("LINADO"), 750);
    EXPECT_EQ(rows[0].num("FORRADO"), 750);
    EXPECT_EQ(rows[0]["TOL"].date(), d(2022, 3, 1));
    EXPECT_EQ(rows[0]["IG"].date(), d(2022, 3, 31));
    EXPECT_EQ(rows[1].text("JOGCIM"), "300");
    // The limit is 100000 and the stored items of decision H-1 come to 95000, so 5000 is left of
    // the 10000 instalment. The 40000 in EDDIGLEVON is not what counts: it would leave room for
    // the full instalment.
    EXPECT_EQ(rows[1].num("OSSZEG"), 5000);
    EXPECT_EQ(rows[1].text("HATAROZAT"), "H-1");
    EXPECT_EQ(rows[1].text("SZAMLA"), "111122223333444455556666");
    EXPECT_EQ(rows[1]["TOL"].date(), d(2022, 3, 1));  // the period naptolig left
    // The decision's limit is used up: nothing, not a further instalment.
    EXPECT_EQ(rows[2].text("JOGCIM"), "301");
    // The item is still made, with amount 0, so it is counted in the 3 above.
    EXPECT_EQ(rows[2].num("OSSZEG"), 0);
    EXPECT_EQ(rows[2].text("HATAROZAT"), "H-2");
    // Without a formula the standing amount, and no decision number.
    EXPECT_EQ(rows[3].text("JOGCIM"), "49A");
    EXPECT_EQ(rows[3].num("OSSZEG"), 2500);
    EXPECT_EQ(rows[3].text("HATAROZAT"), "");
    // Making the items does not write the deducted total back to the standing code.
    EXPECT_EQ(fixture::readTable(company("havijc.dbf"))[1].num("EDDIGLEVON"), 40000);
}

}  // namespace

namespace {

TEST_F(Generators, AttachableShareTakesTheEnginesDeductionsAndTheDecision) {
    // LETILT marks the earnings open to attachment: 100 has I, 120 has N, and the base worked out
    // below holds the 300000 of code 100 without the 50000 of 120.
    tsv("jogcim.dbf", "jogcim",
        "JOGCIM\tNEV\tTIPUS\tSZAMITAS\tLETILT\n100\tAlapbér\t1\t1\tI\n120\tPótlék\t1\t1\tN\n302\tLetiltás\t3\t6\tN\n");
    tsv("havijc.dbf", "havijc",
        "TORZSSZAM\tJOGCIM\tOSSZEG\tSZAZALEK\tKERET\tHATAROZAT\n00001\t302\t0\t33\t60000\tV-7\n");
    tsv("ber.dbf", "ber", "TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\tHATAROZAT\n00001\t 1\t20220110\t302\t40000\tV-7\n");
    open();
    // The earnings are put straight into the current work table, since the share is taken from the
    // month's items already there; that is why three rows are read back for one generated item.
    xb::Table& work = *wa.table();
    for (auto [code, amount] : {std::pair{"100", 300000.0}, std::pair{"120", 50000.0}}) {
        ASSERT_TRUE(wa.appendBlank());
        work.put("torzsszam", xb::Value("00001"));
        work.put("honap", xb::Value(" 3"));
        work.put("kida", xb::Value(v.wkida));
        work.put("jogcim", xb::Value(code));
        work.put("osszeg", xb::Value(amount));
    }
    // The contributions and tax of the earnings as the engine computed them: 100000.
    r.wnyj = 30000;
    // The four parts add up: 30000 + 20000 + 45000 + 5000 is 100000.
    r.webj = 20000;
    r.szjaelo = 45000;
    r.wTB_mv = 5000;
    EXPECT_EQ(quorvel::havijc(v, 2), 1);
    const auto rows = items();
    ASSERT_EQ(rows.size(), 3u);
    // (300000 - 100000) x 33 % is 66000; 40000 deducted before leaves 20000 of the 60000.
    EXPECT_EQ(rows[2].text("JOGCIM"), "302");
    EXPECT_EQ(rows[2].num("OSSZEG"), 20000);
    EXPECT_EQ(rows[2].text("HATAROZAT"), "V-7");
    EXPECT_EQ(rows[2].num("SZAZALEK"), 33);
}

}  // namespace

namespace {

// A generator never makes an item of a pay code the company lacks: it is named instead, and
// the items of the codes the company has are made as before.
TEST_F(Generators, AGeneratorMakesNoItemOfACodeTheCompanyLacks) {
    tsv("jogcim.dbf", "jogcim", "JOGCIM\tNEV\tTIPUS\tSZAMITAS\tSZJA\n100\tAlapbér\t1\t1\tI\n");
    open();
    quorvel::naptolig(v);
    EXPECT_EQ(quorvel::tmhd(v, "100", "102"), 1);
    EXPECT_EQ(quorvel::singleItem(v, "1TG"), 0);
    const auto rows = items();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("JOGCIM"), "100");
    // One notice for each call, in the order of the calls; the lack of 102 did not stop the item
    // of 100.
    EXPECT_EQ(notices.texts, (std::vector<std::string>{quorvel::missingCodesMessage({"102"}), quorvel::missingCodesMessage({"1TG"})}));
}

// The codes the entry will generate for the employee's month: none once the month has an item
// the entry loads, the performance codes when the month's records give any.
TEST_F(Generators, TheCodesToGenerateFollowTheEmployeesMonth) {
    using Codes = std::vector<std::string>;
    // BELEPES is 1 March 2022. The case with an item paid on 28 February depends on it: that item
    // lies before the date and does not block generation, while the same item paid on 10 March
    // does.
    tsv("dolgozo.dbf", "dolgozo",
        "TORZSSZAM\tNEV\tMHELY\tBFOR\tAMIN\tALAPBER\tKOTORA\tKOTORAHETI\tBELEPES\n"
        "00001\tKiss Anna\tM1\t1\t1\t300000\t8\t40\t20220301\n");
    struct Case {
        const char* what;
        const char* who;
        const char* ber;     // rows of ber after its heading
        const char* teljes;  // rows of TELJES after its heading; nullptr: no performance table
        Codes codes;
    } cases[] = {
        {"month with a paid holiday", " 3", "", nullptr, {"100", "102"}},
        {"month without one", " 2", "", nullptr, {"100"}},
        {"an item of the month stored", " 3", "00001\t 3\t20220310\t100\t1\n", nullptr, {}},
        {"an item brought in", " 3", "00001\t 3\t\t100\t1\n", nullptr, {}},
        {"an item paid before the entry", " 3", "00001\t 3\t20220228\t100\t1\n", nullptr, {"100", "102"}},
        {"an item of another month", " 3", "00001\t 2\t20220310\t100\t1\n", nullptr, {"100", "102"}},
        {"another employee's item", " 3", "00002\t 3\t20220310\t100\t1\n", nullptr, {"100", "102"}},
        {"priced performance", " 3", "", "00001\t20220303\tA1\t16\t30000\n", {"125", "102"}},
        {"unpriced performance", " 3", "", "00001\t20220303\tA1\t4\t0\n00002\t20220303\tA1\t8\t800\n", {"102", "101"}},
        {"another employee's performance", " 3", "", "00002\t20220303\tA1\t8\t800\n", {"100", "102"}},
    };
    // The cases with performance records stand last. The loop does not delete TELJES.dbf, so a
    // case without them placed later would still find the file in the directory.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tsv("ber.dbf", "ber", std::string("TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\n") + c.ber);
        // The index belongs to the rows of the case before; without removing it, the new ber would
        // be opened with old keys. The same goes for teljes below, removed under both spellings
        // because file names may be case-sensitive.
        std::remove(company("berd.ntx").c_str());
        withTeljes = c.teljes != nullptr;
        if (withTeljes) {
            tsv("TELJES.dbf", "teljes", std::string("TORZSSZAM\tDATUM\tKOD\tORA\tOSSZEG\n") + c.teljes);
            for (const char* f : {"teljes.ntx", "TELJES.ntx"}) std::remove(company(f).c_str());
        }
        open();
        EXPECT_EQ(quorvel::codesToGenerate(*v.run, c.who, false), c.codes);
        // Called for closing the tables, not for the rows: the next case rewrites these files and
        // opens them again.
        items();
    }
}

TEST_F(Generators, TheMissingCodesAreNamedOnceEach) {
    open();
    // The repeated 1TG is named once, and the names keep the order in which they were asked for.
    EXPECT_EQ(quorvel::missingPayCodes(*v.run, {"100", "1TG", "102", "1TG", "155"}), (std::vector<std::string>{"1TG", "155"}));
    EXPECT_TRUE(quorvel::missingPayCodes(*v.run, {"100", "125"}).empty());
}

// The performance records are the company's: the year directory's template does not count.
TEST_F(Generators, ThePerformanceFileIsLookedForInTheCompanyDirectory) {
    fixture::makeTable(year("teljes.dbf"), "teljes");
    EXPECT_FALSE(quorvel::performanceFileExists());
    // A heading without records is enough: the question is whether the file exists, not whether it
    // holds anything.
    tsv("TELJES.dbf", "teljes", "TORZSSZAM\n");
    EXPECT_TRUE(quorvel::performanceFileExists());
}

}  // namespace
