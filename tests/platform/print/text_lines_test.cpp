// The line view of a text file: where lines end (the viewer's rules), lines read back from
// anywhere in a long file, and what the file reads cost.
#include "platform/print/text_lines.h"

#include <functional>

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

namespace {

// Every line of an edited text, as it stands.
Lines allOf(xb::EditedLines& e) {
    Lines out;
    for (size_t i = 0; e.has(i); ++i) out.push_back(e.line(i));
    EXPECT_EQ(e.count(), out.size());
    return out;
}

}  // namespace

TEST(EditedLines, ChangesLieOverTheFile) {
    ScratchDir dir;
    const std::string path = dir / "wrk.txt";
    const std::string text = "egy\r\nkettő\r\nhárom";
    writeFile(path, text);
    xb::TextLines file(path);
    const struct {
        const char* what;
        std::function<void(xb::EditedLines&)> edit;
        Lines lines;
        size_t changed;
    } cases[] = {
        {"untouched: the file's lines", [](xb::EditedLines&) {}, {"egy", "kettő", "három"}, 0},
        {"a line changed", [](xb::EditedLines& e) { e.set(1, "KETTŐ"); }, {"egy", "KETTŐ", "három"}, 1},
        {"changed twice is held once", [](xb::EditedLines& e) { e.set(1, "a"); e.set(1, "b"); },
         {"egy", "b", "három"}, 1},
        {"a line put before the first", [](xb::EditedLines& e) { e.insert(0, "null"); },
         {"null", "egy", "kettő", "három"}, 1},
        {"a line put after the last", [](xb::EditedLines& e) { e.insert(3, "négy"); },
         {"egy", "kettő", "három", "négy"}, 1},
        {"a line put in, then the file line after it changed",
         [](xb::EditedLines& e) { e.insert(1, "új"); e.set(2, "2"); }, {"egy", "új", "2", "három"}, 2},
        {"a file line removed", [](xb::EditedLines& e) { e.erase(1); }, {"egy", "három"}, 0},
        {"an own line removed", [](xb::EditedLines& e) { e.insert(1, "új"); e.erase(1); },
         {"egy", "kettő", "három"}, 0},
        {"the last line removed, one put after", [](xb::EditedLines& e) { e.erase(2); e.insert(2, "vég"); },
         {"egy", "kettő", "vég"}, 1},
        {"all removed: one empty line stays",
         [](xb::EditedLines& e) { e.erase(0); e.erase(0); e.erase(0); e.erase(0); }, {""}, 1},
        {"past the end nothing changes", [](xb::EditedLines& e) { e.set(3, "x"); e.erase(7); },
         {"egy", "kettő", "három"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        xb::EditedLines e(&file);
        c.edit(e);
        EXPECT_EQ(allOf(e), c.lines);
        EXPECT_EQ(e.changed(), c.changed);
        EXPECT_EQ(e.line(e.count()), "");
    }
    EXPECT_EQ(printtest::readFile(path), text);
}

TEST(EditedLines, WithoutAFileOneEmptyLine) {
    xb::EditedLines e(nullptr);
    EXPECT_EQ(allOf(e), Lines{""});
    e.set(0, "első");
    e.insert(1, "második");
    e.insert(0, "nulladik");
    EXPECT_EQ(allOf(e), (Lines{"nulladik", "első", "második"}));
    e.erase(1);
    EXPECT_EQ(allOf(e), (Lines{"nulladik", "második"}));
}

TEST(EditedLines, ALongFileHoldsOnlyTheChangesAndAWindow) {
    ScratchDir dir;
    const std::string path = dir / "wrk.txt";
    constexpr size_t kLines = 200000;
    std::string text;
    for (size_t i = 0; i < kLines; ++i) text += longLine(i) + "\r\n";
    text += "vége";
    writeFile(path, text);

    CountingReads reads;
    xb::TextLines file(path);
    xb::EditedLines e(&file);
    // Changes at the start need nothing of the rest of the file.
    e.set(0, "eleje");
    e.insert(5, "beszúrt");
    e.erase(10);  // file line 9
    EXPECT_LT(reads.read, 300u * 1024);
    EXPECT_EQ(e.line(5), "beszúrt");
    EXPECT_EQ(e.line(4), longLine(4));
    EXPECT_EQ(e.line(6), longLine(5));
    EXPECT_EQ(e.line(10), longLine(10));
    // Deep in the file: a line taken with its neighbours, a change there shifts nothing before.
    EXPECT_EQ(e.line(150000), longLine(150000));
    e.set(150000, "közepe");
    EXPECT_EQ(e.line(149999), longLine(149999));
    EXPECT_EQ(e.line(150001), longLine(150001));
    // The end, and a line after it.
    EXPECT_EQ(e.count(), kLines + 1);
    EXPECT_EQ(e.line(kLines), "vége");
    e.insert(kLines + 1, "még egy");
    EXPECT_EQ(e.count(), kLines + 2);
    EXPECT_EQ(e.line(kLines + 1), "még egy");
    EXPECT_FALSE(e.has(kLines + 2));
    // Only what was typed is held, however long the file.
    EXPECT_EQ(e.changed(), 4u);
    // Reading a line afresh costs a block of lines, not the file.
    const uint64_t before = reads.read;
    EXPECT_EQ(e.line(70000), longLine(70000));
    EXPECT_LT(reads.read - before, 70u * 1024);
    EXPECT_EQ(printtest::readFile(path), text);
}
