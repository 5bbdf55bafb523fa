// The rules of the sole-proprietor return as tables of cases: the derived rows with their
// conditions, the mothers' allowance flag, the file name and the period, and the suspension
// and childcare periods taken from the pay items in table order.
#include <gtest/gtest.h>

#include <string>

#include "platform/value/date.h"
#include "src/producers/sole_proprietor.h"

using namespace quorvel::soleprop;

namespace {

xb::Date day(int y, int m, int d) { return xb::Date::fromYmd(y, m, d); }

// The worked case: base 200000, entrepreneur's minimum wage 260000, taxable income 250000,
// family allowance 300000, TB 37000 computed against 30000 deducted, pension 20000 against
// 18000. Allowance taken: (37000 - 30000) + (20000 - 18000) = 9000, / 0.15 = 60000.
Sums workedSums() {
    // Fields not set here keep the defaults of Sums. The family, company and disability terms of
    // row 13 rely on that: the worked sum begins 0 + 0 + 0, and a case sets wam4kedv itself when
    // it needs it.
    Sums s;
    s.wszhaalap = 200000;
    s.wszjaalap = 250000;
    s.wszamTB_mv = 37000;
    s.wtb_mv = 30000;
    s.wszamnyj = 20000;
    s.wnyj = 18000;
    s.wtb_mv_a = 240000;
    // 15% of the 250000 taxable income above; derive() hands it on as s12c, so the two numbers
    // must be changed together.
    s.wszja = 37500;
    // Differs from both 250000 and 260000, so the flat-rate case can tell that s07a and s07c come
    // from here and not from the larger of those two.
    s.wpenz = 150000;
    // An odd figure that no 15% calculation in these tests yields. When s14c shows 4321, it was
    // copied from the payroll and not computed from s13a.
    s.wszamcsk = 4321;
    return s;
}
// The baseline person: family allowance above the minimum wage, so that row 13 has a remainder,
// and not disabled, so that the company's own allowance stays out of it.
Person workedPerson() {
    Person p;
    p.vall_M_ber = 260000;
    p.csalkedv = 300000;
    p.ak_25 = "N";
    p.rokk = "N";
    // The leading 2 marks a woman. The flags test puts a bare "2" or "1" here, so the first digit
    // is enough for the rule.
    p.szemszam = "28001011234";
    return p;
}

}  // namespace

TEST(SoleProprietorRules, TheWorkedCaseGivesTheRowsOfTheAllowance) {
    // Company takes the tax year, tartc2 and the company's disability allowance, in that order.
    // The last argument of derive() is the minimum wage that K_fok is measured against.
    const Derived d = derive(workedSums(), workedPerson(), Company{"2022", "  ", 0}, 200000);
    EXPECT_DOUBLE_EQ(d.csjk_OSSZ, 9000);
    // Compared with a tolerance because 0.15 has no exact binary form, so the quotient may miss
    // 60000 by a tiny fraction.
    EXPECT_NEAR(d.csjk_ALAP, 60000, 1e-6);  // not rounded
    EXPECT_TRUE(d.allowanceTaken());
    EXPECT_EQ(d.s07c, 260000);  // the larger of 260000 and 250000
    EXPECT_EQ(d.s07a, 0);
    EXPECT_EQ(d.s11c, 300000);
    EXPECT_EQ(d.s12c, 37500);
    EXPECT_EQ(d.s13a, 40000);  // 0 + 0 + 0 + 300000 - 260000
    // 15% of s13a: 40000 x 0.15 = 6000. Outside the flat rate rows 14 and 17 repeat this amount.
    EXPECT_EQ(d.s13c, 6000);
    EXPECT_EQ(d.s14c, 6000);
    EXPECT_EQ(d.s17c, 6000);
    EXPECT_EQ(d.s15c, 240000);
    EXPECT_EQ(d.s16c, 37000);
    EXPECT_EQ(d.s18c, 30000);
    EXPECT_EQ(d.K_fok, "I");  // 260000 above the minimum wage
    EXPECT_EQ(d.wak_25, "N");
}

// Each case changes the worked one in one point.
TEST(SoleProprietorRules, TheRowsFollowTheirConditions) {
    // The change is a plain function pointer, so the lambdas must capture nothing and work through
    // their reference parameters. The numbers after it follow the field order s07a, s07c, s09c,
    // s13a, s13c, s14c, s17c. In the disabled case, for example, s09c is 5000, s13a is 5000 +
    // 300000 - 260000 = 45000 and s13c is 6750.
    struct Case {
        const char* what;
        void (*change)(Sums&, Person&, Company&);
        double s07a, s07c, s09c, s13a, s13c, s14c, s17c;
    } cases[] = {
        {"s13a 10 gives 1.5, rounded half away from zero to 2",
         [](Sums&, Person& p, Company&) { p.csalkedv = 260010; }, 0, 260000, 0, 10, 2, 2, 2},
        {"the mothers' allowance counts the family allowance alone",
         [](Sums& s, Person&, Company&) { s.wam4kedv = 1; }, 0, 260000, 0, 300000, 45000, 45000, 45000},
        {"a flat-rate company: s07 from penz, s13a the family allowance, s14c the payroll's own",
         [](Sums&, Person&, Company& c) { c.tartc2 = "2 "; }, 150000, 150000, 0, 300000, 45000, 4321, 4321},
        {"a disabled proprietor adds the company's allowance",
         [](Sums&, Person& p, Company& c) { p.rokk = "I"; c.rokk = 5000; }, 0, 260000, 5000, 45000, 6750, 6750, 6750},
        {"tartc2 4 is no flat rate", [](Sums&, Person&, Company& c) { c.tartc2 = "4"; }, 0, 260000, 0, 40000, 6000,
         6000, 6000},
        {"no allowance taken: rows 13, 14 and 17 stay 0",
         [](Sums& s, Person&, Company&) { s.wszamTB_mv = 30000, s.wszamnyj = 18000; }, 0, 260000, 0, 0, 0, 0, 0},
        {"base 0 with the allowance taken: every row of 6 and 7 stays 0, row 17 carries 0",
         [](Sums& s, Person&, Company&) { s.wszhaalap = 0; }, 0, 0, 0, 0, 0, 0, 0},
        {"a negative remainder gives s13a 0", [](Sums&, Person& p, Company&) { p.csalkedv = 1000; }, 0, 260000, 0, 0,
         0, 0, 0},
    };
    for (const Case& c : cases) {
        // Fresh copies for each case, so that one case's change can't leak into the next.
        Sums s = workedSums();
        Person p = workedPerson();
        Company co{"2022", "  ", 0};
        c.change(s, p, co);
        const Derived d = derive(s, p, co, 200000);
        EXPECT_EQ(d.s07a, c.s07a) << c.what;
        EXPECT_EQ(d.s07c, c.s07c) << c.what;
        EXPECT_EQ(d.s09c, c.s09c) << c.what;
        EXPECT_EQ(d.s13a, c.s13a) << c.what;
        EXPECT_EQ(d.s13c, c.s13c) << c.what;
        EXPECT_EQ(d.s14c, c.s14c) << c.what;
        EXPECT_EQ(d.s17c, c.s17c) << c.what;
    }
}

// Pins the edges of three independent flags. K_fok needs a wage strictly above the minimum: 200000
// gives "N", 200001 gives "I". wak_25 turns a blank ak_25 into "N". am4k depends on the year of
// the start date, not on its month.
TEST(SoleProprietorRules, TheFlagsOfTheProprietor) {
    struct Case {
        const char* what;
        xb::Date am4gyertol;
        const char* szemszam;
        const char* ak_25;
        double vall_M_ber;
        const char *am4k, *wak_25, *K_fok;
    } cases[] = {
        {"an allowance from 2021 is no allowance of the tax year", day(2021, 6, 1), "2", "N", 200000, "N", "N", "N"},
        {"from January of the tax year", day(2022, 1, 15), "2", "I", 200001, "I", "I", "I"},
        {"from a later month of the tax year", day(2022, 9, 1), "2", " ", 0, "I", "N", "N"},
        {"none", xb::Date(), "2", "N", 0, "N", "N", "N"},
        {"a man gets a blank, so no line", day(2022, 1, 15), "1", "N", 0, " ", "N", "N"},
    };
    for (const Case& c : cases) {
        Person p = workedPerson();
        p.am4gyertol = c.am4gyertol;
        p.szemszam = c.szemszam;
        p.ak_25 = c.ak_25;
        p.vall_M_ber = c.vall_M_ber;
        const Derived d = derive(workedSums(), p, Company{"2022", "", 0}, 200000);
        EXPECT_EQ(d.am4k, c.am4k) << c.what;
        EXPECT_EQ(d.wak_25, c.wak_25) << c.what;
        EXPECT_EQ(d.K_fok, c.K_fok) << c.what;
    }
}

// The name is the trimmed wfajl, the month without its leading zero, the trimmed wjelleg and
// ".XML". Month "10" keeps its zero, and "00" shrinks to "0", not to nothing.
TEST(SoleProprietorRules, TheFileNameAndThePeriod) {
    struct Name {
        const char *wfajl, *who1, *wjelleg, *name;
    } names[] = {
        {"1ev     ", "09", "E ", "1ev9E.XML"}, {"1ev     ", "10", "E ", "1ev10E.XML"},
        {"1ev     ", "03", "EX", "1ev3EX.XML"}, {"abc", "03", "H ", "abc3H.XML"},
        {"12ev    ", "00", "O ", "12ev0O.XML"},
    };
    for (const Name& n : names) EXPECT_EQ(fileName(n.wfajl, n.who1, n.wjelleg), n.name) << n.name;

    EXPECT_EQ(periodStart("02"), "0201");
    EXPECT_EQ(periodEnd("02", 2022), "0228");
    EXPECT_EQ(periodEnd("02", 2024), "0229");  // February by the company's tax year
    EXPECT_EQ(periodEnd("12", 2022), "1231");
    EXPECT_EQ(periodEnd("04", 2022), "0430");
}

// take() fills the slots in call order, so the order of the pay items decides which four are kept.
// Its arguments are the item code, its jarulko and the first and last day; the slot stores the
// jarulko, not the item code.
TEST(SoleProprietorRules, SuspensionSlotsTakeTheFirstFourItemsWithACode) {
    Periods p;
    EXPECT_FALSE(p.any());
    p.take("100", "0 ", day(2022, 3, 1), day(2022, 3, 2));  // jarulko "0": none
    p.take("101", "  ", day(2022, 3, 1), day(2022, 3, 2));  // blank: none
    p.take("999", "", day(2022, 3, 1), day(2022, 3, 2));    // not in the catalogue: none
    EXPECT_FALSE(p.any());
    p.take("301", "12", day(2022, 3, 1), day(2022, 3, 10));
    EXPECT_TRUE(p.any());
    p.take("302", "13", day(2022, 4, 1), xb::Date());
    p.take("301", "12", day(2022, 4, 10), day(2022, 4, 15));  // the same code takes a second slot
    p.take("303", "5 ", day(2022, 5, 1), day(2022, 5, 3));
    p.take("304", "14", day(2022, 5, 10), day(2022, 5, 12));  // a fifth: passed over
    // A missing end date is stored as eight blanks, the width of a yyyymmdd date, and not as an
    // empty string.
    const std::string blank8(8, ' ');
    const Slot expected[] = {{"12", "20220301", "20220310"},
                             {"13", "20220401", blank8},
                             {"12", "20220410", "20220415"},
                             {"5 ", "20220501", "20220503"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(p.slots[i].kod, expected[i].kod) << i;
        EXPECT_EQ(p.slots[i].tol, expected[i].tol) << i;
        EXPECT_EQ(p.slots[i].ig, expected[i].ig) << i;
    }
}

// Items "205" and "210" bypass the slots: "205" sets the GYED dates and "210" the GYES dates. Each
// has a single pair, so the second "205" replaces March with April while the "210" dates stay
// untouched.
TEST(SoleProprietorRules, TheLaterChildcareItemGivesTheDates) {
    Periods p;
    p.take("210", "", day(2022, 3, 5), day(2022, 3, 31));
    EXPECT_TRUE(p.any());  // a "210" item alone makes sheet 0E
    p.take("205", "", day(2022, 3, 1), day(2022, 3, 31));
    p.take("205", "", day(2022, 4, 1), day(2022, 4, 30));
    EXPECT_EQ(p.GYEDtol, "20220401");
    EXPECT_EQ(p.GYEDig, "20220430");
    EXPECT_EQ(p.GYEstol, "20220305");
    EXPECT_EQ(p.GYEsig, "20220331");
    // With a blank jarulko the childcare items leave the suspension slots empty.
    EXPECT_EQ(p.slots[0].kod, "");
}

// Both parts arrive padded to field width and are trimmed before joining. A blank title must not
// leave a space in front of the name.
TEST(SoleProprietorRules, TheProprietorsName) {
    EXPECT_EQ(EVnev("Dr    ", "Kovács Erzsébet Anna          "), "Dr Kovács Erzsébet Anna");
    EXPECT_EQ(EVnev("      ", "Nagy Gábor                    "), "Nagy Gábor");
}
