// The prompt menu (MENU TO) and the array pick list (ACHOICE) through key scripts.
#include <gtest/gtest.h>

#include "platform/entry/menus.h"
#include "platform/entry/read.h"
#include "tests/platform/entry/entry_fixture.h"

using namespace xb;

namespace {

// Drives the prompt menu and the pick list by queueing keys first and then making the modal call,
// which consumes them and returns the one-based choice, or 0 when nothing was chosen. What the
// screen holds while a call is still running is captured by a handler bound to a function key and
// placed in the script at the wanted moment. Such handlers refer to locals of the test, so they
// are unbound before the test ends.
class Menus : public xbtest::EntryTest {
protected:
    // The small survey menu of the occasional lists.
    static void surveyPrompts(PromptMenu& m) {
        m.prompt(21, 65, "Májusi stat.  ", "a májusi felmérés");
        m.prompt(22, 65, "Októberi stat.", "az októberi felmérés");
        m.prompt(23, 65, "Kilépés (Esc) ");
    }
};

}  // namespace

TEST_F(Menus, PromptsShowWhenAddedAndTheBarWrapsOnlyUnderSetWrap) {
    struct Case {
        bool wrap;
        std::vector<int> keys;
        int chosen;
    };
    // The bar starts on prompt 1. Up from there gives 3 with wrap and stays on 1 without it; three
    // Downs go 2, 3, then 1 or 3. PgUp and PgDn choose the lit prompt as Enter does, and a
    // prompt's first letter chooses it at once in either case, while the unmatched 'x' is ignored.
    const std::vector<Case> cases = {
        {true, {K_UP, K_ENTER}, 3},
        {false, {K_UP, K_ENTER}, 1},
        {true, {K_DOWN, K_DOWN, K_DOWN, K_ENTER}, 1},
        {false, {K_DOWN, K_DOWN, K_DOWN, K_ENTER}, 3},
        {false, {K_END, K_LEFT, K_PGDN}, 2},
        {false, {K_DOWN, K_HOME, K_RIGHT, K_PGUP}, 2},
        {true, {'k'}, 3},
        {true, {K_DOWN, 'M'}, 1},
        {true, {'x', K_DOWN, K_ESC}, 0},
    };
    for (const auto& c : cases) {
        xb::HeadlessBackend t;
        setWrap(c.wrap);
        PromptMenu m;
        surveyPrompts(m);
        // Checked before menuTo runs, so the drawing must come from prompt() itself.
        EXPECT_EQ(t.text(22, 65, 14), "Októberi stat.");
        for (int k : c.keys) t.key(k);
        EXPECT_EQ(m.menuTo(1), c.chosen) << c.wrap << " " << c.keys.front();
        EXPECT_EQ(keyboard().lastKey(), c.keys.back());
        // A finished menu has dropped its prompts, after Esc as well as after a choice.
        EXPECT_EQ(m.size(), 0u);
    }
}

TEST_F(Menus, TheLitPromptIsEnhancedAndItsMessageShown) {
    screen().setColor("n/g, w+/g");
    setMessage(24, true);
    PromptMenu m;
    surveyPrompts(m);
    std::vector<std::string> messages;
    keyboard().setKey(K_F2, [&](const KeyEvent&) {
        messages.push_back(term.row(24));
        EXPECT_EQ(term.attrAt(22, 65), 0x2F);  // w+/g: lit
        EXPECT_EQ(term.attrAt(21, 65), 0x20);  // n/g
    });
    term.keys({K_DOWN, K_F2, K_ENTER});
    EXPECT_EQ(m.menuTo(1), 2);
    ASSERT_EQ(messages.size(), 1u);
    // The message is 20 characters, centred on the 80 columns: 30 blanks on either side.
    std::string expected = std::string(30, ' ') + "az októberi felmérés" + std::string(30, ' ');
    EXPECT_EQ(messages[0], expected);
    keyboard().setKey(K_F2, {});
}

TEST_F(Menus, MenuToAVariableStartsFromItAndStoresTheResultHandlersSeeItsName) {
    // The stored 2 lights the second prompt, so one Down and Enter give 3; the Esc in the second
    // menu then stores 0 over it.
    var("N_stat", Value(2));
    std::string seen;
    keyboard().setKey(K_F1, [&](const KeyEvent& ev) { seen = ev.readVar + "/" + readVar(); });
    PromptMenu m;
    surveyPrompts(m);
    term.keys({K_F1, K_DOWN, K_ENTER});
    EXPECT_EQ(m.menuTo("N_stat"), 3);
    EXPECT_EQ(get("n_stat").num(), 3);
    EXPECT_EQ(seen, "N_STAT/N_STAT");
    EXPECT_EQ(readVar(), "");
    PromptMenu m2;
    surveyPrompts(m2);
    term.key(K_ESC);
    EXPECT_EQ(m2.menuTo("N_stat"), 0);
    EXPECT_EQ(get("n_stat").num(), 0);
    // A menu without prompts returns 0 without waiting; no key is queued for it.
    PromptMenu none;
    EXPECT_EQ(none.menuTo(1), 0);
    keyboard().setKey(K_F1, {});
}

TEST_F(Menus, AChoiceSkipsRowsThatCannotBeChosen) {
    const std::vector<std::string> rows = {"Alfa Kft", "Béta Bt", "Gamma Zrt", "Delta Kft", "Epszilon"};
    const std::vector<bool> can = {true, false, false, true, false};
    struct Case {
        int initial;
        std::vector<int> keys;
        int chosen;
    };
    // Only rows 1 and 4 can be chosen. Each start or move has to end on one of them: End from row
    // 1 aims at row 5 and settles on 4, and a letter whose row is barred leaves the bar where it
    // was.
    const std::vector<Case> cases = {
        {1, {K_DOWN, K_ENTER}, 4},
        {1, {K_DOWN, K_DOWN, K_ENTER}, 4},  // nothing selectable below Delta
        {4, {K_UP, K_ENTER}, 1},
        {2, {K_ENTER}, 4},   // starting on a row that cannot be chosen: the next one
        {5, {K_ENTER}, 4},   // none below: the one above
        {0, {K_ENTER}, 1},   // 0 starts on the first
        {99, {K_ENTER}, 4},  // beyond the end on the last
        {1, {K_END, K_ENTER}, 4},
        {4, {K_CTRL_PGUP, K_ENTER}, 1},
        {1, {'d', K_ENTER}, 4},
        {1, {'g', K_ENTER}, 1},  // Gamma cannot be chosen
        {1, {K_ESC}, 0},
    };
    for (const auto& c : cases) {
        xb::HeadlessBackend t;
        for (int k : c.keys) t.key(k);
        EXPECT_EQ(achoice(15, 8, 19, 71, rows, can, c.initial), c.chosen) << c.initial << " " << c.keys.front();
        EXPECT_EQ(t.scriptLeft(), 0u);
    }
    xb::HeadlessBackend t;
    // With no row to choose, or no rows, the list returns 0 at once; the script is empty here.
    EXPECT_EQ(achoice(15, 8, 19, 71, rows, {false, false, false, false, false}, 1), 0);
    EXPECT_EQ(achoice(15, 8, 19, 71, {}, {}, 1), 0);
}

TEST_F(Menus, AChoiceDrawsInItsBoxScrollsAndLightsTheBar) {
    screen().setColor("w+/b, n/w,,, w/b");
    std::vector<std::string> rows;
    for (int i = 1; i <= 8; ++i) rows.push_back("Cég " + std::to_string(i) + " neve, ami hosszabb a doboznál");
    std::vector<bool> can(8, true);
    can[6] = false;
    std::vector<std::string> shown;
    keyboard().setKey(K_F2, [&](const KeyEvent&) {
        // Each press of F2 adds five entries, so indexes 0 to 4 are the first picture and 5 to 9
        // the one after End.
        for (int r = 15; r <= 19; ++r) shown.push_back(term.text(r, 8, 20));
    });
    term.keys({K_F2, K_END, K_F2, K_UP, K_ENTER});
    EXPECT_EQ(achoice(15, 8, 19, 27, rows, can, 2), 6);
    ASSERT_EQ(shown.size(), 10u);
    EXPECT_EQ(shown[0], "Cég 1 neve, ami hoss");
    EXPECT_EQ(shown[4], "Cég 5 neve, ami hoss");
    EXPECT_EQ(shown[5], "Cég 4 neve, ami hoss");  // after End: rows 4 to 8
    EXPECT_EQ(shown[9], "Cég 8 neve, ami hoss");
    EXPECT_EQ(term.text(14, 8, 1), " ");  // nothing outside the box
    EXPECT_EQ(term.text(15, 28, 1), " ");
    EXPECT_EQ(term.attrAt(17, 8), 0x70);  // the bar on row 6 (the third visible)
    EXPECT_EQ(term.attrAt(18, 8), 0x17);  // row 7 cannot be chosen: w/b
    EXPECT_EQ(term.attrAt(19, 8), 0x1F);
    keyboard().setKey(K_F2, {});
}

TEST_F(Menus, AChoicePagesThroughALongList) {
    std::vector<std::string> rows;
    for (int i = 1; i <= 12; ++i) rows.push_back("sor " + std::to_string(i));
    term.keys({K_PGDN, K_ENTER});
    // An empty second list lets all rows be chosen. A page is the box height of five: 1 to 6, then
    // 11, then held at 12; PgUp from 12 gives 7.
    EXPECT_EQ(achoice(0, 0, 4, 20, rows, {}, 1), 6);
    term.keys({K_PGDN, K_PGDN, K_PGDN, K_ENTER});
    EXPECT_EQ(achoice(0, 0, 4, 20, rows, {}, 1), 12);
    term.keys({K_PGUP, K_ENTER});
    EXPECT_EQ(achoice(0, 0, 4, 20, rows, {}, 12), 7);
    term.keys({K_CTRL_PGDN, K_ENTER});
    EXPECT_EQ(achoice(0, 0, 4, 20, rows, {}, 1), 12);
}
