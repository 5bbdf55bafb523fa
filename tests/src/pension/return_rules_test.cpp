// The rules of the return's forms as pure functions, case by case: the relationship's first
// and last day in the month, which amounts an insert page block fills, and row 19 of the sole
// proprietor's sheet.
#include <gtest/gtest.h>

#include <string>

#include "platform/value/date.h"
#include "src/pension/return_forms.h"

namespace {

using quorvel::pension::BlockCase;
using quorvel::pension::MemberDates;
using xb::Date;

Date d(int y, int m, int day) { return Date::fromYmd(y, m, day); }

// Start and end come from separate calls on the same dates. With entry on the 3rd and joining on
// the 10th the start is the 10th, the later; with exits on the 20th and 25th the end is the 20th,
// the earlier. Dates outside 2022.03 count for neither.
TEST(ReturnRules, TheRelationshipsFirstAndLastDayInTheMonth) {
    // "No end in the month" is this far date, while "no start" is an empty Date(); the two are not
    // interchangeable in the table below.
    const Date none = Date::fromYmd(2222, 2, 22);
    struct Case {
        const char* what;
        // Filled by position: entry, leaving, joining the fund, leaving the fund, contract start,
        // contract end; {} is an absent date.
        MemberDates dates;
        Date start, end;
    } cases[] = {
        {"entered on the 3rd, joined on the 10th: the later", {d(2022, 3, 3), {}, d(2022, 3, 10), {}, {}, {}},
         d(2022, 3, 10), none},
        {"left on the 20th, the fund on the 25th: the earlier", {d(2020, 1, 1), d(2022, 3, 20), d(2015, 1, 1),
         d(2022, 3, 25), {}, {}}, Date(), d(2022, 3, 20)},
        {"a contract from the 5th to the 31st", {d(2021, 1, 1), {}, {}, {}, d(2022, 3, 5), d(2022, 3, 31)},
         d(2022, 3, 5), d(2022, 3, 31)},
        {"a contract of the month before", {d(2021, 1, 1), {}, {}, {}, d(2022, 2, 20), d(2022, 2, 28)}, Date(), none},
        {"the same month of another year", {d(2021, 3, 3), d(2021, 3, 30), {}, {}, {}, {}}, Date(), none},
        {"nothing in the month", {}, Date(), none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(quorvel::pension::TH_be(c.dates, 2022, 3), c.start);
        EXPECT_EQ(quorvel::pension::TH_KI(c.dates, 2022, 3), c.end);
    }
}

// The class is decided before the date: a non-contract member stays Member even with a day in
// month 3.
TEST(ReturnRules, TheAmountsABlockFills) {
    struct Case {
        const char* what;
        bool contract;
        // First day of the type 1 item, empty when there is none; an empty date falls to
        // ContractOtherMonth.
        Date wtol;
        BlockCase expected;
    } cases[] = {
        {"a contract whose item begins on the 5th", true, d(2022, 3, 5), BlockCase::ContractInMonth},
        {"the month alone counts, not the year", true, d(2021, 3, 5), BlockCase::ContractInMonth},
        {"a contract whose item began the month before", true, d(2022, 2, 20), BlockCase::ContractOtherMonth},
        {"a contract without an item of type 1", true, Date(), BlockCase::ContractOtherMonth},
        {"a member of any other class", false, d(2022, 3, 5), BlockCase::Member},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the month is passed, so 2021.03.05 matches month 3 here, unlike in TH_be and TH_KI,
        // which also take the year.
        EXPECT_EQ(quorvel::pension::blockCase(c.contract, c.wtol, 3), c.expected);
    }
}

// The amount is s21, except that an s21 of 62500 gives way to a lower waalap. 62501 against 40000
// stays 62501, so this is not a plain minimum.
TEST(ReturnRules, TheEntrepreneursWithdrawal) {
    struct Case {
        const char* what;
        double seva, s21, waalap;
        bool shown;
        double amount;
    } cases[] = {
        {"A: seva above 0", 1, 62500, 40000, false, 0},
        {"B: 62500 and an income below it", 0, 62500, 40000, true, 40000},
        {"C: 62501", 0, 62501, 40000, true, 62501},
        {"C: the income equal to the base", 0, 40000, 40000, true, 40000},
        {"C: the income above the base", 0, 40000, 50000, true, 40000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto w = quorvel::pension::vallalkozoiKivet(c.seva, c.s21, c.waalap);
        EXPECT_EQ(w.shown, c.shown);
        // A hidden row's amount of 0 in the table is a filler and is not checked.
        if (c.shown) {
            EXPECT_EQ(w.amount, c.amount);
        }
    }
}

}  // namespace
