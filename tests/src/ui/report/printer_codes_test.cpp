// Printer control codes: the byte table of the four printer types with the odd attribute
// strings, the codes through the channel and the print position after them, and the wait for
// a printer that is not ready.
#include "src/ui/printer_codes.h"
#include "tests/src/ui/report/report_fixture.h"

#include "platform/term/keys.h"

using namespace std::string_literals;
using quorvel::Bekapcs;
using quorvel::printerCodes;
using quorvel::Nyomtato;
using reporttest::ReportTest;

namespace {

const std::string kEpsonAlap = "\x1b!\0\x1bw\0\x1bx\0"s;
const std::string kIbmAlap = "\x1bW0\x1b\x12\x1b" "F\x1bH\x1bI0\x1bT\x1b-0\x1b_0"s;
const std::string kPclAlap = "\x1b(s0p10h12v0s0b3t1Q\x1b&d@"s;

}  // namespace

TEST(PrinterCodes, ByteTableOfTheFourTypes) {
    const std::string E = "\x1b", I = "\x1b" "6";
    const struct {
        const char* type;
        const char* allit;
        std::string bytes;
    } cases[] = {
        // EPSON-ESC/P: names that write at once, then the master-select of the added bits
        {"EPSON-ESC/P", "Alap|", kEpsonAlap + "\x1b!\0"s},
        {"EPSON-ESC/P", "Alap|Condens|", kEpsonAlap + "\x1b!\x04"},
        {"EPSON-ESC/P", "Alap|Sans|Italics|", kEpsonAlap + "\x1bx\x01\x1bk\x01" + "\x1b!@"},
        {"EPSON-ESC/P", "Alap|Roman|", kEpsonAlap + "\x1bx\x01\x1bk\0"s + "\x1b!\0"s},
        {"EPSON-ESC/P", "Condens|Condens|", "\x1b!\x08"},
        {"EPSON-ESC/P", "P10|P12|Emphasized|Dstrike|Dwidth|Underline|", "\x1b!\xb9"},
        {"EPSON-ESC/P", "Dheight|Initialize|", "\x1bw\x01\x1b@\x1b!\0"s},
        {"EPSON-ESC/P", "P12|Condens|Emphasized|Dstrike|Dwidth|Italics|Underline|Underline|",
         "\x1b!\x7d"},  // 381 wraps to one byte
        // IBM-PROPRINTER: ESC 6 before every name, known or not
        {"IBM-PROPRINTER", "Italics|", I},
        {"IBM-PROPRINTER", "Alap|Condens|", I + kIbmAlap + I + "\x1bI0\x1b\x0f"},
        {"IBM-PROPRINTER", "P10|P12|Emphasized|Dstrike|",
         I + "\x1bI0\x1b\x12" + I + "\x1bI0\x1b\x12" + I + E + "E" + I + E + "G"},
        {"IBM-PROPRINTER", "Dwidth|Underline|Dheight|Sans|Roman|Initialize|Semmi|",
         I + "\x1bW1" + I + "\x1b-1" + I + I + "\x1bI2" + I + "\x1bI2" + I + kIbmAlap + I},
        // the HP columns differ in Condens and the symbol set of Alap
        {"HP-PCL5", "Alap|Condens|", kPclAlap + "\x1b(17U" + "\x1b(s18h18v4102T"},
        {"HP-PCL3", "Alap|Condens|", kPclAlap + "\x1b(10U" + "\x1b(s20h12V"},
        {"HP-PCL3", "P10|P12|Emphasized|Dstrike|Dwidth|Italics|Underline|Dheight|",
         "\x1b(s10H\x1b(s12H\x1b(s3B\x1b(s5H\x1b(s1S\x1b&d1D"},
        {"HP-PCL5", "Sans|Roman|Initialize|", "\x1b(s2Q\x1b(s2Q\x1b" "E"},
        // odd strings
        {"EPSON-ESC/P", "", ""},
        {"IBM-PROPRINTER", "", ""},
        {"EPSON-ESC/P", "Alap", "\x1b!\0"s},                   // no closing "|"
        {"EPSON-ESC/P", "Alap||Condens|", kEpsonAlap + "\x1b!\0"s},  // stops at the empty name
        {"EPSON-ESC/P", "|Condens|", "\x1b!\0"s},
        {"EPSON-ESC/P", "alap|CONDENS|", "\x1b!\0"s},        // letter case counts
        {"HP-PCL5", "alap|", ""},
        {"IBM-PROPRINTER", "Alap", ""},
        // another type: the EPSON column without the master-select; the type is exact too
        {"STAR-NL10", "Alap|Condens|Sans|", kEpsonAlap + "\x1bx\x01\x1bk\x01"},
        {"epson-esc/p", "Alap|", kEpsonAlap},
        {"", "Initialize|", "\x1b@"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.allit);
        EXPECT_EQ(reporttest::readable(printerCodes(c.allit, c.type)), reporttest::readable(c.bytes));
    }
}

TEST_F(ReportTest, CodesGoToThePrinterAtThePrintPosition) {
    set("lKepernyore", false);
    auto& ch = xb::printChannel();
    ch.setPrinterToFile("kodok.prn");
    ch.setDevice(xb::Device::Screen);
    ASSERT_TRUE(Nyomtato("Alap|"));
    EXPECT_EQ(ch.device(), xb::Device::Printer);
    EXPECT_FALSE(ch.console());
    EXPECT_EQ(ch.prow(), 0);
    EXPECT_EQ(ch.pcol(), 12);
    ch.say(2, 5, "x");
    ASSERT_TRUE(Nyomtato("Alap|Sans|Italics|"));
    EXPECT_EQ(ch.prow(), 2);
    EXPECT_EQ(ch.pcol(), 6 + 9 + 6 + 3);
    set("cNyTipus", "HP-PCL5");
    ASSERT_TRUE(Nyomtato(""));  // waits for the printer, writes nothing
    EXPECT_EQ(ch.pcol(), 24);
    ASSERT_TRUE(Nyomtato("Condens|"));
    EXPECT_EQ(ch.pcol(), 24 + 14);
    ch.closePrinter();
    EXPECT_EQ(reporttest::readable(file("kodok.prn")),
              reporttest::readable(kEpsonAlap + "\x1b!\0"s + "\r\n\r\n     x" + kEpsonAlap +
                                   "\x1bx\x01\x1bk\x01\x1b!@" + "\x1b(s18h18v4102T"));
    EXPECT_EQ(lp.calls(), 0);
}

TEST_F(ReportTest, WorkFileGetsNoCodesAndNoPrinterTest) {
    lp.noDefault();  // a printer test would wait, and the empty key script would fail it
    auto& ch = xb::printChannel();
    ch.setPrinterToFile("wrk12_3.txt");
    for (const char* allit : {"Alap|", "Alap|Condens|", "", "Semmi|"}) {
        ch.setDevice(xb::Device::Screen);
        ch.setConsole(true);
        EXPECT_TRUE(Nyomtato(allit));
        EXPECT_EQ(ch.device(), xb::Device::Printer);
        EXPECT_FALSE(ch.console());
    }
    EXPECT_EQ(ch.pcol(), 0);
    ch.closePrinter();
    EXPECT_EQ(file("wrk12_3.txt"), "");
    EXPECT_TRUE(snap.shots().empty());
}

TEST_F(ReportTest, ReadyPrinterShowsNoBoxAndDoesNotWait) {
    set("lKepernyore", false);
    const std::string before = xb::screen().save();
    EXPECT_TRUE(Bekapcs());
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Printer);
    EXPECT_FALSE(xb::printChannel().console());
    EXPECT_EQ(xb::screen().save(), before);
    EXPECT_TRUE(snap.shots().empty());
}

TEST_F(ReportTest, PrinterNotReadyWaitsUntilEscape) {
    set("lKepernyore", false);
    lp.noDefault();
    xb::screen().say(12, 10, "a lista képernyője");
    const std::string before = xb::screen().save();
    term().key('x').timeout(2).key(xb::K_ENTER).key(xb::K_ESC);
    EXPECT_FALSE(Nyomtato("Alap|"));
    EXPECT_EQ(term().scriptLeft(), 0u);  // keys other than Esc did not end the wait
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
    EXPECT_TRUE(xb::printChannel().console());
    EXPECT_EQ(xb::screen().save(), before);
    ASSERT_EQ(snap.shots().size(), 5u);
    const auto& box = snap.shots()[0];
    EXPECT_EQ(box[11].substr(10, 60), "A nyomtató nem üzemkész...Várok a nyomtatóra...Kilépés <ESC>")
        << reporttest::readable(box[11]);
    EXPECT_NE(box[12].find("Nincs alapértelmezett nyomtató beállítva a rendszerben"), std::string::npos)
        << reporttest::readable(box[12]);
    EXPECT_EQ(xb::printChannel().pcol(), 0);  // nothing written
}

TEST_F(ReportTest, PrinterThatBecomesReadyEndsTheWait) {
    set("lKepernyore", false);
    auto& ch = xb::printChannel();
    ch.setPrinterToFile("kodok.prn");
    // lpstat: no default queue for its first three calls, then "alap"
    const std::string d = lp.dir().string();
    printtest::writeFile(lp.dir() / "bin" / "lpstat",
                         "#!/bin/sh\nn=$(cat '" + d + "/lpstatn' 2>/dev/null || echo 0); n=$((n+1)); echo $n > '" + d +
                             "/lpstatn'\nif [ $n -le 3 ]; then echo 'no system default destination'; "
                             "else echo 'system default destination: alap'; fi\n");
    const std::string before = xb::screen().save();
    term().timeout(2);
    EXPECT_TRUE(Nyomtato("Alap|"));
    EXPECT_EQ(term().scriptLeft(), 0u);
    EXPECT_EQ(ch.device(), xb::Device::Printer);
    EXPECT_EQ(xb::screen().save(), before);
    EXPECT_EQ(ch.pcol(), 12);
}
