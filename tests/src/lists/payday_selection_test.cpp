// The pay-day lists' selection, read once into the run object after the screen.
#include <gtest/gtest.h>

#include "platform/memvar/memvar.h"
#include "platform/value/date.h"
#include "src/lists/payday/payday.h"

using quorvel::declareSelection;
using quorvel::payday::PaydayRun;
using quorvel::payday::Range;
using quorvel::payday::readSelection;
using xb::Value;

// The screen's variables are declared in a private scope, set, and then read by one call of
// readSelection. kh1 is declared but not set, so its range opens empty while kh2 still gives K5;
// employees and pay codes are not declared here, and their ends must come out empty.
TEST(PaydaySelection, TheRunTakesWhatTheScreenLeftAndNothingItDidNotAsk) {
    xb::Routine frame("PROBA");
    xb::Private own;
    declareSelection(own, {"kd1", "kd2", "mh1", "mh2", "kh1", "kh2", "absor"});
    xb::setVar("kd1", Value(xb::Date::fromYmd(2022, 4, 1)));
    xb::setVar("kd2", Value(xb::Date::fromYmd(2022, 4, 30)));
    xb::setVar("mh1", Value("M01"));
    xb::setVar("mh2", Value("M09"));
    xb::setVar("kh2", Value("K5"));
    xb::setVar("absor", Value("N"));
    PaydayRun run;
    readSelection(run);
    EXPECT_EQ(run.paidFrom, xb::Date::fromYmd(2022, 4, 1));
    EXPECT_EQ(run.paidTo, xb::Date::fromYmd(2022, 4, 30));
    EXPECT_EQ(run.workPlaces.first, "M01");
    EXPECT_EQ(run.workPlaces.last, "M09");
    EXPECT_EQ(run.paymentPlaces.first, "");
    EXPECT_EQ(run.paymentPlaces.last, "K5");
    EXPECT_FALSE(run.byName);
    EXPECT_FALSE(run.withLeave);  // szabli not asked
    EXPECT_EQ(run.employees.first, "");
    EXPECT_EQ(run.payCodes.last, "");
}

TEST(PaydaySelection, ARangeHoldsBothOfItsEnds) {
    const Range r{"M02", "M05"};
    const struct {
        const char* value;
        // Values are compared as they stand, without trimming: "M05 " is longer than the end
        // "M05", sorts after it and is out.
        bool held;
    } cases[] = {{"M01", false}, {"M02", true}, {"M03", true}, {"M05", true}, {"M05 ", false}, {"M06", false}};
    for (const auto& c : cases) EXPECT_EQ(r.holds(c.value), c.held) << c.value;
}

TEST(PaydaySelection, ATypedMonthTakesThePayrollsForm) {
    // The stored form is two characters, right-aligned: all four typings of 5 give " 5", and an
    // entry without a number gives " 0", not blanks.
    const std::pair<const char*, const char*> cases[] = {
        {"5", " 5"}, {"05", " 5"}, {" 5", " 5"}, {"5 ", " 5"}, {"12", "12"}, {"  ", " 0"}, {"", " 0"}, {"ab", " 0"}};
    for (const auto& [typed, stored] : cases) EXPECT_EQ(quorvel::payday::storedMonth(typed), stored) << typed;
}
