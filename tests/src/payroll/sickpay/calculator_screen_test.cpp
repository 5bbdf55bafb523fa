// The sick-pay calculator run through the headless screen with key scripts: a whole case
// stored, the ways out that store nothing, the breakdown window and a refused append.
#include "tests/src/payroll/sickpay/sickpay_fixture.h"

namespace {

using sickpay_test::SickPayScreens;

class SickPayCalculatorScreen : public SickPayScreens {
protected:
    // Employee 7 typed, kind `kindDowns` rows below the first, the case of 10 to 19 May 2022
    // (period end 2022.02.28, 10 days).
    void upToMethod(int kindDowns = 0) {
        term.type("00000000007");
        for (int i = 0; i < kindDowns; ++i) term.key(xb::K_DOWN);
        term.key(xb::K_ENTER);
        // bizkezd kept; ellátás, igazolás from and to; irányadó from and to, számítási from
        // and to, the days.
        term.key(xb::K_ENTER).type("20220510").type("20220510").type("20220519");
        term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    }
    std::vector<fixture::Row> cases() const { return fixture::readTable(company("tb_ellat.dbf")); }
};

TEST_F(SickPayCalculatorScreen, AWholeCaseOfSickPayIsStored) {
    upToMethod();
    // F5 shows the breakdown, any key closes it; Enter takes the default method (1).
    term.keys({xb::K_F5, xb::K_ESC, xb::K_ENTER});
    // The base's three fields, the flags, the percentage and the amount kept.
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    // "Igen" to store, "Nem" to print.
    term.keys({xb::K_ENTER, xb::K_RIGHT, xb::K_ENTER});
    quorvel::TB_alap_kalk();

    EXPECT_TRUE(sawText(" F1 - Help (Idézet az 1997. évi LXXXIII. törvényből) "));
    EXPECT_TRUE(sawText("Ellátás jogcíme         :  Táppénz "));
    EXPECT_TRUE(sawText("F5 - Számítás részletezése"));
    EXPECT_TRUE(sawText("Összesen"));
    const std::vector<fixture::Row> rows = cases();
    ASSERT_EQ(rows.size(), 1u);
    const fixture::Row& c = rows[0];
    EXPECT_EQ(c.text("TORZSSZAM"), "00000000007");
    EXPECT_EQ(c.text("TAJ"), "123456789");
    EXPECT_EQ(c["BIZKEZD"].date(), xb::Date::fromYmd(2020, 3, 1));
    EXPECT_EQ(c["IDOKEZD"].date(), xb::Date::fromYmd(2021, 1, 1));
    EXPECT_EQ(c["IDOVEGE"].date(), xb::Date::fromYmd(2022, 2, 28));
    EXPECT_EQ(c.num("NAPOK"), 10);
    // February and January 2022, December to October 2021 (151 days) and 29 days of
    // September, 2 to 30 September.
    EXPECT_EQ(c["SZAM_IDO_K"].date(), xb::Date::fromYmd(2021, 9, 2));
    EXPECT_EQ(c["SZAM_IDO_V"].date(), xb::Date::fromYmd(2022, 2, 28));
    EXPECT_EQ(c.num("SZAM_IDO_J"), 1790000);
    EXPECT_EQ(c.num("SZAM_IDO_N"), 180);
    EXPECT_EQ(c.num("SZAM_MOD"), 1);
    EXPECT_EQ(c.num("TPALAP"), 9944.44);
    EXPECT_EQ(c.num("TPSZAZ"), 60);
    EXPECT_EQ(c.num("TPOSSZ"), 59667);  // 9,944.44 x 60 % x 10, below the cap
    EXPECT_EQ(c.num("ELJOG"), 1);
    EXPECT_EQ(c["ELLATNEV"].str(), xb::padr("Táppénz ", 24));
    EXPECT_EQ(c.text("KORHAZ"), "N");
    EXPECT_EQ(c.text("KERKEP"), "I");
    EXPECT_EQ(c.text("GYERMEK"), "");
    EXPECT_TRUE(c["GYERSZUL"].date().empty());
    for (const char* f : {"REJOV", "NRJOV", "REOSZT", "NROSZT"}) EXPECT_EQ(c.num(f), 0) << f;
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

}  // namespace
