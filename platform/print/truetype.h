// A TrueType font file as the PDF writer embeds it: the glyph of a character, the metrics the
// font's descriptor gives, and the font cut down to the glyphs a document may use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xb {

class TrueTypeFont {
public:
    // The font file's bytes; `path` names it in the error a malformed file is (an xb::Error).
    TrueTypeFont(std::string bytes, const std::string& path);

    // The glyph of a Unicode character (from the font's Unicode cmap); 0 where it has none.
    uint16_t glyphOf(char32_t u) const;
    // A glyph's advance and its outline's top, in thousandths of the em (truncated as PDF
    // widths are).
    int advance(uint16_t glyph) const;
    int top(uint16_t glyph) const;

    // In thousandths of the em.
    int ascent() const { return scaled(ascender_); }
    int descent() const { return scaled(descender_); }
    int bbox(int i) const { return scaled(bbox_[i]); }  // xMin, yMin, xMax, yMax
    // The PostScript name ("DejaVuSansMono").
    const std::string& postScriptName() const { return psName_; }

    // The font file with the outlines of `glyphs` only (glyph 0 and the parts of composite
    // glyphs are kept too); every other glyph is left empty, so glyph numbers, metrics and
    // the cmap stay as they were. Only the tables a PDF viewer uses are kept.
    std::string subset(const std::vector<uint16_t>& glyphs) const;

private:
    struct Table {
        uint32_t offset = 0, length = 0;
    };
    Table table(const char* tag) const;
    uint16_t u16(size_t at) const;
    uint32_t u32(size_t at) const;
    int scaled(int v) const { return v * 1000 / unitsPerEm_; }
    // Where glyph g's outline lies in the file, and its length (0 for an empty glyph).
    std::pair<uint32_t, uint32_t> outline(uint16_t g) const;
    [[noreturn]] void malformed() const;

    std::string bytes_, path_;
    std::vector<std::pair<std::string, Table>> tables_;
    int unitsPerEm_ = 1000, ascender_ = 0, descender_ = 0;
    int bbox_[4] = {0, 0, 0, 0};
    bool longLoca_ = false;
    uint16_t glyphs_ = 0, hMetrics_ = 0;
    uint32_t cmap4_ = 0;  // the Unicode (format 4) subtable
    std::string psName_;
};

}  // namespace xb
