// MEMOEDIT through key scripts: sideways scroll over long lines in view and edit mode,
// word wrap, editing keys, Ctrl-W against Esc, the user function's modes and answers, key
// bindings inside the editor.
#include <gtest/gtest.h>

#include <vector>

#include "platform/entry/memoedit.h"
#include "platform/entry/settings.h"
#include "tests/platform/entry/entry_fixture.h"

using namespace xb;
using xbtest::blanks;

namespace {

class MemoEdit : public xbtest::EntryTest {
protected:
    // The report viewer's window and line length.
    static MemoEditOptions viewer(bool edit) {
        MemoEditOptions o;
        o.top = 1;
        o.left = 1;
        o.bottom = 23;
        o.right = 78;
        o.edit = edit;
        o.lineLength = 210;
        return o;
    }
    // A list of 40 lines, each 205 characters wide, its last five "12345".
    static std::string wideList() {
        std::string t;
        for (int i = 1; i <= 40; ++i) {
            std::string n = std::to_string(i);
            t += n + std::string(200 - n.size(), '.') + "12345\r\n";
        }
        return t;
    }
};

}  // namespace

TEST_F(MemoEdit, ViewModeScrollsSidewaysToColumnTwoHundredAndEscGivesTheTextBack) {
    const std::string text = wideList();
    for (int i = 0; i < 131; ++i) term.key(K_RIGHT);
    std::vector<std::string> rows;
    keyboard().setKey(K_F2, [&](const KeyEvent&) { rows.push_back(term.text(1, 1, 78)); });
    term.key(K_F2).key(K_RIGHT).key(K_RIGHT).key(K_F2).key(K_HOME).key(K_F2).key(K_END).key(K_F2);
    term.key(K_PGDN).key(K_F2).key(K_CTRL_PGDN).key(K_F2).key(K_ESC);
    EXPECT_EQ(memoedit(text, viewer(false)), text);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], std::string(69, '.') + "12345" + blanks(4));  // columns 131 to 208
    EXPECT_EQ(rows[1], std::string(68, '.') + "12345" + blanks(5));  // stops at 132: 132..209
    EXPECT_EQ(rows[2].substr(0, 3), "1..");
    EXPECT_EQ(rows[3], rows[1]);
    EXPECT_EQ(term.text(1, 0, 1), " ");   // nothing outside the window
    EXPECT_EQ(term.text(1, 79, 1), " ");
    EXPECT_EQ(rows[4], std::string(68, '.') + "12345" + blanks(5));
    keyboard().setKey(K_F2, {});
}

TEST_F(MemoEdit, ViewModePagesDownAndToTheEnd) {
    const std::string text = wideList();
    std::vector<std::string> firstCells;
    keyboard().setKey(K_F2, [&](const KeyEvent&) { firstCells.push_back(term.text(1, 1, 3)); });
    term.keys({K_PGDN, K_F2, K_DOWN, K_F2, K_CTRL_PGDN, K_F2, K_PGUP, K_F2, K_CTRL_PGUP, K_F2, K_ESC});
    memoedit(text, viewer(false));
    // The list ends with a line break: its last line is the empty 41st.
    EXPECT_EQ(firstCells, (std::vector<std::string>{"24.", "25.", "19.", "1..", "1.."}));
    EXPECT_EQ(term.text(23, 1, 3), "23.");
    keyboard().setKey(K_F2, {});
}

TEST_F(MemoEdit, EditModeFollowsTheCursorSidewaysCtrlWSavesEscCancels) {
    const std::string text = wideList();
    for (int endKey : {K_CTRL_W, K_ESC}) {
        xb::HeadlessBackend t;
        for (int i = 0; i < 200; ++i) t.key(K_RIGHT);
        std::string row;
        keyboard().setKey(K_F2, [&](const KeyEvent&) { row = t.text(1, 1, 78); });
        t.type("X").key(K_F2).key(endKey);
        std::string got = memoedit(text, viewer(true));
        // The cursor stood on column 200: the window shows columns 123 to 200 and then one
        // further for the column after the X.
        EXPECT_EQ(row, std::string(76, '.') + "X2");
        EXPECT_EQ(screen().col(), 78);
        if (endKey == K_ESC) {
            EXPECT_EQ(got, text);
        } else {
            std::string expected = text;
            expected[200] = 'X';
            EXPECT_EQ(got, expected);
        }
        keyboard().setKey(K_F2, {});
    }
}

TEST_F(MemoEdit, WithoutALineLengthWordsWrapAtTheWindowsWidth) {
    const std::string text = "Ez egy hosszabb szöveg, amit a cég megjegyzés mezője tartalmaz.";
    term.key(K_ESC);
    memoedit(text, 5, 10, 9, 29, false);
    EXPECT_EQ(term.text(5, 10, 20), "Ez egy hosszabb     ");
    EXPECT_EQ(term.text(6, 10, 20), "szöveg, amit a cég  ");
    EXPECT_EQ(term.text(7, 10, 20), "megjegyzés mezője   ");
    EXPECT_EQ(term.text(8, 10, 20), "tartalmaz.          ");
    EXPECT_EQ(term.text(9, 10, 20), blanks(20));

    // With a line length: no word wrap, a line longer than the length goes on below.
    xb::HeadlessBackend t;
    t.key(K_ESC);
    memoedit("abcdefghij KLMNOPQRSTUVWXY\nkettő", 0, 0, 3, 29, false, {}, 12);
    EXPECT_EQ(t.text(0, 0, 13), "abcdefghij K ");
    EXPECT_EQ(t.text(1, 0, 13), "LMNOPQRSTUVW ");
    EXPECT_EQ(t.text(2, 0, 13), "XY           ");
    EXPECT_EQ(t.text(3, 0, 6), "kettő ");
}

TEST_F(MemoEdit, EditingKeysKeepTheTextsOwnLineBreaks) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> keys;
        bool insert;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"type over", "alma\r\nkörte", {'A', 'L'}, false, "ALma\r\nkörte"},
        {"insert", "alma\r\nkörte", {K_END, '!', K_DOWN, 'K'}, true, "alma!\r\nkörteK"},
        {"Enter splits", "almakörte", {K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_ENTER}, true, "alma\r\nkörte"},
        {"Enter over", "alma", {K_ENTER, 'b'}, false, "alma\r\nb"},
        {"Backspace joins", "alma\nkörte", {K_DOWN, K_BS}, false, "almakörte"},
        {"Del joins", "alma\nkörte", {K_END, K_DEL}, false, "almakörte"},
        {"Del beyond the end pads", "ab\ncd", {K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT, K_DEL}, false, "ab  cd"},
        {"typing beyond the end pads", "ab", {K_END, K_RIGHT, K_RIGHT, 'x'}, false, "ab  x"},
        {"Ctrl-Y", "egy\r\nkettő\r\nhárom", {K_DOWN, ctrlKey('Y'), 'H'}, false, "egy\r\nHárom"},
        {"Ctrl-Y on the last", "egy", {ctrlKey('Y'), 'z'}, false, "z"},
        {"Tab inserting", "ab", {K_TAB, 'x'}, true, "    xab"},
        {"Tab over the text", "abcdef", {K_TAB, 'x'}, false, "abcdxf"},
        {"Left at the start", "ab\ncd", {K_DOWN, K_LEFT, 'X'}, true, "abX\ncd"},
        {"Right goes on past the end", "ab\ncd", {K_END, K_RIGHT, K_RIGHT, 'X'}, true, "ab  X\ncd"},
        {"empty text", "", {'a', K_ENTER, 'b'}, true, "a\r\nb"},
        {"soft breaks are no breaks", "alma \x8D\nfa", {K_CTRL_PGDN, '!'}, true, "alma fa!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        xb::HeadlessBackend t;
        readInsert(c.insert);
        for (int k : c.keys) t.key(k);
        t.key(K_CTRL_W);
        EXPECT_EQ(memoedit(c.text, 0, 0, 10, 79, true, {}, 210), c.expected);
    }
    readInsert(false);
}

TEST_F(MemoEdit, TheUserFunctionsModesAndAnswers) {
    struct CallRec {
        int mode, line, col;
        bool operator==(const CallRec&) const = default;
    };
    std::vector<CallRec> calls;
    auto record = [&](int answerForF11) {
        return [&calls, answerForF11](int mode, int line, int col) {
            calls.push_back({mode, line, col});
            if ((mode == me::UnknownKey || mode == me::UnknownKeyChanged) && keyboard().lastKey() == K_F11)
                return answerForF11;
            return me::Default;
        };
    };
    // Window 10 wide: "abcdefghij klm" goes on in a second row from its blank: line 2.
    const std::string text = "abcdefghij klm";
    term.keys({K_DOWN, K_F11, 'x', K_F11, K_ESC});
    std::string got = memoedit(text, 0, 0, 3, 9, true, record(me::Default));
    EXPECT_EQ(got, text);
    const std::vector<CallRec> expected = {
        {3, 1, 0}, {0, 1, 0}, {0, 2, 0}, {1, 2, 0}, {0, 2, 0}, {0, 2, 1}, {2, 2, 1}, {0, 2, 1}, {2, 2, 1},
    };
    EXPECT_EQ(calls, expected);

    // Answers: 27 ends as Esc, 23 as Ctrl-W, 32 ignores, 33 takes the key as data, a key
    // code acts as that key.
    struct AnswerCase {
        int answer;
        std::vector<int> keys;
        std::string result;
    };
    const std::vector<AnswerCase> answers = {
        {K_ESC, {'q', K_F11}, "ab"},
        {K_CTRL_W, {'q', K_F11}, "qab"},
        {me::Ignore, {K_F11, 'q', K_CTRL_W}, "qab"},
        {K_END, {K_F11, 'q', K_CTRL_W}, "abq"},
    };
    for (const auto& a : answers) {
        xb::HeadlessBackend t;
        calls.clear();
        for (int k : a.keys) t.key(k);
        readInsert(true);
        EXPECT_EQ(memoedit("ab", 0, 0, 3, 9, true, record(a.answer)), a.result) << a.answer;
        EXPECT_EQ(t.scriptLeft(), 0u);
    }
    // Esc and Ctrl-W reach the user function first, which may refuse them.
    xb::HeadlessBackend t;
    int escapes = 0;
    t.keys({K_ESC, 'z', K_CTRL_W});
    std::string saved = memoedit("ab", 0, 0, 3, 9, true, [&](int mode, int, int) {
        if (mode == me::UnknownKey && keyboard().lastKey() == K_ESC) {
            ++escapes;
            return me::Ignore;
        }
        return me::Default;
    });
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(saved, "zab");
    // A letter taken as data in view mode still changes nothing.
    xb::HeadlessBackend t2;
    t2.keys({'k', K_CTRL_W});
    EXPECT_EQ(memoedit("ab", 0, 0, 3, 9, false, [](int, int, int) { return keyboard().lastKey() == 'k' ? me::Data : me::Default; }), "ab");
    readInsert(false);
}

TEST_F(MemoEdit, BoundKeysActInsideTheEditor) {
    // The global F10 binding turns into Ctrl-W.
    keyboard().setKey(K_F10, [](const KeyEvent& ev) {
        EXPECT_EQ(ev.procName, "ENTRYTEST");
        keyboard().putKey(K_CTRL_W);
    });
    term.keys({'x', K_F10});
    EXPECT_EQ(memoedit("ab", 0, 0, 3, 9), "xb");
    keyboard().setKey(K_F10, {});
}
