// The printer channel: byte-exact positioned output, targets, and failures of the disk.
#include <functional>

#include "platform/print/channel.h"
#include "tests/platform/print/fixtures.h"

using namespace std::string_literals;
using printtest::FullDisk;
using printtest::readFile;
using printtest::ScratchDir;
using xb::PrintChannel;

namespace {

struct Case {
    const char* what;
    std::function<void(PrintChannel&)> run;
    std::string bytes;
    int prow, pcol;
};

}  // namespace

TEST(PrintChannel, PositionedWritesAreByteExact) {
    const std::string escAlap = "\x1b!\0\x1bw\0\x1bx\0"s;
    auto crlf = [](int n) {
        std::string s;
        while (n-- > 0) s += "\r\n";
        return s;
    };
    const Case cases[] = {
        {"same row, pad to the column", [](PrintChannel& c) { c.say(0, 5, "B"); }, "     B", 0, 6},
        {"next text right after", [](PrintChannel& c) { c.say(0, 3, "ab"); c.say(0, 5, "cd"); },
         "   abcd", 0, 7},
        {"down two rows: CR LF per row, then blanks",
         [](PrintChannel& c) { c.say(0, 4, "A"); c.say(2, 3, "C"); }, "    A\r\n\r\n   C", 2, 4},
        {"a row above ejects first",
         [](PrintChannel& c) { c.say(3, 0, "x"); c.say(1, 2, "y"); },
         "\r\n\r\n\r\nx\f\r\n  y", 1, 3},
        {"row 0 after a list page: eject, then the header blank",
         [](PrintChannel& c) { c.say(58, 0, "z"); c.say(0, 0, " "); },
         crlf(58) + "z\f ",
         0, 1},
        {"a column to the left: CR, then blanks from column 0",
         [](PrintChannel& c) { c.say(0, 10, "abc"); c.say(0, 2, "xy"); },
         "          abc\r  xy", 0, 4},
        {"control codes move PCOL on",
         [&](PrintChannel& c) { c.write(escAlap); c.write("\x1b!\0"s); c.say(0, 14, "T"); },
         escAlap + "\x1b!\0"s + "  T", 0, 15},
        {"NUL and BEL bytes pass untouched",
         [](PrintChannel& c) { c.say(0, 1, "\0a\0"s); c.write("\a\a"); },
         " \0a\0\a\a"s, 0, 6},
        {"the same position again writes nothing before the text",
         [](PrintChannel& c) { c.say(0, 2, "ab"); c.say(0, 4, ""); c.say(0, 4, "c"); },
         "  abc", 0, 5},
        {"QOUT: CR LF, then the text", [](PrintChannel& c) { c.qout("abc"); c.qout("de"); c.qqout("f"); },
         "\r\nabc\r\ndef", 2, 3},
        {"EJECT: a form feed even at the top", [](PrintChannel& c) { c.eject(); c.say(1, 0, "a"); c.eject(); },
         "\f\r\na\f", 0, 0},
        {"SETPRC moves the counters only",
         [](PrintChannel& c) { c.setPrc(5, 10); c.say(5, 12, "x"); c.say(2, 0, "y"); },
         "  x\f\r\n\r\ny", 2, 1},
        {"code page 852 bytes as they are",
         [](PrintChannel& c) { c.say(0, 0, "Árvíztűrő tükörfúrógép ŐŰ"); },
         "Árvíztűrő tükörfúrógép ŐŰ", 0, 25},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ScratchDir dir;
        PrintChannel ch;
        ch.setPrinterToFile(dir / "out.txt");
        k.run(ch);
        EXPECT_EQ(ch.prow(), k.prow);
        EXPECT_EQ(ch.pcol(), k.pcol);
        ch.closePrinter();
        EXPECT_EQ(readFile(dir / "out.txt"), k.bytes);
    }
}

TEST(PrintChannel, ImpossiblePositionIsRefused) {
    ScratchDir dir;
    PrintChannel ch;
    ch.setPrinterToFile(dir / "out.txt");
    EXPECT_THROW(ch.say(-1, 0, "x"), xb::Error);
    EXPECT_THROW(ch.say(0, -3, "x"), xb::Error);
    EXPECT_THROW(ch.setPrc(0, -1), xb::Error);
    EXPECT_THROW(ch.say(0, 2000000000, "x"), xb::Error);
    EXPECT_THROW(ch.say(2000000000, 0, "x"), xb::Error);
    ch.closePrinter();
    EXPECT_EQ(readFile(dir / "out.txt"), "");
}

// A list printed without page ejects counts its rows past the bound of one step (a company of
// 50,000 employees on one continuous list); a wild step from there is still refused.
TEST(PrintChannel, AContinuousListRunsPastTheStepBound) {
    ScratchDir dir;
    PrintChannel ch;
    ch.setPrinterToFile(dir / "out.txt");
    constexpr int kRows = 40000;
    for (int r = 1; r <= kRows; ++r) ch.say(r, 0, "x");
    EXPECT_EQ(ch.prow(), kRows);
    EXPECT_THROW(ch.say(kRows + 32768, 0, "x"), xb::Error);
    ch.say(kRows + 32767, 0, "y");
    ch.closePrinter();
    std::string expected;
    for (int r = 1; r <= kRows; ++r) expected += "\r\nx";
    for (int r = 0; r < 32767; ++r) expected += "\r\n";
    EXPECT_EQ(readFile(dir / "out.txt"), expected + "y");
}

TEST(PrintChannel, FileIsCreatedAnewAndStaysTheTarget) {
    ScratchDir dir;
    const std::string f = dir / "wrk12.txt";
    PrintChannel ch;
    ch.setPrinterToFile(f);
    EXPECT_TRUE(std::filesystem::exists(f));  // created at once, empty
    ch.say(0, 0, "az első lista, hosszabb szöveg");
    ch.endJob();  // the end of a list leaves a file target open
    ch.say(1, 0, "folytatás");
    EXPECT_EQ(ch.target(), PrintChannel::Target::File);
    ch.closePrinter();
    EXPECT_EQ(readFile(f), "az első lista, hosszabb szöveg\r\nfolytatás");
    EXPECT_EQ(ch.target(), PrintChannel::Target::Printer);
    EXPECT_EQ(ch.targetName(), "");

    ch.setPrinterToFile(f);
    ch.setPrc(0, 0);
    ch.say(0, 0, "x");
    ch.setPrinterToFile(dir / "masik.csv");  // re-pointing closes the first file complete
    EXPECT_EQ(readFile(f), "x");
    ch.write("a;b\r\n");
    ch.closePrinter();
    EXPECT_EQ(readFile(dir / "masik.csv"), "a;b\r\n");
}

TEST(PrintChannel, LongOutputGoesThroughTheBufferWhole) {
    ScratchDir dir;
    PrintChannel ch;
    ch.setPrinterToFile(dir / "big.txt");
    std::string expect;
    for (int r = 1; r <= 5000; ++r) {
        std::string t = "sor " + std::to_string(r) + std::string(40, '.');
        ch.say(r, 3, t);
        expect += "\r\n   " + t;
    }
    ch.closePrinter();
    EXPECT_EQ(readFile(dir / "big.txt"), expect);
}

TEST(PrintChannel, FullDiskDuringAListIsReportedAndEndsTheOutput) {
    ScratchDir dir;
    const std::string f = dir / "wrk3.txt";
    PrintChannel ch;
    FullDisk disk(100 * 1024);
    ch.setPrinterToFile(f);
    bool thrown = false;
    std::string message;
    int row = 0;
    try {
        for (row = 1; row <= 10000; ++row) ch.say(row, 0, std::string(60, 'x'));
    } catch (const xb::Error& e) {
        thrown = true;
        message = e.message();
    }
    ASSERT_TRUE(thrown);
    EXPECT_LT(row, 10000);
    EXPECT_NE(message.find("Betelt a lemez"), std::string::npos) << message;
    EXPECT_TRUE(ch.failed());
    // Nothing can follow the failure, an end-of-list line least of all.
    EXPECT_THROW(ch.say(row + 1, 4, "-- Vége --  "), xb::Error);
    EXPECT_NO_THROW(ch.closePrinter());
    EXPECT_TRUE(ch.failed());
    EXPECT_EQ(readFile(f).find("Vége"), std::string::npos);
    EXPECT_EQ(ch.target(), PrintChannel::Target::Printer);
}

TEST(PrintChannel, FullDiskAtTheCloseIsReportedThere) {
    ScratchDir dir;
    PrintChannel ch;
    FullDisk disk(10);
    ch.setPrinterToFile(dir / "kicsi.txt");
    ch.say(0, 0, "egy rövid lista, ami a pufferben marad");
    EXPECT_FALSE(ch.failed());
    EXPECT_THROW(ch.closePrinter(), xb::Error);
    EXPECT_TRUE(ch.failed());
    EXPECT_NE(ch.failure().find("Betelt a lemez"), std::string::npos);
    // The next target starts clean.
    ch.setPrinterToFile(dir / "uj.txt");
    EXPECT_FALSE(ch.failed());
}

TEST(PrintChannel, FileThatCannotBeCreatedNeverFallsBackToThePrinter) {
    ScratchDir dir;
    PrintChannel ch;
    ch.setSpool(dir.path().string(), "A");
    EXPECT_THROW(ch.setPrinterToFile(dir / "nincs/ilyen/konyvtar.txt"), xb::Error);
    EXPECT_EQ(ch.target(), PrintChannel::Target::File);
    EXPECT_TRUE(ch.failed());
    EXPECT_THROW(ch.say(0, 0, "adat"), xb::Error);
    EXPECT_FALSE(std::filesystem::exists(dir / "nyomtA.prn"));
    EXPECT_NO_THROW(ch.closePrinter());
}
