// The line view of a text file: where lines end (the viewer's rules), lines read back from
// anywhere in a long file, and what the file reads cost.
#include "platform/print/text_lines.h"

#include "tests/platform/print/fixtures.h"

using printtest::CountingReads;
using printtest::ScratchDir;
using printtest::writeFile;
using Lines = std::vector<std::string>;
using namespace std::string_literals;

namespace {

Lines allOf(const std::string& text) {
    ScratchDir dir;
    const std::string path = dir / "wrk.txt";
    writeFile(path, text);
    xb::TextLines t(path);
    return t.read(0, t.count() + 5);
}

// Line `i` of the long file below.
std::string longLine(size_t i) { return "sor " + std::to_string(i) + std::string(i % 50, '.'); }

}  // namespace

TEST(TextLines, WhereLinesEnd) {
    const struct {
        const char* what;
        std::string text;
        Lines lines;
    } cases[] = {
        {"an empty file is one empty line", "", {""}},
        {"CR LF and LF end lines", "egy\r\nkettő\nhárom", {"egy", "kettő", "három"}},
        {"a closing line end gives an empty last line", "egy\r\n", {"egy", ""}},
        {"a lone CR and a form feed belong to the line", "egy\rketto\r\n\f lap", {"egy\rketto", "\f lap"}},
        {"a soft break is no break", "egy \x8d\nfolyik\r\nkettő", {"egy folyik", "kettő"}},
        {"CHR(141) before CR LF is a character", "egy\x8d\r\nkettő", {"egy\x8d", "kettő"}},
        {"the last line keeps its CR", "egy\r", {"egy\r"}},
        {"empty lines", "\n\r\n\n", {"", "", "", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(allOf(c.text), c.lines) << c.what;
}

TEST(TextLines, LinesReadBackFromAnywhereInALongFile) {
    ScratchDir dir;
    const std::string path = dir / "wrk.txt";
    constexpr size_t kLines = 200000;  // about 8 MB, far more than one piece read
    std::string text;
    for (size_t i = 0; i < kLines; ++i) text += longLine(i) + "\r\n";
    text += "vége";
    writeFile(path, text);

    CountingReads reads;
    xb::TextLines t(path);
    // The first screen costs one piece of the file, not the file.
    EXPECT_EQ(t.read(0, 23).size(), 23u);
    EXPECT_EQ(t.read(0, 1), Lines{longLine(0)});
    EXPECT_LT(reads.read, 300u * 1024);
    EXPECT_TRUE(t.has(100));
    EXPECT_LT(reads.read, 600u * 1024);

    EXPECT_EQ(t.count(), kLines + 1);
    EXPECT_FALSE(t.has(kLines + 1));
    for (size_t first : {size_t{0}, size_t{63}, size_t{64}, size_t{65}, size_t{127777}, kLines - 3}) {
        const Lines got = t.read(first, 3);
        ASSERT_EQ(got.size(), 3u) << first;
        for (size_t k = 0; k < 3; ++k) EXPECT_EQ(got[k], longLine(first + k)) << first + k;
    }
    EXPECT_EQ(t.read(kLines - 1, 10), (Lines{longLine(kLines - 1), "vége"}));
    EXPECT_TRUE(t.read(kLines + 1, 10).empty());
    // A line deep in the file is read from its nearest kept start: a few kB, not the file.
    const uint64_t before = reads.read;
    EXPECT_EQ(t.read(150001, 1), Lines{longLine(150001)});
    EXPECT_LT(reads.read - before, 70u * 1024);
}

TEST(TextLines, MissingFileIsAnError) {
    ScratchDir dir;
    EXPECT_THROW(xb::TextLines(dir / "nincs.txt"), xb::Error);
}
