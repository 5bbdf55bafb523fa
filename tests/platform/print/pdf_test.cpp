// Work text files read as paper, and the PDFs made of them, checked with poppler's tools.
#include <algorithm>
#include <regex>
#include <sstream>

#include "platform/print/cp852.h"
#include "platform/print/pdf.h"
#include "platform/os/process.h"
#include "tests/platform/print/fixtures.h"

using namespace std::string_literals;
using printtest::FullDisk;
using printtest::ScratchDir;
using printtest::writeFile;
using xb::layoutPrintout;
using xb::PrintedPage;
using Pages = std::vector<PrintedPage>;

// Each case goes through both ways in: layoutPrintout on the whole text, then PrintoutReader fed
// in pieces. A mismatch in the second half alone points at state the reader loses between two
// pieces.
TEST(Printout, ControlBytesAndSequencesAreReadAsPaper) {
    // The s suffix keeps the NUL bytes: a plain literal turned into a std::string would end at the
    // first one.
    const std::string epsonHeader = "\x1b!\0\x1bw\0\x1bx\0\x1bx\x01\x1bk\x01\x1b!@"s;
    // The literal is broken after some escapes because \x takes every hex digit that follows:
    // "\x1b6" would be read as one number, and so would "\x1bF".
    const std::string ibmAlap = "\x1b" "6\x1bW0\x1b\x12\x1b" "F\x1bH\x1bI0\x1bT\x1b-0\x1b_0\x1b" "6\x1bI0\x1b\x0f"s;
    const std::string pcl5 = "\x1b(s0p10h12v0s0b3t1Q\x1b&d@\x1b(17U\x1b(s18h18v4102T\x1b" "E"s;
    const struct {
        const char* what;
        std::string in;
        Pages out;
    } cases[] = {
        {"CR LF and LF end lines, trailing blanks go", "ab  \r\ncd\nef", {{"ab", "cd", "ef"}}},
        {"blank lines stay", "\r\n\r\n   x\r\n", {{"", "", "   x"}}},
        {"a lone CR overprints; blanks keep what is beneath", "          abc\r  xy", {{"  xy      abc"}}},
        {"overprinting replaces a character", "abc\r x", {{"axc"}}},
        {"form feeds separate pages", "1\r\n\f2\r\n\f3", {{"1"}, {"2"}, {"3"}}},
        {"a closing form feed makes no page", "1\r\n\f2\r\n\f", {{"1"}, {"2"}}},
        {"a closing form feed and blank lines make no page", "1\f\r\n\r\n", {{"1"}}},
        {"two form feeds eject a blank page", "1\f\f2", {{"1"}, {}, {"2"}}},
        {"a form feed mid-line", "ab\fcd", {{"ab"}, {"cd"}}},
        {"an empty file is one empty page", "", {{}}},
        {"EPSON codes of the page header", epsonHeader + "Lista", {{"Lista"}}},
        {"IBM codes", ibmAlap + "X", {{"X"}}},
        {"PCL codes", pcl5 + "Y", {{"Y"}}},
        {"NUL, BEL, SI, DC2 and DEL go; the position is not moved", "a\0\a\x0f\x12\x7f" "b"s, {{"ab"}}},
        {"byte 0x15 is the section sign", "95. \x15 (5)", {{"95. § (5)"}}},
        {"TAB and BS", "a\tb\bc", {{"a       c"}}},
        {"Hungarian letters and box lines pass", "Őrző űrlap ─═│", {{"Őrző űrlap ─═│"}}},
        {"a cut sequence at the end", "x\x1b(s1", {{"x"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(layoutPrintout(c.in), c.out);
        // Read as a file is read, a few bytes at a time, behind 100 blank lines so that the
        // case's bytes are read while more are still to come.
        std::string in;
        // The blank lines join the case's first page, so 100 empty rows go in front of its rows in
        // `want` too. The case "1\f\f2" becomes a page of 101 rows, a blank page and "2". That
        // page is longer than the 66 lines a PDF page takes: the reader itself does not break
        // pages by length.
        for (int i = 0; i < 100; ++i) in += "\r\n";
        in += c.in;
        Pages want = c.out;
        want[0].insert(want[0].begin(), 100, "");
        // One byte at a time cuts every CR LF and every control sequence in two. With 70, the
        // third piece holds the last 60 of the 200 blank-line bytes and the first 10 of the case.
        for (size_t piece : {size_t{1}, size_t{2}, size_t{5}, size_t{70}}) {
            Pages got;
            xb::PrintoutReader reader([&](const PrintedPage& p) { got.push_back(p); });
            // substr cuts the last piece short at the end of the text, so the sizes need not
            // divide its length.
            for (size_t i = 0; i < in.size(); i += piece) reader.feed(std::string_view(in).substr(i, piece));
            // A last page without a form feed has nothing in the text to end it, so the pages are
            // compared only after finish().
            reader.finish();
            EXPECT_EQ(got, want) << "pieces of " << piece;
        }
    }
}

TEST(Printout, PrintModes) {
    EXPECT_EQ(xb::printModeFrom("MIN"), xb::PrintMode::Min);
    EXPECT_EQ(xb::printModeFrom("MAX"), xb::PrintMode::Max);
    // An empty setting gives the same mode as MAX.
    EXPECT_EQ(xb::printModeFrom(""), xb::PrintMode::Max);
}

namespace {

// The "-" sends the text to standard output, where r.output picks it up. The checks are EXPECT
// because ASSERT returns without a value and cannot stand in a function that returns a string. The
// test pages must not contain the word "Error" themselves, or the check below would fail on them.
std::string pdfText(const std::string& pdf) {
    auto r = xb::runProgram({"pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"});
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The parser read the file as it stands, without repairing it.
    EXPECT_EQ(r.output.find("Error"), std::string::npos) << r.output;
    return r.output;
}

// Takes the rest of the line after "field:", without the leading blanks: "Pages:   3" gives "3". A
// field that is not there gives an empty string. The field name goes into the expression as it is,
// so it must hold no regex characters.
std::string pdfInfo(const std::string& pdf, const char* field) {
    auto r = xb::runProgram({"pdfinfo", pdf});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::smatch m;
    std::regex re(std::string(field) + ":\\s*([^\\n]*)");
    return std::regex_search(r.output, m, re) ? m[1].str() : std::string();
}

// The expected words pass through the CP852 conversion because pdftotext is asked for UTF-8.
std::string utf8(const std::string& cp852) { return xb::printcp::toUtf8(cp852); }

// Whether page `page` of the PDF, drawn in grey, has any dark pixel.
bool inked(const std::string& pdf, int page, const std::string& dir) {
    // With -singlefile the image is named page.pgm, without a page number, so each call overwrites
    // the image of the call before.
    const std::string out = dir + "/page";
    const std::string n = std::to_string(page);
    auto r = xb::runProgram({"pdftoppm", "-gray", "-r", "100", "-f", n, "-l", n, "-singlefile", pdf, out});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("Error"), std::string::npos) << r.output;
    const std::string pgm = printtest::readFile(out + ".pgm");
    // P5, width, height, 255, each after one blank; then the pixels.
    size_t at = 0;
    // With the header "P5\n827 1170\n255\n" the position goes 3, 7, 12, 16, and 16 is the first
    // pixel. If there is no image, npos + 1 wraps to 0 and the page counts as having no ink; the
    // exit code check above is what tells that apart from a blank page.
    for (int field = 0; field < 4; ++field) at = pgm.find_first_of(" \n", at) + 1;
    // Where char is signed, a white pixel (255) would compare as -1 and look dark without the
    // cast.
    return std::any_of(pgm.begin() + static_cast<long>(at), pgm.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 128; });
}

}  // namespace

TEST(Pdf, ObjectsWhereTheTableSaysAndTheFontDrawsBothEncodings) {
    ScratchDir dir;
    const std::string wrk = dir / "wrk3.txt", pdf = dir / "lista.pdf";
    // A Hungarian letter, a block, a box line alone on their pages, then a blank page.
    writeFile(wrk, " \x8a\r\n\f \xdb\r\n\f \xc4\r\n\f\f(x)");
    const auto res = xb::textToPdf(wrk, pdf, xb::PrintMode::Max);
    // Four form feeds and the text after the last make five pages; the two in a row make the blank
    // fourth. Parentheses delimit strings in PDF, so "(x)" also shows that they come out as text.
    ASSERT_EQ(res.pages, 5);
    const std::string bytes = printtest::readFile(pdf);
    ASSERT_EQ(bytes.substr(0, 8), "%PDF-1.4");

    // The cross-reference table: each entry at the object of its number.
    std::smatch m;
    // The number after startxref is the byte offset of the table. The match holds iterators into
    // `bytes`, which therefore has to be a named string that outlives it.
    ASSERT_TRUE(std::regex_search(bytes, m, std::regex("startxref\n([0-9]+)\n%%EOF\n$")));
    const size_t xref = std::stoul(m[1]);
    ASSERT_EQ(bytes.compare(xref, 5, "xref\n"), 0);
    std::istringstream table(bytes.substr(xref + 5));
    // The table's first line gives the first object number and the number of entries. Entry 0, the
    // head of the free list, is counted, so the real objects are 1 to count - 1.
    int first = -1, count = 0;
    table >> first >> count;
    ASSERT_EQ(first, 0);
    ASSERT_GT(count, 10);
    std::string offset, generation, kind;
    table >> offset >> generation >> kind;
    EXPECT_EQ(kind, "f");
    for (int obj = 1; obj < count; ++obj) {
        table >> offset >> generation >> kind;
        ASSERT_EQ(kind, "n") << obj;
        const std::string head = std::to_string(obj) + " 0 obj\n";
        // An offset is ten digits with leading zeros, which stoul reads as decimal: "0000000015"
        // is 15. An offset past the end of the file makes compare throw, which fails the test as
        // well.
        EXPECT_EQ(bytes.compare(std::stoul(offset), head.size(), head), 0) << obj;
    }
    // The word right after the last entry must be the trailer, so the count in the table's head is
    // neither too small nor too large.
    table >> kind;
    EXPECT_EQ(kind, "trailer");
    // The blank after the number keeps "/Size 12" from matching "/Size 120".
    EXPECT_NE(bytes.find("/Size " + std::to_string(count) + " "), std::string::npos);

    // Both encodings are the one embedded subset of the font.
    auto fonts = xb::runProgram({"pdffonts", pdf});
    ASSERT_EQ(fonts.exitCode, 0) << fonts.output;
    // The three yes columns are embedded, subset and has a Unicode map; the last lets pdftotext
    // turn glyph codes back into letters. The expression wants two such lines, one for each
    // encoding.
    EXPECT_TRUE(std::regex_search(fonts.output, std::regex("\\+DejaVuSansMono +TrueType +Custom +yes yes yes[^\n]*\n"
                                                         "[A-Z]{6}\\+DejaVuSansMono +TrueType +Custom +yes yes yes")))
        << fonts.output;
    EXPECT_EQ(fonts.output.find("Error"), std::string::npos) << fonts.output;

    // Each glyph is drawn from the file's font: its page has ink, the blank one none.
    EXPECT_TRUE(inked(pdf, 1, dir.path()));
    EXPECT_TRUE(inked(pdf, 2, dir.path()));
    EXPECT_TRUE(inked(pdf, 3, dir.path()));
    EXPECT_FALSE(inked(pdf, 4, dir.path()));
    const std::string out = pdfText(pdf);
    for (const char* want : {"Ő", "█", "─", "(x)"}) EXPECT_NE(out.find(utf8(want)), std::string::npos) << want;
}

TEST(Pdf, HungarianTextAndOnePagePerFormFeed) {
    ScratchDir dir;
    const std::string wrk = dir / "wrk3.txt", pdf = dir / "1214_JarOssz.pdf";
    std::string text = "\x1b!\0 Árvíztűrő tükörfúrógép\r\n ŐŰ őű Lapszám: 1\r\n"s;
    text += " ──────────\r\n\f Második lap\r\n\f Harmadik lap: Összesen\r\n";
    writeFile(wrk, text);
    const auto res = xb::textToPdf(wrk, pdf, xb::PrintMode::Max);
    EXPECT_EQ(res.pages, 3);
    EXPECT_EQ(pdfInfo(pdf, "Pages"), "3");
    // The size reported must be that of the finished file on disk.
    EXPECT_EQ(res.bytes, std::filesystem::file_size(pdf));
    const std::string out = pdfText(pdf);
    for (const char* want : {"Árvíztűrő tükörfúrógép", "ŐŰ őű Lapszám: 1", "──────────",
                             "Második lap", "Harmadik lap: Összesen"})
        EXPECT_NE(out.find(utf8(want)), std::string::npos) << want << "\n" << out;
    // A4 is 595 by 842 points.
    EXPECT_NE(pdfInfo(pdf, "Page size").find("595"), std::string::npos);
    // Only the finished file is left.
    int files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    // The two are the work file and the PDF; a temporary file left behind would make three.
    EXPECT_EQ(files, 2);
}

TEST(Pdf, FullPagesOverflowAndMinIsLandscape) {
    ScratchDir dir;
    const std::string wrk = dir / "wrk3.txt", pdf = dir / "lista.pdf";
    std::string text;
    // The longest line is 158 characters: "sor 100", 150 dots and the bar. The bar marks the right
    // edge, so a line that is cut or wrapped loses it.
    for (int i = 1; i <= 100; ++i) text += "sor " + std::to_string(i) + std::string(150, '.') + "|\r\n";
    writeFile(wrk, text);
    const auto res = xb::textToPdf(wrk, pdf, xb::PrintMode::Min);
    // 100 lines without a form feed fill one page of 66 and leave 34 for the second.
    EXPECT_EQ(res.pages, 2);  // 66 lines a page
    EXPECT_EQ(pdfInfo(pdf, "Pages"), "2");
    std::string size = pdfInfo(pdf, "Page size");
    std::smatch m;
    // The size is kept in a variable because the match points into the string searched;
    // regex_search does not accept a temporary here.
    ASSERT_TRUE(std::regex_search(size, m, std::regex("([0-9.]+) x ([0-9.]+)"))) << size;
    EXPECT_GT(std::stod(m[1]), std::stod(m[2]));
    const std::string out = pdfText(pdf);
    EXPECT_NE(out.find("sor 100"), std::string::npos);
    EXPECT_NE(out.find(std::string(150, '.') + "|"), std::string::npos);  // nothing cut off
}

TEST(Pdf, FailureLeavesNoFileUnderTheName) {
    ScratchDir dir;
    const std::string wrk = dir / "wrk3.txt", pdf = dir / "lista.pdf";
    EXPECT_THROW(xb::textToPdf(wrk, pdf, xb::PrintMode::Max), xb::Error);  // no work file
    writeFile(wrk, "Lista\r\n");
    {
        // The disk takes the place of the real file system until the block ends. Its 500 bytes are
        // shared by all files written through it, far too few for a PDF with an embedded font. The
        // work file was written with a plain stream and does not count.
        FullDisk disk(500);
        EXPECT_THROW(xb::textToPdf(wrk, pdf, xb::PrintMode::Max), xb::Error);
    }
    int files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    // Only the work file is left, so no partial file stays under another name either. The count
    // covers both failures above.
    EXPECT_EQ(files, 1);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST(Pdf, MorePagesThanOneFlatPageTreeHolds) {
    // One node of a flat page tree holds at most 32,767 pages; the list has more.
    ScratchDir dir;
    const std::string wrk = dir / "wrk3.txt", pdf = dir / "lista.pdf";
    constexpr int kPages = 33000;
    {
        std::string text;
        // The last page ends in a form feed too, and a closing form feed makes no page, so the
        // count is exactly kPages.
        for (int p = 1; p <= kPages; ++p) text += " Lap " + std::to_string(p) + "\r\n\f";
        writeFile(wrk, text);
    }
    const auto res = xb::textToPdf(wrk, pdf, xb::PrintMode::Max);
    EXPECT_EQ(res.pages, kPages);
    EXPECT_EQ(pdfInfo(pdf, "Pages"), std::to_string(kPages));
    // The parser finds the pages in order through the tree: the first, one past the first
    // node of pages, and the last.
    for (int p : {1, 1025, kPages}) {
        auto r = xb::runProgram({"pdftotext", "-f", std::to_string(p), "-l", std::to_string(p), pdf, "-"});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        // The line end after the number matters: without it "Lap 1" would also be found in "Lap
        // 10".
        EXPECT_NE(r.output.find("Lap " + std::to_string(p) + "\n"), std::string::npos) << p << ": " << r.output;
    }
}
