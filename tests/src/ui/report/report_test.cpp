// The report output of the lists: work file names, page header, eject, end line, progress
// window, and whole sample lists against golden work files and printer jobs.
#include "src/ui/report.h"
#include "tests/src/ui/report/report_fixture.h"

#include "platform/term/keys.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/date.h"
#include "src/ui/list_run.h"
#include "src/ui/printer_codes.h"

using namespace std::string_literals;
using quorvel::Elkeszult;
using quorvel::LapFejlec;
using quorvel::Lapdobas;
using quorvel::startList;
using quorvel::finishList;
using quorvel::listWorkFile;
using quorvel::Nyomtato;
using quorvel::Vege;
using reporttest::readable;
using reporttest::ReportTest;

namespace {

// The s suffix keeps the embedded NUL bytes, at which a plain C string would be cut off. The last
// three bytes are the master select with no bits set, which closes the codes of "Alap|" on this
// printer type, 12 bytes in all.
const std::string kEpsonAlap = "\x1b!\0\x1bw\0\x1bx\0\x1b!\0"s;
// The 18 bytes of "Alap|Sans|Italics|": 9 for Alap, 6 for Sans, and a master select whose @ (0x40)
// is the italics bit.
const std::string kEpsonHeader = "\x1b!\0\x1bw\0\x1bx\0\x1bx\x01\x1bk\x01\x1b!@"s;

struct Dolgozo {
    const char* nev;
    double ber;
};

const Dolgozo kDolgozok[] = {
    {"Kovács Éva", 412000},    {"Őri Ödön", 298500},     {"Szűcs Ürmös", 1250000},
    {"Tóth Ágnes", 350000},    {"Nagy Ilona", 287000},   {"Fehér Béla", 505300},
    {"Kiss Gábor", 330000},    {"Lengyel Zsófia", 612450},
};

// A list in the order the lists follow: start, header, records with a new page past the
// row limit and the progress step, total, end.
void mintaLista(int sorhatar) {
    // The margin is 3 in the fixture, so the salaries start at column 29 and, 12 wide, end at
    // column 40. The header lambda keeps its own copy.
    const int bm = static_cast<int>(xb::getVar("nBm").num());
    quorvel::ListRun run({.pdfName = "Berek",
                          .header =
                              [bm](int lap) {
                                  auto& ch = xb::printChannel();
                                  // LapFejlec leaves the printer in its header style, so Nyomtato
                                  // has to go back to Alap before the title. If the wait for the
                                  // printer was given up in the first call, the || skips the
                                  // second, and false ends the list.
                                  if (!LapFejlec(-2, lap) || !Nyomtato("Alap|")) return false;
                                  // LapFejlec leaves the position on row 2, so the title lands on
                                  // row 4 and the rule on row 5. Neither codes nor a work file
                                  // change the row between the calls.
                                  ch.say(ch.prow() + 2, bm, "Havi bérek 2022. március");
                                  ch.say(ch.prow() + 1, bm, xb::replicate("─", 40));
                                  return true;
                              },
                          .rowLimit = sorhatar});
    // ASSERT leaves this helper but not the test that called it; the caller's checks still run
    // afterwards.
    ASSERT_TRUE(run.ok());
    const int n = static_cast<int>(std::size(kDolgozok));
    double osszes = 0;
    for (int i = 0; i < n; ++i) {
        run.row({{bm, kDolgozok[i].nev}, {bm + 26, xb::str(kDolgozok[i].ber, 12, 0)}});
        osszes += kDolgozok[i].ber;
        run.progress(i + 1, n, kDolgozok[i].nev);
    }
    run.line(1, bm, "Összesen:");
    // The salaries add up to 4045250, which str pads on the left to 12 characters, so its last
    // digit stands under theirs in column 40.
    run.at(bm + 26, xb::str(osszes, 12, 0));
    EXPECT_TRUE(run.finish());
}

}  // namespace

TEST_F(ReportTest, WorkFileNameCarriesCompanyAndWorkstation) {
    EXPECT_EQ(listWorkFile(), "wrk12_3.txt");
    set("terminal", xb::Value(13));
    EXPECT_EQ(listWorkFile(), "wrk12_13.txt");
    set("wsorszam", xb::Value(1));
    set("terminal", "23");
    const std::string a = listWorkFile();
    set("wsorszam", xb::Value(12));
    set("terminal", "3");
    // Without the underscore both names would come out as wrk123.txt, and two workstations would
    // write into one file.
    EXPECT_NE(a, listWorkFile());  // company 1 on 23 against company 12 on 3
    set("terminal", "");
    // An empty workstation drops the underscore as well.
    EXPECT_EQ(listWorkFile(), "wrk12.txt");
    set("wsorszam", xb::Value(false));
    // A company number of the wrong type raises an error instead of giving a file name.
    EXPECT_THROW(listWorkFile(), xb::Error);
}

TEST_F(ReportTest, PageHeaderColumnsAndPageNumber) {
    ASSERT_TRUE(startList());
    // Page number 0 leaves "Lapszám" out of the header, as the first expected page shows.
    ASSERT_TRUE(LapFejlec(-2, 0));
    auto& ch = xb::printChannel();
    EXPECT_EQ(ch.prow(), 2);
    // Going from row 2 to row 40 takes the 38 line ends expected below.
    ch.say(40, 3, "sor");
    ASSERT_TRUE(LapFejlec(-2, 7));  // below row 0: the page is ejected first
    ch.closePrinter();
    const std::string sor1 = " QUORVEL BÉR 2022" + std::string(5, ' ') + "QUORVEL SOFTWARE";
    const std::string sor2 = " Felhasználó: Minta Szövetkezet";
    EXPECT_EQ(readable(file("wrk12_3.txt")),
              readable(" \r\n" + sor1 + "\r\n" + sor2 + xb::replicate("\r\n", 38) + "   sor\f" +
                       " \r\n" + sor1 + std::string(15, ' ') + "Lapszám: 7\r\n" + sor2));
    const std::string f = file("wrk12_3.txt");
    const size_t lapszam = f.find("Lapszám: 7");
    // A byte offset equals a print column here because the file holds one byte per character, É
    // included: 17 characters and 5 spaces give column 22, then 16 and 15 more give 53. The + 2
    // steps over the CR LF before the line.
    EXPECT_EQ(lapszam - (f.rfind("\r\n", lapszam) + 2), 53u);
    EXPECT_EQ(f.find("QUORVEL SOFTWARE") - (f.find("\r\n") + 2), 22u);
}

TEST_F(ReportTest, PageHeaderOnThePrinterCarriesItsCodes) {
    set("lKepernyore", false);
    // The codes are written because lKepernyore is false; the file catches the bytes that would
    // otherwise go to the spooler.
    xb::printChannel().setPrinterToFile("nyomt.prn");
    ASSERT_TRUE(LapFejlec(-2, 1));
    xb::printChannel().closePrinter();
    // The lone CR after the codes is there because code bytes count as print columns: the position
    // stands at column 18, and the header's first blank belongs in column 0 of the same row.
    EXPECT_EQ(readable(file("nyomt.prn")),
              readable(kEpsonHeader + "\r \r\n QUORVEL BÉR 2022" + std::string(5, ' ') +
                       "QUORVEL SOFTWARE" + std::string(15, ' ') +
                       "Lapszám: 1\r\n Felhasználó: Minta Szövetkezet"));
}

TEST_F(ReportTest, PageHeaderWritesNothingWhenThePrinterIsGivenUp) {
    set("lKepernyore", false);
    lp.noDefault();
    xb::printChannel().setPrinterToFile("nyomt.prn");
    term().key(xb::K_ESC);
    EXPECT_FALSE(LapFejlec(-2, 1));
    xb::printChannel().closePrinter();
    EXPECT_EQ(file("nyomt.prn"), "");
}

TEST_F(ReportTest, EjectInTheWorkFileAndOnThePrinter) {
    auto& ch = xb::printChannel();
    ch.setPrinterToFile("wrk.txt");
    ch.setDevice(xb::Device::Printer);
    ch.say(5, 3, "x");
    EXPECT_TRUE(Lapdobas(2));
    EXPECT_EQ(ch.prow(), 6);
    ch.closePrinter();
    // In the work file Lapdobas gives a new line and a blank, with no bell or form feed, although
    // LapFejlec does put a form feed there when it starts a new page.
    EXPECT_EQ(file("wrk.txt"), "\r\n\r\n\r\n\r\n\r\n   x\r\n ");

    set("lKepernyore", false);
    ch.setPrinterToFile("nyomt.prn");
    // Both halves use the same channel, so the position is set back to the top for the five line
    // ends expected before the x.
    ch.setPrc(0, 0);
    ch.say(5, 3, "x");
    EXPECT_TRUE(Lapdobas(2));
    EXPECT_EQ(ch.prow(), 0);
    EXPECT_EQ(ch.pcol(), 0);
    ch.closePrinter();
    // The argument 2 comes out as two bells before the form feed.
    EXPECT_EQ(file("nyomt.prn"), "\r\n\r\n\r\n\r\n\r\n   x\r\n \a\a\f");
}

TEST_F(ReportTest, EndLineAndTwoDigitYearsAfterIt) {
    auto& ch = xb::printChannel();
    ch.setPrinterToFile("wrk.txt");
    ch.setDevice(xb::Device::Printer);
    ch.say(3, 0, " ");
    EXPECT_TRUE(xb::century());
    EXPECT_TRUE(Vege());
    EXPECT_EQ(ch.prow(), 4);
    // Four blanks, the ten characters of the end mark and two blanks make 16.
    EXPECT_EQ(ch.pcol(), 16);
    ch.closePrinter();
    EXPECT_EQ(file("wrk.txt"), "\r\n\r\n\r\n \r\n    -- Vége --  ");

    const xb::Date d = xb::Date::fromYmd(2022, 3, 1);
    // Vege switches the century off as a side effect, so dates formatted later in the program get
    // two-digit years unless a FourDigitYearScope is open.
    EXPECT_FALSE(xb::century());
    EXPECT_EQ(xb::dtoc(d), "22.03.01");
    {
        xb::FourDigitYearScope key;  // what index keys and filters are built under
        EXPECT_EQ(xb::dtoc(d), "2022.03.01");
    }
    // Reading a four-digit year works with the century off too; the scope above has already
    // closed.
    EXPECT_EQ(xb::ctod("2022.03.01"), d);
    ASSERT_EQ(term().tones().size(), 1u);
    EXPECT_EQ(term().tones()[0].hz, 1200);
    EXPECT_EQ(term().tones()[0].ticks, 0.1);

    set("lHang", false);
    set("lKepernyore", false);
    ch.setPrinterToFile("nyomt.prn");
    ch.setPrc(0, 0);
    ch.say(0, 0, " ");
    EXPECT_TRUE(Vege());
    ch.closePrinter();
    // On the printer the end line is followed by the Alap codes, which put the printer back to its
    // base style for whatever comes next.
    EXPECT_EQ(readable(file("nyomt.prn")), readable(" \r\n    -- Vége --  " + kEpsonAlap));
    // Tones add up over the whole test, so a count still at 1 means lHang kept the second Vege
    // silent.
    EXPECT_EQ(term().tones().size(), 1u);
}

TEST_F(ReportTest, EndLineGoesOnWhenThePrinterIsGivenUp) {
    set("lKepernyore", false);
    auto& ch = xb::printChannel();
    ch.setPrinterToFile("nyomt.prn");
    ch.setDevice(xb::Device::Printer);
    lp.noDefault();
    term().key(xb::K_ESC);
    ch.say(0, 0, " ");
    EXPECT_TRUE(Vege());
    ch.closePrinter();
    // Compared with the printer output of the test above, just the Alap codes are missing; Esc
    // costs neither the end line nor the true result.
    EXPECT_EQ(file("nyomt.prn"), " \r\n    -- Vége --  ");
}

TEST_F(ReportTest, NoEndLineAfterAFullDisk) {
    auto& ch = xb::printChannel();
    {
        printtest::FullDisk disk(20);
        ch.setPrinterToFile("wrk.txt");
        ch.setDevice(xb::Device::Printer);
        // The text needs 32 bytes and the disk has 20, yet say does not throw; the error comes out
        // at Vege, and again at the second call because the channel stays failed.
        ch.say(0, 3, "Az első sor, amely nem fér el");
        ch.say(1, 0, " ");
        EXPECT_THROW(Vege(), xb::Error);
        EXPECT_TRUE(ch.failed());
        EXPECT_THROW(Vege(), xb::Error);
        ch.closePrinter();
    }
    EXPECT_EQ(file("wrk.txt").find("Vége"), std::string::npos);
    EXPECT_TRUE(xb::century());  // the end line never ran
}

TEST_F(ReportTest, ProgressBarAtItsSteps) {
    auto& scr = xb::screen();
    const uint8_t feher = scr.standardOf(xb::getVar("FEHER").str());
    const uint8_t cian = scr.standardOf(xb::getVar("CIAN").str());
    const struct {
        double szazalek;
        int cellak;
        const char* szam;
    } cases[] = {{0, 0, "  0 %"}, {2.7, 0, "  3 %"}, {50, 18, " 50 %"}, {99, 36, " 99 %"}, {100, 37, "100 %"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szazalek);
        // Elkeszult does not clear cells drawn earlier, so each case needs an empty screen, and
        // lNemIrt set again because the call turns it off.
        scr.reset();
        set("lNemIrt", true);
        EXPECT_TRUE(Elkeszult(c.szazalek));
        EXPECT_FALSE(xb::getVar("lNemIrt").logic());
        const auto on = static_cast<size_t>(c.cellak);
        EXPECT_EQ(term().text(12, 22, 37), std::string(on, '\xdb') + std::string(37 - on, '\xb0'));
        for (int i = 0; i < 37; ++i) EXPECT_EQ(term().attrAt(12, 22 + i), i < c.cellak ? cian : feher) << i;
        EXPECT_EQ(term().text(10, 32, 15), "Elkészült:" + std::string(c.szam));
        EXPECT_EQ(term().attrAt(10, 42), feher);
        EXPECT_EQ(term().text(14, 22, 37), "I════════I════════I════════I════════I");
        EXPECT_EQ(term().text(15, 22, 38), "0        25       50       75      100");
        EXPECT_EQ(term().text(8, 18, 45), "┌" + xb::replicate("─", 43) + "┐");
        EXPECT_EQ(term().text(16, 18, 45), "└" + xb::replicate("─", 43) + "┘");
        EXPECT_EQ(term().attrAt(14, 17), feher);  // the margin left of the frame
        EXPECT_EQ(term().attrAt(9, 64), 7);       // the shadow
        EXPECT_EQ(term().text(21, 0, 80), std::string(80, ' '));
    }
}

TEST_F(ReportTest, ProgressBarIsOnlyDrawnOverAndItsWindowOnlyWhileAsked) {
    set("lNemIrt", true);
    Elkeszult(60);
    Elkeszult(10);  // a smaller value leaves the cells drawn before
    EXPECT_EQ(term().text(12, 22, 37), std::string(22, '\xdb') + std::string(15, '\xb0'));
    EXPECT_EQ(term().text(10, 42, 5), " 10 %");

    // a second list that does not set lNemIrt gets the bar and the figure without the window
    xb::screen().reset();
    Elkeszult(50);
    EXPECT_EQ(term().text(12, 22, 37), std::string(18, '\xdb') + std::string(19, ' '));
    EXPECT_EQ(term().text(10, 32, 15), std::string(10, ' ') + " 50 %");
    EXPECT_EQ(term().text(8, 18, 1), " ");
    // Unlimited, 250 % would be 92 cells, far past the right edge of the screen. The track stops
    // at 37, and the 38th character read checks the column after it; the figure itself is not
    // limited.
    Elkeszult(250);  // kept on the track
    EXPECT_EQ(term().text(12, 22, 38), std::string(37, '\xdb') + " ");
    EXPECT_EQ(term().text(10, 42, 5), "250 %");
}

TEST_F(ReportTest, ListStartEmptiesOnlyThisWorkstationsWorkFile) {
    printtest::writeFile(dir.path() / "wrk12_3.txt", "a múltkori lista");
    printtest::writeFile(dir.path() / "wrk12_4.txt", "a másik gép listája");
    // A stale position, to show that startList sets it back to 0,0.
    xb::printChannel().setPrc(7, 9);
    ASSERT_TRUE(startList());
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Printer);
    EXPECT_EQ(xb::printChannel().prow(), 0);
    EXPECT_EQ(xb::printChannel().pcol(), 0);
    EXPECT_EQ(file("wrk12_3.txt"), "");
    EXPECT_EQ(file("wrk12_4.txt"), "a másik gép listája");
}

TEST_F(ReportTest, PrinterSettingThatNamesNoPrinterStopsTheList) {
    set("lKepernyore", false);
    set("cNyKimenet", "c:\\nyomt.txt");
    term().timeout();  // the message box's wait
    EXPECT_FALSE(startList());
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
    EXPECT_TRUE(xb::printChannel().console());
    ASSERT_EQ(snap.shots().size(), 1u);
    EXPECT_NE(snap.shots()[0][12].find("A nyomtató beállítása nem nyomtató neve: c:\\nyomt.txt"),
              std::string::npos)
        << readable(snap.shots()[0][12]);
    // The setting would be a valid file name on Linux, so the scratch directory, which is also the
    // working directory, is checked for a stray file. "12" is the fixture's own directory.
    int files = 0;
    for (const auto& e : reporttest::fs::directory_iterator(dir.path())) files += e.path().filename() != "12";
    EXPECT_EQ(files, 0);
}

TEST_F(ReportTest, SampleListIntoTheWorkFile) {
    // The keys must be queued beforehand, since the viewer opens inside finish, before mintaLista
    // returns.
    term().key(xb::K_ESC).key('N');  // the viewer at the end
    mintaLista(12);
    reporttest::expectGolden("lista_munkafajl.txt", file("wrk12_3.txt"));
    EXPECT_EQ(lp.calls(), 0);
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
    EXPECT_EQ(xb::printChannel().target(), xb::PrintChannel::Target::Printer);  // file closed
}

TEST_F(ReportTest, SampleListOnTheUsersPrinter) {
    set("lKepernyore", false);
    set("cNyKimenet", "kyocera");
    lp.addQueue("kyocera");
    mintaLista(12);
    ASSERT_EQ(lp.calls(), 1);
    // The raw option makes the spooler pass the control codes on unchanged.
    EXPECT_EQ(lp.args(1), (std::vector<std::string>{"-d", "kyocera", "-n", "1", "-o", "raw",
                                                    dir / "nyomt3.prn"}));
    reporttest::expectGolden("lista_nyomtato.txt", lp.data(1));
}

TEST_F(ReportTest, FullDiskDuringAListIsReportedInsteadOfTheEnd) {
    // The text takes 11 bytes. With room for 5 it already overflows; with 14 it fits, and the 3
    // bytes left hold the line end and one blank of the end line, so "Vége" cannot reach the file
    // in either case.
    for (uint64_t room : {5u, 14u}) {  // met at the end line, or only at the close
        SCOPED_TRACE(room);
        printtest::FullDisk disk(room);
        auto& ch = xb::printChannel();
        ASSERT_TRUE(startList());
        ch.say(0, 3, "Bérlista");
        // Shots from the first round are still in the list, so the message box is counted from
        // here.
        const size_t shots = snap.shots().size();
        term().timeout();
        EXPECT_FALSE(finishList());
        ASSERT_EQ(snap.shots().size(), shots + 1);
        EXPECT_NE(snap.shots().back()[12].find("Betelt a lemez"), std::string::npos)
            << readable(snap.shots().back()[12]);
        // The channel must be back in its resting state after the failure, or the next round's
        // startList would begin on a broken one.
        EXPECT_EQ(ch.device(), xb::Device::Screen);
        EXPECT_EQ(ch.target(), xb::PrintChannel::Target::Printer);
        EXPECT_FALSE(xb::getVar("MostNyomtat").logic());
        EXPECT_EQ(file("wrk12_3.txt").find("Vége"), std::string::npos);
    }
}
