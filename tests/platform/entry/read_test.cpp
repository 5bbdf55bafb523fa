// GET fields and the modal READ through key scripts: the pictures of the system, numbers,
// dates, exit keys and LASTKEY, VALID and WHEN, key handlers inside the read, CONFIRM,
// READEXIT and insert mode.
#include <gtest/gtest.h>

#include <vector>

#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "tests/platform/entry/entry_fixture.h"
#include "tests/platform/entry/memory_source.h"

using namespace xb;
using xbtest::blanks;

namespace {

// Runs the modal read over real variables: a test declares privates, builds a GetList that draws
// its fields at once, queues the keys and calls read, then checks the variables, the screen,
// LASTKEY and what is left of the script. VALID and WHEN hooks and key handlers record what they
// see while the read is still running. Settings such as CONFIRM and READEXIT are global, and keys
// are queued beforehand, so a setting that changes when a field is left also changes which field
// the later keys reach. Tests that loop over cases make a new terminal, routine and private frame
// for each pass, so that nothing carries over.
class Read : public xbtest::EntryTest {};

// One row of the picture table: a single field is edited once, and both its screen text and the
// stored value are compared, because literals and padding make the two differ.
struct PictureCase {
    const char* picture;
    Value start;
    const char* typed;       // followed by Enter (CONFIRM is on)
    const char* shownAfter;  // the field on the screen after the read
    Value expected;
};

}  // namespace

TEST_F(Read, PicturesOfTheSystemTakeWhatTheyShouldAndStoreTheValue) {
    // Reading a row: with "!!9999", the keys "abx12y34" give A and B, x is refused at the first
    // digit position, 1 and 2 go in, y is refused, and 3 and 4 complete AB1234. With "@R
    // 99999999-9-99", eleven digits fill thirteen columns, and the two dashes are missing from the
    // stored value.
    const std::vector<PictureCase> cases = {
        // @! upper-cases every letter, accented ones included.
        {"@!", Value("          "), "kovács ő", "KOVÁCS Ő  ", Value("KOVÁCS Ő  ")},
        // "!" upper-cases its position, 9 takes digits only: the letters typed at digit
        // positions are refused.
        {"!!9999", Value("      "), "abx12y34", "AB1234", Value("AB1234")},
        // @R: the literals are shown, never stored.
        {"@R 99999999-9-99", Value(blanks(11)), "12345678912", "12345678-9-12", Value("12345678912")},
        {"@R 99999999-99999999-99999999", Value(blanks(24)), "117730160000000012345678",
         "11773016-00000000-12345678", Value("117730160000000012345678")},
        // @K: the first typed key clears the old text.
        {"@K", Value("Régi név  "), "Új", "Új        ", Value("Új        ")},
        {"@K 9999", Value("2021"), "22", "22  ", Value("22  ")},
        // A number: the first digit clears it, the comma or the point goes to the decimals.
        {"9999999.99", Value(0.0, 10, 2), "1234,5", "   1234.50", Value(1234.5, 10, 2)},
        {"9999999.99", Value(77.0, 10, 2), "-12.25", "    -12.25", Value(-12.25, 10, 2)},
        {"999 %", Value(15.0, 3, 0), "8", "  8 %", Value(8.0, 3, 0)},
        {"99", Value(3.0, 2, 0), "12", "12", Value(12.0, 2, 0)},
        // A date in the date format, its points literals.
        {"", Value(Date::fromYmd(2022, 3, 1)), "20221231", "2022.12.31", Value(Date::fromYmd(2022, 12, 31))},
        {"", Value(Date()), "20220115", "2022.01.15", Value(Date::fromYmd(2022, 1, 15))},
        // A logical.
        {"", Value(false), "t", "T", Value(true)},
        {"Y", Value(true), "n", "N", Value(false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        xb::HeadlessBackend t;
        xb::Routine r("PICT");
        xb::Private p;
        p.declare("wmezo", c.start);
        // CONFIRM keeps a full field open until Enter. Without it "12" in the picture "99" would
        // end the read by itself and leave the Enter unread.
        setConfirm(true);
        GetList gl;
        gl.add(5, 10, "wmezo", c.picture);
        t.type(c.typed).key(K_ENTER);
        read(gl);
        const Value& got = getVar("wmezo");
        ASSERT_EQ(got.type(), c.expected.type());
        // Numbers are compared with width and decimals too, since an edit must keep the variable's
        // format: 1234.5 has to come back as a 10,2 value.
        switch (got.type()) {
            case Type::Char: EXPECT_EQ(got.str(), c.expected.str()); break;
            case Type::Num:
                EXPECT_EQ(got.num(), c.expected.num());
                EXPECT_EQ(got.width(), c.expected.width());
                EXPECT_EQ(got.decimals(), c.expected.decimals());
                break;
            case Type::Date: EXPECT_EQ(got.date(), c.expected.date()); break;
            default: EXPECT_EQ(got.logic(), c.expected.logic());
        }
        EXPECT_EQ(t.text(5, 10, static_cast<int>(std::string(c.shownAfter).size())), c.shownAfter) << t.dump();
        // read empties the list it was given.
        EXPECT_TRUE(gl.empty());
    }
}

TEST_F(Read, ANumberWithoutAPictureIsEditedInItsOwnWidthAndDecimals) {
    var("wosszeg", Value(150.0, 8, 2));  // as read from an 8,2 field
    var("wnap", Value(3));               // a whole number computed in code: width 10
    GetList gl;
    gl.add(3, 0, "wosszeg");
    gl.add(4, 0, "wnap");
    // Read one column wider than the field, so the last blank shows where the field ends: 8
    // columns for the first, 10 for the second.
    EXPECT_EQ(term.text(3, 0, 9), "  150.00 ");
    EXPECT_EQ(term.text(4, 0, 11), "         3 ");
    term.type("7.5").key(K_ENTER).type("21").key(K_ENTER);
    read(gl);
    EXPECT_EQ(get("wosszeg").num(), 7.5);
    EXPECT_EQ(get("wosszeg").width(), 8);
    EXPECT_EQ(get("wosszeg").decimals(), 2);
    // "7.5" is aligned to the two decimals of the variable, giving 7.50 right-justified in 8
    // columns.
    EXPECT_EQ(term.text(3, 0, 8), "    7.50");
    EXPECT_EQ(get("wnap").num(), 21);
}

TEST_F(Read, AGetShowsItsFieldWhenMadeInTheUnselectedColourAndTheCurrentOneEnhanced) {
    screen().setColor("w+/b, n/w,,, w/n");
    var("wnev", Value("Kiss      "));
    var("wkod", Value("A1"));
    GetList gl;
    gl.add(2, 5, "wnev");
    gl.add(3, 5, "wkod");
    EXPECT_EQ(term.text(2, 5, 10), "Kiss      ");
    // Adding a field draws it in the unselected pair, before any read starts.
    EXPECT_EQ(term.attrAt(2, 5), 0x07);  // w/n, the fifth pair
    Get* seen = nullptr;
    keyboard().setKey(K_F2, [&](const KeyEvent& ev) {
        seen = ev.get;
        EXPECT_EQ(term.attrAt(3, 5), 0x70);  // n/w: the field being read
        EXPECT_EQ(term.attrAt(2, 5), 0x07);
    });
    // Enter moves to the second field, F2 looks at the colours there, and PgDn ends the read.
    term.keys({K_ENTER, K_F2, K_PGDN});
    read(gl);
    ASSERT_NE(seen, nullptr);
    keyboard().setKey(K_F2, {});
}

TEST_F(Read, EscDropsTheCurrentFieldsEditAndKeepsTheFieldsLeftPgDnKeepsAll) {
    for (int endKey : {K_ESC, K_PGDN, K_PGUP, K_CTRL_W}) {
        SCOPED_TRACE(endKey);
        xb::HeadlessBackend t;
        xb::Routine r("ESCPGDN");
        xb::Private p;
        p.declare("wa", Value("aaaa"));
        p.declare("wb", Value("bbbb"));
        p.declare("wc", Value("cccc"));
        GetList gl;
        gl.add(1, 0, "wa");
        gl.add(2, 0, "wb");
        gl.add(3, 0, "wc");
        int validRuns = 0;
        // Counts VALID runs on the second field, where the end key is pressed: Esc must skip the
        // check, the other three must pass through it once.
        gl[1].valid([&] {
            ++validRuns;
            return true;
        });
        // Typing writes over the old text, so "xyz" turns "aaaa" into "xyza". The third field is
        // not reached, as each of the end keys closes the whole read from the second.
        t.type("xyz").key(K_ENTER).type("q").key(endKey);
        bool updated = read(gl);
        // Holds for Esc too, because the first field was already left with a changed value.
        EXPECT_TRUE(updated);
        EXPECT_EQ(getVar("wa").str(), "xyza");
        EXPECT_EQ(getVar("wb").str(), endKey == K_ESC ? "bbbb" : "qbbb");
        EXPECT_EQ(getVar("wc").str(), "cccc");
        EXPECT_EQ(validRuns, endKey == K_ESC ? 0 : 1);
        EXPECT_EQ(keyboard().lastKey(), endKey);
        EXPECT_EQ(t.text(2, 0, 4), endKey == K_ESC ? "bbbb" : "qbbb");
    }
}

TEST_F(Read, EscPutsBackTheValueAHandlerHadWrittenIntoTheField) {
    var("wkod", Value("01"));
    GetList gl;
    // Accepts only the starting value, so the 77 written by the handler cannot leave the field and
    // Esc has something to undo.
    gl.add(1, 0, "wkod").valid([] { return getVar("wkod").str() == "01"; });
    keyboard().setKey(K_DOWN, [](const KeyEvent&) {
        setVar("wkod", Value("77"));
        // The pushed Enter is read ahead of the Esc that still waits in the script.
        keyboard().stuff("\r");
    });
    term.keys({K_DOWN, K_ESC});  // the pushed Enter is refused by VALID, then Esc
    read(gl);
    EXPECT_EQ(str("wkod"), "01");
    EXPECT_EQ(term.text(1, 0, 2), "01");
}

TEST_F(Read, ValidRefusingKeepsTheCursorInTheFieldAndRunsWithTheCursorPastIt) {
    // The organisation-name prompt of the start-up: a name must not begin with a blank.
    var("wfelh", Value(blanks(20)));
    GetList gl;
    std::vector<std::pair<int, int>> cursorInValid;
    int lastKeyInValid = 0;
    // The hook runs after the typed text has been stored, so varGet gives the new value. The field
    // is 20 wide, so the first character is there to be tested.
    gl.add(12, 38, "wfelh").valid([&](Get& g) {
        cursorInValid.emplace_back(screen().row(), screen().col());
        lastKeyInValid = keyboard().lastKey();
        return g.varGet().str()[0] != ' ';
    });
    term.key(K_ENTER);                                       // blank: refused
    term.type(" Kft").key(K_ENTER);                          // blank-led: refused
    // After the second refusal Home and Del take away the leading blank, Ins switches to
    // inserting, and "Minta" pushes "Kft" to the right instead of writing over it.
    term.keys({K_HOME, K_DEL, K_INS}).type("Minta").key(K_ENTER);  // "MintaKft": accepted
    read(gl);
    EXPECT_EQ(str("wfelh"), "MintaKft" + blanks(12));
    ASSERT_EQ(cursorInValid.size(), 3u);
    // The field starts in column 38 and is 20 wide, so the cursor past it stands in column 58, in
    // the refused runs as well as in the accepted one.
    for (auto rc : cursorInValid) EXPECT_EQ(rc, std::make_pair(12, 58));
    EXPECT_EQ(lastKeyInValid, K_ENTER);
}

TEST_F(Read, BeforeConfirmIsOnFillingTheFieldLeavesItAfterItOnlyEnterOrAMoveDoes) {
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        xb::HeadlessBackend t;
        xb::Routine r("CONFIRM");
        xb::Private p;
        p.declare("wev", Value("  "));
        p.declare("wnev", Value("   "));
        setConfirm(confirm);
        setBell(true);
        GetList gl;
        gl.add(1, 0, "wev");
        gl.add(2, 0, "wnev");
        // Under CONFIRM the third digit is refused, Enter leaves; without it "3" is
        // typed into the second field.
        t.type("123");
        // With CONFIRM on, this Enter leaves the first field and "ab" goes to the second. With it
        // off, "2" has already moved the cursor on, and the "3" is the second field's first
        // character.
        if (confirm) t.key(K_ENTER).type("ab");
        t.key(K_ENTER);
        read(gl);
        EXPECT_EQ(getVar("wev").str(), "12");
        EXPECT_EQ(getVar("wnev").str(), confirm ? "ab " : "3  ");
        EXPECT_FALSE(t.tones().empty());  // the bell sounds when the field fills up
        setBell(false);
    }
    // A single field filled up before CONFIRM ends the read, as the start-up's prompt does.
    xb::HeadlessBackend t;
    xb::Routine r("CONFIRM2");
    xb::Private p;
    p.declare("wfelh", Value("    "));
    setConfirm(false);
    GetList gl;
    gl.add(1, 0, "wfelh");
    t.type("Abcd");
    read(gl);
    EXPECT_EQ(getVar("wfelh").str(), "Abcd");
    // The fourth character ended the read, with no Enter queued.
    EXPECT_EQ(t.scriptLeft(), 0u);
    EXPECT_TRUE(t.tones().empty());  // bell off
}

TEST_F(Read, WhenGivingFalseSkipsTheFieldInBothDirections) {
    // The fields are one character wide; without CONFIRM each letter would leave its field, and
    // the Enter and Up after it would act one field too far.
    setConfirm(true);
    var("w1", Value("1"));
    var("w2", Value("2"));
    var("w3", Value("3"));
    GetList gl;
    gl.add(1, 0, "w1");
    gl.add(2, 0, "w2").when([] { return false; });
    gl.add(3, 0, "w3");
    std::vector<std::string> entered;
    for (size_t i = 0; i < 3; ++i) {
        Get& g = gl[i];
        // The middle field keeps its refusing WHEN; the outer two get one that records each entry.
        if (i != 1)
            g.when([&entered](Get& gg) {
                entered.push_back(gg.name());
                return true;
            });
    }
    // Enter from w1 passes over w2 to w3, and Up from w3 passes over it back to w1, where "b"
    // replaces the "a" typed before.
    term.type("a").key(K_ENTER).type("c").key(K_UP).type("b").key(K_PGDN);
    read(gl);
    EXPECT_EQ(str("w1"), "b");
    EXPECT_EQ(str("w2"), "2");
    EXPECT_EQ(str("w3"), "c");
    // WHEN runs at each arrival in a field, so w1 is listed twice.
    EXPECT_EQ(entered, (std::vector<std::string>{"w1", "w3", "w1"}));
}

TEST_F(Read, ReadExitOffKeepsUpAndDownInsideTheFormEnterOnTheLastFieldEndsIt) {
    for (bool exitOn : {false, true}) {
        SCOPED_TRACE(exitOn);
        xb::HeadlessBackend t;
        xb::Routine r("RDEXIT");
        xb::Private p;
        p.declare("w1", Value("a  "));
        p.declare("w2", Value("b  "));
        readExit(exitOn);
        GetList gl;
        gl.add(1, 0, "w1");
        gl.add(2, 0, "w2");
        // Up on the first field ends the read at once when READEXIT is on. When it is off the
        // cursor stays, and the second Down below likewise stays on the last field until Enter
        // ends the read.
        t.key(K_UP);
        if (!exitOn) t.type("x").key(K_DOWN).key(K_DOWN).type("y").key(K_ENTER);
        read(gl);
        EXPECT_EQ(getVar("w1").str(), exitOn ? "a  " : "x  ");
        EXPECT_EQ(getVar("w2").str(), exitOn ? "b  " : "y  ");
        // Proves that the read ended at the expected key, neither earlier nor later.
        EXPECT_EQ(t.scriptLeft(), 0u);
        readExit(false);
    }
}

TEST_F(Read, InsertModeIsGlobalInsShiftsAndReadInsertGivesThePreviousSetting) {
    // The call returns the setting as it was before: false at first, then the true just set.
    EXPECT_FALSE(readInsert(true));
    EXPECT_TRUE(readInsert(true));
    var("wnev", Value("Nagy    "));
    GetList gl;
    gl.add(1, 0, "wnev");
    // Z is inserted, giving "ZNagy"; Ins switches to writing over, Right passes the N, and "ok"
    // replaces "ag".
    term.type("Z").key(K_INS).key(K_RIGHT).type("ok").key(K_ENTER);
    read(gl);
    EXPECT_EQ(str("wnev"), "ZNoky   ");  // inserted, then written over after Ins
    EXPECT_FALSE(readInsert());         // the mode survives the read
}

TEST_F(Read, CursorKeysBackspaceDelAndCtrlY) {
    var("wnev", Value("Kovács Béla"));
    GetList gl;
    gl.add(1, 0, "wnev");
    // Del at the third character removes the v. End goes just behind the last non-blank, so
    // Backspace takes the final a, and two Lefts put the X over the é.
    term.keys({K_RIGHT, K_RIGHT, K_DEL, K_END, K_BS, K_LEFT, K_LEFT}).type("X");
    // Six Rights from the start reach the seventh position, and Ctrl-Y clears from there to the
    // end. The value keeps its 11 characters, filled with blanks.
    term.keys({K_HOME, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, ctrlKey('Y'), K_ENTER});
    read(gl);
    EXPECT_EQ(str("wnev"), "Koács      ");
    // The first edit steps, seen separately.
    xb::HeadlessBackend t;
    xb::Routine r("CURSOR");
    xb::Private p;
    p.declare("wnev2", Value("Kovács Béla"));
    GetList gl2;
    gl2.add(1, 0, "wnev2");
    t.keys({K_RIGHT, K_RIGHT, K_DEL, K_END, K_BS, K_LEFT, K_LEFT}).type("X").key(K_ENTER);
    read(gl2);
    EXPECT_EQ(getVar("wnev2").str(), "Koács BXl  ");
}

TEST_F(Read, ADateThatIsNoDateCannotLeaveTheField) {
    setScoreboard(true);
    setConfirm(true);
    var("wdat", Value(Date::fromYmd(2022, 3, 1)));
    GetList gl;
    gl.add(4, 10, "wdat");
    EXPECT_EQ(term.text(4, 10, 10), "2022.03.01");
    term.type("20221341").key(K_ENTER);  // month 13: refused
    term.type("20220229").key(K_ENTER);  // not a leap year: refused
    term.type("20240229").key(K_ENTER);
    int checks = 0;
    // Counts the runs of the user's check. It is reached only once the text is a real date, so the
    // two refused entries leave the count at 1.
    gl[0].valid([&] {
        ++checks;
        return true;
    });
    read(gl);
    EXPECT_EQ(get("wdat").date(), Date::fromYmd(2024, 2, 29));
    EXPECT_EQ(checks, 1);
}

TEST_F(Read, AnScrollWindowShowsPartOfALongerText) {
    // The text is 30 long and the window 20. Editing covers the whole text; the window only limits
    // what is shown.
    var("m_egyeb2", Value(std::string(30, '.')));
    GetList gl;
    gl.add(17, 47, "m_egyeb2", "@S20");
    EXPECT_EQ(term.text(17, 47, 21), std::string(20, '.') + " ");
    std::vector<std::string> shown;
    keyboard().setKey(K_F2, [&](const KeyEvent&) { shown.push_back(term.text(17, 47, 20)); });
    // 25 letters put the cursor on character 26, so the window has moved to characters 7 to 26: g
    // to y and one point. Home brings it back to 1 to 20.
    term.type("abcdefghijklmnopqrstuvwxy").key(K_F2).key(K_HOME).key(K_F2).key(K_ENTER);
    read(gl);
    EXPECT_EQ(str("m_egyeb2"), "abcdefghijklmnopqrstuvwxy.....");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "ghijklmnopqrstuvwxy.");  // the cursor stands on the 26th character
    EXPECT_EQ(shown[1], "abcdefghijklmnopqrst");
}

TEST_F(Read, AWhenBindsALookupKeyThatActsAndEndsWithTheRead) {
    var("wmhely", Value("    "));
    var("wnev", Value("     "));
    var("wmegj", Value("  "));
    GetList gl;
    std::string validSaw;
    // Handler, pushed Enter and VALID work in turn: Down stores the code and queues Enter, the
    // field takes over the new variable value, and its VALID sees "0007" on the way out.
    gl.add(10, 20, "wmhely")
        .when([] {
            keyboard().setKey(K_DOWN, [](const KeyEvent&) {
                // Without this release the second Down in the script would store the code again
                // instead of moving to the next field.
                keyboard().setKey(K_DOWN, {});  // the pick list releases Down first
                setVar("wmhely", Value("0007"));
                keyboard().stuff("\r");
            });
            return true;
        })
        .valid([&] {
            validSaw = str("wmhely");
            return true;
        });
    gl.add(11, 20, "wnev");
    // A hook that binds F6 and nothing releases: it acts in the next field of the same
    // read, and is gone when the read ends.
    gl.add(12, 20, "wmegj").when([] {
        // ev.get is the field being read when the key is pressed, not the one whose WHEN made the
        // binding; this lets the same handler fill wmegj and later wnev.
        keyboard().setKey(K_F6, [](const KeyEvent& ev) { ev.get->varPut(Value("F6")); });
        return true;
    });
    std::vector<std::string> shownAfterHandler;
    term.key(K_DOWN)                    // the pick list: stores the code, pushes Enter
        .key(K_DOWN)                    // a plain Down in the next field
        .key(K_F6).key(K_UP).key(K_F6)  // F6 in the last field, and back in the one before
        .key(K_PGDN);
    read(gl);
    EXPECT_EQ(validSaw, "0007");
    EXPECT_EQ(str("wmhely"), "0007");
    EXPECT_EQ(term.text(10, 20, 4), "0007");
    EXPECT_EQ(str("wmegj"), "F6");
    // The value is stored as the handler gave it, two characters long, while the screen still
    // shows the field's five columns.
    EXPECT_EQ(str("wnev"), "F6");  // the handler wrote the field being read, shown again
    EXPECT_EQ(term.text(11, 20, 5), "F6   ");
    // The first was released by its own handler, the second by the end of the read.
    EXPECT_FALSE(keyboard().handlerOf(K_DOWN));
    EXPECT_FALSE(keyboard().handlerOf(K_F6));
}

TEST_F(Read, BindingsMadeBeforeTheReadStayAndOnesChangedInsideArePutBack) {
    int outer = 0;
    keyboard().setKey(K_F10, [&](const KeyEvent&) { ++outer; });
    var("wa", Value("a"));
    GetList gl;
    // The hook takes away a binding made outside and adds one of its own; the end of the read has
    // to reverse both.
    gl.add(1, 0, "wa").when([] {
        keyboard().setKey(K_F10, {});  // unbound during the read ...
        keyboard().setKey(K_INS, [](const KeyEvent&) {});
        return true;
    });
    term.keys({K_F10, K_ESC});
    read(gl);
    // F10 was pressed while unbound, so the outer handler did not run.
    EXPECT_EQ(outer, 0);
    ASSERT_TRUE(keyboard().handlerOf(K_F10));  // ... and bound again after it
    EXPECT_FALSE(keyboard().handlerOf(K_INS));
    keyboard().setKey(K_F10, {});
}

TEST_F(Read, AHandlerGetsTheRoutineTheVariableAndTheFieldAndMayEndTheRead) {
    var("wa", Value("    "));
    var("wb", Value("    "));
    GetList gl;
    gl.add(1, 0, "wa");
    // This VALID would hold the cursor in the field for good. The read can end here only because
    // clearing the list does not go through it.
    gl.add(2, 0, "wb").valid([] { return false; });
    KeyEvent seen;
    std::string varAtHandler;
    keyboard().setKey(K_F10, [&](const KeyEvent& ev) {
        seen = ev;
        // A failed ASSERT leaves only this handler, not the test; the checks after read still run.
        ASSERT_NE(ev.get, nullptr);
        // The field is looked at here, while it is still in the list; after the read the list is
        // empty and the copied event's pointer must not be used.
        EXPECT_EQ(ev.get->name(), "wb");
        varAtHandler = getVar("wb").str();  // what was typed is in the variable already
        clearGets();
    });
    term.type("12").key(K_ENTER).type("ab").key(K_F10);
    read(gl);
    EXPECT_EQ(seen.key, K_F10);
    // Name and line are those given to the fixture's routine, the innermost one when the key was
    // pressed.
    EXPECT_EQ(seen.procName, "ENTRYTEST");
    EXPECT_EQ(seen.procLine, 7);
    // Handlers get the variable's name in upper case, though it was declared as "wb".
    EXPECT_EQ(seen.readVar, "WB");
    EXPECT_EQ(varAtHandler, "ab  ");
    EXPECT_EQ(str("wa"), "12  ");
    EXPECT_EQ(str("wb"), "ab  ");  // no VALID ran, nothing was dropped
    EXPECT_EQ(keyboard().lastKey(), K_F10);
    EXPECT_TRUE(gl.empty());
    EXPECT_EQ(readVar(), "");
    keyboard().setKey(K_F10, {});
}

TEST_F(Read, AHandlerPushingEnterLeavesTheFieldThroughItsValid) {
    var("wa", Value("  "));
    var("wb", Value("  "));
    GetList gl;
    int checks = 0;
    gl.add(1, 0, "wa").valid([&] {
        ++checks;
        return true;
    });
    gl.add(2, 0, "wb");
    Get* handed = nullptr;
    keyboard().setKey(K_F2, [&](const KeyEvent& ev) {
        handed = ev.get;
        EXPECT_EQ(readVar(), "WA");
        // The Enter is handled as if typed, so the field is left through its VALID, and "zz" from
        // the script then reaches the second field.
        keyboard().stuff("\r");
    });
    // No Enter follows: CONFIRM is off, and the second "z" fills the last field and ends the read.
    term.key(K_F2).type("zz");
    read(gl);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(str("wb"), "zz");
    EXPECT_NE(handed, nullptr);
    keyboard().setKey(K_F2, {});
}

TEST_F(Read, ExpressionTextsAsValidAndWhen) {
    var("who", Value("13"));
    var("wlap", Value(0.0, 2, 0));
    GetList gl;
    // The text is evaluated each time the field is left: the starting 13 is refused on the first
    // Enter, and "03" passes as 3.
    gl.add(1, 0, "who").valid("val(who)<= 12 .and. val(who)>0");
    // The WHEN sees the 3 just stored by the first field and lets the cursor in. The 0 typed first
    // fails the VALID, so the field has to be filled again.
    gl.add(2, 0, "wlap", "99").when("val(who) > 1").valid("wlap>=1");
    term.key(K_ENTER).type("03").type("0").key(K_ENTER).type("5");
    read(gl);
    EXPECT_EQ(str("who"), "03");
    EXPECT_EQ(get("wlap").num(), 5);
    // A malformed text throws when it is attached, before any read.
    EXPECT_THROW(gl.add(3, 0, "wlap").valid("wlap >="), Error);
}

TEST_F(Read, NamesBuiltAtRunTimeFieldsBeforeVariablesAndGetterSetterPairs) {
    // Becomes the data context for this test, so plain names can now mean fields as well as
    // variables.
    xbtest::MemorySource tables({{"s01d", Value(0.0, 9, 0)}, {"nev", Value(std::string(10, ' '))}});
    tables.append({Value(5.0, 9, 0), Value("Tábla     ")});
    // Needed because appending leaves the table at end of file, where writes are refused.
    tables.goTop();
    var("ws01d", Value(11.0, 9, 0));
    var("nev", Value("Változó   "));
    std::string cell = "s01d";
    double pair = 2;
    GetList gl;
    // Builds "Ws01d", which finds the variable ws01d because names ignore case.
    gl.add(1, 0, "W" + cell, "999999999");  // the work copy of the cell
    gl.add(2, 0, "nev", "@K");              // the field of the current work area
    gl.add(3, 0, "m->nev");                 // the variable
    // No variable stands behind this field: the first function supplies the value to show, the
    // second takes the edited one. "par" is only its name.
    gl.add(
        4, 0, "par", [&] { return Value(pair, 3, 0); }, [&](const Value& v) { pair = v.num(); }, "999");
    term.type("42").key(K_ENTER).type("Mező").key(K_ENTER).key(K_ENTER).type("9").key(K_ENTER);
    read(gl);
    EXPECT_EQ(get("ws01d").num(), 42);
    EXPECT_EQ(tables.at(1, 1).str(), "Mező      ");
    // The third field was passed with Enter alone. Together with the check before it, this shows
    // that the typed text went to the table and not to the variable of the same name.
    EXPECT_EQ(str("nev"), "Változó   ");
    EXPECT_EQ(pair, 9);
    // A name that is neither field nor variable is refused when the field is added, and so is an
    // array.
    EXPECT_THROW(gl.add(5, 0, "nincs_ilyen"), Error);
    var("wtomb", Value::array(2));
    EXPECT_THROW(gl.add(5, 0, "wtomb"), Error);
}

TEST_F(Read, AnEmptyListOrOneWhoseFieldsAllRefuseEndsAtOnce) {
    GetList empty;
    // No keys are queued in this test, so each of these reads must return without asking for one.
    EXPECT_FALSE(read(empty));
    var("wa", Value("a"));
    GetList gl;
    gl.add(1, 0, "wa").when([] { return false; });
    EXPECT_FALSE(read(gl));
    // With READEXIT off, moves past either end stay in the form; this is the setting under which a
    // search for an enterable field could go round forever.
    readExit(false);
    GetList gl2;
    gl2.add(1, 0, "wa").when([] { return false; });
    gl2.add(2, 0, "wa").when([] { return false; });
    EXPECT_FALSE(readModal(gl2));  // never spins, whatever READEXIT says
    EXPECT_EQ(gl2.size(), 2u);     // READMODAL leaves the list
}

TEST_F(Read, TheScoreboardShowsInsertModeOnlyWhileItIsOn) {
    for (bool board : {true, false}) {
        xb::HeadlessBackend t;
        setScoreboard(board);
        // Insert mode is global and each pass starts from off, so the two Ins keys switch it on
        // and off again.
        readInsert(false);
        xb::Routine r("SCORE");
        xb::Private p;
        p.declare("wa", Value("abc"));
        GetList gl;
        gl.add(5, 0, "wa");
        std::vector<std::string> seen;
        keyboard().setKey(K_F2, [&](const KeyEvent&) { seen.push_back(t.text(0, 60, 3)); });
        t.keys({K_F2, K_INS, K_F2, K_INS, K_F2, K_ENTER});
        read(gl);
        // The three looks come before the first Ins, between the two and after the second; only
        // the middle one can show the mark, and only with the scoreboard on.
        EXPECT_EQ(seen, (std::vector<std::string>{"   ", board ? "Ins" : "   ", "   "}));
        keyboard().setKey(K_F2, {});
    }
}

TEST_F(Read, AnErrorInAHookLeavesTheBindingsAsTheyWere) {
    var("wa", Value("ab"));
    GetList gl;
    gl.add(1, 0, "wa")
        .when([] {
            keyboard().setKey(K_DOWN, [](const KeyEvent&) {});
            return true;
        })
        .valid("nincs_ilyen_valtozo > 1");
    term.key(K_ENTER);
    EXPECT_THROW(read(gl), Error);
    // The error passes out of read, yet the binding made by the WHEN is gone, the field has lost
    // the focus and the read variable's name is cleared. The list itself still holds its field.
    EXPECT_FALSE(keyboard().handlerOf(K_DOWN));
    EXPECT_FALSE(gl[0].hasFocus());
    EXPECT_EQ(readVar(), "");
}
