// The sick-pay calculator run through the headless screen with key scripts: a whole case
// stored, the ways out that store nothing, the breakdown window and a refused append.
#include "src/payroll/sickpay/case_table.h"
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

namespace {

TEST_F(SickPayCalculatorScreen, AccidentSickPayAndCsedStoreTheirOwnValues) {
    // Accident sick pay: 100 %, hospital care "I" keeps it, the reference period's start emptied.
    upToMethod(1);
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.type("I").keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.keys({xb::K_ENTER, xb::K_RIGHT, xb::K_ENTER});
    quorvel::TB_alap_kalk();
    EXPECT_TRUE(sawText("Ellátás jogcíme         :  Baleseti táppénz "));
    // CSED: the child asked and stored.
    upToMethod(4);
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.type("Kis Anna").key(xb::K_ENTER).type("20220101");
    term.keys({xb::K_ENTER, xb::K_RIGHT, xb::K_ENTER});
    quorvel::TB_alap_kalk();

    const std::vector<fixture::Row> rows = cases();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].num("ELJOG"), 2);
    EXPECT_EQ(rows[0].num("TPSZAZ"), 100);
    EXPECT_EQ(rows[0].text("KORHAZ"), "I");
    EXPECT_TRUE(rows[0]["IDOKEZD"].date().empty());
    // Leaving the emptied start sets the end again from the benefit's start.
    EXPECT_EQ(rows[0]["IDOVEGE"].date(), xb::Date::fromYmd(2022, 2, 28));
    EXPECT_EQ(rows[0].num("TPOSSZ"), 99444);  // 9,944.44 a day for 10 days
    EXPECT_EQ(rows[1].num("ELJOG"), 5);
    EXPECT_EQ(rows[1].text("ELLATNEV"), "CSED");
    EXPECT_EQ(rows[1].text("GYERMEK"), "Kis Anna");
    EXPECT_EQ(rows[1]["GYERSZUL"].date(), xb::Date::fromYmd(2022, 1, 1));
}

TEST_F(SickPayCalculatorScreen, WaysOutStoreNothing) {
    struct Case {
        const char* name;
        std::function<void(xb::HeadlessBackend&)> keys;
    } ways[] = {
        {"Esc at the number", [](xb::HeadlessBackend& t) { t.key(xb::K_ESC); }},
        {"Esc at the kind", [](xb::HeadlessBackend& t) { t.type("00000000007").key(xb::K_ESC); }},
        {"Esc at the method", [this](xb::HeadlessBackend& t) { upToMethod(); t.key(xb::K_ESC); }},
        {"Esc at the last step",
         [this](xb::HeadlessBackend& t) {
             upToMethod();
             t.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ESC});
         }},
        {"Nem to O.k.",
         [this](xb::HeadlessBackend& t) {
             upToMethod();
             t.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
             t.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
             t.keys({xb::K_RIGHT, xb::K_ENTER});
         }},
    };
    for (const Case& c : ways) {
        SCOPED_TRACE(c.name);
        back.shots.clear();
        c.keys(term);
        quorvel::TB_alap_kalk();
        EXPECT_TRUE(cases().empty());
        EXPECT_FALSE(sawText("Számfejtő lapot nyomtassak?"));
        EXPECT_EQ(xb::os::defaultDirectory(), "");
        EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_F5));
    }
}

TEST_F(SickPayCalculatorScreen, AnUnknownNumberKeepsTheCursor) {
    term.type("00000000005").key(xb::K_ESC);
    quorvel::TB_alap_kalk();
    EXPECT_FALSE(sawText("Ellátás jogcíme :"));
    EXPECT_TRUE(cases().empty());
}

}  // namespace

namespace {

TEST_F(SickPayCalculatorScreen, ARefusedAppendIsSaidAndAskedAgain) {
    // The case table copied first, then held by another workstation's file lock.
    term.key(xb::K_ESC);
    quorvel::TB_alap_kalk();
    fixture::Peer other(fixture::lockingFile(company("tb_ellat.dbf")));
    other.receive();
    upToMethod();
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    // "Igen": the append is tried for its 5 seconds, said; the question again, "Nem".
    term.key(xb::K_ENTER).timeout(10).key(xb::K_ENTER).keys({xb::K_RIGHT, xb::K_ENTER});
    back.shots.clear();
    quorvel::TB_alap_kalk();
    other.send();
    EXPECT_EQ(other.finish(), 0);
    EXPECT_TRUE(sawText("A rögzítés nem sikerült!"));
    int asked = 0;
    bool before = false;
    for (const std::string& s : back.shots) {
        const bool now = fixture::shown({s}, "     O.k. ?     ");
        if (now && !before) ++asked;
        before = now;
    }
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(cases().empty());
    EXPECT_FALSE(sawText("Számfejtő lapot nyomtassak?"));
}

TEST_F(SickPayCalculatorScreen, TheBreakdownPagesOverTwentyMonths) {
    quorvel::sickpay::SickPayRun r;
    r.ho_db = 20;
    for (int i = 0; i < 20; ++i) {
        r.sz_ido_K[i] = xb::Date::fromYmd(2022, 1, 1) - 31 * i;
        r.KIes_nap[i] = 1;
        r.Jov_nap2[i] = 10 + i;
        r.EBJ_alap[i] = r.sz_alap2[i] = 1000;
    }
    term.keys({xb::K_PGDN, xb::K_PGDN, xb::K_PGUP, xb::K_ESC});
    quorvel::sickpay::TP_A_szam(r);
    ASSERT_EQ(back.shots.size(), 4u);
    auto row = [&](size_t shot, int n) { return fixture::shotRow(back.shots[shot], n); };
    // The first page: months 1 to 17; the totals of all 20 on row 20.
    EXPECT_EQ(row(0, 3).substr(40, 3), " 10");
    EXPECT_EQ(row(0, 19).substr(40, 3), " 26");
    EXPECT_EQ(row(0, 20).substr(6, 8), "Összesen");
    EXPECT_EQ(row(0, 20).substr(30, 3), " 20");
    EXPECT_EQ(row(0, 20).substr(40, 3), "390");
    EXPECT_EQ(row(0, 20).substr(50, 9), "   20 000");
    // PgDn: months 18 to 20; a second PgDn stays; PgUp back to the first.
    EXPECT_EQ(row(1, 3).substr(40, 3), " 27");
    EXPECT_EQ(row(1, 5).substr(40, 3), " 29");
    EXPECT_EQ(row(1, 6).substr(40, 3), "   ");
    EXPECT_EQ(row(1, 20).substr(40, 3), "390");
    EXPECT_EQ(row(2, 3).substr(40, 3), " 27");
    EXPECT_EQ(row(3, 3).substr(40, 3), " 10");
}

}  // namespace

namespace {

TEST_F(SickPayCalculatorScreen, PickListAndHelpInTheFieldsAndMenus) {
    std::vector<std::string> topics;
    quorvel::toolkitHooks().help = [&](const std::string& topic) {
        topics.push_back(topic);
        return true;
    };
    // F1 in the number field, Down for the pick list (work place order: Adorján first),
    // Enter takes him; F1 in the kind menu, then Esc.
    term.keys({xb::K_F1, xb::K_DOWN, xb::K_ENTER, xb::K_F1, xb::K_ESC});
    quorvel::TB_alap_kalk();
    EXPECT_TRUE(sawText(" Dolgozó (F6 - név szerint.)"));
    EXPECT_TRUE(sawText("Adorján Béla"));
    EXPECT_EQ(topics, (std::vector<std::string>{"TB", "TB"}));
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_F1));
}

}  // namespace
