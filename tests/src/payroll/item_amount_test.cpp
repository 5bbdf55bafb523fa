// The item amount calculation: its formula cases as figures, and on the open tables the
// amount already deducted under a decision, the one-forint correction and the payment's sums.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/dbf/table.h"
#include "platform/os/file.h"
#include "platform/text/cp852.h"
#include "platform/text/text.h"
#include "src/engine/jar_eredmeny.h"
#include "src/payroll/generated_items.h"
#include "src/payroll/item_amount.h"
#include "src/payroll/payroll_run.h"
#include "src/payroll/result_record.h"
#include "src/payroll/run_tables.h"
#include "src/ui/open_table.h"
#include "tests/support/peer.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using quorvel::computeItemAmount;
using quorvel::ItemAmountInputs;

namespace {

// One row of the formula table. limitUsedUp comes last with a default, so a row names it where the
// limit of a deduction is reached.
struct FormulaCase {
    const char* what;
    ItemAmountInputs in;
    double wosszeg;
    bool limitUsedUp = false;
};

// Common starting point of the cases: a monthly wage of 300000 for 20 working days and 1 public
// holiday. Both kinds of day make the divisor, so a day is worth 300000 / 21 and 7 days give
// 100000. No days or hours are set here; each case adds its own.
ItemAmountInputs monthly(char formula, double munap = 20, double funap = 1) {
    ItemAmountInputs in;
    in.formula = formula;
    in.jogcim = "100";
    in.alapber = 300000;
    in.munap = munap;
    in.funap = funap;
    in.kotora = 8;
    in.kotoraheti = 40;
    return in;
}

// Takes the inputs by value and returns the changed copy, so a case can be written as a single
// expression inside the Values list.
template <class F>
ItemAmountInputs with(ItemAmountInputs in, F&& f) {
    f(in);
    return in;
}

class Formulas : public ::testing::TestWithParam<FormulaCase> {};

// The amounts are whole forints after rounding, so the doubles are compared exactly. The
// zero-divisor flag must stay off in every row; the cases that raise it have a test of their own.
TEST_P(Formulas, GiveTheAmountOfTheirCase) {
    const FormulaCase& c = GetParam();
    const quorvel::ItemAmount out = computeItemAmount(c.in);
    EXPECT_EQ(out.wosszeg, c.wosszeg);
    EXPECT_EQ(out.limitUsedUp, c.limitUsedUp);
    EXPECT_FALSE(out.zeroDivisor);
}

// An instalment of 10000 under formula 9, with levont already deducted and keret as the limit. The
// payment gets the smaller of the instalment and what is left: 95000 of 100000 leaves 5000. Past
// the limit the difference turns negative, 110000 of 100000 giving -10000, and a keret of 0 means
// no limit.
auto standing(double levont, double keret) {
    return with(monthly('9'), [=](ItemAmountInputs& i) {
        i.keret = keret;
        i.standingAmount = 10000;
        i.levont = levont;
    });
}

// How the less obvious figures arise: the absence fee switch leaves the holiday out, 300000 / 20 x
// 7 = 105000. Off the general schedule the hours are 36 / 5 x 21 = 151.2, so 10 hours give 19841.
// Hours alone use 8 x 20 = 160, so 8 hours give 15000. Formula C divides by 21.75 days or 174
// hours. Formula 6 takes 33 % of 200000 - 50000, which is 49500. A percentage of 0 pays in full
// under formula 1 but gives nothing under formula 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, Formulas,
    ::testing::Values(
        FormulaCase{"DaysOfTheGeneralSchedule", with(monthly('1'), [](auto& i) { i.wnap = 7; }), 100000},
        FormulaCase{"DaysWithTheAbsenceFeeSwitch", with(monthly('1'), [](auto& i) { i.wnap = 7; i.Uj_Tav_Dij = 1; }), 105000},
        FormulaCase{"FormulaBAsFormula1", with(monthly('B'), [](auto& i) { i.wnap = 7; }), 100000},
        FormulaCase{"HoursOffTheGeneralSchedule",
                    with(monthly('1'), [](auto& i) { i.hivatali_mido = false; i.kotoraheti = 36; i.wora = 10; }), 19841},
        FormulaCase{"HoursOnlyOverTheMonthlyBaseHours", with(monthly('1'), [](auto& i) { i.wora = 8; }), 15000},
        FormulaCase{"HourlyWage", with(monthly('1'), [](auto& i) { i.monthlyWage = false; i.alapber = 1500; i.wora = 7.5; }), 11250},
        FormulaCase{"PercentageZeroPaysInFull", with(monthly('1'), [](auto& i) { i.wnap = 7; i.wszazalek = 0; }), 100000},
        FormulaCase{"PercentageApplied", with(monthly('1'), [](auto& i) { i.wnap = 7; i.wszazalek = 50; }), 50000},
        FormulaCase{"FormulaCDays", with(monthly('C'), [](auto& i) { i.alapber = 217500; i.wnap = 10; }), 100000},
        FormulaCase{"FormulaCHoursOver174", with(monthly('C'), [](auto& i) { i.alapber = 217500; i.wora = 174; }), 217500},
        FormulaCase{"Formula4PercentageZeroGivesNothing", monthly('4'), 0},
        FormulaCase{"Formula4Percentage", with(monthly('4'), [](auto& i) { i.wszazalek = 12.5; }), 37500},
        // 300000 / 21 x 7 at 99.9994 % is 99999.4; with 200000 paid out the wage is one short.
        FormulaCase{"Formula2AddsTheMissingForint",
                    with(monthly('2'), [](auto& i) { i.wnap = 7; i.wszazalek = 99.9994; i.wpenz = 200000; i.ownRecord = true; }),
                    100000},
        FormulaCase{"Formula2KeepsTheItemsOwnStoredForint",
                    with(monthly('2'), [](auto& i) { i.wnap = 7; i.ownRecord = true; i.ownAmount = 100001; }), 100001},
        FormulaCase{"Formula2WithoutAStoredItemKeepsItsAmount",
                    with(monthly('2'), [](auto& i) { i.wnap = 7; i.ownAmount = 100001; }), 100000},
        FormulaCase{"InstalmentWithinTheLimit", standing(90000, 100000), 10000},
        FormulaCase{"InstalmentUpToTheLimit", standing(95000, 100000), 5000},
        FormulaCase{"InstalmentWithTheLimitUsedUp", standing(100000, 100000), 0, true},
        FormulaCase{"InstalmentPastTheLimit", standing(110000, 100000), -10000, true},
        FormulaCase{"InstalmentWithoutALimit", standing(110000, 0), 10000},
        FormulaCase{"AttachableWithoutALimit",
                    with(monthly('6'), [](auto& i) { i.sumAttachable = 200000; i.deductions = 50000; i.wszazalek = 33; }),
                    49500},
        FormulaCase{"AttachableNegativeGivesNothing",
                    with(monthly('6'), [](auto& i) { i.sumAttachable = 20000; i.deductions = 50000; i.wszazalek = 33; }), 0},
        FormulaCase{"AttachableWithTheLimitUsedUp",
                    with(monthly('6'), [](auto& i) {
                        // 33 % of 200000 would be 66000, but the limit is already reached exactly,
                        // so nothing is deducted and the flag is raised.
                        i.sumAttachable = 200000; i.wszazalek = 33; i.keret = 100000; i.levont = 100000; }),
                    0, true},
        FormulaCase{"NetShare", with(monthly('7'), [](auto& i) { i.netPay = 123456.4; i.wszazalek = 100; }), 123456},
        FormulaCase{"NetShareOf14EIsNothing",
                    with(monthly('7'), [](auto& i) { i.jogcim = "14E"; i.netPay = 123456.4; i.wszazalek = 100; }), 0},
        FormulaCase{"NoFormulaKeepsTheAmountRounded", with(monthly('0'), [](auto& i) { i.wosszeg = 1234.5; }), 1235}),
    [](const auto& p) { return std::string(p.param.what); });

// With the first argument true the month's days do not count: a 4-hour day gives 87, half of 174,
// not 4 x 21 = 84. Otherwise it is daily hours times days, 8 x 21 = 168, and daily hours of 0 fall
// back to 174.
TEST(Whaviora, MonthlyBaseHours) {
    EXPECT_EQ(quorvel::whaviora(true, '2', 4, 21), 87);
    EXPECT_EQ(quorvel::whaviora(false, '1', 8, 21), 168);
    EXPECT_EQ(quorvel::whaviora(false, '1', 0, 21), 174);
}

// Two ways to a zero divisor: a month with neither working days nor holidays, and an own schedule
// without weekly hours. Both must end in an amount of 0 with the flag set, not in an infinite or
// undefined number.
TEST(ZeroDivisors, GiveNothingAndAreTold) {
    auto missingMonth = with(monthly('1', 0, 0), [](auto& i) { i.wnap = 5; });
    auto noWeeklyHours = with(monthly('2'), [](auto& i) { i.hivatali_mido = false; i.kotoraheti = 0; i.wora = 8; });
    for (const ItemAmountInputs& in : {missingMonth, noWeeklyHours}) {
        const quorvel::ItemAmount out = computeItemAmount(in);
        EXPECT_EQ(out.wosszeg, 0);
        EXPECT_TRUE(out.zeroDivisor);
    }
}

// ---- on the open tables ----------------------------------------------------------------

constexpr const char* kCodes =
    "JOGCIM\tNEV\tTIPUS\tSZAMITAS\tSZJA\tLETILT\n"
    "100\tAlapbér\t1\t1\tI\tI\n"
    "102\tFizetett ünnep\t1\t2\tI\tI\n"
    "10A\tPrémium\t1\tA\tI\tN\n"
    "300\tLetiltás\t3\t9\tN\tN\n"
    "301\tTartozás\t3\t9\tN\tN\n";

// Order of use: SetUp writes the common tables, the test writes "ber" and replaces whichever
// others it needs, then open() opens them all and connects the run to v. A table rewritten after
// open() would be replaced under an open handle.
class SzamitOnTables : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::declarePublics({{"KB_file", "KISBER1"}});
        tsv("jogcim.dbf", "jogcim", kCodes);
        tsv("dolgozo.dbf", "dolgozo",
            "TORZSSZAM\tNEV\tBFOR\tAMIN\tALAPBER\tKOTORA\tKOTORAHETI\n00001\tKiss Anna\t1\t1\t300000\t8\t40\n");
        // The month is right-aligned in two characters, so March is " 3", the same form as v.who
        // below. Its 20 + 1 days give the divisor of 21 used by the expected amounts.
        tsv("ido.dbf", "ido", "HONAP\tMUNAP\tFUNAP\n 2\t20\t0\n 3\t20\t1\n");
        tsv("kparam.dbf", "kparam", "TARGYEV\tPOT174\n2022\tN\n");
        // The standing decision H-1: 10000 a payment up to a total of 100000.
        tsv("havijc.dbf", "havijc",
            "TORZSSZAM\tJOGCIM\tOSSZEG\tKERET\tHATAROZAT\n00001\t300\t10000\t100000\tH-1\n");
        v.wtorzs = "00001";
        v.who = " 3";
        v.wkida = xb::Date::fromYmd(2022, 3, 10);
        // The result record belongs to the fixture and v just points to it, so a test can read
        // what the engine left there.
        v.r = &r;
    }
    std::string company(const std::string& rel) const { return year("1/" + rel); }
    // The literals are held in CP852 and the table maker is given UTF-8, hence the conversion.
    void tsv(const std::string& file, const char* schema, const std::string& text) {
        fixture::makeTableTsv(company(file), schema, xb::cp852::toUtf8(text));
    }
    // Needs the "ber" file written beforehand. The order of the names fixes the positions in
    // tables_, and a table pushed before this call shifts them. A failed assertion here leaves
    // this helper but not the calling test.
    void open(const std::string& work) {
        tsv("KISBER1.dbf", "kisber", work);
        for (const char* t : {"jogcim", "dolgozo", "ido", "kparam", "havijc", "ber"}) {
            quorvel::OpenOptions o;
            if (std::string(t) == "ber") o.indexes = {"berd"};
            tables_.push_back(quorvel::openTable(t, o));
            ASSERT_TRUE(tables_.back()) << t;
            tables_.back()->goTop();
        }
        // Area 0 asks for a free work area, as in xBase, so that the work file does not take the
        // place of a table opened above.
        wa.select(0);
        ASSERT_TRUE(wa.use("1\\KISBER1"));
        wa.table()->goTop();
        // Made last because the run works with the tables that are open by then; a table opened
        // later needs a new run.
        lent = std::make_unique<quorvel::BorrowedRun>();
        v.run = &lent->run;
    }
    // The tables are closed before the base fixture is torn down, while their files and work areas
    // still exist.
    void TearDown() override {
        tables_.clear();
        ScreensTest::TearDown();
    }
    quorvel::EntryVars v;
    quorvel::JarEredmeny r;
    // Held in opening order: after a plain open() position 0 is "jogcim" and 4 is "havijc".
    std::vector<quorvel::OpenTable> tables_;
    std::unique_ptr<quorvel::BorrowedRun> lent;
};

TEST_F(SzamitOnTables, AlreadyDeductedCountsTheEmployeesOtherPaymentsOfTheDecision) {
    tsv("ber.dbf", "ber",
        "TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\tHATAROZAT\n"
        "00001\t 1\t20220110\t300\t40000\tH-1\n"
        "00002\t 1\t20220110\t300\t50000\tH-1\n"   // another employee's decision of that number
        "00001\t 2\t20220210\t300\t50000\tH-1\n"
        "00001\t 2\t20220210\t301\t9000\tH-2\n"    // another decision
        "00001\t 3\t20220310\t300\t10000\tH-1\n"); // the stored item of the payment recomputed
    open("TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\n");
    // Another area is selected on purpose: the alias check at the end then shows that the
    // calculation leaves the work file selected.
    wa.select("havijc");
    v.wjogcim = "300";
    quorvel::ItemAmount out = quorvel::amountOfItem(v);
    // 90000 deducted before this payment: the whole instalment, not the 0 that counting the
    // payment's own stored 10000 would give.
    EXPECT_EQ(out.wosszeg, 10000);
    // The amount is both returned and written back into the entry's variables.
    EXPECT_EQ(v.wosszeg, 10000);
    EXPECT_EQ(wa.alias(), "KISBER1");
    EXPECT_EQ(tables_[0]->get("jogcim").str(), "300");
}

// Each call starts with "havijc" on the other decision, so an amount taken from the current record
// would be wrong. "301" has no limit and gives its full 7000; "300" has 95000 of 100000 deducted
// and gives 5000.
TEST_F(SzamitOnTables, TheStandingDecisionIsFoundWhereverHavijcStands) {
    // Replaces the table from SetUp, which has a single decision; this has to happen before
    // open().
    tsv("havijc.dbf", "havijc",
        "TORZSSZAM\tJOGCIM\tOSSZEG\tKERET\tHATAROZAT\n"
        "00001\t300\t10000\t100000\tH-1\n"
        "00001\t301\t7000\t0\tH-2\n");
    tsv("ber.dbf", "ber", "TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\tHATAROZAT\n00001\t 2\t20220210\t300\t95000\tH-1\n");
    open("TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\n");
    tables_[4]->goTop();  // on "300"
    v.wjogcim = "301";
    EXPECT_EQ(quorvel::amountOfItem(v).wosszeg, 7000);
    tables_[4]->goBottom();  // on "301"
    v.wjogcim = "300";
    EXPECT_EQ(quorvel::amountOfItem(v).wosszeg, 5000);
}

// One day is 300000 / 21 = 14285.71, rounded to 14286. A stored 14287 is one forint away and is
// kept, but just when the record is the item being computed. The first call stands on another
// code's 14287, so it must not take it over.
TEST_F(SzamitOnTables, TheOneForintCorrectionReadsTheItemBeingComputed) {
    tsv("ber.dbf", "ber", "TORZSSZAM\n");
    // The browse stands on the payment's "100" of 14287 while a new "102" is computed, then on
    // the stored "102" itself.
    open("TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\n"
         "00001\t 3\t20220310\t100\t14287\n"
         "00001\t 3\t20220310\t102\t14287\n");
    v.wjogcim = "102";
    v.wnap = 1;
    wa.table()->goTop();
    EXPECT_EQ(quorvel::amountOfItem(v).wosszeg, 14286);
    // The calculation may walk the work file, so the browse's record has to be the current one
    // again afterwards.
    EXPECT_EQ(wa.table()->recno(), 1u);
    wa.table()->goTo(2);
    EXPECT_EQ(quorvel::amountOfItem(v).wosszeg, 14287);
    EXPECT_EQ(wa.table()->recno(), 2u);
    // A second "102" typed after Ins while the browse stands on the first.
    EXPECT_EQ(quorvel::amountOfItem(v, quorvel::ItemRecord::New).wosszeg, 14286);
}

// The calendar and the payment places are read once for an employee's entry: a change made
// meanwhile on another workstation is seen at the next entry, never in the middle of one.
TEST_F(SzamitOnTables, TheCalendarAndThePaymentPlacesAreReadOncePerEntry) {
    tsv("ber.dbf", "ber", "TORZSSZAM\n");
    tsv("mhely.dbf", "mhely", "MHELY\tKIFHELY\n000001\tK01\n");
    quorvel::OpenOptions places;
    places.indexes = {"mhely"};
    // Opened before open(), so that the run built there has the payment places.
    tables_.push_back(quorvel::openTable("mhely", places));
    ASSERT_TRUE(tables_.back());
    open("TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\n");
    const quorvel::PayrollRun& run = *v.run;
    ASSERT_TRUE(run.mhely);
    quorvel::EmployeeData worker;
    worker.mhely = "000001";
    double munap = 0, funap = 0;
    // Starts an entry by dropping what was remembered. It can be called through a const reference,
    // so a const run does not mean unchanging answers.
    run.forgetEmployeeRecords();
    ASSERT_TRUE(quorvel::calendarMonth(run, " 3", munap, funap));
    EXPECT_EQ(munap, 20);
    EXPECT_EQ(funap, 1);
    // The field comes back at its full width of six, padded with spaces.
    EXPECT_EQ(quorvel::resultRecordInputs(run, worker).kifhely, "K01   ");
    {
        // The values alone could not show a second reading of an unchanged file; the count of
        // system calls does.
        const uint64_t calls = xb::os::systemCallCount();
        EXPECT_TRUE(quorvel::calendarMonth(run, " 3", munap, funap));
        EXPECT_EQ(quorvel::resultRecordInputs(run, worker).kifhely, "K01   ");
        EXPECT_EQ(xb::os::systemCallCount() - calls, 0u);  // no file asked again within the entry
    }
    const std::string idoFile = company("ido.dbf"), placesFile = company("mhely.dbf");
    // The peer plays the other workstation: it opens the files by itself, locks a record before
    // writing to it, and its return value comes back through finish(). Anything but 0 means that
    // the change was not made, and the test stops there.
    fixture::Peer other([idoFile, placesFile]() -> int {
        auto ido = xb::Table::open(idoFile, {});
        int changed = 0;
        for (ido->goTop(); !ido->eof(); ido->skip())
            if (ido->get("honap").str().find('3') != std::string::npos && ido->rlock()) {
                ido->put("munap", xb::Value(21.0));
                ++changed;
            }
        ido->close();
        // Exactly one record must have been March; otherwise the checks below would rest on a
        // wrong calendar.
        if (changed != 1) return 2;
        auto mhely = xb::Table::open(placesFile, {});
        mhely->goTop();
        if (!mhely->rlock()) return 1;
        mhely->put("kifhely", xb::Value("K02"));
        mhely->close();
        return 0;
    });
    ASSERT_EQ(other.finish(), 0);
    // The file now says 21, yet the entry under way keeps the 20 it started with.
    EXPECT_TRUE(quorvel::calendarMonth(run, " 3", munap, funap));
    EXPECT_EQ(munap, 20);
    run.forgetEmployeeRecords();  // the next entry
    EXPECT_TRUE(quorvel::calendarMonth(run, " 3", munap, funap));
    EXPECT_EQ(munap, 21);
    EXPECT_EQ(quorvel::resultRecordInputs(run, worker).kifhely, "K02   ");
    // A month missing from the calendar is reported by the return value.
    EXPECT_FALSE(quorvel::calendarMonth(run, " 7", munap, funap));
    EXPECT_TRUE(quorvel::monthInCalendar(run, " 3"));
    EXPECT_FALSE(quorvel::monthInCalendar(run, " 7"));
}

// The generation's codes are checked against the file once for each entry: a code changed
// on another workstation is read at the next entry.
TEST_F(SzamitOnTables, TheGenerationChecksThePayCodesOncePerEntry) {
    tsv("ber.dbf", "ber", "TORZSSZAM\n");
    open("TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\n");
    const quorvel::PayrollRun& run = *v.run;
    run.forgetEmployeeRecords();
    // The first lookup pays for the reading. After it "102", not asked for before, and the unknown
    // "999" are both answered without a system call.
    EXPECT_EQ(xb::rtrim(quorvel::codeOf(run, "100").nev), "Alapbér");
    const uint64_t calls = xb::os::systemCallCount();
    EXPECT_TRUE(quorvel::codeOf(run, "102").found);
    EXPECT_FALSE(quorvel::codeOf(run, "999").found);
    EXPECT_EQ(xb::os::systemCallCount() - calls, 0u);
    const std::string codes = company("jogcim.dbf");
    fixture::Peer other([codes]() -> int {
        auto t = xb::Table::open(codes, {});
        // The first record is "100", the first code in kCodes.
        t->goTop();
        if (t->eof() || !t->rlock()) return 1;
        t->put("nev", xb::Value(std::string("Havi bér")));
        t->close();
        return 0;
    });
    ASSERT_EQ(other.finish(), 0);
    run.forgetEmployeeRecords();  // the next entry
    EXPECT_EQ(xb::rtrim(quorvel::codeOf(run, "100").nev), std::string("Havi bér"));
}

// An empty performance file costs one look at its size in an entry's round (the group run's
// look at the codes and the entry's generation share one), and a record added elsewhere is
// counted from the next round on.
TEST_F(SzamitOnTables, AnEmptyPerformanceFileIsLookedAtOncePerRound) {
    tsv("ber.dbf", "ber", "TORZSSZAM\n");
    tsv("teljes.dbf", "teljes", "TORZSSZAM\tDATUM\tORA\tOSSZEG\n");
    // Opened before open() for the run's sake, as the payment places are in the calendar test.
    tables_.push_back(quorvel::openTable("teljes", {}));
    ASSERT_TRUE(tables_.back());
    tables_.back()->setIndex({});  // walked in record order, so that the peer below needs no index
    open("TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\n");
    const quorvel::PayrollRun& run = *v.run;
    ASSERT_TRUE(run.teljes);
    run.forgetEmployeeRecords();
    // This first look finds the file empty, and the round remembers that; the next call must cost
    // nothing.
    EXPECT_EQ(quorvel::performanceOfMonth(run, "00001", 3).teljber, 0);
    {
        const uint64_t calls = xb::os::systemCallCount();
        EXPECT_EQ(quorvel::performanceOfMonth(run, "00001", 3).teljber, 0);
        EXPECT_EQ(xb::os::systemCallCount() - calls, 0u);
    }
    const std::string file = company("teljes.dbf");
    fixture::Peer other([file]() -> int {
        auto t = xb::Table::open(file, {});
        // An appended record is already locked, as with APPEND BLANK in xBase, so no rlock is
        // needed before the puts.
        if (!t->appendBlank()) return 1;
        t->put("torzsszam", xb::Value("00001"));
        t->put("datum", xb::Value(xb::Date::fromYmd(2022, 3, 4)));
        t->put("ora", xb::Value(8.0));
        t->put("osszeg", xb::Value(12000.0));
        t->close();
        return 0;
    });
    ASSERT_EQ(other.finish(), 0);
    EXPECT_EQ(quorvel::performanceOfMonth(run, "00001", 3).teljber, 0);  // the same round
    run.forgetEmployeeRecords();                                         // the next entry
    const quorvel::MonthPerformance next = quorvel::performanceOfMonth(run, "00001", 3);
    EXPECT_EQ(next.teljber, 12000);
    EXPECT_EQ(next.teljora, 8);
}

// Formula A takes its percentage of the payment's own items within the code ranges: 200000 + 1000
// = 201000, and 10 % is 20100. Counting the earlier payment's 30000 would give 23100, and the
// "108" would add another 500.
TEST_F(SzamitOnTables, FormulaACountsOnlyThePaymentsItems) {
    tsv("ber.dbf", "ber", "TORZSSZAM\n");
    open("TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\n"
         "00001\t 3\t20220310\t100\t200000\n"
         "00001\t 3\t20220301\t102\t30000\n"  // an earlier payment of the month
         "00001\t 3\t20220310\t108\t5000\n"   // outside the ranges
         "00001\t 3\t20220310\t111\t1000\n");
    v.wjogcim = "10A";
    v.wszazalek = 10;
    EXPECT_EQ(quorvel::amountOfItem(v).wosszeg, 20100);
}

}  // namespace

namespace {

// wszazalek and wosszeg are what the form holds before the call; proposed is the percentage
// expected after it.
struct HoursCase {
    const char* what;
    const char* code;
    const char* tartc2;
    double wszazalek, wosszeg;
    double proposed;
};

// The tables fixture is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class Oraszam : public SzamitOnTables, public ::testing::WithParamInterface<HoursCase> {};

TEST_P(Oraszam, ProposesHoursAndPercentage) {
    const HoursCase& c = GetParam();
    // Here the codes carry a default percentage and the SZHA_DOLG flag, which the common table
    // lacks. Just "14E" has the flag, so it alone gets the 0.155 of "kparam", shown as 15.5.
    tsv("jogcim.dbf", "jogcim",
        "JOGCIM\tNEV\tSZAZALEK\tSZHA_DOLG\n100\tAlapbér\t0\tN\n13A\tÉtkezés\t0\tN\n14E\tEV\t0\tI\n"
        "15B\tRész\t50\tN\n");
    tsv("kparam.dbf", "kparam", std::string("TARGYEV\tTARTC2\tSZHA_DOLG\n2022\t") + c.tartc2 + "\t0.155\n");
    tsv("ber.dbf", "ber", "TORZSSZAM\n");
    open("TORZSSZAM\n");
    wa.select("jogcim");
    v.wjogcim = c.code;
    // 2.5 days at 8 hours a day make 20 hours, which replace the 3 set on the next line.
    v.wnap = 2.5;
    v.wora = 3;
    v.wszazalek = c.wszazalek;
    v.wosszeg = c.wosszeg;
    EXPECT_TRUE(quorvel::oraszam(v));
    EXPECT_EQ(v.wora, 20);
    EXPECT_EQ(v.wszazalek, c.proposed);
    EXPECT_EQ(v.wszhaszaz, std::string(c.code) == "14E" ? 15.5 : 0);
    EXPECT_EQ(wa.alias(), "KISBER1");
}

// The order of precedence: a typed percentage stays, and a typed amount suppresses the proposal.
// Failing both, the code's own default is used, then the special cases, 90 for "13A" and 20 for
// "14E" in category 2, and otherwise 100.
INSTANTIATE_TEST_SUITE_P(Cases, Oraszam,
                         ::testing::Values(HoursCase{"Full", "100", "0", 0, 0, 100},
                                           HoursCase{"MealAt90", "13A", "0", 0, 0, 90},
                                           HoursCase{"FlatRateCategory2", "14E", "2", 0, 0, 20},
                                           HoursCase{"FlatRateOtherCategory", "14E", "N", 0, 0, 100},
                                           HoursCase{"CodesDefault", "15B", "0", 0, 0, 50},
                                           HoursCase{"TypedPercentageStays", "15B", "0", 30, 0, 30},
                                           HoursCase{"AnAmountKeepsNoPercentage", "100", "0", 0, 500, 0}),
                         [](const auto& p) { return std::string(p.param.what); });

}  // namespace

namespace {

// Formula 7 needs the net pay, so the amount comes from an engine run over the payment's items.
// The expected value is worked out from the engine's own result in r, so it does not depend on the
// tax rates.
TEST_F(SzamitOnTables, NetShareRunsTheEngineOverThePayment) {
    tsv("jogcim.dbf", "jogcim",
        "JOGCIM\tNEV\tTIPUS\tSZAMITAS\tSZJA\tKIFIZ\tNYJ\tEBJ\tSZOCHOZ\n"
        "100\tAlapbér\t1\t1\tI\tI\tI\tI\tI\n"
        "14E\tEV átalány AK\t1\t7\tN\tI\tN\tN\tN\n"
        "410\tNettó levonás\t3\t7\tN\tI\tN\tN\tN\n");
    tsv("jar.dbf", "jar", "TORZSSZAM\n");
    tsv("ber.dbf", "ber", "TORZSSZAM\n");
    open("TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\n"
         "00001\t 3\t20220310\t100\t300000\n"
         "00001\t 3\t20220310\t410\t0\n");
    quorvel::OpenOptions o;
    o.indexes = {"jard"};
    tables_.push_back(quorvel::openTable("jar", o));
    ASSERT_TRUE(tables_.back());
    // "jar" was opened after open(), so the run is built anew to include it. The assignment
    // destroys the old run, so v.run must be pointed to the new one at once.
    lent = std::make_unique<quorvel::BorrowedRun>();
    v.run = &lent->run;
    wa.select("KISBER1");
    // The browse stands on the "410" item itself, and must stand there again after the engine has
    // gone over the payment.
    wa.table()->goTo(2);
    v.wtol = xb::Date::fromYmd(2022, 3, 5);
    v.wszazalek = 50;
    v.wjogcim = "410";
    const double half = quorvel::amountOfItem(v).wosszeg;
    // Guards the next check: with a net pay of 0 the half would be 0 as well and prove nothing.
    EXPECT_GT(r.wkif, 0);
    EXPECT_EQ(half, std::round((r.wkif - r.wkerkul) * 0.5));
    EXPECT_EQ(wa.table()->recno(), 2u);
    // The engine run must give the entry's own start date back unchanged.
    EXPECT_EQ(v.wtol, xb::Date::fromYmd(2022, 3, 5));
    // The same formula at 100 %, yet "14E" gives nothing, on the tables as in the formula cases.
    v.wjogcim = "14E";
    v.wszazalek = 100;
    EXPECT_EQ(quorvel::amountOfItem(v).wosszeg, 0);
}

}  // namespace
