// The company form: a new company created with its directory and register records, the
// checks of the name and the tax number, leaving without saving, the memo editor of
// "Egyéb 2" with its scroll bar, and the register left free while the user types.
#include <gtest/gtest.h>

#include <filesystem>

#include "src/company/form.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

namespace fs = std::filesystem;
constexpr int kCtrlY = xb::ctrlKey('Y');

class Form : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        inst.buildYear("2022");
    }
    void companies(int count) {
        std::vector<fixture::Record> r;
        for (int n = 1; n <= count; ++n) r.push_back(company(n, "Cég " + std::to_string(n), "1000" + std::to_string(n)));
        makeRegister(r);
        for (int n = 1; n <= count; ++n)
            fixture::makeTable(year(std::to_string(n) + "/kparam.dbf"), "kparam",
                               {{{"SZAM", Value(n)}, {"TARSAS", Value("I")}, {"KIVA", Value("N")}}});
    }
    std::vector<fixture::Row> cegek() { return fixture::readTable(year("cegek.dbf")); }
    // Esc, then "  Igen  " in the question before leaving.
    void giveUp() { term.keys({xb::K_ESC, xb::K_ENTER}); }
    // The store's screens: the re-index's pack question and closing message, then the
    // parameter editor left with Esc.
    void storeOfNewCompany() { term.timeout(2).key(xb::K_ESC); }
};

TEST_F(Form, ANewCompanyGetsItsRecordsDirectoryAndParameters) {
    companies(11);
    xb::setVar("cegekfel", Value(true));
    xb::setVar("path", Value("3"));
    std::vector<bool> registerOpen;
    back.onWait = [&] { registerOpen.push_back(wa.used(1) || wa.used(2)); };
    term.type("Új Cég Kft.").key(xb::K_ENTER).type("12345678112").keys({xb::K_CTRL_W, xb::K_ENTER});
    storeOfNewCompany();
    ASSERT_TRUE(quorvel::UjKezdes(true));
    ASSERT_FALSE(registerOpen.empty());
    EXPECT_FALSE(registerOpen.front());  // not held while the user typed

    const auto c = cegek();
    ASSERT_EQ(c.size(), 12u);
    EXPECT_EQ(c[11]["SORSZAM"].str(), "   12");
    EXPECT_EQ(c[11].text("D_CEGNEV"), "Új Cég Kft.");
    EXPECT_EQ(c[11].text("D_ADOSZAM"), "12345678112");
    EXPECT_EQ(c[11].text("D_UTK_K"), "N");
    EXPECT_EQ(c[11].num("D_JOG"), 1);
    EXPECT_EQ(c[11]["D_TART_D_1"].date(), xb::Date::today());
    const auto c2 = fixture::readTable(year("cegek2.dbf"));
    ASSERT_EQ(c2.size(), 12u);
    EXPECT_EQ(c2[11].num("D_KINT_NAP"), 30);
    EXPECT_EQ(c2[11].num("D_KINT_KAM"), 44);
    EXPECT_EQ(c2[11].num("D_AZONNAL"), 0);
    EXPECT_EQ(c2[11].text("D_NOV_B1TK"), "T");

    EXPECT_TRUE(fs::exists(year("12/dolgozo.dbf")));
    EXPECT_TRUE(fs::exists(year("12/help.ntx")));
    EXPECT_TRUE(fs::exists(year("12/dolgozo.ntx")));
    const auto kp = fixture::readTable(year("12/kparam.dbf"));
    ASSERT_EQ(kp.size(), 1u);
    EXPECT_EQ(kp[0].num("SZAM"), 12);
    EXPECT_EQ(kp[0].text("CEG1"), "Új Cég Kft.");
    EXPECT_EQ(kp[0].text("ADOSZAM"), "12345678112");

    EXPECT_EQ(var("path"), "3");
    EXPECT_EQ(val("wsorszam").num(), 12);
    EXPECT_EQ(var("cegszama"), "12");
    EXPECT_EQ(xb::trim(var("cegadoszam")), "12345678112");
    EXPECT_EQ(var("cegnevc"), xb::padr("Új Cég Kft.", 30));
    for (const char* l : {"lUtk", "lDeviza", "lFolyo", "lRFolyo", "lBT", "lHarmasKf"}) EXPECT_FALSE(val(l).logic()) << l;
    EXPECT_EQ(var("afamod"), " ");
    EXPECT_FALSE(wa.used(1));
}

// A folder left under the next number is moved aside and the number stays the company's; a
// store that fails keeps the typed form for another try.
TEST_F(Form, ALeftOverFolderMovesAsideAndAFailedStoreKeepsTheForm) {
    companies(1);
    xb::setVar("cegekfel", Value(true));
    fixture::makeTable(year("2/dolgozo.dbf"), "dolgozo", {{{"nev", Value("Régi Dolgozó")}}});
    const auto left = fixture::snapshot(year("2"));
    const std::string kkmk = fixture::readFile(year("kkmk.dbf"));
    fs::remove(year("kkmk.dbf"));
    bool putBack = false;
    back.onWait = [&] {
        if (!putBack && sawText("Az új cég adatállományai nem készültek el")) {
            fixture::writeFile(year("kkmk.dbf"), kkmk);
            putBack = true;
        }
    };
    term.type("Új Cég Kft.").key(xb::K_ENTER).type("12345678112").keys({xb::K_CTRL_W, xb::K_ENTER});
    term.timeout(3);                                // moved aside, the missing template, the failure
    term.keys({xb::K_CTRL_W, xb::K_ENTER});         // the same form stored again
    storeOfNewCompany();
    ASSERT_TRUE(quorvel::UjKezdes(true));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(putBack);
    EXPECT_TRUE(sawText("félretéve ide: 2.regi"));

    const auto c = cegek();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[1]["SORSZAM"].str(), "    2");
    EXPECT_EQ(c[1].text("D_CEGNEV"), "Új Cég Kft.");
    EXPECT_EQ(fixture::snapshot(year("2.regi")), left);
    EXPECT_TRUE(fixture::readTable(year("2/dolgozo.dbf")).empty());
    EXPECT_EQ(fixture::readTable(year("2/kparam.dbf"))[0].num("SZAM"), 2);
}

TEST_F(Form, TheFirstTwoRowsMustBeFilledAndGivingUpWritesNothing) {
    companies(1);
    xb::setVar("cegekfel", Value(true));
    term.key(xb::K_CTRL_W).timeout();  // nothing typed: the message
    term.type("Név").key(xb::K_CTRL_W).timeout();  // no tax number
    giveUp();
    EXPECT_FALSE(quorvel::UjKezdes(true));
    EXPECT_TRUE(sawText("Az első két sort ki kell tölteni..."));
    EXPECT_TRUE(sawText("          Biztos visszalépjek?     "));
    EXPECT_EQ(cegek().size(), 1u);
    EXPECT_FALSE(fs::exists(year("2")));
    // The typed name stayed on the screen after the message.
    bool kept = false;
    for (const auto& s : back.shots) kept = kept || shotText(s, 4, 24, 3) == "Név";
    EXPECT_TRUE(kept);
}

TEST_F(Form, ATaxNumberDifferingOnlyByBlanksIsRefused) {
    companies(2);
    xb::setVar("cegekfel", Value(true));
    term.type("Más").key(xb::K_ENTER).type(" 10002").keys({xb::K_CTRL_W, xb::K_ENTER}).timeout();
    giveUp();
    EXPECT_FALSE(quorvel::UjKezdes(true));
    EXPECT_TRUE(sawText("Ilyen adószámmal cég már van..."));
    EXPECT_EQ(cegek().size(), 2u);
}

TEST_F(Form, AnExistingCompanyKeepsItsOwnTaxNumberButNotAnothers) {
    companies(3);
    // Company 2 takes the number of company 3, then of company 1: refused both times; then
    // its own number again, which is accepted.
    xb::setVar("cegszama", Value("2"));
    term.key(xb::K_ENTER).key(kCtrlY).type("10003").keys({xb::K_CTRL_W, xb::K_ENTER}).timeout();
    term.key(xb::K_ENTER).key(kCtrlY).type("10001").keys({xb::K_CTRL_W, xb::K_ENTER}).timeout();
    term.key(xb::K_ENTER).key(kCtrlY).type("10002").keys({xb::K_CTRL_W, xb::K_ENTER});
    term.key(xb::K_ESC);  // the parameter editor
    ASSERT_TRUE(quorvel::UjKezdes(false));
    EXPECT_EQ(cegek()[1].text("D_ADOSZAM"), "10002");
    EXPECT_FALSE(fs::exists(year("4")));
    EXPECT_EQ(var("cegszama"), "2");
}

TEST_F(Form, TheRegistrationNumberKeepsItsTwoPlaces) {
    companies(1);
    {
        auto t = xb::Table::open(year("cegek.dbf"), {true, false});
        t->goTo(1);
        t->put("D_TB_TORZS", Value("TB000004"));
        t->put("D_TART_C_1", Value("TB00000444"));
        t->close();
    }
    xb::setVar("cegszama", Value("1"));
    term.keys({xb::K_CTRL_W, xb::K_ENTER, xb::K_ESC});
    ASSERT_TRUE(quorvel::UjKezdes(false));
    EXPECT_EQ(cegek()[0].text("D_TB_TORZS"), "TB000004");
    EXPECT_EQ(cegek()[0].text("D_TART_C_1"), "TB00000444");
    EXPECT_EQ(shotText(back.shots.front(), 5, 61, 10), "TB00000444");
}

TEST_F(Form, EscAnsweredNoAndANoToTheDataGoBackToTheEntry) {
    companies(1);
    xb::setVar("cegszama", Value("1"));
    term.key(kCtrlY).type("Elso").key(xb::K_ESC).keys({xb::K_RIGHT, xb::K_ENTER});  // Esc, "  Nem  "
    // The name was typed into the field that Esc left, so it is dropped; typed again it
    // stays, and a "  Nem  " to the data question goes back too.
    term.key(kCtrlY).type("Masodik").key(xb::K_ENTER).keys({xb::K_CTRL_W, xb::K_RIGHT, xb::K_ENTER});
    term.keys({xb::K_CTRL_W, xb::K_ENTER}).key(xb::K_ESC);
    ASSERT_TRUE(quorvel::UjKezdes(false));
    EXPECT_EQ(cegek()[0].text("D_CEGNEV"), "Masodik");
}

TEST_F(Form, TheRegisterHeldElsewhereAtTheSaveAbandonsIt) {
    companies(1);
    xb::setVar("cegszama", Value("1"));
    std::unique_ptr<xb::Table> other;
    back.onWait = [&] {
        if (back.shots.size() == 2 && !other) other = xb::Table::open(year("cegek.dbf"), {false, false});
    };
    term.key(kCtrlY).type("Új").keys({xb::K_CTRL_W, xb::K_ENTER, xb::K_ESC});
    EXPECT_FALSE(quorvel::UjKezdes(false));
    EXPECT_TRUE(sawText("Hálózaton nem elérhetőek az adatok"));
    other.reset();
    EXPECT_EQ(cegek()[0].text("D_CEGNEV"), "Cég 1");
}

TEST_F(Form, AStoreThatCannotMakeTheFilesMakesNoCompany) {
    companies(1);
    fs::create_directories(year("2"));
    fixture::writeFile(year("2/idegen.dbf"), "x");
    fs::remove(year("kkmk.dbf"));
    xb::setVar("cegekfel", Value(true));
    term.type("Új").key(xb::K_ENTER).type("999").keys({xb::K_CTRL_W, xb::K_ENTER}).timeout(3);
    giveUp();
    EXPECT_FALSE(quorvel::UjKezdes(true));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(cegek().size(), 1u);
    EXPECT_EQ(fixture::readTable(year("cegek2.dbf")).size(), 0u);
    EXPECT_FALSE(fs::exists(year("2/dolgozo.dbf")));
    EXPECT_EQ(fixture::readFile(year("2.regi/idegen.dbf")), "x");
}

class Memo : public ScreensTest {
protected:
    // Makes `key` the last key read, as leaving the field does.
    static void left(int key) {
        xb::keyboard().putKey(key);
        xb::keyboard().inkey();
    }
};

TEST_F(Memo, OnlyTheDownArrowOpensTheEditor) {
    for (int key : {xb::K_ENTER, xb::K_UP, xb::K_CTRL_W}) {
        xb::setVar("M_EGYEB2", Value("régi"));
        left(key);
        EXPECT_TRUE(quorvel::Memo("M_EGYEB2"));
        EXPECT_EQ(var("M_EGYEB2"), "régi");
    }
    EXPECT_TRUE(back.shots.empty());
    xb::setVar("M_EGYEB2", Value("régi"));
    left(xb::K_DOWN);
    term.type("új ").key(xb::K_CTRL_W);  // typed over the text's beginning
    EXPECT_TRUE(quorvel::Memo("M_EGYEB2"));
    EXPECT_EQ(var("M_EGYEB2"), "új i");
    EXPECT_TRUE(sawText("( MEGJEGYZÉS )"));
    EXPECT_TRUE(sawText("( F10=Mentés Esc=Kilépés [Fel] [Le] [PgUp] [PgDn] [Home] [End] )"));
}

TEST_F(Memo, AnEmptiedTextIsOneBlankAndEscKeepsTheOldText) {
    xb::setVar("M_EGYEB2", Value("törlendő"));
    left(xb::K_DOWN);
    term.keys({xb::ctrlKey('Y'), xb::K_CTRL_W});
    quorvel::Memo("M_EGYEB2");
    EXPECT_EQ(var("M_EGYEB2"), " ");
    xb::setVar("M_EGYEB2", Value("marad"));
    left(xb::K_DOWN);
    term.type("xyz").key(xb::K_ESC);
    xb::keyboard().putKey('q');
    quorvel::Memo("M_EGYEB2");
    EXPECT_EQ(var("M_EGYEB2"), "marad");
    EXPECT_EQ(xb::keyboard().buffered(), 0u);
    // The Esc and Down bindings are back as they were.
    bool ran = false;
    xb::keyboard().setKey(xb::K_ESC, [&](const xb::KeyEvent&) { ran = true; });
    left(xb::K_DOWN);
    term.key(xb::K_CTRL_W);
    quorvel::Memo("M_EGYEB2");
    EXPECT_TRUE(static_cast<bool>(xb::keyboard().handlerOf(xb::K_ESC)));
    EXPECT_FALSE(ran);
}

TEST_F(Memo, TheScrollBarThumb) {
    struct Case {
        double lines, cursor;
        int row;
    } cases[] = {{30, 1, 8}, {3, 1, 8}, {5, 3, 10}, {10, 10, 17}, {12, 12, 17}, {40, 40, 17}, {12, 15, 17}, {40, 20, 12}};
    for (const Case& c : cases) {
        xb::screen().cls();
        quorvel::ScrollBar(8, 17, 74, c.lines, c.cursor, "n/gb*, w+/b");
        int thumb = -1;
        for (int r = 8; r <= 17; ++r)
            if (term.text(r, 74, 1) == "█") thumb = r;
        EXPECT_EQ(thumb, c.row) << c.lines << " " << c.cursor;
        EXPECT_EQ(term.text(7, 74, 1), std::string(1, 24));
        EXPECT_EQ(term.text(18, 74, 1), std::string(1, 25));
        EXPECT_EQ(term.text(9 == c.row ? 10 : 9, 74, 1), "░");
    }
}

}  // namespace
