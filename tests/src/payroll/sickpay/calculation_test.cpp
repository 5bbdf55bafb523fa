// The sick-pay calculator's computations on a run context: the period end, the benefit
// days, the percentage rules, the amount with its cap, the daily base methods, the default
// method and the daily base by method. Every expected figure is worked out by hand.
#include <gtest/gtest.h>

#include "src/payroll/sickpay/sickpay_run.h"

namespace {

using namespace quorvel::sickpay;
using xb::Date;

Date d(int y, int m, int dd) { return Date::fromYmd(y, m, dd); }

TEST(SickPayPeriodEnd, ThreeMonthsBeforeTheBenefitMonth) {
    const Date ends[12] = {d(2021, 10, 31), d(2021, 11, 30), d(2021, 12, 31), d(2022, 1, 31),
                           d(2022, 2, 28),  d(2022, 3, 31),  d(2022, 4, 30),  d(2022, 5, 31),
                           d(2022, 6, 30),  d(2022, 7, 31),  d(2022, 8, 31),  d(2022, 9, 30)};
    for (int m = 1; m <= 12; ++m) {
        SickPayRun r;
        r.welkezd = d(2022, m, 15);
        ir_id_veg(r);
        EXPECT_EQ(r.widovege, ends[m - 1]) << m;
        EXPECT_EQ(r.wszamvege, ends[m - 1]) << m;
    }
    struct Case {
        Date start, end;
    } cases[] = {
        {d(2022, 5, 10), d(2022, 2, 28)},
        {d(2022, 2, 1), d(2021, 11, 30)},
        // A start in a later year still gives this year's and last year's dates.
        {d(2023, 4, 3), d(2022, 1, 31)},
        {d(2023, 1, 3), d(2021, 10, 31)},
    };
    for (const Case& c : cases) {
        SickPayRun r;
        r.welkezd = c.start;
        ir_id_veg(r);
        EXPECT_EQ(r.wszamvege, c.end) << c.start.dtos();
    }
    SickPayRun r;
    r.welkezd = d(2021, 12, 20);
    ir_id_veg(r);
    EXPECT_EQ(r.widovege, d(2021, 12, 31));
    EXPECT_EQ(r.wszamvege, d(2021, 12, 31));
}

TEST(SickPayBenefitDays, BothEndsCounted) {
    SickPayRun r;
    r.wigkezd = d(2022, 3, 1);
    r.wigvege = d(2022, 3, 10);
    napszam(r);
    EXPECT_EQ(r.wnapok, 10);
    r.wigvege = r.wigkezd;
    napszam(r);
    EXPECT_EQ(r.wnapok, 1);
}

TEST(SickPayPercentage, AccidentAndHospitalCare) {
    SickPayRun r;
    r.weljog = 2;
    r.wrejov = 5;
    eljog(r);
    EXPECT_EQ(r.wtpszaz, 100);
    EXPECT_TRUE(r.widokezd.empty());
    EXPECT_TRUE(r.widovege.empty());
    EXPECT_EQ(r.wrejov, 0);
    r.wkorhaz = "I";
    korhaz(r);
    EXPECT_EQ(r.wtpszaz, 100);  // accident sick pay keeps 100 in hospital

    SickPayRun s;
    eljog(s);
    EXPECT_EQ(s.wtpszaz, 60);
    EXPECT_EQ(s.widokezd, d(2021, 1, 1));
    s.wkorhaz = "I";
    korhaz(s);
    EXPECT_EQ(s.wtpszaz, 50);
    s.wkorhaz = "N";
    korhaz(s);
    EXPECT_EQ(s.wtpszaz, 50);  // "N" restores nothing
}

TEST(SickPayAmount, CappedAtTwiceTheDailyMinimumWage) {
    struct Case {
        double minber, base, percent, days, amount;
    } cases[] = {
        // With an earlier year's 105,000 the cap is 7,000 as the worked values have it.
        {105000, 12000, 60, 10, 70000},
        {105000, 9999, 60, 3, 17998},
        // 2022's 200,000: a cap of 13,333.33 a day, unrounded before the days.
        {200000, 12000, 60, 10, 72000},
        {200000, 25000, 60, 10, 133333},
        {200000, 25000, 100, 3, 40000},
        {200000, 1234.56, 50, 7, 4321},
    };
    for (const Case& c : cases) {
        SickPayRun r;
        r.minber = c.minber;
        r.wtpalap = c.base;
        r.wtpszaz = c.percent;
        r.wnapok = c.days;
        tp_ossz(r);
        EXPECT_EQ(r.wtpossz, c.amount) << c.minber << " " << c.base;
    }
}

// A run whose collected months have these income days and incomes, the first month ending
// on `last` and each further one a month earlier.
SickPayRun collected(std::vector<double> days, std::vector<double> income, Date firstMonthEnd) {
    SickPayRun r;
    int y = firstMonthEnd.year(), m = firstMonthEnd.month();
    for (int i = 0; i < static_cast<int>(days.size()); ++i) {
        const int last = m == 2 ? 28 : Date::daysInMonth(y, m);
        r.sz_ido_K[i] = d(y, m, 1);
        r.sz_ido_V[i] = d(y, m, last);
        const double dd = days[static_cast<size_t>(i)], inc = income[static_cast<size_t>(i)];
        r.KIes_nap[i] = last - dd;
        r.Jov_nap[i] = r.Jov_nap2[i] = dd;
        r.EBJ_alap[i] = r.sz_alap[i] = r.sz_alap2[i] = inc;
        if (--m == 0) {
            m = 12;
            --y;
        }
    }
    return r;
}

void defaultOrder(SickPayRun& r) {
    alap_nulla(r);
    alap_180_nap(r);
    alap_120_nap(r);
    alap_teny_jov(r);
    alap_szam(r);
}

TEST(SickPayDailyBase, OneHundredEightyDays) {
    // December back to July 2021: 31, 30, 31, 30, 31 and 31 days; the sixth month gives 27.
    SickPayRun r = collected({31, 30, 31, 30, 31, 31, 31}, {310000, 300000, 310000, 300000, 310000, 310000, 1},
                             d(2021, 12, 31));
    defaultOrder(r);
    EXPECT_EQ(r.ho_180, 6);
    EXPECT_EQ(r.tort_nap, 27);
    EXPECT_EQ(r.ho_db, 6);
    EXPECT_EQ(r.wnap, 180);
    EXPECT_EQ(r.Jov_nap2[5], 27);
    EXPECT_EQ(r.sz_alap2[5], 270000);  // 310,000 / 31 x 27
    EXPECT_EQ(r.wossz, 1530000 + 270000);
    // The period's first day is the sixth month's last day less 26 days (the 27 days
    // 5 to 31 July), not less 27.
    EXPECT_EQ(r.wszamkezd, d(2021, 7, 5));
    EXPECT_EQ(r.sz_ido_K[5], d(2021, 7, 5));
    EXPECT_EQ(r.ho_120, 0);
    EXPECT_EQ(r.ho_30, 0);
    r.el_szam = defaultMethod(r.wnap, 10);
    EXPECT_EQ(r.el_szam, 1);
    dailyBase(r, {});
    EXPECT_DOUBLE_EQ(r.walap, 1800000.0 / 180);
}

TEST(SickPayDailyBase, OneHundredTwentyDaysAndRoundedPart) {
    // 31 + 30 + 31 + 20 = 112 before the fifth month; it gives 8 of its 31 days, a month
    // without days in between counted by neither sum.
    SickPayRun r = collected({31, 30, 0, 31, 20, 31}, {100000, 100000, 0, 100000, 50000, 100001}, d(2022, 5, 31));
    defaultOrder(r);
    EXPECT_EQ(r.ho_180, 0);
    EXPECT_EQ(r.jov_nap_180, 143);
    EXPECT_EQ(r.ho_120, 6);
    EXPECT_EQ(r.tort_nap, 8);
    EXPECT_EQ(r.wnap, 120);
    EXPECT_EQ(r.sz_alap2[5], 25807);  // 100,001 / 31 x 8 = 25,806.71
    EXPECT_EQ(r.wossz, 350000 + 25807);
    EXPECT_EQ(r.wszamkezd, d(2021, 12, 24));  // 24 to 31 December: 8 days
}

TEST(SickPayDailyBase, ActualIncomeStopsAtAMonthWithoutDays) {
    SickPayRun r = collected({31, 20, 0, 31}, {200000, 100000, 0, 300000}, d(2022, 3, 31));
    defaultOrder(r);
    EXPECT_EQ(r.ho_30, 2);
    EXPECT_EQ(r.jov_nap_30, 51);
    EXPECT_EQ(r.ho_db, 2);
    EXPECT_EQ(r.wnap, 51);
    EXPECT_EQ(r.wossz, 300000);
    EXPECT_EQ(r.wszamkezd, d(2022, 2, 1));

    // Month 1 without days: the period is that month alone, without days.
    SickPayRun e = collected({0, 31}, {0, 300000}, d(2022, 3, 31));
    defaultOrder(e);
    EXPECT_EQ(e.ho_db, 1);
    EXPECT_EQ(e.wnap, 0);
    EXPECT_EQ(e.wszamkezd, d(2022, 3, 1));
    e.el_szam = 3;
    dailyBase(e, {});
    EXPECT_EQ(e.walap, 0);  // no days, no daily income
}

TEST(SickPayDailyBase, AChosenMethodRunsAlone) {
    SickPayRun r = collected({31, 30, 31, 30, 31, 31}, {1, 1, 1, 1, 1, 1}, d(2021, 12, 31));
    alap_nulla(r);
    alap_teny_jov(r);
    alap_szam(r);
    EXPECT_EQ(r.ho_30, 6);
    EXPECT_EQ(r.wnap, 184);
}

TEST(SickPayDefaultMethod, FirstRuleThatHolds) {
    struct Case {
        double wnap, insured;
        int method;
    } cases[] = {{180, 10, 1}, {150, 180, 2}, {30, 180, 3}, {29, 180, 4}, {150, 179, 5}, {0, 0, 5}, {119, 365, 3}};
    for (const Case& c : cases) EXPECT_EQ(defaultMethod(c.wnap, c.insured), c.method) << c.wnap << " " << c.insured;

    SickPayRun r;
    r.wnap = 150;
    r.wbizkezd = d(2021, 9, 1);
    r.wigkezd = d(2022, 2, 27);  // 1 September to 27 February: 180 days
    EXPECT_EQ(defaultMethod(r), 2);
    r.wigkezd = d(2022, 2, 26);
    EXPECT_EQ(defaultMethod(r), 5);
}

TEST(SickPayDailyBase, ContractWageAndMinimumWage) {
    struct Case {
        const char *amin, *bfor;
        double kotora, alapber, wage;
    } cases[] = {
        {"2", "2", 6, 1500, 195750},  // 1,500 x 6 x 21.75
        {"2", "1", 6, 300000, 300000},
        {"5", "2", 6, 1500, 195750},
        {"5", "2", 8, 1500, 1500},  // full time: the rate itself
        {"1", "2", 4, 1500, 1500},
    };
    for (const Case& c : cases) {
        Employee e;
        e.amin = c.amin;
        e.bfor = c.bfor;
        e.kotora = c.kotora;
        e.alapber = c.alapber;
        SickPayRun r;
        r.wnap = 77;
        r.el_szam = 4;
        dailyBase(r, e);
        EXPECT_EQ(r.wossz, c.wage) << c.amin << c.bfor << c.kotora;
        EXPECT_DOUBLE_EQ(r.walap, c.wage / 30);
        EXPECT_EQ(r.wnap, 77);
    }
    SickPayRun r;
    r.el_szam = 5;
    r.minber = 105000;
    r.wossz = 1234;
    dailyBase(r, {});
    EXPECT_EQ(r.walap, 3500);
    EXPECT_EQ(r.wossz, 1234);
    r.minber = 200000;
    dailyBase(r, {});
    EXPECT_NEAR(r.walap, 6666.67, 0.005);
    EXPECT_DOUBLE_EQ(dailyCap(200000), 200000.0 * 2 / 30);
}

}  // namespace
