// The company selection: the pick list of the register, the company variables it sets, the
// company found again by its serial number, the register closed while the user chooses.
#include <gtest/gtest.h>

#include <filesystem>

#include "src/company/selection.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

// The tests script the keys, call Kivalaszt() and read the shared variables it leaves behind. Keys
// have to be queued before the call, because the call returns after the whole dialogue.
class Selection : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        inst.buildYear("2022", {"am0", "help", "ido", "darab"});
    }
    // The company directory with an employee index, so that no re-index runs.
    void indexed(int n) {
        fixture::makeTable(year(std::to_string(n) + "/dolgozo.dbf"), "dolgozo");
        // An empty file will do, since these tests need the index to exist and not to be read. The
        // last test leaves it out to bring the re-index about.
        fixture::writeFile(year(std::to_string(n) + "/dolgozo.ntx"), "");
    }
};

TEST_F(Selection, EmptyRegisterSaysSoAndChangesNothing) {
    makeRegister({});
    xb::setVar("path", Value("7"));
    // Some text is put on the screen first, so that the comparison with `before` shows the old
    // contents restored and not merely a blank screen.
    xb::screen().say(16, 10, "alatta");
    const std::string before = xb::screen().save();
    term.timeout();  // the message box
    EXPECT_FALSE(quorvel::Kivalaszt(5));
    EXPECT_TRUE(sawText("  «  Nincs bejegyzett cég  »  "));
    ASSERT_FALSE(back.shots.empty());
    EXPECT_EQ(shotText(back.shots[0], 20, 72, 1), std::string(1, 25));  // the window's scroll track
    EXPECT_EQ(xb::screen().save(), before);
    EXPECT_EQ(var("path"), "7");
    EXPECT_EQ(var("cegnev"), "");
}

TEST_F(Selection, OneCompanyIsTakenWithoutAListAndSetsTheCompanyVariables) {
    // The name is longer than two of the variables made from it: cegnev keeps 40 characters,
    // ending in "Kereskedelmi K", cegnevc keeps 30, ending in "Kere", and cegnevH keeps all 45.
    // The size check makes sure that each accented letter counts as one character.
    const std::string nev45 = "Negyvenöt karakteres nevű Kereskedelmi Kft.xy";
    ASSERT_EQ(nev45.size(), 45u);
    makeRegister({company(1, nev45, "12345678-2-13",
                          {{"D_UGYINTEZ", Value("Kiss Anna")},
                           {"D_TELEFON", Value("06-1-234")},
                           {"D_HELYSEG", Value("Szeged")},
                           {"D_UTCA", Value("Fő utca 1.")},
                           {"D_IRSZAM", Value("6720")},
                           {"D_AFA_MOD", Value("A")},
                           {"D_KONYV_TI", Value("3 kettős")},
                           {"D_UTK_K", Value("I")},
                           {"D_DEVIZA_K", Value("N")},
                           {"D_FOLYO_K", Value("I")},
                           {"D_TART_C_1", Value("1234567890ABC")}})},
                 {{{"D_KO_IDO", Value("I")}, {"D_DATUM1", Value(xb::Date::fromYmd(2019, 3, 4))}}});
    indexed(1);
    // Row 4 does not exist in a register of one company; the selection has to bring vceg back to
    // 1.
    xb::setVar("vceg", Value(4));
    EXPECT_TRUE(quorvel::Kivalaszt(5));
    // No pick list waited for a key.
    EXPECT_TRUE(back.shots.empty());
    EXPECT_EQ(var("cegnev"), nev45.substr(0, 40) + "  Adószám: 12345678-2-13");
    EXPECT_EQ(var("cegnevH"), nev45);
    EXPECT_EQ(var("cegnevc"), nev45.substr(0, 30));
    EXPECT_EQ(var("cegadoszam"), "12345678-2-13");
    EXPECT_EQ(var("cegszama"), "1");
    EXPECT_EQ(var("path"), "1");
    EXPECT_EQ(val("wsorszam").num(), 1);
    EXPECT_EQ(xb::trim(var("cegugyintez")), "Kiss Anna");
    EXPECT_EQ(xb::trim(var("cegtelefon")), "06-1-234");
    EXPECT_EQ(xb::trim(var("cegtelep")), "Szeged");
    EXPECT_EQ(xb::trim(var("ceghelyseg")), "Szeged");
    EXPECT_EQ(xb::trim(var("cegutca")), "Fő utca 1.");
    // The four-digit code arrives with a trailing blank, five characters in all, and is compared
    // untrimmed on purpose.
    EXPECT_EQ(var("cegirany"), "6720 ");
    EXPECT_EQ(var("afamod"), "A");
    // Of "3 kettős" the first character alone reaches the variable.
    EXPECT_EQ(var("M_KONYV_TI"), "3");
    EXPECT_TRUE(val("lUtk").logic());
    EXPECT_FALSE(val("lDeviza").logic());
    // The single field D_FOLYO_K = "I" turns on both lFolyo and lRFolyo.
    EXPECT_TRUE(val("lFolyo").logic());
    EXPECT_TRUE(val("lRFolyo").logic());
    EXPECT_FALSE(val("lKonyveltK").logic());
    EXPECT_TRUE(val("lIdoSor").logic());
    // The date of D_DATUM1 becomes text in the yyyy.mm.dd format chosen in ScreensTest::SetUp().
    EXPECT_EQ(var("g_cKezdonap"), "2019.03.04");
    // The first ten of the thirteen characters in D_TART_C_1 are taken; "ABC" is dropped.
    EXPECT_EQ(var("cegtbtorzsszam"), "1234567890");
    EXPECT_TRUE(val("lBT").logic());
    EXPECT_TRUE(val("lHarmasKf").logic());
    EXPECT_EQ(val("vceg").num(), 1);
    // The work table of the company's first selection; no table stays open.
    EXPECT_TRUE(std::filesystem::exists(year("am1.dbf")));
    EXPECT_FALSE(wa.used(1));
    EXPECT_FALSE(wa.used(2));
}

TEST_F(Selection, TwoCompaniesWithOneTaxNumberAreToldApartBySerialNumber) {
    // Companies 1 and 2 share a tax number, so a lookup by that number could not tell Zeta from
    // Alfa.
    makeRegister({company(1, "Zeta Kft.", "11111111-1-11"), company(2, "Alfa Bt.", "11111111-1-11"),
                  company(3, "Beta Zrt.", "22222222-2-22")});
    for (int n : {1, 2, 3}) indexed(n);
    // Name order: Alfa (2), Beta (3), Zeta (1); the third row is chosen.
    term.keys({xb::K_DOWN, xb::K_DOWN, xb::K_ENTER});
    ASSERT_TRUE(quorvel::Kivalaszt(5));
    EXPECT_EQ(var("path"), "1");
    EXPECT_EQ(xb::trim(var("cegnevH")), "Zeta Kft.");
    EXPECT_EQ(var("cegnev"), xb::padr("Zeta Kft.", 40) + "  Adószám: 11111111-1-11");
    // vceg is the row in the name-ordered list, while path is the serial number: Zeta stands in
    // row 3 and has number 1.
    EXPECT_EQ(val("vceg").num(), 3);
    // The list opens on the row chosen last.
    term.keys({xb::K_UP, xb::K_UP, xb::K_ENTER});
    ASSERT_TRUE(quorvel::Kivalaszt(5));
    EXPECT_EQ(var("path"), "2");
    EXPECT_EQ(xb::trim(var("cegnevH")), "Alfa Bt.");
}

TEST_F(Selection, TheRegisterIsClosedWhileTheUserChooses) {
    makeRegister({company(1, "Egy", "1"), company(2, "Kettő", "2")});
    for (int n : {1, 2}) indexed(n);
    std::vector<bool> open;
    // The callback runs inside the key wait, the moment at which the register's two work areas
    // have to be free.
    back.onWait = [&] { open.push_back(wa.used(1) || wa.used(2)); };
    term.keys({xb::K_ENTER});
    ASSERT_TRUE(quorvel::Kivalaszt(5));
    // One entry means that the list waited exactly once; the check also guards the access to
    // open[0].
    ASSERT_EQ(open.size(), 1u);
    EXPECT_FALSE(open[0]);
    // Another workstation can take the register meanwhile.
    std::vector<bool> taken;
    // This replaces the first callback. An exclusive open throws TableBusy while the table is held
    // elsewhere, so `true` is recorded if the register is free.
    back.onWait = [&] {
        try {
            auto t = xb::Table::open(year("cegek2.dbf"), {true, false});
            taken.push_back(true);
        } catch (const xb::TableBusy&) {
            taken.push_back(false);
        }
    };
    term.keys({xb::K_ENTER});
    ASSERT_TRUE(quorvel::Kivalaszt(5));
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_TRUE(taken[0]);
}

TEST_F(Selection, EscInTheListKeepsTheCurrentCompany) {
    makeRegister({company(1, "Egy", "1"), company(2, "Kettő", "2")});
    xb::setVar("path", Value("9"));
    const std::string before = xb::screen().save();
    term.key(xb::K_ESC);
    EXPECT_FALSE(quorvel::Kivalaszt(5));
    EXPECT_EQ(var("path"), "9");
    // Esc leaves path alone but not vceg, which goes from its starting 1 to 0.
    EXPECT_EQ(val("vceg").num(), 0);
    EXPECT_EQ(xb::screen().save(), before);
    EXPECT_TRUE(sawText(xb::padr("Egy", 40) + "  Adószám: 1"));
}

TEST_F(Selection, ACompanyRemovedWhileTheListWasShownIsNotFound) {
    makeRegister({company(1, "Egy", "1"), company(2, "Kettő", "2")});
    back.onWait = [&] {
        // The deletion belongs to the first wait, when the list is showing. The message box causes
        // a second wait, and the callback must do nothing there.
        if (back.shots.size() != 1) return;
        auto t = xb::Table::open(year("cegek.dbf"), {true, false});
        t->goTo(1);
        // Record 1 is "Egy", the first row in name order and so the one that Enter picks.
        t->deleteRecord();
        t->close();
    };
    // Enter answers the list and the timeout ends the message that follows.
    term.keys({xb::K_ENTER}).timeout();
    xb::setVar("path", Value("9"));
    EXPECT_FALSE(quorvel::Kivalaszt(5));
    EXPECT_TRUE(sawText("Nem találom a kiválasztott céget..."));
    EXPECT_EQ(var("path"), "9");
}

TEST_F(Selection, ACompanyWithoutCegek2RecordGetsTheDefaults) {
    makeRegister({company(1, "Egy", "1"), company(2, "Kettő", "2")},
                 {{{"D_KO_IDO", Value("I")}, {"D_DATUM1", Value(xb::Date::fromYmd(2020, 1, 1))}}});
    indexed(2);
    // Set to true beforehand, so that the false expected below proves the selection wrote it. The
    // one cegek2 record belongs to company 1, and its "I" and 2020 date must not reach company 2.
    xb::setVar("lIdoSor", Value(true));
    term.keys({xb::K_DOWN, xb::K_ENTER});
    ASSERT_TRUE(quorvel::Kivalaszt(5));
    EXPECT_EQ(var("path"), "2");
    EXPECT_FALSE(val("lIdoSor").logic());
    // The default differs from the starting 2014.01.01 and from company 1's 2020.01.01, so neither
    // can pass for it.
    EXPECT_EQ(var("g_cKezdonap"), "2005.01.01");
}

TEST_F(Selection, AnExistingWorkTableIsLeftAsItIs) {
    makeRegister({company(1, "Egy", "1")});
    indexed(1);
    // The row "marad" would be lost if the selection made the work table anew.
    fixture::makeTable(year("am1.dbf"), "am0", {{{"NEV", Value("marad")}}});
    EXPECT_TRUE(quorvel::Kivalaszt(5));
    const auto rows = fixture::readTable(year("am1.dbf"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("NEV"), "marad");
}

TEST_F(Selection, ADirectoryWithoutEmployeeIndexIsReindexed) {
    inst.buildYear("2022");
    makeRegister({company(1, "Egy", "1")});
    // The company directory gets its tables but no dolgozo.ntx, which is what makes the selection
    // re-index.
    for (const char* t : {"dolgozo", "dolgozo2", "jogcim", "havijc", "ido", "ber", "jar", "mhely", "kifhely",
                          "hoz_tart", "lista", "darab", "ber21", "hozcsjk", "kparam", "kisber"})
        fixture::makeTable(year(std::string("1/") + t + ".dbf"), t);
    term.timeout(2);  // the re-index's pack question and its closing message
    EXPECT_TRUE(quorvel::Kivalaszt(5));
    EXPECT_TRUE(std::filesystem::exists(year("1/dolgozo.ntx")));
}

}  // namespace
