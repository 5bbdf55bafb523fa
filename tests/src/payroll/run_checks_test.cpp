// The payment date, month and employee checks of the payroll runs, as tables of cases.
#include <gtest/gtest.h>

#include "src/payroll/run_checks.h"

using namespace quorvel;

namespace {

xb::Date d(int y, int m, int day) { return xb::Date::fromYmd(y, m, day); }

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
        const xb::Date got = wkida_beall(c.wkida, c.today, c.payDay);
        EXPECT_EQ(got, c.date) << c.today.dtos() << " day " << c.payDay;
        EXPECT_EQ(who_beall(got), c.who) << got.dtos();
    }
}

TEST(RunChecks, TheFormAcceptsAndTheMonthIsRightAligned) {
    EXPECT_FALSE(kidaAccepted({}, 2022));
    EXPECT_FALSE(kidaAccepted(d(2021, 12, 31), 2022));
    EXPECT_TRUE(kidaAccepted(d(2022, 1, 1), 2022));
    EXPECT_TRUE(kidaAccepted(d(2023, 1, 10), 2022));
    struct Case {
        const char* typed;
        bool accepted;
        const char* stored;
    } cases[] = {{"5", true, " 5"}, {"05", true, " 5"}, {"5 ", true, " 5"}, {" 5", true, " 5"}, {"12", true, "12"},
                 {"0", false, "0"}, {"13", false, "13"}, {"  ", false, "  "}, {"x1", false, "x1"}};
    for (const Case& c : cases) {
        EXPECT_EQ(whoAccepted(c.typed), c.accepted) << c.typed;
        EXPECT_EQ(normaliseMonth(c.typed), c.stored) << c.typed;
    }
}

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
    EXPECT_EQ(entryDateWarnings(d(2022, 5, 20), d(2022, 5, 10), 2022, " 5"),
              (std::vector<std::string>{" Figyelem! A belépés dátuma hibás!", " Figyelem! Tárgyhavi belépő!"}));
    EXPECT_TRUE(entryDateWarnings({}, d(2022, 5, 10), 2022, " 5").empty());
    EXPECT_TRUE(entryDateWarnings(d(2021, 5, 2), d(2022, 5, 10), 2022, " 5").empty());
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

}  // namespace
