// The yes/no family: answers by key, the box's geometry, and the screen left as it was.
#include <functional>
#include <string>
#include <vector>

#include "support/border_watch.h"
#include "toolkit_fixture.h"

using namespace quorvel;
using toolkit_test::MonoToolkitTest;
using toolkit_test::rep;
using toolkit_test::shotAttr;
using toolkit_test::shotText;
using toolkit_test::ToolkitTest;

namespace {

xb::Screen& scr() { return xb::screen(); }

class YesNo : public ToolkitTest {};
class MonoYesNo : public MonoToolkitTest {};

using Box = std::function<bool()>;

Box box(bool (*fn)(double, double, std::string_view, std::string_view, std::string_view,
                   std::string_view, std::string_view)) {
    return [fn] { return fn(8, 18, "Biztos?", "", "", "", xb::getVar("FPIROS").str()); };
}

}  // namespace

TEST_F(YesNo, AnswersByKey) {
    struct Case {
        const char* name;
        Box run;
        std::vector<int> keys;
        bool expected;
    };
    const Box igenNem = box(&IgenNem), igenNem3 = box(&IgenNem3), igenNem4 = box(&IgenNem4);
    const Box inv = [] { return IgenNem_INV(20, 3); }, v3 = [] { return IgenNem_v3(20, 3); };
    using namespace xb;
    const Case cases[] = {
        {"IgenNem Enter", igenNem, {K_ENTER}, true},
        {"IgenNem Space", igenNem, {K_SPACE}, true},
        {"IgenNem I", igenNem, {'I'}, true},
        {"IgenNem i", igenNem, {'i'}, true},
        {"IgenNem N", igenNem, {'N'}, false},
        {"IgenNem n", igenNem, {'n'}, false},
        {"IgenNem V", igenNem, {'V'}, false},
        {"IgenNem Esc", igenNem, {K_ESC}, false},
        {"IgenNem Right Enter", igenNem, {K_RIGHT, K_ENTER}, false},
        {"IgenNem Left wraps to Visszavon", igenNem, {K_LEFT, K_ENTER}, false},
        {"IgenNem Tab thrice wraps to Igen", igenNem, {K_TAB, K_TAB, K_TAB, K_ENTER}, true},
        {"IgenNem unknown key then Enter", igenNem, {'x', K_ESC, K_ENTER}, true},
        {"IgenNem after a time-out", igenNem, {-1000, -1000, K_ENTER}, true},
        {"IgenNem3 Enter", igenNem3, {K_ENTER}, false},
        {"IgenNem3 I", igenNem3, {'I'}, true},
        {"IgenNem3 N", igenNem3, {'N'}, false},
        {"IgenNem3 V", igenNem3, {'v'}, false},
        {"IgenNem3 Esc", igenNem3, {K_ESC}, false},
        {"IgenNem3 Left Left Enter", igenNem3, {K_LEFT, K_LEFT, K_ENTER}, true},
        {"IgenNem3 Right wraps to Igen", igenNem3, {K_RIGHT, K_ENTER}, true},
        {"IgenNem4 Enter", igenNem4, {K_ENTER}, true},
        {"IgenNem4 N", igenNem4, {'N'}, false},
        {"IgenNem_INV Enter", inv, {K_ENTER}, true},
        {"IgenNem_INV Esc", inv, {K_ESC}, false},
        {"IgenNem_v3 Enter", v3, {K_ENTER}, false},
        {"IgenNem_v3 I", v3, {'I'}, true},
    };
    for (const Case& c : cases) {
        fill();
        scr().setColor("gr+/b, w/r");
        scr().setPos(3, 7);
        const std::string before = scr().save();
        const xb::ColorSet colours = scr().colors();
        for (int k : c.keys) {
            if (k == -1000)
                term.timeout();
            else
                term.key(k);
        }
        EXPECT_EQ(c.run(), c.expected) << c.name;
        EXPECT_EQ(term.scriptLeft(), 0u) << c.name;
        EXPECT_EQ(scr().save(), before) << c.name;
        EXPECT_EQ(scr().colors(), colours) << c.name;
        EXPECT_FALSE(xb::getVar("lMenuLehuz").logic()) << c.name;
    }
}

TEST_F(YesNo, BoxGeometry) {
    fill();
    term.key(xb::K_ENTER);
    IgenNem(8, 18, "Biztos Kilépjek?", "második sor", "harmadik sor", "negyedik sor",
            var("FPIROS"));
    ASSERT_EQ(snap.shots.size(), 1u);
    const std::string& s = snap.shots[0];
    // Rows 8 to 16 and columns 17 to 62 with the shadow; nothing outside.
    EXPECT_EQ(shotText(s, 7, 16, 48), std::string(48, 'x'));
    EXPECT_EQ(shotText(s, 8, 16, 4), "x ╔═");
    EXPECT_EQ(shotText(s, 8, 20, 3), "[\xF0]");
    EXPECT_EQ(shotAttr(s, 8, 21), 0x70);
    EXPECT_EQ(shotText(s, 8, 59, 3), "╗ x");
    EXPECT_EQ(shotText(s, 15, 18, 1), "╚");
    EXPECT_EQ(shotText(s, 15, 59, 1), "╝");
    EXPECT_EQ(shotAttr(s, 8, 61), 0x1E);
    for (int r = 9; r <= 15; ++r) EXPECT_EQ(shotAttr(s, r, 62), 0x07) << r;
    EXPECT_EQ(shotAttr(s, 9, 63), 0x1E);
    EXPECT_EQ(shotAttr(s, 16, 18), 0x1E);
    for (int c = 19; c <= 62; ++c) EXPECT_EQ(shotAttr(s, 16, c), 0x07) << c;
    // The text panel, rows 9 to 11, columns 19 to 57, with its shadow.
    EXPECT_EQ(shotText(s, 9, 19, 40), "Biztos Kilépjek?" + std::string(23, ' ') + "▄");
    EXPECT_EQ(shotText(s, 10, 19, 11), "második sor");
    EXPECT_EQ(shotText(s, 11, 19, 12), "harmadik sor");
    EXPECT_EQ(shotAttr(s, 9, 19), 0x4F);
    EXPECT_EQ(shotAttr(s, 11, 57), 0x4F);
    EXPECT_EQ(shotText(s, 10, 58, 1), "█");
    // No trace of the fourth line: row 12 holds the panel's bottom shadow.
    EXPECT_EQ(shotText(s, 12, 19, 40), " " + rep("▀", 39));
    // The buttons on row 14, the current one in BKSZIN, each with its shadow.
    EXPECT_EQ(shotText(s, 14, 21, 8), "  Igen  ");
    EXPECT_EQ(shotAttr(s, 14, 21), 0x2F);
    EXPECT_EQ(shotText(s, 14, 29, 1), "▄");
    EXPECT_EQ(shotText(s, 15, 22, 8), rep("▀", 8));
    EXPECT_EQ(shotText(s, 14, 34, 7), "  Nem  ");
    EXPECT_EQ(shotAttr(s, 14, 34), 0x20);
    EXPECT_EQ(shotAttr(s, 14, 36), 0x2E);  // the hot letter N
    EXPECT_EQ(shotText(s, 14, 46, 11), " Visszavon ");
    EXPECT_EQ(shotAttr(s, 14, 47), 0x2E);
}

TEST_F(YesNo, IgenNem4ShowsTheFourthLine) {
    fill();
    term.key(xb::K_ENTER);
    IgenNem4(8, 18, "egy", "kettő", "három", "négy", var("FPIROS"));
    const std::string& s = snap.shots.at(0);
    EXPECT_EQ(shotText(s, 12, 19, 5), "négy▀");
    EXPECT_EQ(shotAttr(s, 12, 19), 0x4F);
}

TEST_F(YesNo, ALongLineRunsIntoTheFrame) {
    fixture::allowOverBorder(9, 59, "a line is written as given, into the frame");
    fill();
    term.key(xb::K_ESC);
    const std::string line = std::string(39, 'L') + "MN";
    IgenNem(8, 18, line, "", "", "", var("FPIROS"));
    const std::string& s = snap.shots.at(0);
    EXPECT_EQ(shotText(s, 9, 19, 42), line + " ");
}

TEST_F(YesNo, AtTheEdgesOfTheScreen) {
    fill();
    const std::string before = scr().save();
    term.key(xb::K_ENTER);
    EXPECT_TRUE(IgenNem(14, 35, "a", "b", "c", "", var("FEHER")));
    const std::string& s = snap.shots.at(0);
    EXPECT_EQ(shotAttr(s, 15, 79), 0x07) << "the shadow reaches column 79";
    EXPECT_EQ(shotAttr(s, 22, 79), 0x07);
    EXPECT_EQ(shotText(s, 21, 35, 1), "╚");
    EXPECT_EQ(scr().save(), before);

    term.key(xb::K_ENTER);
    EXPECT_TRUE(IgenNem(20, 60, "a", "b", "c", "", var("FEHER")));
    EXPECT_EQ(shotText(snap.shots.at(1), 20, 60, 1), "╔");
    EXPECT_EQ(scr().save(), before);
}

TEST_F(MonoYesNo, ButtonsInBracketsWithSideMarks) {
    fill();
    term.keys({xb::K_RIGHT, xb::K_ESC});
    IgenNem(8, 18, "Biztos?", "", "", "", var("FPIROS"));
    ASSERT_EQ(snap.shots.size(), 2u);
    const std::string& first = snap.shots[0];
    EXPECT_EQ(shotText(first, 14, 20, 10), "»[ Igen ]«");
    EXPECT_EQ(shotAttr(first, 14, 20), 0x70);
    EXPECT_EQ(shotAttr(first, 14, 21), 0x0F);  // BKSZIN w+/n
    EXPECT_EQ(shotText(first, 14, 34, 7), "[ Nem ]");
    EXPECT_EQ(shotText(first, 14, 46, 11), "[Visszavon]");
    EXPECT_EQ(shotAttr(first, 14, 36), 0x09);  // BKBSZIN b+/n
    EXPECT_EQ(shotText(first, 15, 21, 8), rep("═", 8)) << "no shadows on a monochrome screen";
    const std::string& second = snap.shots[1];
    EXPECT_EQ(shotText(second, 14, 20, 10), " [ Igen ] ");
    EXPECT_EQ(shotAttr(second, 14, 20), 0x70);
    EXPECT_EQ(shotText(second, 14, 33, 9), "»[ Nem ]«");
}
