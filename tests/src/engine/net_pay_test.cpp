// The end of a run: the totals, the deduction items entered by hand and the net pay with its
// rounding for cash payment; the pandemic-relief tests.
#include <gtest/gtest.h>

#include "platform/term/headless.h"
#include "src/engine/net_pay.h"
#include "src/engine/relief.h"
#include "src/payroll/payroll.h"
#include "src/payroll/result_panel.h"
#include "tests/src/engine/tax_fixture.h"

namespace quorvel::engtax_test {
namespace {

TEST(RoundNetPay, NearestMultipleOfFive) {
    struct Case {
        double unrounded, wkif, wkerkul;
    };
    // The row 237.4 settles the fractions: 2.4 above 235 already goes up to 240, a difference of
    // 2.6, while a remainder of exactly 2 goes down.
    const Case cases[] = {
        {123457, 123455, -2}, {123458, 123460, 2}, {123460, 123460, 0}, {0, 0, 0},
        {237, 235, -2},       {238, 240, 2},       {240, 240, 0},       {237.4, 240, 2.6},
        {1, 0, -1},
        // Deductions above the pay: the nearest multiple as well.
        {-237, -235, 2},      {-238, -240, -2},    {-3, -5, -2},        {-2, 0, 2},
    };
    for (const Case& c : cases) {
        const NetPay p = roundNetPay(c.unrounded);
        EXPECT_DOUBLE_EQ(p.wkif, c.wkif) << c.unrounded;
        EXPECT_NEAR(p.wkerkul, c.wkerkul, 1e-9) << c.unrounded;
        // wkerkul is the signed amount the rounding added, so taking it off wkif gives back the
        // unrounded pay: 123455 - (-2) = 123457.
        EXPECT_NEAR(p.wkif - p.wkerkul, c.unrounded, 1e-9) << c.unrounded;
    }
}

// Each deduction field gets its own non-zero amount, so a field dropped from the sum changes the
// result.
TEST(KifSzam, NetPayIsThePayLessEveryDeduction) {
    Payment p;
    JarEredmeny& r = p.r;
    r.wpenz = 300000;
    r.szjaelo = 45000;
    r.linszja = 1000;
    r.wnyj = 30000;
    r.webj = 12000;
    r.webj2 = 9000;
    r.wmvj = 4500;
    r.wszak = 1500;
    r.wlevon = 2000;
    r.wszha_dolg = 1300;
    // The 1 and the 2 sit close to the rounding limit on purpose: without either one the pay would
    // be 193698 or 193699 and round to 193700 instead of 193695.
    r.wTB_mv = 1;
    r.wnyj_10 = 2;
    EngineRun run = p.run();
    kif_szam(run);
    // 300000 - 106303 = 193697: remainder 2
    EXPECT_EQ(r.wkif, 193695);
    EXPECT_EQ(r.wkerkul, -2);
}

// The deduction items of the payment by their code's type and payability.
class HandEntered : public ::testing::Test {
protected:
    Payment p;
    // Every test of this fixture starts with a paid wage item of 100000, so the net pay is 100000
    // until a deduction lowers it.
    void SetUp() override {
        p.code("100", '1', 'I');
        p.item("100", 100000);
    }
    // The order matters: totalsAndDeductions turns the items into the totals, such as wpenz and
    // szjaelo, which kif_szam then reads to form the net pay.
    void run() {
        EngineRun r = p.run();
        totalsAndDeductions(r);
        kif_szam(r);
    }
};

TEST_F(HandEntered, TaxAdvanceItemRaisesTheAdvanceAndLowersTheNetPay) {
    p.code("A01", 'A', 'I');
    p.item("A01", 5000);
    run();
    EXPECT_EQ(p.r.szjaelo, 5000);
    EXPECT_EQ(p.r.wkif, 95000);
}

// The two items add up in QNYJ, 1000 + 2000. With payability "N" they stay out of wnyj, the field
// kif_szam deducts, so the net pay keeps its 100000.
TEST_F(HandEntered, NotPaidPensionItemsGoToTheirTotalOnly) {
    p.code("B01", 'B', 'N');
    p.item("B01", 1000);
    p.item("B01", 2000);
    run();
    EXPECT_EQ(p.r.QNYJ, 3000);
    EXPECT_EQ(p.r.wnyj, 0);
    EXPECT_EQ(p.r.wkif, 100000);
}

TEST_F(HandEntered, PaidHealthItemRaisesWebjOnly) {
    p.code("C01", 'C', 'I');
    p.item("C01", 700);
    run();
    EXPECT_EQ(p.r.webj, 700);
    EXPECT_EQ(p.r.webj2, 0);
    EXPECT_EQ(p.r.wkif, 99300);
}

// Payability "H" is tried on three code types. Only type "3" leaves a trace, 400 in wlevon; the
// 700 of type "C" does not reach webj, and the 5000 of type "1" enters neither wpenz nor wterm.
TEST_F(HandEntered, ItemOfPayabilityHAddsOnlyToTheDeductions) {
    p.code("300", '3', 'H');
    p.item("300", 400);
    p.code("C02", 'C', 'H');
    p.item("C02", 700);
    p.code("160", '1', 'H');
    p.item("160", 5000);
    run();
    EXPECT_EQ(p.r.wlevon, 400);
    EXPECT_EQ(p.r.webj, 0);
    EXPECT_EQ(p.r.wpenz, 100000);
    EXPECT_EQ(p.r.wterm, 0);
}

TEST_F(HandEntered, HealthServiceItemCountsForClassEightOnly) {
    p.in.employee.amin = "6";
    p.code("F01", 'F', 'I');
    p.item("F01", 2500);
    run();
    EXPECT_EQ(p.r.weuszolgjar, 0);
    // A second payment is needed because SetUp and run() work on p. Its code has a blank
    // payability, and the item still counts for class "8".
    Payment q;
    q.in.employee.amin = "8";
    q.code("F01", 'F', ' ');
    q.item("F01", 2500);
    EngineRun r = q.run();
    totalsAndDeductions(r);
    EXPECT_EQ(q.r.weuszolgjar, 2500);
}

// The first item has the right payment date but another month, the second another payment date. An
// item must match the run's key in both to be counted.
TEST_F(HandEntered, OtherMonthsAndPaymentDatesAreLeftOut) {
    p.code("A01", 'A', 'I');
    p.itemOf(" 2", p.key.wkida, "A01", 5000);
    p.itemOf(" 3", ymd(2022, 3, 20), "100", 7000);
    run();
    EXPECT_EQ(p.r.szjaelo, 0);
    EXPECT_EQ(p.r.wpenz, 100000);
}

TEST(Relief, TestsByMonthAndCode) {
    struct Case {
        const char* korjar;
        int month;
        const char* amin_ny;
        bool socialTax, training;
    };
    // The two reliefs are decided separately. In March "10" gets only the training one, in April
    // "30" gets only the social tax one, and in May "30" gets neither. A switch other than "I"
    // turns both off.
    const Case cases[] = {
        {"I", 3, "30", true, true},  {"I", 4, "30", true, false}, {"I", 5, "30", false, false},
        {"I", 7, "15", true, true},  {"I", 4, "10", false, false}, {"I", 3, "10", false, true},
        {"I", 8, "231", true, true}, {"N", 3, "20", false, false}, {" ", 4, "15", false, false},
        {"I", 1, "", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reliefOfSocialTax(c.korjar, c.month, c.amin_ny), c.socialTax) << c.month << c.amin_ny;
        // Kor_Ke_Jar_SZHA must give the same answer as reliefOfSocialTax on every row; a change to
        // one has to keep the other in step.
        EXPECT_EQ(Kor_Ke_Jar_SZHA(c.korjar, c.month, c.amin_ny), c.socialTax) << c.month << c.amin_ny;
        EXPECT_EQ(reliefOfTrainingContribution(c.korjar, c.month, c.amin_ny), c.training)
            << c.month << c.amin_ny;
    }
}

TEST(Relief, ResultRecordGetsTheRelievedTax) {
    CompanyParams k = company2022();
    k.korjar = "I";
    double Kor_szha = 0;
    std::string korjar = "N";
    // The relieved amount is the difference of the two sums passed in: 26000 - 6000 = 20000.
    Korona_Jarba(k, 5, "20", 26000, 6000, Kor_szha, korjar);
    EXPECT_EQ(Kor_szha, 20000);
    EXPECT_EQ(korjar, "I");

    // Not relieved: the amount stays; the switch is still written.
    Kor_szha = 7;
    Korona_Jarba(k, 5, "30", 26000, 6000, Kor_szha, korjar);
    EXPECT_EQ(Kor_szha, 7);

    // With the company's switch off, Kor_szha keeps the 7 left from before.
    k.korjar = "N";
    korjar = "N";
    Korona_Jarba(k, 3, "20", 26000, 6000, Kor_szha, korjar);
    EXPECT_EQ(Kor_szha, 7);
    EXPECT_EQ(korjar, "N");
}

TEST(Relief, RunMarksTheRelievedEmployee) {
    Payment p{4};
    p.in.company.korjar = "I";
    p.in.employee.amin_ny = "30";
    // A leftover amount, to show that kif_szam overwrites it: this run has no social contribution
    // tax, so 0 is expected.
    p.r.wkor_szha = 55;
    EngineRun r = p.run();
    kif_szam(r);
    EXPECT_EQ(p.r.wkorjar, "I");
    EXPECT_EQ(p.r.wkor_szha, 0);
    // The same employee a month later is no longer relieved, and the mark is a blank rather than
    // "N".
    Payment q{5};
    q.in.company.korjar = "I";
    q.in.employee.amin_ny = "30";
    EngineRun s = q.run();
    kif_szam(s);
    EXPECT_EQ(q.r.wkorjar, " ");
}

// The panel shows the relieved charges as 0 and changes no computed result.
TEST(Relief, PanelOverride) {
    struct Case {
        int month;
        const char* amin_ny;
        const char* row20;
        const char* row24;
    };
    // Row 20 follows the social tax relief and row 24 the training one. Where a relief does not
    // apply, its cell must stay blank.
    const Case cases[] = {
        {3, "30", "SZHA.      0", "Szkp.      0"},
        {3, "10", "            ", "Szkp.      0"},
        {5, "10", "            ", "            "},
    };
    for (const Case& c : cases) {
        // Each case gets its own screen, so a cell expected blank cannot hold the text of the case
        // before.
        xb::HeadlessBackend term;
        Payment p{c.month};
        p.in.company.korjar = "I";
        p.in.employee.amin_ny = c.amin_ny;
        p.r.wSzocHozAdo = 26000;
        EngineRun r = p.run();
        Korona_Nyomkov(r);
        drawReliefCells(r);
        EXPECT_EQ(term.text(20, 39, 12), c.row20) << c.month << c.amin_ny;
        EXPECT_EQ(term.text(24, 39, 12), c.row24) << c.month << c.amin_ny;
        // The 0 exists on the screen only; the computed tax must stay as it was.
        EXPECT_EQ(p.r.wSzocHozAdo, 26000);
    }
    // A run that does not draw draws nothing.
    xb::HeadlessBackend term;
    Payment p{3};
    p.in.company.korjar = "I";
    p.in.employee.amin_ny = "30";
    p.r.wkor_szha = 9;
    // Korona_Nyomkov without drawReliefCells: the cell stays blank although this employee is
    // relieved, yet the leftover 9 in wkor_szha is still replaced by 0.
    EngineRun r = p.run();
    Korona_Nyomkov(r);
    EXPECT_EQ(term.text(20, 39, 12), "            ");
    EXPECT_EQ(p.r.wkor_szha, 0);
}

}  // namespace
}  // namespace quorvel::engtax_test
