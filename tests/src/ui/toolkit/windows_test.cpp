// Frames, margins, shadows, clipping and the small drawing helpers, byte for byte.
#include <string>

#include "toolkit_fixture.h"

using namespace quorvel;
using toolkit_test::ToolkitTest;
using toolkit_test::MonoToolkitTest;

namespace {

xb::Screen& scr() { return xb::screen(); }

std::string rep(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

class Windows : public ToolkitTest {};
class MonoWindows : public MonoToolkitTest {};

}  // namespace

TEST_F(Windows, AblakClearsAMarginAndDrawsTheFrame) {
    fill();
    const xb::ColorSet before = scr().colors();
    EXPECT_TRUE(Ablak(5, 10, 7, 20, var("SIMA"), "w+/r"));
    EXPECT_EQ(scr().colors(), before);
    EXPECT_EQ(term.text(4, 8, 15), "xxxxxxxxxxxxxxx");
    EXPECT_EQ(term.text(5, 8, 15), "x ┌─────────┐ x");
    EXPECT_EQ(term.text(6, 8, 15), "x │         │ x");
    EXPECT_EQ(term.text(7, 8, 15), "x └─────────┘ x");
    EXPECT_EQ(term.text(8, 8, 15), "xxxxxxxxxxxxxxx");
    for (int c = 9; c <= 21; ++c) EXPECT_EQ(term.attrAt(6, c), 0x4F) << c;
    EXPECT_EQ(term.attrAt(6, 8), 0x1E);
    EXPECT_EQ(term.attrAt(6, 22), 0x1E);
}

TEST_F(Windows, AnOmittedColourDrawsInTheColourInForce) {
    scr().setColor("gr+/b");
    Ablak(2, 2, 4, 6, var("DUPLA"));
    EXPECT_EQ(term.text(2, 2, 5), "╔═══╗");
    EXPECT_EQ(term.attrAt(3, 1), 0x1E);
}

TEST_F(Windows, FractionsUseTheirWholePart) {
    fill();
    Ablak(5.9, 10.5, 7.2, 20.99, var("SIMA"), "w+/r");
    EXPECT_EQ(term.text(5, 8, 15), "x ┌─────────┐ x");
    EXPECT_EQ(term.text(7, 8, 15), "x └─────────┘ x");
}

TEST_F(Windows, ArnyekosShadowDimsWhatLiesUnderIt) {
    fill('x', 0x1E);
    // Block characters where the right strip and the bottom strip fall.
    const std::string blocks = "\xDB\xDC\xDD\xDE\xDF";  // 219..223
    scr().sayAttr(6, 22, "\xDB\xDF", 0x4F);
    scr().sayAttr(9, 11, blocks + "\xDA" + "\xB0", 0x2A);  // then ┌ (218) and ░ (176) stay
    Arnyekos(5, 10, 8, 20, var("DUPLA"), "n/w");
    // Right strip: columns 22 and 23 from the second row to the last.
    EXPECT_EQ(term.text(5, 22, 2), "xx");
    EXPECT_EQ(term.attrAt(5, 22), 0x1E);
    EXPECT_EQ(term.text(6, 22, 2), "  ");
    for (int r = 6; r <= 8; ++r)
        for (int c = 22; c <= 23; ++c) EXPECT_EQ(term.attrAt(r, c), 0x07) << r << "," << c;
    EXPECT_EQ(term.text(7, 22, 2), "xx");
    EXPECT_EQ(term.attrAt(5, 24), 0x1E);
    // Bottom strip: row 9, columns 11 to 23.
    EXPECT_EQ(term.text(9, 10, 15), "x     \xDA\xB0xxxxxxx");
    EXPECT_EQ(term.attrAt(9, 10), 0x1E);
    for (int c = 11; c <= 23; ++c) EXPECT_EQ(term.attrAt(9, c), 0x07) << c;
    EXPECT_EQ(term.attrAt(9, 24), 0x1E);
    // The window: margin at columns 9 and 21, frame at 10..20.
    EXPECT_EQ(term.text(5, 9, 13), " ╔═════════╗ ");
    EXPECT_EQ(term.text(8, 9, 13), " ╚═════════╝ ");
    EXPECT_EQ(term.attrAt(5, 9), 0x70);

    const std::string once = scr().save();
    Arnyekos(5, 10, 8, 20, var("DUPLA"), "n/w");
    EXPECT_EQ(scr().save(), once) << "a second shadow changes nothing";
}

TEST_F(Windows, ArnyekosClipsAtTheRightAndBottomEdges) {
    fill();
    Arnyekos(20, 60, 24, 79, var("SIMA"), "w+/b");
    EXPECT_EQ(term.text(20, 58, 22), "x ┌" + rep("─", 18) + "┐");
    EXPECT_EQ(term.attrAt(20, 59), 0x1F);  // the left margin is drawn
    EXPECT_EQ(term.text(24, 60, 20), "└" + rep("─", 18) + "┘");
    EXPECT_EQ(term.text(19, 58, 22), std::string(22, 'x'));

    fill();
    Arnyekos(5, 60, 8, 79, var("SIMA"), "w+/b");
    // Neither the right margin nor the right strip exists; the bottom strip ends at 79.
    EXPECT_EQ(term.text(9, 60, 20), std::string(20, 'x'));
    EXPECT_EQ(term.attrAt(9, 60), 0x1E);
    for (int c = 61; c <= 79; ++c) EXPECT_EQ(term.attrAt(9, c), 0x07) << c;
    EXPECT_EQ(term.text(6, 79, 1), "│");

    // Far off the screen: nothing is drawn and nothing breaks.
    const std::string before = scr().save();
    Arnyekos(30, 90, 40, 120, var("SIMA"), "w+/b");
    Arnyekos(-10, -30, -5, -4, var("SIMA"), "w+/b");
    EXPECT_EQ(scr().save(), before);
}

TEST_F(Windows, KoAblakPutsTheThickFrameOnTheOuterEdge) {
    fill();
    KoAblak(4, 10, 8, 30, "w+/r");
    EXPECT_EQ(term.text(4, 9, 23), "x█" + rep("▀", 19) + "█x");
    EXPECT_EQ(term.text(5, 10, 21), "█" + std::string(19, ' ') + "█");
    EXPECT_EQ(term.text(8, 10, 21), "█" + rep("▄", 19) + "█");
    EXPECT_EQ(term.attrAt(5, 10), 0x4F);
    EXPECT_EQ(term.attrAt(5, 30), 0x4F);
    EXPECT_EQ(term.attrAt(5, 9), 0x1E) << "no margin outside the frame";
    // Shadow on columns 31 and 32 from row 5, and on row 9 from column 12 to 32.
    EXPECT_EQ(term.attrAt(4, 31), 0x1E);
    EXPECT_EQ(term.attrAt(5, 31), 0x07);
    EXPECT_EQ(term.attrAt(8, 32), 0x07);
    EXPECT_EQ(term.attrAt(8, 33), 0x1E);
    EXPECT_EQ(term.attrAt(9, 11), 0x1E);
    EXPECT_EQ(term.attrAt(9, 12), 0x07);
    EXPECT_EQ(term.attrAt(9, 32), 0x07);
}

TEST_F(Windows, NovAblakEndsAsArnyekos) {
    struct Case {
        double y1, x1, y2, x2;
    };
    for (Case c : {Case{10, 26, 14, 53}, Case{9, 20.5, 14, 58.5}, Case{5, 5, 5, 30},
                   Case{5, 5, 6, 30}, Case{3, 40, 12, 40}, Case{20, 60, 24, 79}}) {
        fill('q', 0x2B);
        scr().sayAttr(c.y2 + 1, 0, std::string(80, '\xDB'), 0x4E);
        Arnyekos(c.y1, c.x1, c.y2, c.x2, var("DUPLA"), "w+/r");
        const std::string expected = scr().save();
        fill('q', 0x2B);
        scr().sayAttr(c.y2 + 1, 0, std::string(80, '\xDB'), 0x4E);
        NovAblak(c.y1, c.x1, c.y2, c.x2, var("DUPLA"), "w+/r");
        EXPECT_EQ(scr().save(), expected) << c.y1 << "," << c.x1 << "," << c.y2 << "," << c.x2;
    }
}

TEST_F(Windows, ArnyekOnAColourScreen) {
    fill();
    Arnyek(5, 10, 7, 20, "n/w");
    EXPECT_EQ(term.text(5, 10, 12), "x          ▄");
    EXPECT_EQ(term.text(6, 10, 12), "x          █");
    EXPECT_EQ(term.text(7, 10, 12), "x          █");
    EXPECT_EQ(term.text(8, 10, 12), "x" + rep("▀", 11));
    EXPECT_EQ(term.text(9, 10, 12), "xxxxxxxxxxxx");
    EXPECT_EQ(term.attrAt(8, 11), 0x70);
}

TEST_F(MonoWindows, ArnyekOnAMonochromeScreen) {
    fill();
    Arnyek(5, 10, 5, 20, "w/n");
    EXPECT_EQ(term.text(5, 9, 13), "x[xxxxxxxxx]x");
    EXPECT_EQ(term.text(6, 9, 13), std::string(13, 'x'));
    fill();
    Arnyek(5, 10, 7, 20, "w/n");
    // One column wider than the panel: columns 10 to 21.
    EXPECT_EQ(term.text(5, 9, 14), "x█" + rep("▀", 10) + "█x");
    EXPECT_EQ(term.text(6, 9, 14), "x█" + std::string(10, ' ') + "█x");
    EXPECT_EQ(term.text(7, 9, 14), "x█" + rep("▄", 10) + "█x");
    EXPECT_EQ(term.text(8, 9, 14), std::string(14, 'x'));
}

TEST_F(Windows, DividersTracksAndCentredText) {
    fill();
    scr().setColor("w+/g");
    const xb::ColorSet before = scr().colors();
    Vonal11(3, 10, 1);
    EXPECT_EQ(term.text(3, 9, 4), "x├┤x");
    Vonal11(4, 3, 41);
    EXPECT_EQ(term.text(4, 2, 44), "x├" + rep("─", 40) + "┤x");
    EXPECT_EQ(term.attrAt(4, 3), 0x2F) << "the colour in force";

    FScroll(10, 70, 1);
    EXPECT_EQ(term.text(10, 70, 1), "\x18");
    EXPECT_EQ(term.text(11, 70, 1), "\x19");
    EXPECT_EQ(term.text(12, 70, 1), "x");
    FScroll(10, 72, 4);
    std::string track;
    for (int r = 9; r <= 15; ++r) track += term.text(r, 72, 1);
    EXPECT_EQ(track, "x\x18░░░\x19x");

    Kozepre(15, "12345678901", "w+/r");
    EXPECT_EQ(term.text(15, 33, 13), "x12345678901x");
    EXPECT_EQ(term.attrAt(15, 34), 0x4F);
    Kozepre(16, std::string(80, 'K'), "w+/r");
    EXPECT_EQ(term.row(16), std::string(80, 'K'));
    Kozepre(17, "abc");  // (80 - 3) / 2 = 38.5: column 38, in the colour in force
    EXPECT_EQ(term.text(17, 37, 5), "xabcx");
    EXPECT_EQ(term.attrAt(17, 38), 0x2F);
    AKozep(18, 10, 30, "abcd", "w+/r");  // 10 + (20 - 4) / 2
    EXPECT_EQ(term.text(18, 17, 6), "xabcdx");
    AKozep(19, 10, 31, "abcd", "w+/r");  // 10 + 8.5
    EXPECT_EQ(term.text(19, 17, 6), "xabcdx");
    EXPECT_EQ(scr().colors(), before);
}

TEST_F(Windows, DialogDrawsTheMarkAndFourLines) {
    fill();
    const xb::ColorSet before = scr().colors();
    Dialog(5, 10, 14, 60, "első", "második", "harmadik", "negyedik", "w+/r");
    EXPECT_EQ(scr().colors(), before);
    EXPECT_EQ(term.text(5, 10, 6), "╔═[■]═");
    EXPECT_EQ(term.text(6, 11, 8), "első    ");
    EXPECT_EQ(term.text(9, 11, 8), "negyedik");
    EXPECT_EQ(term.attrAt(6, 11), 0x4F);
    EXPECT_EQ(term.attrAt(9, 58), 0x4F);       // panel up to x2 - 2
    EXPECT_EQ(term.text(6, 59, 1), "▄");       // the panel's shadow column
    EXPECT_EQ(term.text(7, 59, 1), "█");
    EXPECT_EQ(term.text(10, 12, 3), "▀▀▀");     // under the four-row panel
    EXPECT_EQ(term.attrAt(10, 12), 0x70);
    EXPECT_EQ(term.text(14, 10, 3), "╚══");
    EXPECT_EQ(term.attrAt(15, 11), 0x07);      // the box's own shadow
}
