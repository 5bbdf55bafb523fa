// The menu engine: its key table, automatic opening and nesting, the global keys, the idle
// messages with their commit, and what it draws.
#include <string>
#include <vector>

#include "toolkit_fixture.h"

using namespace quorvel;
using toolkit_test::MonoToolkitTest;
using toolkit_test::ProgramEnded;
using toolkit_test::shotAttr;
using toolkit_test::shotText;
using toolkit_test::ToolkitTest;

namespace {

xb::Screen& scr() { return xb::screen(); }

constexpr int TIMEOUT = -1000;  // a script item: a wait that times out

// A column of items on rows 5.., column 10, hot letter at position 2, hints on row 20.
xb::Value items(int n, bool stepAcross, bool pullDown) {
    // Items 2 and 4 share the hot letter B, which the key table needs to show that the first match
    // wins. There are four labels and four hints, so n must not go above 4.
    const char* labels[] = {" Adatok   ", " Bérek    ", " Listák   ", " Belépés  "};
    // The empty second hint lets a test see the hint box vanish when the bar moves from item 1 to
    // item 2.
    const char* hints[] = {"Első", "", "Harmadik", "Negyedik"};
    xb::Value t = newMenuTomb(n);
    for (int k = 1; k <= n; ++k)
        setMenuItem(t, k, {4.0 + k, 10, labels[k - 1], 2, stepAcross, pullDown, 20, 10,
                           hints[k - 1], false});
    return t;
}

// The main-menu bar: pull-down items along row 2.
xb::Value bar() {
    // The hot position 2 falls on the digit here, so these items answer to 1, 2 and 3 and not to a
    // letter.
    xb::Value t = newMenuTomb(3);
    setMenuItem(t, 1, {2, 2, " 1. Törzsadatok ", 2, false, true, 22, 2, "", false});
    setMenuItem(t, 2, {2, 20, " 2. Számfejtés ", 2, false, true, 22, 2, "", false});
    setMenuItem(t, 3, {2, 38, " 3. Listák ", 2, false, true, 22, 2, "", false});
    return t;
}

class MenuTest : public ToolkitTest {
protected:
    // The base class goes first, because the variable set next has to exist by then. Idle messages
    // are off unless a test switches them on, so a scripted time-out normally just returns to the
    // menu. The blank fill in 0x17 gives the drawing tests a known background.
    void SetUp() override {
        ToolkitTest::SetUp();
        xb::setVar("lUzenetek", xb::Value(false));
        fill(' ', 0x17);
    }
    void script(const std::vector<int>& keys) {
        for (int k : keys) {
            if (k == TIMEOUT)
                term.timeout();
            else
                term.key(k);
        }
    }
    // Tells whether automatic opening is on. The variable outlives a Menu call, which is how one
    // menu's choice reaches the next.
    static bool lehuz() { return xb::getVar("lMenuLehuz").logic(); }
};

class MonoMenuTest : public MonoToolkitTest {};

}  // namespace

TEST_F(MenuTest, KeyTable) {
    struct Case {
        const char* name;
        // db is the item count handed to Menu, which may exceed the items built; start may lie
        // outside the menu too.
        int db, start;
        bool stepAcross, pullDown;
        std::vector<int> keys;
        // result is the chosen item, or 0 when the menu was left. pending is the key Menu puts
        // back for its caller, or 0 for none.
        int result, pending;
        bool lehuz;
    };
    using namespace xb;
    // Two rows traced: Down, Down, Up from item 1 goes 2, 3, 2; Tab, Shift-Tab, Shift-Tab from
    // item 3 goes 1, 3, 2. An unhandled key costs one more wait, which swallows the next entry. So
    // in the PgUp row Esc ends that extra wait and not the menu, the time-out does the same after
    // PgDn, and Enter then chooses item 2. The accented letter needs two Escs for the same reason.
    const Case cases[] = {
        {"Enter chooses", 3, 2, true, false, {K_ENTER}, 2, 0, false},
        {"Space chooses", 3, 2, true, false, {K_SPACE}, 2, 0, false},
        {"Down from the last wraps", 3, 3, true, false, {K_DOWN, K_ENTER}, 1, 0, false},
        {"Tab from the last wraps", 3, 3, true, false, {K_TAB, K_ENTER}, 1, 0, false},
        {"Up from the first wraps", 3, 1, true, false, {K_UP, K_ENTER}, 3, 0, false},
        {"Shift-Tab from the first wraps", 3, 1, true, false, {K_SH_TAB, K_ENTER}, 3, 0, false},
        {"Home", 3, 3, true, false, {K_HOME, K_ENTER}, 1, 0, false},
        {"End", 3, 1, true, false, {K_END, K_ENTER}, 3, 0, false},
        {"Down and Up move", 3, 1, true, false, {K_DOWN, K_DOWN, K_UP, K_ENTER}, 2, 0, false},
        {"Left steps out", 3, 2, true, false, {K_LEFT}, 0, K_LEFT, false},
        {"Right steps out", 3, 2, true, false, {K_RIGHT}, 0, K_RIGHT, false},
        {"Tab never steps out", 3, 3, true, false, {K_TAB, K_SH_TAB, K_SH_TAB, K_ENTER}, 2, 0, false},
        {"Esc leaves", 3, 2, true, false, {K_ESC}, 0, 0, false},
        {"Right on the last wraps", 3, 3, false, false, {K_RIGHT, K_ENTER}, 1, 0, false},
        {"Left on the first wraps", 3, 1, false, false, {K_LEFT, K_ENTER}, 3, 0, false},
        {"One item wraps onto itself", 1, 1, false, false,
         {K_UP, K_DOWN, K_HOME, K_END, K_TAB, K_SH_TAB, K_LEFT, K_RIGHT, K_ENTER}, 1, 0, false},
        {"A hot letter chooses at once", 4, 1, true, false, {'L'}, 3, 0, false},
        {"Hot letters ignore case", 4, 1, true, false, {'l'}, 3, 0, false},
        {"The first of two hot letters wins", 4, 3, true, false, {'b'}, 2, 0, false},
        {"An accented hot letter", 4, 1, true, false, {'\xA0' /* á */, K_ESC, K_ESC}, 0, 0, false},
        {"PgUp and PgDn are not handled", 3, 2, true, false,
         {K_PGUP, K_ESC, K_PGDN, TIMEOUT, K_ENTER}, 2, 0, false},
        {"Function keys without a binding", 3, 2, true, false, {K_F5, K_ESC, K_ENTER}, 2, 0, false},
        {"A time-out with idle messages off", 3, 2, true, false, {TIMEOUT, K_ENTER}, 2, 0, false},
        {"Down on a pull-down item chooses it", 3, 2, false, true, {K_DOWN}, 2, 0, true},
        {"Up on a pull-down item chooses it", 3, 2, false, true, {K_UP}, 2, 0, true},
        {"Enter on a pull-down item", 3, 2, false, true, {K_ENTER}, 2, 0, true},
        {"Tab still moves on pull-down items", 3, 2, false, true, {K_TAB, K_ENTER}, 3, 0, true},
        {"A hot letter opens a pull-down item", 3, 1, false, true, {'L'}, 3, 0, true},
        {"Esc on a pull-down bar", 3, 2, false, true, {K_ESC}, 0, 0, false},
        {"A start item beyond the menu is clamped", 3, 7, true, false, {K_ENTER}, 3, 0, false},
        {"A start item of 0", 3, 0, true, false, {K_ENTER}, 1, 0, false},
        {"A negative start item", 3, -4, true, false, {K_ENTER}, 1, 0, false},
        {"db beyond the columns is held to them", 9, 1, true, false, {K_END, K_ENTER}, 4, 0, false},
    };
    for (const Case& c : cases) {
        // Choosing a pull-down item leaves this switched on. Without the reset the next row's menu
        // could open its item before reading a single scripted key.
        xb::setVar("lMenuLehuz", xb::Value(false));
        xb::keyboard().clear();
        script(c.keys);
        // The array never holds more than the four labels, while Menu still gets the unchanged db.
        // In the last row it is told 9, holds itself to 4, and End lands on item 4.
        const xb::Value t = items(std::min(c.db, 4), c.stepAcross, c.pullDown);
        EXPECT_EQ(Menu(t, c.db, c.start, true), c.result) << c.name;
        // An empty script proves that every key was read and none was left behind by an early
        // return.
        EXPECT_EQ(term.scriptLeft(), 0u) << c.name;
        // Left and Right on a stepAcross item end the menu with 0 and stay in the buffer for the
        // menu above; the other rows must leave nothing there.
        EXPECT_EQ(xb::keyboard().buffered(), c.pending ? 1u : 0u) << c.name;
        if (c.pending) {
            EXPECT_EQ(xb::keyboard().inkey(), c.pending) << c.name;
        }
        EXPECT_EQ(lehuz(), c.lehuz) << c.name;
    }
}

TEST_F(MenuTest, WhatTheBarDraws) {
    const xb::Value t = items(3, true, false);
    scr().setColor("w/b");
    const xb::ColorSet colours = scr().colors();
    // Saved before Menu draws, as the reference for what must reappear where the hint box stood.
    const std::string background = scr().save();
    script({xb::K_DOWN, xb::K_ENTER});
    EXPECT_EQ(Menu(t, 3, 1, true), 2);
    // One picture for each wait: the first with item 1 lit, the second after Down with item 2 lit.
    ASSERT_EQ(snap.shots.size(), 2u);

    const std::string& first = snap.shots[0];
    EXPECT_EQ(shotText(first, 5, 10, 10), " Adatok   ");
    for (int c = 10; c < 20; ++c) EXPECT_EQ(shotAttr(first, 5, c), 0x70) << c;  // MKSZIN
    EXPECT_EQ(shotText(first, 6, 10, 10), " Bérek    ");
    EXPECT_EQ(shotAttr(first, 6, 10), 0x0A);  // MASZIN
    EXPECT_EQ(shotAttr(first, 6, 11), 0x0C);  // the hot letter in MKBSZIN
    EXPECT_EQ(shotAttr(first, 6, 12), 0x0A);
    // The hint box of item 1: frame from column 8 to 16, margins at 7 and 17.
    EXPECT_EQ(shotText(first, 19, 6, 13), "  ┌───────┐  ");
    EXPECT_EQ(shotText(first, 20, 6, 13), "  │ Első  │  ");
    EXPECT_EQ(shotText(first, 21, 6, 13), "  └───────┘  ");
    EXPECT_EQ(shotAttr(first, 20, 7), 0x70);
    EXPECT_EQ(shotAttr(first, 20, 10), 0x70);
    EXPECT_EQ(shotAttr(first, 20, 17), 0x70);
    // Column 6 lies just outside the box's margin and keeps the colour of the fill.
    EXPECT_EQ(shotAttr(first, 20, 6), 0x17);

    // Item 2 has no hint: nothing is drawn there.
    const std::string& second = snap.shots[1];
    // Comparing with the saved background also proves that the box of item 1 was taken away, as it
    // covered these same rows.
    for (int r = 19; r <= 21; ++r)
        EXPECT_EQ(shotText(second, r, 0, 80), shotText(background, r, 0, 80)) << r;
    EXPECT_EQ(shotAttr(second, 5, 10), 0x0A);
    EXPECT_EQ(shotAttr(second, 5, 11), 0x0C);
    EXPECT_EQ(shotAttr(second, 6, 10), 0x70);

    // On return the labels stay, the chosen one highlighted; the hint is gone.
    EXPECT_EQ(scr().colors(), colours);
    EXPECT_EQ(term.attrAt(6, 15), 0x70);
    EXPECT_EQ(term.attrAt(5, 15), 0x0A);
    EXPECT_EQ(term.text(20, 0, 80), shotText(background, 20, 0, 80));
}

TEST_F(MenuTest, AMissingStartItem) {
    const xb::Value t = items(3, true, false);
    script({xb::K_ENTER});
    // An empty Value as the start still opens the menu at item 1, but a notice to the programmer
    // is written at the top of the screen and stays there.
    EXPECT_EQ(Menu(t, 3, xb::Value(), true), 1);
    const std::string line1 =
        "A Menü függvény definiálatlan változót kapott ( a kezdő menüpont száma )";
    const std::string line2 = "Pl.: local v   helyett   local v := 1 -et írjál";
    EXPECT_EQ(term.text(0, 0, 73), line1 + " ");
    EXPECT_EQ(term.text(1, 0, 48), line2 + " ");
    EXPECT_EQ(term.attrAt(0, 0), 0xB0);  // VILLOG

    // Wipes the notice of the first call, so blanks in row 0 after the second one mean that a
    // start of 0 writes none.
    fill(' ', 0x17);
    script({xb::K_ENTER});
    EXPECT_EQ(Menu(t, 3, 0, true), 1);
    EXPECT_EQ(term.text(0, 0, 10), std::string(10, ' ')) << "no notice for 0";
}

TEST_F(MenuTest, AnEmptyMenuLeavesAtOnce) {
    // No key is scripted, because both calls have to return before their first wait; the empty
    // picture list confirms it.
    EXPECT_EQ(Menu(items(3, true, false), 0, 1, true), 0);
    EXPECT_EQ(Menu(xb::Value(), 3, 1, true), 0);
    EXPECT_TRUE(snap.shots.empty());
}

TEST_F(MenuTest, AutomaticOpening) {
    const xb::Value t = bar();
    // Switched on with nothing pending: the item opens without a wait.
    xb::setVar("lMenuLehuz", xb::Value(true));
    // Nothing is scripted here either: the start item is returned straight away, and the switch
    // stays on for the submenu the caller opens.
    EXPECT_EQ(Menu(t, 3, 2, true), 2);
    EXPECT_TRUE(snap.shots.empty());
    EXPECT_TRUE(lehuz());

    // A key pending: it is read and handled first, then the next item opens by itself.
    xb::keyboard().putKey(xb::K_RIGHT);
    // The pending Right moves the bar from 2 to 3 before the opening, so the result is 3 and not
    // the start item.
    EXPECT_EQ(Menu(t, 3, 2, true), 3);
    EXPECT_TRUE(snap.shots.empty());
    EXPECT_EQ(xb::keyboard().buffered(), 0u);

    // Esc as the last key read switches it off, and the bar waits for the user.
    xb::keyboard().putKey(xb::K_ESC);
    // Reading the key back empties the buffer but leaves Esc as the last key read, which is what
    // Menu looks at.
    xb::keyboard().inkey();
    // This second Esc is for the bar itself: it no longer opens by itself and needs a key to be
    // left.
    script({xb::K_ESC});
    EXPECT_EQ(Menu(t, 3, 1, true), 0);
    EXPECT_FALSE(lehuz());
}

// The callers' side: Left and Right in a submenu walk along the bar, Esc stops it.
TEST_F(MenuTest, NestedMenusWalkAlongTheBar) {
    const xb::Value mainBar = bar();
    const xb::Value sub = items(3, true, false);
    // Enter on a pull-down item switches automatic opening on, and the calls below build on it.
    // The test plays the caller, so each later bar call has to start from the item the bar
    // returned last.
    script({xb::K_ENTER});
    EXPECT_EQ(Menu(mainBar, 3, 1, true), 1);
    EXPECT_TRUE(lehuz());
    // Down moves inside the submenu; Right then leaves it with 0 and stays pending for the bar,
    // which goes from 1 to 2 and opens at once.
    script({xb::K_DOWN, xb::K_RIGHT});
    EXPECT_EQ(Menu(sub, 3, 1, true), 0);
    EXPECT_EQ(Menu(mainBar, 3, 1, true), 2) << "the bar takes the Right and opens item 2";
    script({xb::K_LEFT});
    EXPECT_EQ(Menu(sub, 3, 1, true), 0);
    EXPECT_EQ(Menu(mainBar, 3, 2, true), 1);
    script({xb::K_ESC});
    EXPECT_EQ(Menu(sub, 3, 1, true), 0);
    // The submenu's Esc was the last key read, so the bar opens nothing and reads this one, which
    // ends it.
    script({xb::K_ESC});
    EXPECT_EQ(Menu(mainBar, 3, 1, true), 0) << "after Esc the bar waits";
    EXPECT_FALSE(lehuz());
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(MenuTest, IdleMessagesAndTheirCommit) {
    // The order counts: the loop below expects message i to be text i of this list, starting over
    // after the thirteenth.
    static const char* const texts[] = {
        "    Hahó! Na mi lesz már...  ",
        "    Hmmm...Biztos kávé szünet...  ",
        "    Helló valaki!...  ",
        "    Nektek aztán beszélhet az ember...  ",
        "    Hazamentetek?  ",
        "    Nem kell kapkodni!  De ennyire ???  ",
        "    Én is kikapcsolódnék ...  ",
        "    Biztos a számfejtés eredményét ellenőrzi ...  ",
        "    A napi mentést készíti elő?  ",
        "    Biztos a dokumentációt olvassa ...  ",
        "    Ezt még elmesélheted, de utána dolgozzunk!  ",
        "    Most alszunk ?  Vagy dolgozunk ?    ",
        "    Van más ötleted?    ",
    };
    xb::setVar("lUzenetek", xb::Value(true));
    std::vector<size_t> commitAt;
    // Notes how many pictures existed at each commit. The first falls after the menu's wait and
    // before the message's, at 1; the fourteenth message has 2 * 13 + 1 = 27 pictures before it.
    toolkitHooks().commitAll = [&] { commitAt.push_back(snap.shots.size()); };
    const xb::Value t = items(3, true, false);
    for (int i = 0; i < 14; ++i) term.timeout(2);  // the menu's wait, then the message's
    term.key(xb::K_ESC);
    EXPECT_EQ(Menu(t, 3, 1, true), 0);
    // Fourteen rounds of two waits make 28 pictures, and the wait that reads Esc adds the last.
    ASSERT_EQ(snap.shots.size(), 29u);
    for (int i = 0; i < 14; ++i) {
        const std::string text = texts[i % 13];
        // The first text is 29 characters long with its blanks, so it begins at (80 - 29) / 2 =
        // 25, the column checked again further down.
        const int col = (80 - static_cast<int>(text.size())) / 2;
        // Even pictures show the menu waiting, odd ones the message, so message i is picture 2 * i
        // + 1.
        const std::string& shot = snap.shots[static_cast<size_t>(2 * i + 1)];
        EXPECT_EQ(shotText(shot, 12, col, static_cast<int>(text.size())), text) << i;
        EXPECT_EQ(shotAttr(shot, 12, col), 0x70) << i;  // FEHER
    }
    // The commit comes with the first message of each cycle: the 1st and 14th time-out.
    EXPECT_EQ(commitAt, (std::vector<size_t>{1, 27}));
    // Fourteen messages give two tones. They are not tied to a call's first message: the next call
    // shows that one and the count stays at 2.
    ASSERT_EQ(term.tones().size(), 2u);
    EXPECT_EQ(term.tones()[0].hz, 20);
    EXPECT_EQ(term.tones()[0].ticks, 0.00001);

    // A new call begins the cycle anew; a key closes the message and is not handled.
    snap.shots.clear();
    // If the menu handled the L it would choose item 3; the result 0 shows that the key went to
    // the message and Esc to the menu.
    term.timeout().key('L').key(xb::K_ESC);
    EXPECT_EQ(Menu(t, 3, 1, true), 0);
    EXPECT_EQ(shotText(snap.shots.at(1), 12, 25, 29), texts[0]);
    EXPECT_EQ(commitAt.size(), 3u);

    // Without sound the messages come silently.
    xb::setVar("lHang", xb::Value(false));
    // Thirteen messages are a full cycle, so whichever of them would sound gets its turn while the
    // sound is off.
    for (int i = 0; i < 13; ++i) term.timeout(2);
    term.key(xb::K_ESC);
    Menu(t, 3, 1, true);
    EXPECT_EQ(term.tones().size(), 2u);
}

TEST_F(MenuTest, IdleMessagesOff) {
    const xb::Value t = items(3, true, false);
    // Three time-outs and the Enter make four waits. With messages off a time-out neither commits
    // nor covers the menu, so all four pictures show the same hint.
    term.timeout(3).key(xb::K_ENTER);
    EXPECT_EQ(Menu(t, 3, 1, true), 1);
    EXPECT_EQ(calls.commits, 0);
    ASSERT_EQ(snap.shots.size(), 4u);
    for (const std::string& shot : snap.shots) EXPECT_EQ(shotText(shot, 20, 8, 9), "│ Első  │");
}

TEST_F(MenuTest, OutputSwitchKeys) {
    xb::setVar("lKepernyore", xb::Value(false));
    // The hook changes the default directory on purpose, so the check at the end shows that Menu
    // restores it after the call.
    toolkitHooks().userMent = [this] {
        ++calls.userMent;
        xb::os::setDefaultDirectory("12");
        return true;
    };
    const xb::Value t = items(3, true, false);
    // Ctrl-K turns the output to the screen and Ctrl-N back to the printer. Both redraw the status
    // line and stay in the menu, so Enter still chooses item 2.
    script({xb::K_CTRL_K, xb::K_CTRL_N, xb::K_ENTER});
    EXPECT_EQ(Menu(t, 3, 2, true), 2);
    ASSERT_EQ(snap.shots.size(), 3u);
    EXPECT_EQ(shotText(snap.shots[1], 23, 31, 10), "KÉPERNYőRE");
    EXPECT_EQ(shotText(snap.shots[2], 23, 31, 10), "NYOMTATóRA");
    EXPECT_FALSE(xb::getVar("lKepernyore").logic());
    EXPECT_EQ(calls.userMent, 2);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(MenuTest, HelpKeepsTheDefaultDirectory) {
    xb::setVar("ProcName", xb::Value("TB"));
    xb::os::setDefaultDirectory("3");
    // The topic comes from ProcName. This hook, too, leaves another directory behind, and Menu has
    // to bring back the 3.
    toolkitHooks().help = [this](const std::string& topic) {
        calls.help.push_back(topic);
        xb::os::setDefaultDirectory("");
        return true;
    };
    script({xb::K_F1, xb::K_ENTER});
    EXPECT_EQ(Menu(items(3, true, false), 3, 1, true), 1);
    EXPECT_EQ(calls.help, (std::vector<std::string>{"TB"}));
    EXPECT_EQ(xb::os::defaultDirectory(), "3");
}

TEST_F(MenuTest, RightsAndMemoryWindows) {
    // Each q closes the window opened by the key before it and does not reach the menu. The
    // pictures therefore alternate: menu, rights, menu, memory, menu.
    script({xb::K_F2, 'q', xb::K_F3, 'q', xb::K_ESC});
    const std::string before = scr().save();
    EXPECT_EQ(Menu(items(3, true, false), 3, 1, true), 0);
    ASSERT_EQ(snap.shots.size(), 5u);
    const std::string rights = "A Felhasználó Jogosultsága: 9";
    EXPECT_EQ(shotText(snap.shots[1], 12, 25, 29), rights);
    EXPECT_EQ(shotAttr(snap.shots[1], 12, 25), 0x1F);  // KEK
    EXPECT_EQ(shotText(snap.shots[3], 10, 26, 33), "Full free memory  : 523264 Kbyte ");
    EXPECT_EQ(shotText(snap.shots[3], 11, 26, 33), "Largest free block: 261120 Kbyte ");
    EXPECT_EQ(shotText(snap.shots[3], 12, 26, 33), "Area for execute  : 409600 Kbyte ");
    // Row 12 lies under both windows, so it shows that each gave back what it covered.
    EXPECT_EQ(term.text(12, 0, 80), shotText(before, 12, 0, 80));
}

TEST_F(MenuTest, AltXEndsTheProgramThroughKilep) {
    script({xb::K_DOWN, xb::K_ALT_X});
    scr().setCursor(0);
    // The fixture's end-of-program hook throws, so Alt-X must leave Menu as an exception; an
    // ordinary return is a failure.
    try {
        Menu(items(3, true, false), 3, 1, true);
        ADD_FAILURE() << "Menu returned";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_EQ(calls.commits, 1);
    EXPECT_EQ(calls.closes, 1);
    for (int r = 0; r < 25; ++r) EXPECT_EQ(term.row(r), std::string(80, ' ')) << r;
    EXPECT_EQ(term.attrAt(12, 40), 0x07);
    EXPECT_EQ(scr().cursor(), 1);
}

TEST_F(MenuTest, OnlyTheBarEndsAPrintRun) {
    // A print run is set up by hand: the device on the printer and the flag on. The two calls
    // differ in the last argument alone; with false the run must survive the menu, with true Menu
    // ends it, sets the device to the screen and clears the flag.
    xb::printChannel().setDevice(xb::Device::Printer);
    xb::setVar("MostNyomtat", xb::Value(true));
    script({xb::K_ENTER});
    Menu(items(3, true, false), 3, 1, false);
    EXPECT_EQ(calls.nyOffMost, 0);
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Printer);
    script({xb::K_ENTER});
    Menu(items(3, true, false), 3, 1, true);
    EXPECT_EQ(calls.nyOffMost, 1);
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
    EXPECT_FALSE(xb::getVar("MostNyomtat").logic());
}

TEST_F(MonoMenuTest, ButtonLabelsAreBracketedInTheCallersArray) {
    xb::Value t = newMenuTomb(2);
    setMenuItem(t, 1, {10, 10, "  Igen  ", 3, false, false, 19, 4, "", false});
    setMenuItem(t, 2, {10, 23, " Visszavon ", 2, false, false, 19, 4, "", false});
    // The second round gets labels that already carry brackets and must leave them as they are.
    // The brackets replace the outer blanks, so a label keeps its width: "  Igen  " and "[ Igen ]"
    // are both eight characters.
    for (int round = 0; round < 2; ++round) {
        term.key(xb::K_ENTER);
        EXPECT_EQ(Menu(t, 2, 1, false), 1);
        EXPECT_EQ(t.arr()[2].arr()[0].str(), "[ Igen ]");
        EXPECT_EQ(t.arr()[2].arr()[1].str(), "[Visszavon]");
    }
    // The chosen button also gets a mark on either side, outside its own columns 10 to 17, so
    // columns 9 and 18 must be free.
    EXPECT_EQ(term.text(10, 9, 10), "»[ Igen ]«");
}
