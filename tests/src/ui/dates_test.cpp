// The date helpers' edge cases: month ends, the employee's part of a month, the digit
// texts, leap years and the day numbers of the tax year.
#include <gtest/gtest.h>

#include "platform/text/numbers.h"
#include "src/ui/dates.h"

using namespace quorvel;
using xb::Date;

namespace {
Date ymd(int y, int m, int d) { return Date::fromYmd(y, m, d); }
}

TEST(DateHelpers, MonthStartEndAndLength) {
    EXPECT_EQ(TH_kezd("2022", "03"), ymd(2022, 3, 1));
    EXPECT_EQ(TH_kezd("2022", " 3"), ymd(2022, 3, 1));
    EXPECT_EQ(TH_vege("2024", "02"), ymd(2024, 2, 29));
    EXPECT_EQ(TH_vege("2022", "02"), ymd(2022, 2, 28));
    EXPECT_EQ(TH_vege("2022", "04"), ymd(2022, 4, 30));
    EXPECT_EQ(TH_vege("2022", "12"), ymd(2022, 12, 31));
    EXPECT_EQ(TH_N_nap("2022", "12"), 31);
    EXPECT_EQ(TH_N_nap("2022", "02"), 28);
    EXPECT_EQ(TH_N_nap("2000", "02"), 29);
    for (const char* bad : {"13", "00", "  ", "-1"}) {
        EXPECT_TRUE(TH_kezd("2022", bad).empty()) << bad;
        EXPECT_TRUE(TH_vege("2022", bad).empty()) << bad;
        EXPECT_EQ(TH_N_nap("2022", bad), 0) << bad;
    }
}

TEST(DateHelpers, EmployeesPartOfAMonth) {
    Date entered = ymd(2022, 3, 10);
    EXPECT_EQ(TH_MVkezd("2022", "03", entered), ymd(2022, 3, 10));
    EXPECT_EQ(TH_MVkezd("2022", "04", entered), ymd(2022, 4, 1));
    EXPECT_EQ(TH_MVkezd("2022", "02", entered), ymd(2022, 3, 10));  // a day after that month
    EXPECT_EQ(TH_MVkezd("2022", "05", Date()), ymd(2022, 5, 1));

    Date left = ymd(2022, 3, 10);
    EXPECT_EQ(TH_MVvege("2022", "03", left), ymd(2022, 3, 10));
    EXPECT_EQ(TH_MVvege("2022", "02", left), ymd(2022, 2, 28));
    EXPECT_EQ(TH_MVvege("2022", "04", left), ymd(2022, 4, 30));  // also after leaving
    EXPECT_EQ(TH_MVvege("2023", "03", left), ymd(2023, 3, 31));
    EXPECT_EQ(TH_MVvege("2022", "03", Date()), ymd(2022, 3, 31));
}

TEST(DateHelpers, DigitTexts) {
    Date d = ymd(2022, 3, 5);
    EXPECT_EQ(eeeehhnn(d), "20220305");
    EXPECT_EQ(eehhnn(d), "220305");
    EXPECT_EQ(eeeehh(d), "202203");
    EXPECT_EQ(hhnn(d), "0305");
    EXPECT_EQ(nn(d), "05");
    EXPECT_EQ(eeeehhnn(Date()), "        ");
    EXPECT_EQ(eehhnn(Date()), "      ");
    EXPECT_EQ(eeeehh(Date()), "      ");
    EXPECT_EQ(hhnn(Date()), "    ");
    EXPECT_EQ(nn(Date()), "  ");
    EXPECT_EQ(xb::valNumber(eeeehhnn(Date())), 0);
}

TEST(DateHelpers, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(szokoev(2000));
    EXPECT_FALSE(szokoev(1900));
    EXPECT_FALSE(szokoev(2022));
    EXPECT_TRUE(szokoev(2024));
    EXPECT_FALSE(szokoev(0));
    EXPECT_EQ(Ho_napszam(2, 2022), 28);
    EXPECT_EQ(Ho_napszam(2, 2024), 29);
    EXPECT_EQ(Ho_napszam(13, 2022), 30);
    EXPECT_EQ(Ho_napszam(0, 2022), 30);
    EXPECT_EQ(Ho_napszam(1, 2022), 31);
    EXPECT_EQ(Ho_napszam(8, 2022), 31);
    EXPECT_EQ(Ho_napszam(9, 2022), 30);
    EXPECT_EQ(Ho_napszam(7.5, 2022), 30);
}

TEST(DateHelpers, DayNumbersOfTheTaxYear) {
    EXPECT_EQ(dtonnn(ymd(2022, 12, 31), 2022), 365);
    EXPECT_EQ(dtonnn(ymd(2022, 1, 1), 2022), 1);
    EXPECT_EQ(dtonnn(ymd(2024, 3, 1), 2022), 60);  // the tax year's February, not the date's
    EXPECT_EQ(dtonnn(ymd(2022, 3, 1), 2024), 61);
    EXPECT_EQ(dtonnn(Date(), 2022), 0);
    EXPECT_EQ(nnntod(60, 2022), ymd(2022, 3, 1));
    EXPECT_EQ(nnntod(365, 2022), ymd(2022, 12, 31));
    EXPECT_TRUE(nnntod(366, 2022).empty());
    EXPECT_EQ(nnntod(366, 2024), ymd(2024, 12, 31));
    EXPECT_EQ(nnntod(400, 2022), ymd(2022, 12, 31));
    EXPECT_EQ(nnntod(0, 2022), ymd(2022, 1, 1));
    EXPECT_EQ(nnntod(-5, 2022), ymd(2022, 1, 1));
    EXPECT_EQ(nnntod(1, 2022), ymd(2022, 1, 1));
    EXPECT_EQ(nnntod(31, 2022), ymd(2022, 1, 31));
    EXPECT_EQ(nnntod(32, 2022), ymd(2022, 2, 1));
    for (int n = 1; n <= 365; ++n) EXPECT_EQ(dtonnn(nnntod(n, 2022), 2022), n) << n;
}
