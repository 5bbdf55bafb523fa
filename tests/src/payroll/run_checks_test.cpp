// The payment date, month and employee checks of the payroll runs, as tables of cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/payroll/run_checks.h"

using namespace quorvel;

namespace {

xb::Date d(int y, int m, int day) { return xb::Date::fromYmd(y, m, day); }

// An empty first date means nothing was entered yet, so the date comes from today and the pay day:
// on 11 May with pay day 10 the day has passed and 10 June is proposed, while on 10 May today
// itself still counts. Pay day 31 from 1 February and pay day 0 are not met within 31 days, and
// both expect today plus 31 days.
TEST(RunChecks, TheProposedPaymentDateAndMonth) {
    struct Case {
        xb::Date wkida, today;
        int payDay;
        xb::Date date;
        const char* who;
    } cases[] = {
        {{}, d(2022, 5, 11), 10, d(2022, 6, 10), " 5"},
        {{}, d(2022, 5, 10), 10, d(2022, 5, 10), " 4"},
        {{}, d(2022, 2, 1), 31, d(2022, 3, 4), " 2"},
        {{}, d(2022, 5, 11), 0, d(2022, 6, 11), " 6"},
        {d(2022, 1, 5), d(2022, 5, 11), 10, d(2022, 1, 5), "12"},  // the date entered last stays
        {d(2022, 11, 25), d(2022, 5, 11), 10, d(2022, 11, 25), "11"},
    };
    for (const Case& c : cases) {
        // The month is derived from the proposed date, not from today. Up to the 10th it is the
        // previous month, so 10 June gives " 5" and 5 January wraps to "12"; from the 11th it is
        // the date's own month, so 11 June gives " 6".
        const xb::Date got = wkida_beall(c.wkida, c.today, c.payDay);
        EXPECT_EQ(got, c.date) << c.today.dtos() << " day " << c.payDay;
        EXPECT_EQ(who_beall(got), c.who) << got.dtos();
    }
}

TEST(RunChecks, TheFormAcceptsAndTheMonthIsRightAligned) {
    EXPECT_FALSE(kidaAccepted({}, 2022));
    EXPECT_FALSE(kidaAccepted(d(2021, 12, 31), 2022));
    EXPECT_TRUE(kidaAccepted(d(2022, 1, 1), 2022));
    // A later year passes because the payment for December may fall in January; only an empty date
    // or an earlier year is refused.
    EXPECT_TRUE(kidaAccepted(d(2023, 1, 10), 2022));
    struct Case {
        const char* typed;
        bool accepted;
        const char* stored;
    } cases[] = {{"5", true, " 5"}, {"05", true, " 5"}, {"5 ", true, " 5"}, {" 5", true, " 5"}, {"12", true, "12"},
                 {"0", false, "0"}, {"13", false, "13"}, {"  ", false, "  "}, {"x1", false, "x1"}};
    for (const Case& c : cases) {
        EXPECT_EQ(whoAccepted(c.typed), c.accepted) << c.typed;
        // Accepted input becomes two characters, right aligned, whether typed as "5", "05" or "5
        // ". Refused input comes back unchanged, so "0" is not padded.
        EXPECT_EQ(normaliseMonth(c.typed), c.stored) << c.typed;
    }
}

// For month 5, both 31 May and 10 June fit, while 30 April and 11 June warn. The allowance up to
// the 10th does not cross the year end: 10 January 2023 warns for month 12.
TEST(RunChecks, ThePaymentDateThatDoesNotFitTheMonth) {
    struct Case {
        xb::Date wkida;
        const char* who;
        bool warned;
    } cases[] = {{d(2022, 6, 10), " 5", false}, {d(2022, 5, 31), " 5", false}, {d(2022, 6, 11), " 5", true},
                 {d(2022, 4, 30), " 5", true},  {d(2022, 7, 5), " 5", true},   {d(2023, 1, 10), "12", true}};
    for (const Case& c : cases) EXPECT_EQ(kidaMisfits(c.wkida, c.who), c.warned) << c.wkida.dtos() << c.who;
}

TEST(RunChecks, TheEmployeeWarnings) {
    // Entry on 20 May is later than the payment on 10 May and also lies in the payroll month, so
    // both warnings come, in this order.
    EXPECT_EQ(entryDateWarnings(d(2022, 5, 20), d(2022, 5, 10), 2022, " 5"),
              (std::vector<std::string>{" Figyelem! A belépés dátuma hibás!", " Figyelem! Tárgyhavi belépő!"}));
    EXPECT_TRUE(entryDateWarnings({}, d(2022, 5, 10), 2022, " 5").empty());
    // The same month of another year gives no warning, so the year has to be compared too.
    EXPECT_TRUE(entryDateWarnings(d(2021, 5, 2), d(2022, 5, 10), 2022, " 5").empty());
    // Someone born 15 June 1997 turns 25 in June 2022. Through that month a blank flag warns and
    // "I" does not; from July it is the reverse. "N" does not warn on either side of the birthday.
    struct Case {
        xb::Date born;
        const char* flag;
        const char* who;
        bool warned;
    } cases[] = {
        {d(1997, 6, 15), " ", " 6", true},  {d(1997, 6, 15), " ", " 7", false}, {d(1997, 6, 15), "I", " 7", true},
        {d(1997, 6, 15), "I", " 6", false}, {d(1998, 1, 1), " ", "12", true},   {d(1996, 12, 1), "I", " 1", true},
        {d(1996, 12, 1), " ", " 1", false}, {d(1997, 6, 15), "N", " 1", false}, {d(1996, 1, 1), "N", " 1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(under25Misflagged(c.born, c.flag, 2022, c.who), c.warned) << c.born.dtos() << c.flag << c.who;
}

TEST(RunChecks, TheGeneralSchedule) {
    struct Case {
        double kotora, kotoraheti;
        bool general;
    } cases[] = {{8, 40, true}, {8, 36, false}, {8, 38.5, true}, {8, 38.4, false}, {8, 42, false}, {0, 0, true}, {4, 20, true}};
    // Weekly hours are measured against five times the daily hours: for 8 a day, 40 and 38.5 pass,
    // but 38.4 and 42 do not.
    for (const Case& c : cases) EXPECT_EQ(generalSchedule(c.kotora, c.kotoraheti), c.general) << c.kotora << "/" << c.kotoraheti;
}

// The codes of the generated items follow the entry's choice of generator: the performance
// items when the month's records give any, otherwise the time items of the class and wage form.
TEST(RunChecks, ThePayCodesTheMonthsItemsAreMadeOf) {
    using Codes = std::vector<std::string>;
    // Fields not set here keep their defaults, and the cases below depend on them: each variant
    // changes one condition of the plain monthly wage.
    auto facts = [](const char* amin, const char* bfor, double funap) {
        GenerationFacts f;
        f.amin = amin;
        f.bfor = bfor;
        f.funap = funap;
        return f;
    };
    GenerationFacts newFee = facts("1", "1", 1);
    newFee.newFee = true;
    GenerationFacts irregular = facts("1", "1", 1);
    irregular.generalSchedule = false;
    GenerationFacts noCalendar = facts("1", "1", 1);
    noCalendar.calendarMonth = false;
    GenerationFacts priced = facts("1", "1", 1);
    priced.teljber = 30000;
    priced.teljora = 16;
    GenerationFacts all = priced;
    all.obora = 4;
    GenerationFacts unpricedOnly = facts("1", "1", 0);
    unpricedOnly.obora = 4;
    // The schedule condition stops only the time items; priced performance still yields its codes.
    GenerationFacts pricedIrregular = priced;
    pricedIrregular.generalSchedule = false;
    struct Case {
        const char* what;
        GenerationFacts f;
        Codes codes;
    } cases[] = {
        {"monthly wage", facts("1", "1", 1), {"100", "102"}},
        {"class 2", facts("2", "1", 1), {"100", "102"}},
        {"no paid holiday", facts("1", "1", 0), {"100"}},
        {"absence-fee switch", newFee, {"100"}},
        {"hourly wage", facts("1", "2", 1), {"101", "10F"}},
        {"hourly, no holiday", facts("2", "2", 0), {"101"}},
        {"class 5 monthly", facts("5", "1", 1), {"105", "107"}},
        {"class 5 hourly", facts("5", "2", 2), {"106", "109"}},
        {"member", facts("6", "1", 1), {"1TG"}},
        {"class 7", facts("7", " ", 0), {"1TG"}},
        {"class 8", facts("8", "1", 1), {"155"}},
        {"class 3", facts("3", "1", 1), {}},
        {"no wage form", facts("1", " ", 1), {}},
        {"other schedule", irregular, {}},
        {"no calendar month", noCalendar, {}},
        {"priced performance", priced, {"125", "102"}},
        {"priced and unpriced", all, {"125", "102", "101"}},
        {"unpriced, no holiday", unpricedOnly, {"101"}},
        {"performance, other schedule", pricedIrregular, {"125", "102"}},
    };
    // The order of the codes counts as well, since whole vectors are compared.
    for (const Case& c : cases) EXPECT_EQ(generatedCodes(c.f), c.codes) << c.what;
    EXPECT_EQ(timeItemCodes("1", "1", false).kind, TimeItemCodes::Days);
    EXPECT_EQ(timeItemCodes("5", "2", false).kind, TimeItemCodes::Hours);
    EXPECT_EQ(timeItemCodes("8", " ", false).kind, TimeItemCodes::Single);
    EXPECT_EQ(missingCodesMessage({"100", "102"}),
              "Hiányzó jogcím: 100, 102;Vegye fel a Törzskezelés / Jogcimek definiálása menüpontban!");
}

}  // namespace
