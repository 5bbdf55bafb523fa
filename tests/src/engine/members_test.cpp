// Company members and sole proprietors: the prorated minimum, the withdrawal, the declared
// base and the item bases; the month's earlier payments; class "7" by the year to date and
// class "8" owing nothing; the flat-rate withdrawal.
#include <gtest/gtest.h>

#include "tests/src/engine/tax_fixture.h"

namespace quorvel::engtax_test {
namespace {

// A member of class "6" liable to every contribution, with a withdrawal item "1TG".
struct Member : Payment {
    explicit Member(int month = 3, xb::Date wkida = ymd(2022, 4, 5), const char* amin = "6") : Payment(month, wkida) {
        EmployeeData& d = in.employee;
        d.amin = amin;
        d.amin_ny = "11";
        d.nyj = d.EBJ = d.EBJ2 = d.mvj = "I";
        d.TB_mv = "N";
        code("1TG");
    }
    void tagJar() {
        EngineRun engine = run();
        Tag_jar(engine);
    }
};

TEST(TagJar, ProratesTheMinimumByTheDaysOfMembership) {
    struct Case {
        const char* name;
        int month;
        xb::Date belepes, kilepes;
        double days;
    };
    const Case cases[] = {
        {"entered on the 10th of March", 3, ymd(2022, 3, 10), {}, 22},
        {"a whole February", 2, ymd(2021, 5, 1), {}, 30},
        {"27 days of February", 2, ymd(2022, 2, 2), {}, 27},
        {"a whole 31-day month", 5, ymd(2021, 5, 1), {}, 30},
        {"left on the 15th of April", 4, ymd(2021, 5, 1), ymd(2022, 4, 15), 15},
        {"a month after leaving", 6, ymd(2021, 5, 1), ymd(2022, 4, 15), 0},
        // an old leaving date before the new entry: no month of membership at all
        {"left before entering again", 3, ymd(2022, 3, 10), ymd(2022, 2, 15), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Member m{c.month, ymd(2022, c.month + 1 > 12 ? 12 : c.month + 1, 5)};
        m.in.employee.belepes = c.belepes;
        m.in.employee.kilepes = c.kilepes;
        m.tagJar();
        EXPECT_EQ(m.c.havi_mnap[static_cast<size_t>(c.month - 1)], c.days);
        EXPECT_NEAR(m.c.havi_minber, 200000.0 / 30 * c.days, 1e-6);
        // No withdrawal, no declared base, no item base: the prorated minimum decides.
        EXPECT_NEAR(m.r.wnyjalap, m.c.havi_minber, 1e-6);
        EXPECT_NEAR(m.r.webjalap, 1.5 * m.c.havi_minber, 1e-6);
        EXPECT_NEAR(m.r.wSzocHozAlap, 1.125 * m.c.havi_minber, 1e-6);
    }
}

// A whole month, a withdrawal of 300000: every base is the withdrawal; the social contribution
// tax is 13 %. The separate pension, health and labour-market contributions, merged into the
// single social-security one, charge nothing at the rates an older record still holds.
TEST(TagJar, WithdrawalAboveTheMinimumDecides) {
    Member m;
    m.in.employee.belepes = ymd(2015, 1, 1);
    m.item("1TG", 300000);
    m.tagJar();
    EXPECT_EQ(m.c.KN_kivet, 300000);
    EXPECT_EQ(m.r.wnyjalap, 300000);
    EXPECT_EQ(m.r.wnyj, 0);
    EXPECT_EQ(m.r.webjalap, 300000);
    EXPECT_EQ(m.r.webj, 0);
    EXPECT_EQ(m.r.webj2, 0);
    EXPECT_EQ(m.r.wmvjalap, 300000);
    EXPECT_EQ(m.r.wmvj, 0);
    EXPECT_EQ(m.r.wSzocHozAlap, 300000);
    EXPECT_EQ(m.r.wSzocHozAdo, 39000);
    EXPECT_EQ(m.r.wtb_mv_a, 300000);
    EXPECT_EQ(m.r.wTB_mv, 0);  // not liable
}

// The month's first payment was charged on a base of 300000 with no TB-liable items; this
// payment's own base (the minimum, 200000) is reduced by it, but not below 0.
TEST(TagJar, EarlierPaymentWithALargerBaseLeavesNoNegativeBase) {
    Member m{3, ymd(2022, 3, 31)};
    m.in.employee.belepes = ymd(2015, 1, 1);
    m.in.employee.TB_mv = "I";
    m.result(" 3", ymd(2022, 3, 10)).tb_mv_a = 300000;
    m.itemOf(" 3", ymd(2022, 3, 10), "1TG", 300000);
    m.item("1TG", 100000);
    m.tagJar();
    EXPECT_EQ(m.r.wtb_mv_a, 0);
    EXPECT_EQ(m.r.wTB_mv, 0);
}

TEST(TagJar, EarlierTopUpReducesTheSecondPayment) {
    Member m{3, ymd(2022, 3, 31)};
    m.in.employee.belepes = ymd(2015, 1, 1);
    m.in.employee.TB_mv = "I";
    PayCode& wage = m.code("100");
    wage.TB_MV = 'I';
    m.result(" 3", ymd(2022, 3, 10)).tb_mv_a = 200000;   // raised to the minimum
    m.itemOf(" 3", ymd(2022, 3, 10), "100", 150000);     // from items of 150000
    m.r.wtb_mv_a = 250000;                                // this payment's items
    m.tagJar();
    // max(200000, 0, 0, 250000) less the earlier top-up of 50000
    EXPECT_EQ(m.r.wtb_mv_a, 200000);
    EXPECT_EQ(m.r.wTB_mv, 37000);
}

// Not a flat-rate proprietor: the family contribution allowance is capped by the withdrawal
// and the reduced contribution rounded: 37000 - 66670 x 0.15 = 26999.5 -> 27000.
TEST(TagJar, FamilyContributionAllowanceReducesTheRoundedContribution) {
    Member m;
    m.in.employee.belepes = ymd(2015, 1, 1);
    m.in.employee.TB_mv = "I";
    m.in.employee.nyj = m.in.employee.EBJ = m.in.employee.EBJ2 = m.in.employee.mvj = "N";
    m.item("1TG", 200000);
    m.r.wcsjk = 66670;
    m.tagJar();
    EXPECT_EQ(m.r.wszamtb_mv, 37000);
    EXPECT_EQ(m.r.wTB_mv, 27000);
    EXPECT_EQ(m.r.wcsjk, 66670);
}

TEST(TagJar, FlatRateProprietorTakesTheAllowanceLeftOver) {
    Member m;
    m.in.company.tartc2 = "1 ";
    m.in.employee.belepes = ymd(2015, 1, 1);
    m.in.employee.TB_mv = "I";
    m.in.employee.csjk = "I";
    m.item("1TG", 200000);
    m.r.wcsalkedv = 100000;
    m.r.wcsak = 40000;
    m.tagJar();
    EXPECT_EQ(m.r.wcsjk, 60000);
    EXPECT_EQ(m.r.wTB_mv, 37000 - 9000);
}

TEST(TagJar, ClassSevenBoundedByTheYearToDate) {
    struct Case {
        double withdrawal, itemBase, pension;
    };
    // Months 1 to 3 whole: bound max(600000, 400000 stored) = 600000.
    const Case cases[] = {{700000, 0, 600000}, {250000, 0, 250000}, {250000, 300000, 300000}, {0, 0, 0}};
    for (const Case& c : cases) {
        Member m{3, ymd(2022, 4, 5), "7"};
        m.in.employee.belepes = ymd(2022, 1, 1);
        m.result(" 1", ymd(2022, 2, 5)).nyjalap = 200000;
        m.result(" 2", ymd(2022, 3, 5)).nyjalap = 200000;
        if (c.withdrawal > 0) m.item("1TG", c.withdrawal);
        m.r.wnyjalap = c.itemBase;
        m.tagJar();
        EXPECT_NEAR(m.c.eddigi_minber, 600000, 1e-6);
        EXPECT_NEAR(m.c.M_TG_nyjalap, 600000, 1e-6);
        EXPECT_NEAR(m.r.wnyjalap, c.pension, 1e-6) << c.withdrawal << " " << c.itemBase;
        EXPECT_EQ(m.r.wnyj, 0);
        EXPECT_EQ(m.r.webj, 0);
        EXPECT_EQ(m.r.webj2, 0);
        EXPECT_EQ(m.r.wmvj, 0);  // the labour-market switch is on
    }
}

TEST(TagJar, ClassEightOwesNone) {
    Member m{3, ymd(2022, 4, 5), "8"};
    m.in.employee.TB_mv = "I";
    m.code("155");
    m.item("155", 300000);
    m.r.weuszolgjar = 8400;
    m.r.valos_tb_mv_a_kieg = 1000;
    m.tagJar();
    for (double v : {m.r.wSzocHozAlap, m.r.wSzocHozAdo, m.r.webjalap, m.r.wmvjalap, m.r.wtb_mv_a,
                     m.r.valos_tb_mv_a_kieg, m.r.webj, m.r.webj2, m.r.wnyjalap, m.r.wnyj, m.r.wTB_mv,
                     m.r.weuszolgjar})
        EXPECT_EQ(v, 0);
}

TEST(TagJar, FlatRateWithdrawalWithoutTheSettingWarnsEveryRun) {
    Member m;
    m.in.company.tartc2 = "  ";
    m.code("14E");
    m.item("14E", 100000);
    m.tagJar();
    m.tagJar();
    ASSERT_EQ(m.notices.texts.size(), 2u);
    EXPECT_EQ(m.notices.texts[0], "Állítsa be a Kontansok/Átalányadózó EV paramétert!");
    Member set;
    set.in.company.tartc2 = "2 ";
    set.code("14E");
    set.item("14E", 100000);
    set.tagJar();
    EXPECT_TRUE(set.notices.texts.empty());
}

// A payment date carrying items of two months: each month's payment counts its own.
TEST(EvAtKi, CountsThePaymentsOwnItems) {
    Payment p{3, ymd(2022, 4, 5)};
    p.item("14E", 1000);
    p.item("14F", 2000);
    p.itemOf(" 4", p.key.wkida, "14E", 4000);
    p.itemOf(" 3", ymd(2022, 3, 20), "14E", 8000);
    p.itemOf(" 3", xb::Date(), "14E", 16000);
    p.item("100", 32000);
    EXPECT_EQ(EV_at_ki(p.in.workItems, p.key), 3000);
}

// A flat-rate sole proprietor computed first leaves nothing for the next employee: the family
// allowance cap of the ordinary employee is not his withdrawal.
TEST(TagJar, ProprietorBeforeAnOrdinaryEmployeeChangesNothing) {
    auto ordinary = [] {
        Payment p;
        p.in.company.tartc2 = "2 ";
        p.in.employee.TB_mv = "I";
        p.in.employee.csalkedv = 300000;
        p.in.employee.csjk = "I";
        PayCode& wage = p.code("100");
        wage.szja = wage.TB_MV = wage.szochoz = 'I';
        p.item("100", 300000).szjaalap = 300000;
        return p;
    };
    Payment alone = ordinary();
    JARadki(alone.r, alone.in, alone.notices, alone.key);

    Member proprietor;
    proprietor.in.company.tartc2 = "2 ";
    proprietor.in.employee.amin_ny = "21";
    proprietor.in.employee.csalkedv = 300000;
    proprietor.code("14E");
    proprietor.item("14E", 10000);
    proprietor.item("1TG", 10000);
    JARadki(proprietor.r, proprietor.in, proprietor.notices, proprietor.key);
    EXPECT_NEAR(proprietor.r.wcsalkedv, 10000 * 0.185 / 0.15, 1e-6);

    Payment after = ordinary();
    JARadki(after.r, after.in, after.notices, after.key);
    EXPECT_EQ(after.r.wcsalkedv, 300000);
    for (const std::string& name : JarEredmeny::names()) {
        JarEredmeny::Ref a = alone.r.field(name), b = after.r.field(name);
        if (a.kind == JarEredmeny::Ref::Kind::Number) {
            EXPECT_EQ(*a.number, *b.number) << name;
        }
    }
}

}  // namespace
}  // namespace quorvel::engtax_test
