// The report viewer: what it shows, its decision table (F11 and F12 once or twice, copies,
// "I"), the Windows printer and the DOS printer through a fake spooler, and the PDF read back
// with poppler.
#include "src/ui/viewer.h"
#include "tests/src/ui/report/report_fixture.h"

#include <regex>

#include "platform/entry/settings.h"
#include "platform/os/path.h"
#include "platform/os/process.h"
#include "platform/term/keys.h"
#include "platform/value/date.h"
#include "platform/text/text.h"
#include "src/ui/dates.h"
#include "src/ui/report.h"

using namespace std::string_literals;
using quorvel::MegNez;
using reporttest::readable;
using reporttest::ReportTest;
using Args = std::vector<std::string>;

namespace {

const std::string kLista = " \r\n QUORVEL BÉR 2022     QUORVEL SOFTWARE               Lapszám: 1\r\n"
                           "   Kovács Éva                      412000\r\n"
                           "   Őri Ödön                        298500\r\n\f"
                           " \r\n QUORVEL BÉR 2022     QUORVEL SOFTWARE               Lapszám: 2\r\n"
                           "   Szűcs Ürmös                    1250000\r\n \r\n    -- Vége --  \r\n ";

std::string utf8(const std::string& cp852) { return xb::cp852::toUtf8(cp852); }

class Viewer : public ReportTest {
protected:
    Viewer() {
        printtest::writeFile(dir.path() / "wrk12_3.txt", kLista);
        xb::os::setDefaultDirectory("12");  // where a list leaves it; the viewer sets it to ""
    }
    std::string today() const { return quorvel::hhnn(xb::Date::today()); }
    std::string pdfName() const { return "12\\" + today() + "_JarOssz.pdf"; }
    std::string pdfHost() const { return (dir.path() / "12" / (today() + "_jarossz.pdf")).string(); }
    // The PDF as the windows name it: as on disk, from the installation's own directory.
    std::string pdfShown() const {
        const std::string root = xb::os::installationRoot();
        return pdfHost().substr(root.find_last_of('/') + 1);
    }
    std::string var(const char* name) const { return xb::getVar(name).str(); }
    // The screens at the waits that showed `text` on `row`.
    bool shown(int row, const std::string& text) const {
        for (const auto& s : snap.shots())
            if (s[static_cast<size_t>(row)].find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

TEST_F(Viewer, ShowsTheTextFullScreenThenAsks) {
    term().key(xb::K_ESC).key('N');
    EXPECT_FALSE(MegNez("Wrk12_3.txt"));  // letter case does not matter
    ASSERT_EQ(snap.shots().size(), 2u);
    const auto& view = snap.shots()[0];
    EXPECT_EQ(view[0], "╔" + xb::replicate("═", 78) + "╗");
    EXPECT_EQ(view[1], "║" + std::string(78, ' ') + "║");
    EXPECT_EQ(view[2], "║ QUORVEL BÉR 2022     QUORVEL SOFTWARE               Lapszám: 1" + std::string(15, ' ') + "║");
    EXPECT_EQ(view[3].substr(0, 24), "║   Kovács Éva          ");
    EXPECT_EQ(view[24], "╚══" + "Nyilak=Mozgatás   Home End  PgUp PgDn  ENTER=Le   ESC=Nyomtatási lehetőség"s + "══╝");
    const auto& ask = snap.shots()[1];
    EXPECT_EQ(ask[10].substr(14, 51), "┌" + xb::replicate("─", 49) + "┐");
    EXPECT_EQ(ask[12].substr(13, 52), " │   Az értékelés eredményét kinyomtassam?(I/N)    │");
    EXPECT_EQ(ask[13].substr(22, 35), "(Nyomtatás Windows nyomtatóra: F12)");
    EXPECT_EQ(ask[14].substr(31, 17), "(PDF fájlba: F11)");
    EXPECT_EQ(ask[16].substr(14, 51), "└" + xb::replicate("─", 49) + "┘");
    // the question box is gone, the viewer's frame and text stay
    for (int r = 10; r <= 16; ++r) EXPECT_EQ(term().row(r), view[static_cast<size_t>(r)]) << r;
    EXPECT_EQ(lp.calls(), 0);
    EXPECT_EQ(xb::keyboard().handlerOf(xb::K_F11) != nullptr, true);
    EXPECT_EQ(xb::keyboard().handlerOf(xb::K_F12) != nullptr, true);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    EXPECT_EQ(xb::screen().cursor(), 0);
}

TEST_F(Viewer, DecisionTable) {
    const struct {
        const char* what;
        bool f12Before;             // F12 pressed in an earlier form
        std::vector<int> keys;      // in the viewer, at the question and after
        std::vector<std::string> jobs;  // what lp got: "win N" (copies) or "dos"
        bool pdf;
        const char* pdffileAfter;   // nullptr: the PDF's name
    } cases[] = {
        {"F12 in a form, then N: Windows printer, one copy", true,
         {xb::K_ESC, 'N', xb::K_ENTER}, {"win 1"}, false, ""},
        {"F12 twice while shown, then N: nothing", false,
         {xb::K_F12, xb::K_F12, xb::K_ESC, 'N'}, {}, false, ""},
        {"F11 at the question: the PDF", false, {xb::K_ESC, xb::K_F11, xb::K_ENTER}, {}, true, nullptr},
        {"F11 while shown, then N: the PDF", false, {xb::K_F11, xb::K_ESC, 'n', xb::K_ENTER}, {}, true, nullptr},
        {"F11 twice while shown, then N: nothing", false, {xb::K_F11, xb::K_F11, xb::K_ESC, 'N'}, {}, false, "JarOssz"},
        {"F12 while shown, F11 at the question: Windows printer", false,
         {xb::K_F12, xb::K_ESC, xb::K_F11, xb::K_ENTER}, {"win 1"}, false, ""},
        {"F12 at the question, copies 3", false, {xb::K_ESC, xb::K_F12, '3'}, {"win 3"}, false, ""},
        {"F12 at the question, copies 0", false, {xb::K_ESC, xb::K_F12, '0'}, {}, false, ""},
        {"F12 at the question, Esc at the copies: one", false, {xb::K_ESC, xb::K_F12, xb::K_ESC},
         {"win 1"}, false, ""},
        {"I: the DOS printer", false, {xb::K_ESC, 'I'}, {"dos"}, false, "JarOssz"},
        {"i: the DOS printer", false, {xb::K_ESC, 'i'}, {"dos"}, false, "JarOssz"},
        {"I while F12 is chosen: the Windows printer only", true, {xb::K_ESC, 'I', xb::K_ENTER},
         {"win 1"}, false, ""},
        {"F11, the message closed with I: the PDF and the DOS printer", false,
         {xb::K_ESC, xb::K_F11, 'I'}, {"dos"}, true, nullptr},
        {"typing in the viewer reaches no print", false,
         {'X', 'Y', xb::K_ENTER, xb::K_DEL, xb::K_BS, xb::K_CTRL_W, 'I'}, {"dos"}, false, "JarOssz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = lp.calls();
        std::error_code ec;
        reporttest::fs::remove(pdfHost(), ec);
        set("WIN_NYOM", "");
        set("pdffile", "JarOssz");
        if (c.f12Before) quorvel::WIN_NY();
        for (int k : c.keys) term().key(k);
        EXPECT_FALSE(MegNez("Wrk12_3.txt"));
        EXPECT_EQ(term().scriptLeft(), 0u);
        ASSERT_EQ(lp.calls() - before, static_cast<int>(c.jobs.size()));
        for (size_t j = 0; j < c.jobs.size(); ++j) {
            const int n = before + 1 + static_cast<int>(j);
            const Args args = lp.args(n);
            if (c.jobs[j] == "dos") {
                EXPECT_EQ(args, (Args{"-n", "1", "-o", "raw", dir / "nyomt3.prn"}));
                EXPECT_EQ(readable(lp.data(n)),
                          readable("\x1b!\0\x1bw\0\x1bx\0\x1b!\x04"s + kLista + "\x1b!\0\x1bw\0\x1bx\0\x1b!\0\f"s));
            } else {
                EXPECT_EQ(args, (Args{"-n", c.jobs[j].substr(4), dir / "nyomt3w.txt"}));
                const std::string data = lp.data(n);
                EXPECT_NE(data.find(utf8("   Kovács Éva                      412000\n")), std::string::npos);
                EXPECT_NE(data.find("\f"), std::string::npos);
                EXPECT_EQ(data.find("\r"), std::string::npos);
            }
        }
        EXPECT_EQ(reporttest::fs::exists(pdfHost()), c.pdf);
        EXPECT_EQ(var("pdffile"), c.pdffileAfter ? std::string(c.pdffileAfter) : pdfName());
        EXPECT_EQ(var("WIN_NYOM"), "");
        EXPECT_TRUE(xb::getVar("lKepernyore").logic());
        EXPECT_TRUE(xb::century());
        EXPECT_EQ(file("wrk12_3.txt"), kLista);
    }
}

TEST_F(Viewer, CopiesAreAskedBelowAnEmptyFrame) {
    term().key(xb::K_ESC).key(xb::K_F12).key(xb::K_ENTER);
    MegNez("wrk12_3.txt");
    const auto& copies = snap.shots().back();
    EXPECT_EQ(copies[10].substr(20, 31), "┌" + xb::replicate("─", 29) + "┐");
    EXPECT_EQ(copies[11].substr(20, 31), "│    Példányszám:   1         │");
    EXPECT_EQ(copies[12].substr(20, 31), "└" + xb::replicate("─", 29) + "┘");
    // restored to the empty frame afterwards
    EXPECT_EQ(term().text(11, 25, 16), std::string(16, ' '));
    EXPECT_EQ(term().text(10, 20, 1), "┌");
}

TEST_F(Viewer, PdfIsReportedOnlyOnceItExistsAndReadsBack) {
    set("pdffile", "JarOssz");
    term().key(xb::K_ESC).key(xb::K_F11).timeout();
    MegNez("wrk12_3.txt");
    ASSERT_TRUE(reporttest::fs::exists(pdfHost()));
    EXPECT_TRUE(shown(12, pdfShown() + " elkészült"));
    const auto text = xb::runProgram({"pdftotext", "-enc", "UTF-8", "-layout", pdfHost(), "-"});
    ASSERT_EQ(text.exitCode, 0) << text.output;
    EXPECT_NE(text.output.find(utf8("Kovács Éva")), std::string::npos) << text.output;
    EXPECT_NE(text.output.find(utf8("Őri Ödön")), std::string::npos);
    EXPECT_NE(text.output.find(utf8("Szűcs Ürmös")), std::string::npos);
    EXPECT_NE(text.output.find(utf8("-- Vége --")), std::string::npos);
    const auto info = xb::runProgram({"pdfinfo", pdfHost()});
    EXPECT_TRUE(std::regex_search(info.output, std::regex("Pages:\\s+2\\n"))) << info.output;

    // without the company directory nothing is made and nothing is called done
    set("path", "99");
    set("pdffile", "JarOssz");
    term().key(xb::K_ESC).key(xb::K_F11).timeout();
    MegNez("wrk12_3.txt");
    EXPECT_FALSE(shown(12, "99\\" + today() + "_JarOssz.pdf elkészült"));
    EXPECT_FALSE(reporttest::fs::exists(dir.path() / "99"));
}

TEST_F(Viewer, MinAndMaxModesGiveDifferentPages) {
    auto landscape = [&](const char* mode) {
        set("nyom_mod", mode);
        set("pdffile", "JarOssz");
        term().key(xb::K_ESC).key(xb::K_F11).timeout();
        MegNez("wrk12_3.txt");
        const std::string info = xb::runProgram({"pdfinfo", pdfHost()}).output;
        std::smatch m;
        EXPECT_TRUE(std::regex_search(info, m, std::regex("Page size:\\s+([0-9.]+) x ([0-9.]+)"))) << info;
        return m.size() == 3 && std::stod(m[1]) > std::stod(m[2]);
    };
    EXPECT_TRUE(landscape("MIN"));
    EXPECT_FALSE(landscape("MAX"));
}

TEST_F(Viewer, SpoolerThatRefusesIsReportedNotCalledDone) {
    lp.failWith(2);
    term().key(xb::K_ESC).key(xb::K_F12).key(xb::K_ENTER).timeout();
    MegNez("wrk12_3.txt");
    EXPECT_TRUE(shown(12, "A nyomtatás nem sikerült")) << readable(snap.shots().back()[12]);
    EXPECT_EQ(var("WIN_NYOM"), "");
    EXPECT_FALSE(reporttest::fs::exists(dir.path() / "nyomt3w.txt"));

    term().key(xb::K_ESC).key('I').timeout();
    MegNez("wrk12_3.txt");
    EXPECT_TRUE(shown(12, "A nyomtatás nem sikerült"));
    EXPECT_TRUE(xb::getVar("lKepernyore").logic());
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
}

TEST_F(Viewer, DosPrinterGivenUpPrintsNothing) {
    lp.noDefault();
    term().key(xb::K_ESC).key('I').key(xb::K_ESC);
    MegNez("wrk12_3.txt");
    EXPECT_EQ(lp.calls(), 0);
    EXPECT_TRUE(shown(11, "A nyomtató nem üzemkész"));
    EXPECT_TRUE(xb::getVar("lKepernyore").logic());
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
    EXPECT_TRUE(xb::printChannel().console());
}

TEST_F(Viewer, DosPrinterOnTheUsersQueue) {
    set("cNyKimenet", "kyocera");
    lp.addQueue("kyocera");
    set("cNyTipus", "HP-PCL5");
    term().key(xb::K_ESC).key('I');
    MegNez("wrk12_3.txt");
    ASSERT_EQ(lp.calls(), 1);
    EXPECT_EQ(lp.args(1), (Args{"-d", "kyocera", "-n", "1", "-o", "raw", dir / "nyomt3.prn"}));
    EXPECT_EQ(lp.data(1), "\x1b(s0p10h12v0s0b3t1Q\x1b&d@\x1b(17U\x1b(s18h18v4102T" + kLista +
                              "\x1b(s0p10h12v0s0b3t1Q\x1b&d@\x1b(17U\f");
    EXPECT_EQ(xb::printChannel().targetName(), "");  // back on the default printer
}

TEST_F(Viewer, MissingFileShowsEmptyAndIsNotPrinted) {
    term().key(xb::K_ESC).key('I').timeout();
    MegNez("wrk12_9.txt");
    EXPECT_EQ(snap.shots()[0][1], "║" + std::string(78, ' ') + "║");
    EXPECT_TRUE(shown(12, "A fájl nem található: wrk12_9.txt"));
    EXPECT_EQ(lp.calls(), 0);
    EXPECT_TRUE(xb::getVar("lKepernyore").logic());
}

TEST_F(Viewer, DosPrinterThatCannotReadTheWholeFilePrintsNothing) {
    std::string big;
    for (int i = 0; i < 20000; ++i) big += "   sor " + std::to_string(i) + "\r\n";
    printtest::writeFile(dir.path() / "wrk12_3.txt", big);
    printtest::CountingReads reads;
    // What the view reads of it, then a fault just past that: the print's second piece fails.
    term().key(xb::K_ESC).key('N');
    MegNez("wrk12_3.txt");
    reads.failAfter = reads.read + 1;
    reads.read = 0;
    term().key(xb::K_ESC).key('I').timeout();
    MegNez("wrk12_3.txt");
    EXPECT_EQ(lp.calls(), 0);
    EXPECT_TRUE(shown(12, "Olvasási hiba"));
    EXPECT_TRUE(xb::getVar("lKepernyore").logic());
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
}

TEST_F(Viewer, HotKeysToggle) {
    set("pdffile", "JarOssz");
    quorvel::WIN_pdf();
    EXPECT_EQ(var("WIN_NYOM"), "WIN");
    EXPECT_EQ(var("pdffile"), "JarOssz");
    quorvel::WIN_pdf();
    EXPECT_EQ(var("WIN_NYOM"), "");
    quorvel::WIN_NY();
    EXPECT_EQ(var("WIN_NYOM"), "WIN");
    EXPECT_EQ(var("pdffile"), "");
    quorvel::WIN_NY();
    EXPECT_EQ(var("WIN_NYOM"), "");
}

TEST_F(Viewer, QuestionBoxStepsOutOfPrinting) {
    set("lKepernyore", false);
    set("MostNyomtat", true);
    auto& ch = xb::printChannel();
    ch.setPrinterToFile("nyomt.prn");
    ch.setDevice(xb::Device::Printer);
    ch.setConsole(false);
    xb::screen().setColor("w/n");
    const std::string szin = xb::screen().color();
    EXPECT_TRUE(quorvel::MuvelNY("Egy", "Kettő", "Három", "w+/r"));
    EXPECT_EQ(ch.device(), xb::Device::Printer);
    EXPECT_FALSE(ch.console());
    EXPECT_EQ(xb::screen().color(), szin);
    EXPECT_EQ(term().text(12, 38, 3), "Egy");
    EXPECT_EQ(term().text(13, 37, 5), "Kettő");
    EXPECT_EQ(term().text(10, 34, 1), "┌");
    ch.closePrinter();
    EXPECT_EQ(file("nyomt.prn"), "");
}

TEST_F(Viewer, ListEndsInTheViewer) {
    // what a list leaves behind is shown, and its PDF asked for at the question
    set("pdffile", "JarOssz");
    auto& ch = xb::printChannel();
    ASSERT_TRUE(quorvel::startList());
    ch.say(0, 3, "Egyetlen sor");
    term().key(xb::K_ESC).key(xb::K_F11).timeout();
    EXPECT_TRUE(quorvel::finishList());
    EXPECT_EQ(snap.shots()[0][1].substr(0, 16), "║   Egyetlen sor");
    EXPECT_TRUE(shown(12, pdfShown() + " elkészült"));
}

namespace {

// Line i of the long list below: line 5 runs over two rows of the viewer (210 + 90 characters).
std::string listLine(int i) {
    if (i == 5) return std::string(210, 'A') + std::string(90, 'B');
    return " sor " + std::to_string(i);
}

}  // namespace

TEST_F(Viewer, LongListIsScrolledFromItsFile) {
    constexpr int kLines = 200000;  // about 2.5 MB
    {
        std::string text;
        for (int i = 0; i < kLines - 1; ++i) text += listLine(i) + "\r\n";
        text += "    -- Vége --";
        printtest::writeFile(dir.path() / "wrk12_3.txt", text);
    }
    // A row of the viewer showing `text` from its first column, in the frame.
    auto row = [](const std::string& text) {
        const std::string shown = text.substr(0, 78);
        return "║" + shown + std::string(78 - shown.size(), ' ') + "║";
    };

    {
        // Opening and leaving it reads the lines on the screen, not the list.
        printtest::CountingReads reads;
        term().key(xb::K_ESC).key('N');
        MegNez("wrk12_3.txt");
        EXPECT_LT(reads.read, 256u * 1024);
    }
    const size_t before = snap.shots().size();
    term().keys({xb::K_PGDN, xb::K_PGDN, xb::K_PGDN, xb::K_CTRL_PGDN, xb::K_PGUP, xb::K_CTRL_PGUP, xb::K_ESC, 'N'});
    MegNez("wrk12_3.txt");
    EXPECT_EQ(term().scriptLeft(), 0u);
    ASSERT_EQ(snap.shots().size() - before, 8u);
    auto shot = [&](size_t k) { return snap.shots()[before + k]; };
    // The first screen: the long line in two rows, its first 78 characters of each.
    EXPECT_EQ(shot(0)[1], row(listLine(0)));
    EXPECT_EQ(shot(0)[6], row(std::string(78, 'A')));
    EXPECT_EQ(shot(0)[7], row(std::string(78, 'B')));
    EXPECT_EQ(shot(0)[8], row(listLine(6)));
    EXPECT_EQ(shot(0)[23], row(listLine(21)));
    // A page down is 23 rows: the second row of line 5 counts as one.
    EXPECT_EQ(shot(1)[1], row(listLine(22)));
    EXPECT_EQ(shot(3)[1], row(listLine(68)));
    EXPECT_EQ(shot(3)[23], row(listLine(90)));
    // Ctrl-PgDn: the end of the list on the last row; a page up from there.
    EXPECT_EQ(shot(4)[23], row("    -- Vége --"));
    EXPECT_EQ(shot(4)[1], row(listLine(kLines - 23)));
    EXPECT_EQ(shot(5)[1], row(listLine(kLines - 46)));
    EXPECT_EQ(shot(5)[23], row(listLine(kLines - 24)));
    // Ctrl-PgUp: the start again.
    EXPECT_EQ(shot(6)[1], row(listLine(0)));
    EXPECT_EQ(shot(6)[7], row(std::string(78, 'B')));
}

TEST_F(Viewer, LongLinesScrollSideways) {
    printtest::writeFile(dir.path() / "wrk12_3.txt", "elso\r\n" + std::string(100, '-') + "vég\r\nharmadik");
    // Down to the long line, End to its end: the window follows the cursor sideways.
    term().keys({xb::K_DOWN, xb::K_END, xb::K_DOWN, xb::K_HOME, xb::K_ESC, 'N'});
    const size_t before = snap.shots().size();
    MegNez("wrk12_3.txt");
    auto shot = [&](size_t k) { return snap.shots()[before + k]; };
    // At the end of the 103 characters the cursor stands on column 103: columns 26 to 103 show.
    EXPECT_EQ(shot(2)[2], "║" + std::string(74, '-') + "vég" + " " + "║");
    EXPECT_EQ(shot(2)[1], "║" + std::string(78, ' ') + "║");
    // Down keeps the column where the line is shorter; Home goes back to the left edge.
    EXPECT_EQ(shot(3)[3], "║" + std::string(78, ' ') + "║");
    EXPECT_EQ(shot(4)[3], "║harmadik" + std::string(70, ' ') + "║");
}

TEST_F(Viewer, TypedTextChangesOnlyTheCopyOnScreen) {
    const std::string text = "elso\r\nmasodik\r\nharmadik";
    printtest::writeFile(dir.path() / "wrk12_3.txt", text);
    auto row = [](const std::string& t) { return "║" + t + std::string(78 - t.size(), ' ') + "║"; };
    xb::readInsert(false);
    term().keys({'X', xb::K_INS, 'Y', xb::K_ENTER, xb::K_BS, xb::K_DEL, xb::K_END, xb::K_DEL, xb::K_DOWN,
                 xb::K_INS, xb::K_END, xb::K_ENTER, 'u', 'j', xb::K_LEFT, xb::K_BS, xb::K_ESC, 'I'});
    const size_t before = snap.shots().size();
    MegNez("wrk12_3.txt");
    EXPECT_EQ(term().scriptLeft(), 0u);
    auto shot = [&](size_t k) { return snap.shots()[before + k]; };
    // Over the text while not inserting, into it after Ins.
    EXPECT_EQ(shot(1)[1], row("Xlso"));
    EXPECT_EQ(shot(3)[1], row("XYlso"));
    // Enter while inserting breaks the line; Backspace at the start of a line joins it again.
    EXPECT_EQ(shot(4)[1], row("XY"));
    EXPECT_EQ(shot(4)[2], row("lso"));
    EXPECT_EQ(shot(4)[3], row("masodik"));
    EXPECT_EQ(shot(5)[1], row("XYlso"));
    EXPECT_EQ(shot(5)[2], row("masodik"));
    // The cursor stays where the lines met: Del takes the character under it, and at the end
    // of a line joins the next.
    EXPECT_EQ(shot(6)[1], row("XYso"));
    EXPECT_EQ(shot(8)[1], row("XYsomasodik"));
    EXPECT_EQ(shot(8)[2], row("harmadik"));
    EXPECT_EQ(shot(8)[3], row(""));
    // Not inserting, Enter on the last line makes a new one; typing past the end of a line.
    EXPECT_EQ(shot(12)[3], row(""));
    EXPECT_EQ(shot(14)[3], row("uj"));
    EXPECT_EQ(shot(16)[3], row("j"));
    // The file is as it was, and the print is made from it.
    EXPECT_EQ(file("wrk12_3.txt"), text);
    ASSERT_EQ(lp.calls(), 1);
    EXPECT_EQ(readable(lp.data(1)),
              readable("\x1b!\0\x1bw\0\x1bx\0\x1b!\x04"s + text + "\x1b!\0\x1bw\0\x1bx\0\x1b!\0\f"s));

    // A PDF after typing is made from the file too; the next view starts from the file again.
    set("pdffile", "JarOssz");
    term().keys({'Q', 'Q', 'Q', xb::K_ESC, xb::K_F11}).timeout();
    const size_t again = snap.shots().size();
    MegNez("wrk12_3.txt");
    EXPECT_EQ(snap.shots()[again][1], row("elso"));
    EXPECT_EQ(snap.shots()[again + 3][1], row("QQQo"));  // the mode typing left: not inserting
    ASSERT_TRUE(reporttest::fs::exists(pdfHost()));
    const auto pdfText = xb::runProgram({"pdftotext", "-enc", "UTF-8", "-layout", pdfHost(), "-"});
    EXPECT_NE(pdfText.output.find("elso"), std::string::npos) << pdfText.output;
    EXPECT_EQ(pdfText.output.find("QQQ"), std::string::npos) << pdfText.output;
    EXPECT_EQ(file("wrk12_3.txt"), text);
    xb::readInsert(false);
}

TEST_F(Viewer, TypingAtTheEndOfALongList) {
    constexpr int kLines = 200000;
    std::string text;
    for (int i = 0; i < kLines - 1; ++i) text += listLine(i) + "\r\n";
    text += "    -- Vége --";
    printtest::writeFile(dir.path() / "wrk12_3.txt", text);
    auto row = [](const std::string& t) {
        const std::string shown = t.substr(0, 78);
        return "║" + shown + std::string(78 - shown.size(), ' ') + "║";
    };
    xb::readInsert(false);
    term().keys({xb::K_CTRL_PGDN, xb::K_HOME, '*', xb::K_ENTER, 'v', xb::K_CTRL_PGUP, '#', xb::K_CTRL_PGDN,
                 xb::K_ESC, 'I'});
    const size_t before = snap.shots().size();
    MegNez("wrk12_3.txt");
    auto shot = [&](size_t k) { return snap.shots()[before + k]; };
    EXPECT_EQ(shot(3)[23], row("*   -- Vége --"));
    EXPECT_EQ(shot(5)[22], row("*   -- Vége --"));
    EXPECT_EQ(shot(5)[23], row("v"));
    EXPECT_EQ(shot(7)[1], row("#" + listLine(0).substr(1)));
    EXPECT_EQ(shot(8)[23], row("v"));
    EXPECT_EQ(shot(8)[22], row("*   -- Vége --"));
    EXPECT_EQ(shot(8)[21], row(listLine(kLines - 2)));
    EXPECT_EQ(file("wrk12_3.txt"), text);
    ASSERT_EQ(lp.calls(), 1);
    EXPECT_NE(lp.data(1).find(text), std::string::npos);
}

TEST_F(Viewer, TabAndCtrlYEditTheCopy) {
    const std::string text = "elso\r\nmasodik\r\nharmadik";
    printtest::writeFile(dir.path() / "wrk12_3.txt", text);
    auto row = [](const std::string& t) { return "║" + t + std::string(78 - t.size(), ' ') + "║"; };
    xb::readInsert(false);
    term().keys({xb::K_TAB, 'Z', xb::K_INS, xb::K_HOME, xb::K_TAB, xb::ctrlKey('Y'), xb::K_ESC, 'N'});
    const size_t before = snap.shots().size();
    MegNez("wrk12_3.txt");
    auto shot = [&](size_t k) { return snap.shots()[before + k]; };
    // Not inserting, Tab moves to the next stop; inserting, it puts blanks in.
    EXPECT_EQ(shot(2)[1], row("elsoZ"));
    EXPECT_EQ(shot(5)[1], row("    elsoZ"));
    // Ctrl-Y takes the line away.
    EXPECT_EQ(shot(6)[1], row("masodik"));
    EXPECT_EQ(shot(6)[2], row("harmadik"));
    EXPECT_EQ(shot(6)[3], row(""));
    EXPECT_EQ(file("wrk12_3.txt"), text);
    xb::readInsert(false);
}
