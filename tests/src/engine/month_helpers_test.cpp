// The month and age helpers over the cases their rules single out.
#include <gtest/gtest.h>

#include <cmath>

#include "src/engine/engine.h"
#include "src/payroll/payroll.h"

using namespace quorvel;

namespace {

xb::Date d(int y, int m, int day) { return xb::Date::fromYmd(y, m, day); }

// Neither helper takes a year, and the expected dates all lie in 2022. Months 0 and 13 must give
// an empty date.
TEST(MonthHelpers, FirstAndLastDays) {
    struct Case {
        int month;
        xb::Date first, last;
    } cases[] = {
        {2, d(2022, 2, 1), d(2022, 2, 28)},  {4, d(2022, 4, 1), d(2022, 4, 30)},
        {12, d(2022, 12, 1), d(2022, 12, 31)}, {1, d(2022, 1, 1), d(2022, 1, 31)},
        {0, xb::Date(), xb::Date()},         {13, xb::Date(), xb::Date()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ho_kezd(c.month), c.first) << c.month;
        EXPECT_EQ(ho_vege(c.month), c.last) << c.month;
    }
}

TEST(MonthHelpers, PeriodClippedToTheMonth) {
    // entry before the month: its first day; entry on the 10th: the 10th
    EXPECT_EQ(kezd_dat(d(2021, 6, 1), 3, d(2021, 6, 1)), d(2022, 3, 1));
    EXPECT_EQ(kezd_dat(d(2022, 3, 10), 3, d(2022, 3, 10)), d(2022, 3, 10));
    EXPECT_EQ(kezd_dat(xb::Date(), 3, xb::Date()), d(2022, 3, 1));
    // a month outside 1..12: the later of the two dates
    EXPECT_EQ(kezd_dat(d(2022, 3, 10), 0, d(2022, 5, 1)), d(2022, 5, 1));
    // an empty leaving date with the bound 31 December: the month's last day
    EXPECT_EQ(vege_dat(xb::Date(), 4, d(2022, 12, 31), "2022"), d(2022, 4, 30));
    // A leaving date inside the month ends the period on that day; the next row, leaving in June,
    // is cut to 28 February.
    EXPECT_EQ(vege_dat(d(2022, 4, 12), 4, d(2022, 12, 31), "2022"), d(2022, 4, 12));
    EXPECT_EQ(vege_dat(d(2022, 6, 12), 2, d(2022, 12, 31), "2022"), d(2022, 2, 28));
    // Month 13 gives an empty date here, unlike kezd_dat, which falls back to the later of its two
    // dates.
    EXPECT_EQ(vege_dat(xb::Date(), 13, d(2022, 12, 31), "2022"), xb::Date());
}

// An empty birth date counts as over 55 and not as under 25, so both results must be kept in step
// for it.
TEST(MonthHelpers, Ages) {
    struct Case {
        int month;
        xb::Date born;
        bool under25, over55;
    } cases[] = {
        {5, d(1997, 5, 20), true, false},   // the month of the 25th birthday still counts
        {6, d(1997, 5, 20), false, false},  // after it
        {1, d(1998, 12, 31), true, false},  {12, d(1998, 1, 1), true, false},
        {1, d(1996, 12, 31), false, false}, {4, d(1967, 5, 1), false, false},
        {5, d(1967, 5, 31), false, true},   // over 55 from the month of the birthday
        {12, d(1960, 1, 1), false, true},   {3, xb::Date(), false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ev_25_alatt(c.month, c.born), c.under25) << c.born.dtos() << " " << c.month;
        EXPECT_EQ(ev_55_felett(c.month, c.born), c.over55) << c.born.dtos() << " " << c.month;
    }
}

TEST(EngineUtil, RoundingAndTexts) {
    EXPECT_EQ(round0(154.5), 155);
    // 1030 x 0.15 is 154.5, a half, and goes up to 155; 1003 x 0.15 is 150.45 and goes down to
    // 150.
    EXPECT_EQ(round0(1030 * 0.15), 155);
    EXPECT_EQ(round0(1003 * 0.15), 150);
    EXPECT_EQ(round0(-2.5), -3);
    // A plain comparison cannot tell -0 from 0, so the sign bit is tested.
    EXPECT_FALSE(std::signbit(round0(-0.4)));
    // 0.0 / 0.0 is NaN, which must come out as 0.
    EXPECT_EQ(round0(0.0 / 0.0), 0);
    EXPECT_EQ(div0(5, 0), 0);
    EXPECT_EQ(roundTo(54054 * 0.185 / 0.15, 1), 66666.6);
    // Both end days count: 3 to 7 March is 5 days. An empty start gives 0.
    EXPECT_EQ(periodDays(d(2022, 3, 3), d(2022, 3, 7)), 5);
    EXPECT_EQ(periodDays(xb::Date(), d(2022, 3, 7)), 0);
    EXPECT_EQ(periodDays(xb::Date(), xb::Date()), 0);
    // The comparison is by prefix: "150" begins with "15", while "1" is too short to match.
    EXPECT_TRUE(codeIs("150", "15"));
    EXPECT_FALSE(codeIs("1", "15"));
    EXPECT_TRUE(codeIs("9912", "99"));
    EXPECT_EQ(monthText(3), " 3");
    // An empty date gives six blanks, the width of "202203".
    EXPECT_EQ(eeeehh(xb::Date()), "      ");
    EXPECT_EQ(eeeehh(d(2022, 3, 9)), "202203");
    EXPECT_EQ(val(" 3"), 3);
    EXPECT_EQ(val("  "), 0);
}

TEST(ResultSet, EveryVariableIsReachedByItsName) {
    JarEredmeny r;
    for (const std::string& n : JarEredmeny::names()) EXPECT_TRUE(r.field(n)) << n;
    auto f = r.field("WSZOCHOZADO");
    // The test must stop here on a wrong kind, because the next line writes through the pointer.
    // That write has to show up in r itself.
    ASSERT_EQ(f.kind, JarEredmeny::Ref::Kind::Number);
    *f.number = 7;
    EXPECT_EQ(r.wSzocHozAdo, 7);
    EXPECT_EQ(r.field("wtol").kind, JarEredmeny::Ref::Kind::Date);
    EXPECT_FALSE(r.field("nincs_ilyen"));
}

}  // namespace
