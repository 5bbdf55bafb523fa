// The tax side of a run: the tax table, the final tax with the family allowance spread over
// tax and contributions, the allowances against the month's other payments, the cumulative
// mode and the flat-rate tax of the payment.
#include <gtest/gtest.h>

#include "tests/src/engine/tax_fixture.h"

namespace quorvel::engtax_test {
namespace {

TEST(Adotab, FifteenPercentRoundedUpToTheTopBracket) {
    struct Case {
        double amount, tax;
    };
    const Case cases[] = {
        {0, 0},          {-5, 0},     {1000, 150},
        {1003, 150},     // 150.45
        {1030, 155},     // 154.5 rounds away from zero
        {99999999999.0, 14999999999.85 + 0.15},  // still 15 per cent: 14999999999.85 rounded
        {100000000000.0, (100000000000.0 - 5000000) * 0.32 + 850000},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(adotab(c.amount), c.tax) << c.amount;
}

// The cases of the final tax: each sets the base, the allowance and the contributions.
struct FinalTaxCase {
    const char* name;
    double base, family, disability, firstMarriage;
    double webj, webj2, wnyj, wTB_mv, wtb_mv_a;
    char csjk;
    // expected
    double wcsak, szjaelo, wszamado, wszamcsk, maradek1;
    double webjAfter, webj2After, wnyjAfter, wTB_mvAfter, CSJKnyj, wcsjk;
    double wfogykedv, wehazkedv;
};

TEST(ADOesJAR, SpreadsTheFamilyAllowanceOverTaxThenContributions) {
    const double big = 10000000;
    const FinalTaxCase cases[] = {
        {"60000 within the base", 100000, 60000, 0, 0, 0, 0, 0, 0, big, 'I',
         60000, 6000, 15000, 9000, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"300000 against TB 50000", 100000, 300000, 0, 0, 0, 0, 0, 50000, big, 'I',
         100000, 0, 15000, 45000, 30000, 0, 0, 0, 20000, 0, 200000, 0, 0},
        {"the same through webj, webj2, wnyj", 100000, 300000, 0, 0, 3000, 2000, 5000, 50000, big, 'I',
         100000, 0, 15000, 45000, 30000, 0, 0, 0, 30000, 5000, 200000, 0, 0},
        {"TB 10000 leaves 20000 over", 100000, 300000, 0, 0, 0, 0, 0, 10000, big, 'I',
         100000, 0, 15000, 45000, 30000, 0, 0, 0, 0, 0, 66667, 0, 0},
        {"capped by a base of 54054", 100000, 300000, 0, 0, 0, 0, 0, 10000, 54054, 'I',
         100000, 0, 15000, 45000, 30000, 0, 0, 0, 0, 0, 66666.6, 0, 0},
        {"no claim: contributions untouched", 100000, 300000, 0, 0, 3000, 2000, 5000, 50000, big, 'N',
         100000, 0, 15000, 45000, 30000, 3000, 2000, 5000, 50000, 0, 0, 0, 0},
        {"disability over the base", 100000, 0, 150000, 5000, 0, 0, 0, 0, big, 'N',
         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100000, 0},
        // The reduced contribution is rounded where it is reduced: 37000 - 10000.5 = 27000.
        {"a reduction to a fraction", 0, 66670, 0, 0, 37000, 0, 0, 0, big, 'I',
         0, 0, 0, 10000.5, 10000.5, 27000, 0, 0, 0, 0, 66670, 0, 0},
    };
    for (const FinalTaxCase& t : cases) {
        SCOPED_TRACE(t.name);
        Payment p;
        p.in.employee.csjk = std::string(1, t.csjk);
        p.r.adoalap = t.base;
        p.r.kn_adoalap = t.base;
        p.r.wcsalkedv = t.family;
        p.r.wfogykedv = t.disability;
        p.r.wehazkedv = t.firstMarriage;
        p.r.webj = t.webj;
        p.r.webj2 = t.webj2;
        p.r.wnyj = t.wnyj;
        p.r.wTB_mv = t.wTB_mv;
        p.r.wtb_mv_a = t.wtb_mv_a;
        EngineRun run = p.run();
        ADOesJAR(run);
        EXPECT_DOUBLE_EQ(p.r.wcsak, t.wcsak);
        EXPECT_NEAR(p.r.szjaelo, t.szjaelo, 1e-6);
        EXPECT_NEAR(p.r.wszamado, t.wszamado, 1e-6);
        EXPECT_NEAR(p.r.wszamcsk, t.wszamcsk, 1e-6);
        EXPECT_NEAR(p.c.maradek1, t.maradek1, 1e-6);
        EXPECT_DOUBLE_EQ(p.r.webj, t.webjAfter);
        EXPECT_DOUBLE_EQ(p.r.webj2, t.webj2After);
        EXPECT_DOUBLE_EQ(p.r.wnyj, t.wnyjAfter);
        EXPECT_DOUBLE_EQ(p.r.wTB_mv, t.wTB_mvAfter);
        EXPECT_NEAR(p.r.CSJKnyj, t.CSJKnyj, 1e-6);
        EXPECT_NEAR(p.r.wcsjk, t.wcsjk, 1e-6);
        EXPECT_NEAR(p.r.wfogykedv, t.wfogykedv, 1e-6);
        EXPECT_NEAR(p.r.wehazkedv, t.wehazkedv, 1e-6);
        // The contributions before the allowance stay as the driver computed them.
        EXPECT_DOUBLE_EQ(p.r.wszamtb_mv, t.wTB_mv);
        EXPECT_DOUBLE_EQ(p.r.wszamjar, t.webj + t.webj2 + t.wnyj + t.wTB_mv);
    }
}

// The allowances of a payment against what the month's other payments used.
class Allowances : public ::testing::Test {
protected:
    Payment p{3, ymd(2022, 4, 5)};
    void run() {
        EngineRun r = p.run();
        monthAllowancesUsed(r);
        allowances(r);
    }
    JarRecord& otherPayment(xb::Date kida) { return p.result(" 3", kida); }
};

TEST_F(Allowances, FirstPaymentGetsTheMonthlyAmounts) {
    p.in.employee.csalkedv = 50000;
    p.in.employee.rokk = "I";
    run();
    EXPECT_EQ(p.r.wcsalkedv, 50000);
    EXPECT_EQ(p.r.wfogykedv, 66700);  // the company's amount; an empty end date grants it
}

TEST_F(Allowances, FamilyAllowanceIsWhatTheMonthLeaves) {
    p.in.employee.csalkedv = 50000;
    JarRecord& first = otherPayment(ymd(2022, 3, 20));
    first.csalkedv = 50000;
    first.csak = 20000;
    first.csjk = 10000;
    run();
    EXPECT_EQ(p.r.wcsalkedv, 20000);
}

// A third payment: the two others recorded 50000 and 20000 as available, more than the
// monthly amount together, and used all of it. Nothing is granted again.
TEST_F(Allowances, ThirdPaymentOfTheMonthGetsNothingAgain) {
    p.in.employee.csalkedv = 50000;
    JarRecord& first = otherPayment(ymd(2022, 3, 10));
    first.csalkedv = 50000;
    first.csak = 30000;
    JarRecord& second = otherPayment(ymd(2022, 3, 20));
    second.csalkedv = 20000;
    second.csak = 20000;
    run();
    EXPECT_EQ(p.r.wcsalkedv, 0);
}

TEST_F(Allowances, DisabilityAndFirstMarriageLessWhatTheMonthUsed) {
    p.in.employee.rokk = "I";
    p.in.employee.ehazkedv = 5000;
    p.in.employee.ehazvege = ymd(2022, 12, 31);
    JarRecord& first = otherPayment(ymd(2022, 3, 20));
    first.fogykedv = 50000;
    first.ehazkedv = 3000;
    p.result(" 2", ymd(2022, 3, 5)).fogykedv = 66700;  // another month counts nothing
    p.result(" 3", p.key.wkida).fogykedv = 66700;      // this payment's own stored record neither
    run();
    EXPECT_EQ(p.c.trokk, 50000);
    EXPECT_EQ(p.r.wfogykedv, 16700);
    EXPECT_EQ(p.r.wehazkedv, 2000);
}

TEST_F(Allowances, BroughtInFamilyAllowanceReducesNothing) {
    p.in.employee.csalkedv = 50000;
    p.in.hozcsjkRecords.push_back({p.key.wtorzs, 3, 40000, 3000});
    run();
    EXPECT_NEAR(p.c.tcsalkedv, 60000, 1e-6);
    EXPECT_EQ(p.r.wcsalkedv, 50000);
}

TEST_F(Allowances, UnderTwentyFiveCappedByWhatTheMonthGave) {
    p.in.company.AK_25_max = 100000;
    p.c.havi_ak_25 = 80000;
    p.r.wak_25 = 50000;
    p.r.kn_adoalap = 300000;
    run();
    EXPECT_EQ(p.r.wak_25, 20000);
    EXPECT_EQ(p.r.adoalap, 280000);
}

TEST_F(Allowances, UnderTwentyFiveOverTheCapGivesTheExcessBack) {
    p.in.company.AK_25_max = 100000;
    p.c.havi_ak_25 = 120000;
    p.r.wak_25 = 50000;
    p.r.kn_adoalap = 300000;
    run();
    EXPECT_EQ(p.r.wak_25, -20000);
    EXPECT_EQ(p.r.adoalap, 320000);
}

TEST_F(Allowances, FlatRateWithdrawalCapsTheFamilyAllowance) {
    p.in.company.tartc2 = "2 ";
    p.in.employee.csalkedv = 300000;
    p.code("14E");
    p.item("14E", 150000);
    // An earlier run or another employee left a different withdrawal behind.
    p.c.EV_atal_kivet = 999999;
    run();
    EXPECT_NEAR(p.r.wcsalkedv, 185000, 1e-6);
    EXPECT_EQ(p.c.EV_atal_kivet, 150000);
}

TEST_F(Allowances, WithdrawalOfAnotherEmployeeOrRunDoesNotCap) {
    p.in.company.tartc2 = "2 ";
    p.in.employee.csalkedv = 300000;
    p.c.EV_atal_kivet = 1000;
    run();
    EXPECT_EQ(p.r.wcsalkedv, 300000);
}

TEST_F(Allowances, EndDatesByYearMonth) {
    struct Case {
        xb::Date end;
        bool disability, firstMarriage;
    };
    const Case cases[] = {
        {xb::Date(), true, false},  // empty: disability granted, first marriage not
        {ymd(2022, 3, 1), true, true},
        {ymd(2022, 2, 28), false, false},
        {ymd(2023, 1, 1), true, true},
    };
    for (const Case& c : cases) {
        Payment q{3, ymd(2022, 4, 5)};
        q.in.employee.rokk = "I";
        q.in.employee.rokk_veg = c.end;
        q.in.employee.ehazkedv = 5000;
        q.in.employee.ehazvege = c.end;
        EngineRun r = q.run();
        monthAllowancesUsed(r);
        allowances(r);
        EXPECT_EQ(q.r.wfogykedv, c.disability ? 66700 : 0) << c.end.dtos();
        EXPECT_EQ(q.r.wehazkedv, c.firstMarriage ? 5000 : 0) << c.end.dtos();
    }
}

TEST_F(Allowances, MothersOfFourAndUnionFeeComeOffTheBase) {
    p.r.kn_adoalap = 300000;
    p.r.wszak = 3000;
    p.r.wam4kedv = 100000;
    run();
    EXPECT_EQ(p.r.adoalap, 197000);
}

// The cumulative mode and the flat-rate tax after the final tax.
class TaxAfter : public ::testing::Test {
protected:
    Payment p{3, ymd(2022, 4, 5)};
    void run() {
        EngineRun r = p.run();
        taxAfterADOesJAR(r);
    }
};

// The brought-in tax of 30000 is in the brought-in record's `szja` and in a "602" item
// without a payment date; it counts once. Year: 400000 of other payments' base with 60000 tax
// (30000 of it brought in) and this payment's 200000: 15 % of 600000 = 90000, less 60000.
TEST_F(TaxAfter, CumulativeModeCountsTheBroughtInTaxOnce) {
    p.in.employee.adoazon = "99";
    JarRecord& broughtIn = p.result("  ", xb::Date());
    broughtIn.szjaalap = 200000;
    broughtIn.szja = 30000;
    JarRecord& february = p.result(" 2", ymd(2022, 3, 5));
    february.szjaalap = 200000;
    february.szja = 30000;
    p.itemOf("  ", xb::Date(), "602", 30000);
    p.r.tszjaalap = 200000;
    p.r.szjaelo = 30000;
    run();
    EXPECT_EQ(p.c.gszja, 60000);
    EXPECT_EQ(p.r.szjaelo, 30000);
    EXPECT_TRUE(p.notices.texts.empty());
}

TEST_F(TaxAfter, CumulativeModeWithAPercentageTaxKeepsTheAdvanceAndWarns) {
    p.in.employee.adoazon = "99";
    JarRecord& february = p.result(" 2", ymd(2022, 3, 5));
    february.szjaalap = 200000;
    february.linado = 1500;
    p.r.tszjaalap = 100000;
    p.r.szjaelo = 12345.4;
    run();
    EXPECT_EQ(p.r.szjaelo, 12345);
    ASSERT_EQ(p.notices.texts.size(), 1u);
    EXPECT_EQ(p.notices.texts[0], "Göngyölt adószámitás mellett ne használjon %-os adót !");
}

TEST_F(TaxAfter, ModeThreeWarnsOfAPercentageTaxAndKeepsIt) {
    p.in.employee.adoazon = "3";
    p.c.TH_linado = 1500;
    p.c.TH_forrado = 700;
    run();
    EXPECT_EQ(p.r.linszja, 1500);
    EXPECT_EQ(p.r.forrszja, 700);
    ASSERT_EQ(p.notices.texts.size(), 1u);
    EXPECT_EQ(p.notices.texts[0], "Göngyölt adószámitás mellett ne használjon %-os adót!");
}

TEST(TaxLimits, RoundedAndNeverNegative) {
    Payment p;
    p.r.szjaelo = -3.4;
    p.r.linszja = -1;
    p.r.forrszja = 2.5;
    EngineRun r = p.run();
    taxLimits(r);
    EXPECT_EQ(p.r.szjaelo, 0);
    EXPECT_EQ(p.r.linszja, 0);
    EXPECT_EQ(p.r.forrszja, 2.5);
}

// The small-business tax addition and the members' lost days.
TEST(KivaOsztAl, CountsTheMonthFromThisPaymentOnAndDaysOfDatedItems) {
    Payment p{3, ymd(2022, 4, 5)};
    p.in.company.KIVA = "I";
    p.in.employee.amin = "6";
    p.code("364").havibev = 364;
    PayCode& absence = p.code("ABS", '1', 'I');
    absence.jarulko = "11";
    p.itemOf(" 3", ymd(2022, 3, 20), "364", 1000);  // an earlier payment date of the month
    p.itemOf(" 3", ymd(2022, 4, 5), "364", 2000);
    p.itemOf(" 3", ymd(2022, 4, 20), "364", 4000);
    p.itemOf(" 2", ymd(2022, 4, 5), "364", 8000);  // another month
    PayItem& dated = p.itemOf(" 3", ymd(2022, 4, 5), "ABS", 0);
    dated.tol = ymd(2022, 3, 1);
    dated.ig = ymd(2022, 3, 10);
    p.itemOf(" 3", ymd(2022, 4, 5), "ABS", 0).ig = ymd(2022, 3, 31);  // no start date: no days
    p.itemOf("  ", xb::Date(), "ABS", 0);                              // brought in, no month
    EngineRun r = p.run();
    kiva_oszt_al(r);
    EXPECT_EQ(p.r.wkiva_oszt, 6000);
    EXPECT_EQ(p.c.havi_kiesnap[2], 10);
    double total = 0;
    for (double d : p.c.havi_kiesnap) total += d;
    EXPECT_EQ(total, 10);
}

TEST(KivaOsztAl, NothingWithoutTheSmallBusinessTax) {
    Payment p;
    p.code("364").havibev = 364;
    p.item("364", 1000);
    EngineRun r = p.run();
    kiva_oszt_al(r);
    EXPECT_EQ(p.r.wkiva_oszt, 0);
}

}  // namespace
}  // namespace quorvel::engtax_test
