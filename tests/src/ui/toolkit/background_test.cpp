// The background screen, the status line, the memory window, the tone and the program's end;
// the colour pairs and box strings they draw with.
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit_fixture.h"

using namespace quorvel;
using toolkit_test::MonoToolkitTest;
using toolkit_test::ProgramEnded;
using toolkit_test::shotText;
using toolkit_test::ToolkitTest;

namespace {

xb::Screen& scr() { return xb::screen(); }

class Background : public ToolkitTest {};
class MonoBackground : public MonoToolkitTest {};

// Copies byte by byte, so one byte stands for one screen column. Text that runs past the end of
// the row is cut, and the row keeps its length.
std::string overlay(std::string row, size_t col, const std::string& text) {
    for (size_t i = 0; i < text.size() && col + i < row.size(); ++i) row[col + i] = text[i];
    return row;
}

// The cast through unsigned char keeps codes above 127 positive where char is signed; 201 would
// otherwise come out as -55.
std::vector<int> codes(const std::string& s) {
    std::vector<int> out;
    for (char c : s) out.push_back(static_cast<unsigned char>(c));
    return out;
}

}  // namespace

TEST_F(Background, ColourPairsOnAColourConsole) {
    EXPECT_TRUE(xb::getVar("SZINES").logic());
    EXPECT_EQ(var("FSARGAK"), "gr+/b, n/w");
    EXPECT_EQ(var("MKBSZIN"), "r+/n");
    EXPECT_EQ(var("FEKETE"), "w/n,  n/w ,,, w+/n");
    EXPECT_EQ(var("VKEK"), "bg+/b,b/bg,,, bg+/b");
    EXPECT_EQ(var("VILLOG"), "n*/gb");
    EXPECT_EQ(var("MASZIN"), var("ZOLDF"));
    EXPECT_EQ(var("MASZIN"), "g+/n, n/w");
}

TEST_F(MonoBackground, ColourPairsOnAMonochromeConsole) {
    EXPECT_FALSE(xb::getVar("SZINES").logic());
    EXPECT_EQ(var("FSARGAK"), "w/n, n/w");
    EXPECT_EQ(var("MKBSZIN"), "b+/n");
    EXPECT_EQ(var("FEKETE"), "w/n, n/w ,,, w+/n");
    EXPECT_EQ(var("VILLOG"), "n*/w");
    EXPECT_EQ(var("MASZIN"), var("ZOLDF"));
    EXPECT_EQ(var("MASZIN"), "w/n, n/w");
    AlapParam();
    EXPECT_EQ(term.attrAt(23, 1), 0x07);
}

TEST_F(Background, BoxStrings) {
    EXPECT_EQ(codes(var("DUPLA")), (std::vector<int>{201, 205, 187, 186, 188, 205, 200, 186, 32}));
    EXPECT_EQ(codes(var("SIMA")), (std::vector<int>{218, 196, 191, 179, 217, 196, 192, 179, 32}));
    EXPECT_EQ(codes(var("HATTER")), std::vector<int>(9, 176));
    EXPECT_EQ(codes(var("VASTAG")), (std::vector<int>{219, 223, 219, 219, 219, 220, 219, 219, 32}));
    EXPECT_EQ(codes(var("KETVONAL")), (std::vector<int>{205, 205, 205, 32, 205, 205, 205, 32, 32}));
    EXPECT_EQ(codes(var("URES")), std::vector<int>(9, 32));
    EXPECT_EQ(codes(var("ARNYEK")), (std::vector<int>{32, 32, 220, 219, 223, 223, 223, 32, 32}));
}

TEST_F(Background, StatusLine) {
    fill();
    // A colour pair of the test's own, so the comparison after the call shows that AlapParam puts
    // back what it found.
    scr().setColor("w/r");
    const xb::ColorSet colours = scr().colors();
    AlapParam();
    EXPECT_EQ(scr().colors(), colours);
    // The expected row starts from blanks and not from the x that fill() left, so equality also
    // proves that the whole row is cleared.
    std::string row23 = std::string(80, ' ');
    row23 = overlay(row23, 1, "Aktuális év:");
    row23 = overlay(row23, 14, "2022");
    row23 = overlay(row23, 20, "Értékelés:");
    row23 = overlay(row23, 31, "KÉPERNYőRE");
    row23 = overlay(row23, 43, "Felhasználó:");
    row23 = overlay(row23, 56, "Nincs név megadva [9]");
    EXPECT_EQ(term.row(23), row23);
    // gr+/b is foreground 6 + 8 = 14 over background 1, which gives 0x1E.
    EXPECT_EQ(term.attrAt(23, 0), 0x1E);   // FSARGAK
    EXPECT_EQ(term.attrAt(23, 14), 0x4F);  // FPIROS
    EXPECT_EQ(term.attrAt(23, 31), 0x1F);  // FKEK
    // The text takes columns 20 to 63, columns 64 to 66 keep the x of the fill, and the star
    // stands at 67 even though no company name follows it.
    EXPECT_EQ(term.attrAt(23, 56), 0x1F);
    // Row 0 from column 20: nothing clears it beyond the company's name.
    EXPECT_EQ(term.text(0, 18, 52), "xx (Q) - LAN Version \xF0 Felhasználó: Minta Kft.xxx*xx");
    EXPECT_EQ(term.attrAt(0, 20), 0x30);  // CIAN
    EXPECT_EQ(term.attrAt(0, 67), 0x30);

    xb::setVar("lKepernyore", xb::Value(false));
    xb::setVar("cHnev", xb::Value("  Kiss Péter  "));
    xb::setVar("nJog", xb::Value(3));
    xb::setVar("wdfnev", xb::Value("Nagyon Hosszú Nevű Szervezet Kft."));
    xb::setVar("cegnev", xb::Value("  Minta Bt.  "));
    AlapParam();
    EXPECT_EQ(term.text(23, 31, 10), "NYOMTATóRA");
    // The name is trimmed before the rights are added. The last blank is column 70, where the
    // longer text of the first call had a letter, so nothing old shows through.
    EXPECT_EQ(term.text(23, 56, 15), "Kiss Péter [3] ");
    // The name is cut to 15 characters, of which the company's "*" covers the last two.
    EXPECT_EQ(term.text(0, 20, 47), " (Q) - LAN Version \xF0 Felhasználó: Nagyon Hosszú");
    // The trimmed name takes columns 68 to 76; the x at 77 shows that its trailing blanks are not
    // written.
    EXPECT_EQ(term.text(0, 67, 11), "*Minta Bt.x");
}

TEST_F(Background, TheWholeBackground) {
    fill();
    Alap();
    std::string top(80, ' ');
    // Two wordings of the title go down from column 20, one over the other. The first is 45
    // characters long and reaches column 64, the second is 44 long and stops at 63, so one full
    // stop is left over. The overlays must stay in this order, or the longer text would win.
    top = overlay(top, 20, " (Q) \xF0 LAN Version \xF0  Felhasználó: Minta Kft.");
    top = overlay(top, 0, " Quorvel");
    top = overlay(top, 13, " Q.50");
    top = overlay(top, 20, " (Q) - LAN Version \xF0 Felhasználó: Minta Kft.");
    top = overlay(top, 67, "*");
    EXPECT_EQ(term.row(0), top);
    EXPECT_EQ(term.text(0, 64, 1), ".") << "the end of the first, longer text stays";
    EXPECT_EQ(term.attrAt(0, 1), 0x4F);  // PIROS
    EXPECT_EQ(term.attrAt(0, 10), 0x30);
    EXPECT_EQ(term.attrAt(0, 79), 0x30);
    std::string pattern;
    // Eleven groups of seven columns make 77; the three light cells added after the loop complete
    // the 80.
    for (int i = 0; i < 11; ++i) pattern += "░░░░▒▒▓";
    pattern += "░░░";
    for (int r = 1; r <= 22; ++r) {
        EXPECT_EQ(term.row(r), pattern) << r;
        EXPECT_EQ(term.attrAt(r, 40), 0x1F) << r;
    }
    EXPECT_EQ(term.text(23, 1, 12), "Aktuális év:");
    EXPECT_EQ(term.row(24), std::string(80, ' '));
    EXPECT_EQ(term.attrAt(24, 0), 0x30);
    // Alap hands its last colour on to the caller, where AlapParam puts back the one it found.
    EXPECT_EQ(scr().attr(), 0x30) << "the colour is left at CIAN";
    EXPECT_EQ(scr().attr(xb::CLR_ENHANCED), 0x1F);
}

TEST_F(MonoBackground, TheMonochromePattern) {
    AlapRajz();
    std::string pattern;
    // Sixteen groups of five columns fill the 80 exactly, so this pattern needs no remainder.
    for (int i = 0; i < 16; ++i) pattern += "░░▒▒░";
    EXPECT_EQ(term.row(0), pattern);
    EXPECT_EQ(term.row(24), pattern);
    EXPECT_EQ(term.attrAt(5, 5), 0x0F);
    EXPECT_EQ(scr().row(), 24);
}

TEST_F(Background, MemoriaLeavesEverythingAsItWas) {
    fill();
    scr().setColor("gr+/r");
    scr().setPos(7, 9);
    // Taken after the colour and the position are set and before the window opens, so it is the
    // state Memoria has to bring back.
    const std::string before = scr().save();
    const xb::ColorSet colours = scr().colors();
    term.setMemory({640, 512, 384});
    // Memoria waits for a key before it closes its window, and the picture is taken at that wait,
    // so the key has to be queued before the call.
    term.key('q');
    EXPECT_TRUE(Memoria());
    EXPECT_EQ(scr().save(), before);
    EXPECT_EQ(scr().colors(), colours);
    EXPECT_EQ(scr().row(), 7);
    EXPECT_EQ(scr().col(), 9);
    const std::string& s = snap.shots.at(0);
    EXPECT_EQ(shotText(s, 10, 26, 30), "Full free memory  : 640 Kbyte ");
    EXPECT_EQ(shotText(s, 11, 26, 30), "Largest free block: 512 Kbyte ");
    EXPECT_EQ(shotText(s, 12, 26, 30), "Area for execute  : 384 Kbyte ");
    EXPECT_EQ(shotText(s, 3, 0, 80), std::string(80, ' ')) << "the screen is cleared in CIAN";
    EXPECT_EQ(toolkit_test::shotAttr(s, 10, 26), 0x1F);
}

TEST_F(Background, SmallActions) {
    EXPECT_TRUE(Hang(440, 0.1));
    xb::setVar("lHang", xb::Value(false));
    // With the sound off Hang still returns true but plays nothing, so the 440 Hz tone stays the
    // one on record.
    EXPECT_TRUE(Hang(880, 0.1));
    ASSERT_EQ(term.tones().size(), 1u);
    EXPECT_EQ(term.tones()[0].hz, 440);

    EXPECT_TRUE(F_CTRLW());
    // F_CTRLW leaves Ctrl-W, code 23, in the keyboard buffer for the next reader.
    EXPECT_EQ(xb::keyboard().inkey(), 23);

    EXPECT_TRUE(bezar());
    EXPECT_EQ(calls.closes, 1);
    EXPECT_EQ(calls.commits, 0);
}

TEST_F(Background, KilepClosesEveryTableBeforeTheEnd) {
    // The hooks add to this list as Kilep calls them, so it records their order. The commit has to
    // come while the tables are still open.
    std::vector<std::string> order;
    toolkitHooks().commitAll = [&] { order.push_back("commit"); };
    toolkitHooks().closeAll = [&] { order.push_back("close"); };
    toolkitHooks().endProgram = [&](int code) {
        // Noted before the throw, as nothing after it would run. The throw stands in for the end
        // of the process and lets the test look at the screen afterwards.
        order.push_back("end");
        throw ProgramEnded{code};
    };
    fill();
    // The cursor is hidden first, so the 1 read at the end must come from Kilep.
    scr().setCursor(0);
    EXPECT_THROW(Kilep(), ProgramEnded);
    EXPECT_EQ(order, (std::vector<std::string>{"commit", "close", "end"}));
    for (int r = 0; r < 25; ++r) EXPECT_EQ(term.row(r), std::string(80, ' ')) << r;
    EXPECT_EQ(term.attrAt(0, 0), 0x07);  // FEKETE
    EXPECT_EQ(scr().cursor(), 1);
}

TEST_F(Background, AFailedCommitIsShownAndTheTablesStillClose) {
    // The error must not leave Kilep: it is shown in a box that waits for the queued key, and then
    // the closing and the end go on. If it escaped, the check below would meet an xb::Error in
    // place of ProgramEnded.
    toolkitHooks().commitAll = [] { throw xb::Error("Lemez megtelt"); };
    term.key('q');
    EXPECT_THROW(Kilep(), ProgramEnded);
    // Thirteen characters centred in 80 columns begin at (80 - 13) / 2 = 33.
    EXPECT_EQ(shotText(snap.shots.at(0), 12, 33, 13), "Lemez megtelt");
    EXPECT_EQ(calls.closes, 1);
}
