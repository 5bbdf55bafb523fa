// The PDF font read from its file, cut down to the glyphs a PDF uses, and a malformed file.
#include "platform/print/truetype.h"

#include "platform/print/pdf.h"
#include "tests/platform/print/fixtures.h"

namespace {

std::string fontBytes() { return printtest::readFile(xb::kPdfFont); }

}  // namespace

TEST(TrueType, MetricsOfTheMonospacedFont) {
    const xb::TrueTypeFont font(fontBytes(), xb::kPdfFont);
    EXPECT_EQ(font.postScriptName(), "DejaVuSansMono");
    const uint16_t m = font.glyphOf('M');
    ASSERT_NE(m, 0);
    EXPECT_EQ(font.advance(m), 602);
    EXPECT_EQ(font.advance(font.glyphOf(U'Ő')), 602);
    EXPECT_EQ(font.glyphOf(U'\uFFFF'), 0);
    EXPECT_GT(font.top(font.glyphOf('H')), font.top(font.glyphOf('x')));
    EXPECT_GT(font.ascent(), 0);
    EXPECT_LT(font.descent(), 0);
    EXPECT_LT(font.bbox(0), font.bbox(2));
}

TEST(TrueType, SubsetKeepsTheGlyphsAskedForAndEmptiesTheRest) {
    const xb::TrueTypeFont font(fontBytes(), xb::kPdfFont);
    const char32_t kept[] = {U'A', U'Ő', U'ű', U'─', U'█'};
    std::vector<uint16_t> glyphs;
    for (char32_t u : kept) glyphs.push_back(font.glyphOf(u));
    const xb::TrueTypeFont cut(font.subset(glyphs), "cut");
    for (char32_t u : kept) {
        SCOPED_TRACE(static_cast<unsigned>(u));
        EXPECT_EQ(cut.glyphOf(u), font.glyphOf(u));
        EXPECT_NE(cut.top(cut.glyphOf(u)), 0);
        EXPECT_EQ(cut.top(cut.glyphOf(u)), font.top(font.glyphOf(u)));
    }
    // Left out: the glyph is still mapped and still as wide, but has no outline.
    const uint16_t zhe = font.glyphOf(U'Ж');
    ASSERT_NE(font.top(zhe), 0);
    EXPECT_EQ(cut.glyphOf(U'Ж'), zhe);
    EXPECT_EQ(cut.top(zhe), 0);
    EXPECT_EQ(cut.advance(zhe), font.advance(zhe));
    EXPECT_LT(font.subset(glyphs).size(), fontBytes().size() / 2);
}

TEST(TrueType, MalformedFileIsAnError) {
    const std::string whole = fontBytes();
    std::string badTable = whole;
    badTable[12 + 8] = '\x7f';  // the first table's offset far past the end
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"only the table directory", whole.substr(0, 300)},
        {"cut in half", whole.substr(0, whole.size() / 2)},
        {"a table outside the file", badTable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            xb::TrueTypeFont font(c.bytes, "x.ttf");
            font.subset({font.glyphOf('A')});
            ADD_FAILURE() << "no error";
        } catch (const xb::Error& e) {
            EXPECT_EQ(e.message(), "Hibás a PDF betűkészlete");
            EXPECT_EQ(e.text(), "x.ttf");
        }
    }
}
