// The message, operation and flashing boxes: geometry, the ";" split, the wait, and boxes
// shown while a list is being printed.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "toolkit_fixture.h"

using namespace quorvel;
using toolkit_test::shotAttr;
using toolkit_test::shotText;
using toolkit_test::ToolkitTest;

namespace {

xb::Screen& scr() { return xb::screen(); }

class Messages : public ToolkitTest {};

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST_F(Messages, OneLineGeometry) {
    fill();
    const std::string before = scr().save();
    const xb::ColorSet colours = scr().colors();
    term.key('a');
    EXPECT_EQ(Uzenet("    Nem talált...  ", var("FEHER")), 'a');
    EXPECT_EQ(scr().save(), before);
    EXPECT_EQ(scr().colors(), colours);

    ASSERT_EQ(snap.shots.size(), 1u);
    const std::string& s = snap.shots[0];
    EXPECT_EQ(shotText(s, 9, 24, 34), std::string(34, 'x'));
    EXPECT_EQ(shotText(s, 10, 24, 3), "x ╔");
    EXPECT_EQ(shotText(s, 10, 53, 3), "╗ x");
    EXPECT_EQ(shotText(s, 10, 26, 1), "╔");
    EXPECT_EQ(shotText(s, 14, 26, 1), "╚");
    EXPECT_EQ(shotText(s, 14, 53, 1), "╝");
    EXPECT_EQ(shotText(s, 12, 30, 19), "    Nem talált...  ");
    EXPECT_EQ(shotText(s, 12, 26, 4), "║   ");
    EXPECT_EQ(shotAttr(s, 12, 25), 0x70);  // margin cleared in n/w
    EXPECT_EQ(shotAttr(s, 12, 54), 0x70);
    EXPECT_EQ(shotAttr(s, 12, 24), 0x1E);
    // Shadow: columns 55 and 56 on rows 11 to 14, row 15 from column 27 to 56.
    EXPECT_EQ(shotAttr(s, 10, 55), 0x1E);
    for (int r = 11; r <= 14; ++r) {
        EXPECT_EQ(shotAttr(s, r, 55), 0x07) << r;
        EXPECT_EQ(shotAttr(s, r, 56), 0x07) << r;
        EXPECT_EQ(shotAttr(s, r, 57), 0x1E) << r;
    }
    EXPECT_EQ(shotAttr(s, 15, 26), 0x1E);
    EXPECT_EQ(shotAttr(s, 15, 27), 0x07);
    EXPECT_EQ(shotAttr(s, 15, 56), 0x07);
    EXPECT_EQ(shotAttr(s, 15, 57), 0x1E);
}

TEST_F(Messages, TwoLineSplits) {
    struct Case {
        std::string text;
        int top, left, right;
        std::string first, second;
        int firstCol, secondCol;
    };
    const std::string a20(20, 'a'), b30(30, 'b');
    const Case cases[] = {
        {a20 + ";" + b30, 9, 20, 58, a20, b30, 30, 25},
        {a20 + ";", 9, 25, 53, a20, "", 30, 40},              // sized by the first part
        {";" + a20, 9, 25, 53, "", a20, 40, 30},
        {"egy;kettő;három", 9, 30, 49, "egy", "kettő;három", 38, 34},
    };
    for (const Case& c : cases) {
        fill();
        snap.shots.clear();
        term.timeout();
        EXPECT_EQ(Uzenet(c.text, "w+/r"), 0) << c.text;
        ASSERT_EQ(snap.shots.size(), 1u);
        const std::string& s = snap.shots[0];
        EXPECT_EQ(shotText(s, c.top, c.left, 1), "╔") << c.text;
        EXPECT_EQ(shotText(s, 14, c.right, 1), "╝") << c.text;
        EXPECT_EQ(shotText(s, 11, c.firstCol, static_cast<int>(c.first.size())), c.first) << c.text;
        EXPECT_EQ(shotText(s, 12, c.secondCol, static_cast<int>(c.second.size())), c.second) << c.text;
        EXPECT_EQ(shotAttr(s, 11, c.left + 1), 0x4F) << c.text;
    }
}

TEST_F(Messages, AKeyAlreadyWaitingClosesTheBoxAtOnce) {
    fill();
    const std::string before = scr().save();
    xb::keyboard().putKey(xb::K_ESC);
    EXPECT_EQ(Uzenet("Kész", var("FEHER")), xb::K_ESC);
    EXPECT_EQ(scr().save(), before);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(Messages, NoKeyInNineSeconds) {
    fill();
    const std::string before = scr().save();
    term.timeout();
    EXPECT_EQ(Uzenet("Kész", var("FEHER")), 0);
    EXPECT_EQ(scr().save(), before);
}

TEST_F(Messages, MuveletStaysUntilTheCallerRestores) {
    fill();
    const std::string before = scr().save();
    const xb::ColorSet colours = scr().colors();
    EXPECT_TRUE(Muvelet("Várakozás a hálózatra;kérem", var("KEK")));
    EXPECT_EQ(scr().colors(), colours);
    EXPECT_TRUE(snap.shots.empty()) << "no wait";
    // The message box's geometry in a single-line frame.
    // The longer line has 21 characters: the frame spans columns 25 to 54.
    EXPECT_EQ(term.text(9, 23, 4), "x ┌─");
    EXPECT_EQ(term.text(11, 29, 21), "Várakozás a hálózatra");
    EXPECT_EQ(term.text(12, 37, 5), "kérem");
    EXPECT_EQ(term.text(14, 54, 1), "┘");
    EXPECT_EQ(term.attrAt(15, 25), 0x1E);
    EXPECT_EQ(term.attrAt(15, 26), 0x07);
    EXPECT_EQ(term.attrAt(15, 57), 0x07);
    scr().restore(before);
    EXPECT_EQ(scr().save(), before);
}

TEST_F(Messages, VillogvaBlinksOneLine) {
    fill();
    const xb::ColorSet colours = scr().colors();
    Villogva("");
    EXPECT_EQ(scr().colors(), colours);
    EXPECT_EQ(term.text(10, 35, 9), "╔═══════╗");
    EXPECT_EQ(term.text(12, 35, 9), "║       ║");
    EXPECT_EQ(term.text(14, 35, 9), "╚═══════╝");
    EXPECT_EQ(term.text(12, 34, 1), " ");
    EXPECT_EQ(term.text(12, 33, 1), "x");

    fill();
    Villogva("  [ Nyomtatás ]  ");  // 17 characters: (79 - 17) / 2 = 31; the box 27..52
    EXPECT_EQ(term.text(12, 31, 17), "  [ Nyomtatás ]  ");
    EXPECT_EQ(term.attrAt(12, 31), 0xB0);  // n*/gb: black on cyan, blinking
    EXPECT_EQ(term.text(10, 27, 1), "╔");
    EXPECT_EQ(term.text(10, 52, 1), "╗");
    EXPECT_EQ(term.attrAt(11, 28), 0x30);  // the box in CIAN
}

// A box in the middle of a printed list shows on the screen and never reaches the paper.
TEST_F(Messages, BoxesWhilePrintingNeverReachThePrinter) {
    const std::string path = std::string(::testing::TempDir()) + "toolkit_print_" +
                             std::to_string(::getpid()) + ".txt";
    xb::PrintChannel& pc = xb::printChannel();
    pc.setPrinterToFile(path);
    pc.setDevice(xb::Device::Printer);
    pc.setConsole(false);
    pc.say(1, 3, "lista eleje");

    for (bool mostNyomtat : {false, true}) {
        xb::setVar("MostNyomtat", xb::Value(mostNyomtat));
        fill();
        term.timeout().keys({'n', xb::K_ENTER});
        Uzenet("    Nem talált...  ", var("FEHER"));
        EXPECT_EQ(shotText(snap.shots.back(), 12, 30, 19), "    Nem talált...  ");
        Muvelet("Nyomtatás folyik", var("KEK"));
        EXPECT_EQ(term.text(12, 32, 16), "Nyomtatás folyik");
        Villogva("  [ Nyomtatás ]  ");
        EXPECT_EQ(term.text(12, 31, 17), "  [ Nyomtatás ]  ");
        EXPECT_FALSE(IgenNem(8, 18, "Folytassam?", "", "", "", var("FEHER")));
        EXPECT_TRUE(IgenNem_INV(20, 3));
        Dialog(2, 2, 8, 40, "a", "b", "c", "d", var("FEHER"));
        Ablak(2, 50, 5, 70, var("SIMA"), var("FEHER"));
        Arnyekos(2, 50, 5, 70, var("SIMA"), var("FEHER"));
        Kozepre(20, "közép", var("FEHER"));
        Vonal11(21, 3, 10);
        FScroll(3, 78, 4);
        EXPECT_EQ(pc.device(), xb::Device::Printer) << mostNyomtat;
        EXPECT_FALSE(pc.console()) << mostNyomtat;
        EXPECT_EQ(calls.nyOffMost, 0) << "a yes/no bar must not end the print run";
    }
    EXPECT_TRUE(xb::getVar("MostNyomtat").logic());
    pc.say(2, 3, "lista vége");
    pc.closePrinter();
    EXPECT_EQ(fileText(path), "\r\n   lista eleje\r\n   lista vége");
    std::remove(path.c_str());
}
