// The company edit list: paging in name order from the current company, the ends, the
// fixed company count, and the form opened with Enter.
#include <gtest/gtest.h>

#include "src/company/editlist.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

// Drives CegJavitas with a scripted terminal and judges it by the screens captured at each wait,
// the register read back from disk and the shared variables. A script must end the list itself,
// here with Esc. Record order (Beta, Gamma, Alfa) differs from name order on purpose, so paging by
// record or by number would show up in names().
class EditList : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        inst.buildYear("2022", {"help"});
        // Name order: Alfa (3), Beta (1), Gamma (2).
        makeRegister({company(1, "Beta", "1"), company(2, "Gamma", "2"), company(3, "Alfa", "3")});
        // Each company needs its own parameter table, because saving the form goes on to the
        // parameter editor, which reads it.
        for (int n = 1; n <= 3; ++n)
            fixture::makeTable(year(std::to_string(n) + "/kparam.dbf"), "kparam",
                               {{{"SZAM", Value(n)}, {"TARSAS", Value("I")}, {"KIVA", Value("N")}}});
        // The list opens on this company, so the first name shown is Beta and not Alfa, the first
        // by name.
        xb::setVar("cegszama", Value("1"));
    }
    // The company name shown at each wait of the list, from the list's own waits on.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        // The count line at row 23 marks a wait of the list itself; waits of the form, the editor
        // or a question lack it and are skipped.
        for (const auto& s : back.shots)
            if (shotText(s, 23, 5, 13) == "Cégek száma: ") out.push_back(xb::trim(shotText(s, 4, 24, 10)));
        return out;
    }
    std::vector<std::string> counts() const {
        std::vector<std::string> out;
        for (const auto& s : back.shots)
            if (shotText(s, 23, 5, 13) == "Cégek száma: ") out.push_back(shotText(s, 23, 5, 75));
        return out;
    }
};

TEST_F(EditList, PagesInNameOrderAndStaysAtTheEnds) {
    // One name is captured before each key takes effect, so 11 keys give 11 names. Beta moves
    // right to Gamma and stays there through Right, Up, End and Right; Home jumps to Alfa, where
    // Left, Down, PgDn and x change nothing.
    term.keys({xb::K_RIGHT, xb::K_RIGHT, xb::K_UP, xb::K_END, xb::K_RIGHT, xb::K_HOME, xb::K_LEFT, xb::K_DOWN,
               xb::K_PGDN, 'x', xb::K_ESC});
    EXPECT_FALSE(quorvel::CegJavitas());
    EXPECT_EQ(names(), (std::vector<std::string>{"Beta", "Gamma", "Gamma", "Gamma", "Gamma", "Gamma", "Alfa",
                                                 "Alfa", "Alfa", "Alfa", "Alfa"}));
    const auto c = counts();
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c.front(), "Cégek száma:          3                  Aktuális cég száma:          1" +
                             std::string(4, ' '));
    // Only the beginning of the line has to stay the same; the current company's number further
    // right is left out of the comparison.
    for (const auto& line : c) EXPECT_EQ(line.substr(0, 23), c.front().substr(0, 23));
    // The braces build a string of four characters with these codes, not a repeated character.
    EXPECT_TRUE(sawText("( Keresés " + std::string{24, 25, 27, 26} + " Home End  Javítás=ENTER  Kilépés=ESC  )"));
    EXPECT_FALSE(wa.used(1));
}

TEST_F(EditList, TheRegisterIsFreeWhileTheListWaits) {
    std::vector<bool> open;
    back.onWait = [&] { open.push_back(wa.used(1) || wa.used(2)); };
    term.key(xb::K_ESC);
    quorvel::CegJavitas();
    // Esc alone means a single wait, and the size must be asserted before open[0] is read.
    ASSERT_EQ(open.size(), 1u);
    EXPECT_FALSE(open[0]);
}

TEST_F(EditList, EnterEditsTheCompanyShown) {
    // Right to Gamma, Enter, a new telephone number, save; then Enter again, Esc with "  Igen  ".
    term.keys({xb::K_RIGHT, xb::K_ENTER});
    // Thirteen fields are passed with Enter from the first one to reach the telephone.
    for (int i = 0; i < 13; ++i) term.key(xb::K_ENTER);
    // Ctrl-W ends the form, Enter confirms the data, and Esc leaves the parameter editor that
    // follows, back to the list.
    term.type("555-1234").keys({xb::K_CTRL_W, xb::K_ENTER, xb::K_ESC});
    term.keys({xb::K_ENTER, xb::K_ESC, xb::K_ENTER, xb::K_ESC});
    EXPECT_FALSE(quorvel::CegJavitas());
    const auto rows = fixture::readTable(year("cegek.dbf"));
    // Rows come in record order, so index 1 is Gamma although Gamma is last by name.
    EXPECT_EQ(rows[1].text("D_TELEFON"), "555-1234");
    EXPECT_EQ(names().back(), "Gamma");
    bool shownAfter = false;
    for (const auto& s : back.shots) shownAfter = shownAfter || shotText(s, 15, 10, 8) == "555-1234";
    EXPECT_TRUE(shownAfter);
    EXPECT_EQ(var("cegszama"), "2");
}

TEST_F(EditList, TheParameterEditorNamesTheCompanyEditedAndTheSelectedOneStays) {
    makeRegister({company(1, "Beta", "11111111-1-11"), company(2, "Gamma", "22222222-2-22"),
                  company(3, "Alfa", "33333333-3-33")});
    // These describe the selected company, Beta, while Gamma is edited; the editor has to show
    // Gamma's data without leaving it in these variables.
    xb::setVar("cegnevc", Value("Beta"));
    xb::setVar("cegadoszam", Value("11111111-1-11"));
    // Right to Gamma, Enter, the form kept as it is (Ctrl-W, "  Igen  "), the editor left with Esc.
    term.keys({xb::K_RIGHT, xb::K_ENTER, xb::K_CTRL_W, xb::K_ENTER, xb::K_ESC, xb::K_ESC});
    EXPECT_FALSE(quorvel::CegJavitas());
    bool shown = false;
    for (const auto& s : back.shots) {
        if (shotText(s, 3, 3, 16) != "Adószáma        ") continue;  // the editor's waits
        EXPECT_EQ(xb::alltrim(shotText(s, 2, 3, 30)), "2 / Gamma");
        EXPECT_EQ(shotText(s, 3, 19, 13), "22222222-2-22");
        shown = true;
    }
    // Without this check the loop would pass even if the editor never appeared.
    EXPECT_TRUE(shown);
    EXPECT_EQ(var("cegnevc"), "Beta");
    EXPECT_EQ(var("cegadoszam"), "11111111-1-11");
    // A key left over would mean that a screen expected above was skipped.
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(EditList, AnEmptyRegisterSaysSo) {
    makeRegister({});
    term.timeout();
    EXPECT_FALSE(quorvel::CegJavitas());
    EXPECT_TRUE(sawText("Nincs adat, amit javítani lehetne..."));
}

TEST_F(EditList, OneCompanyStaysOnEveryKey) {
    makeRegister({company(1, "Egyetlen", "1")});
    term.keys({xb::K_HOME, xb::K_END, xb::K_LEFT, xb::K_RIGHT, xb::K_UP, xb::K_DOWN, xb::K_ESC});
    quorvel::CegJavitas();
    for (const auto& n : names()) EXPECT_EQ(n, "Egyetlen");
    // Seven keys, seven waits; this also keeps the loop above from passing on an empty list.
    EXPECT_EQ(names().size(), 7u);
}

}  // namespace
