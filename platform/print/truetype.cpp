// Reading a TrueType font file, and cutting it down to the glyphs a PDF uses.
#include "platform/print/truetype.h"

#include <algorithm>
#include <cstring>

#include "platform/value/error.h"

namespace xb {
namespace {

// The tables a PDF viewer reads of an embedded TrueType font, in the order of their tags.
constexpr const char* kKept[] = {"OS/2", "cmap", "cvt ", "fpgm", "glyf", "head", "hhea",
                                 "hmtx", "loca", "maxp", "name", "post", "prep"};

void put16(std::string& s, uint32_t v) {
    s += static_cast<char>((v >> 8) & 0xFF);
    s += static_cast<char>(v & 0xFF);
}

void put32(std::string& s, uint32_t v) {
    put16(s, v >> 16);
    put16(s, v & 0xFFFF);
}

void set32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

uint32_t checksum(std::string_view s) {
    uint32_t sum = 0;
    for (size_t i = 0; i < s.size(); i += 4) {
        uint32_t w = 0;
        for (size_t k = 0; k < 4; ++k)
            w = (w << 8) | (i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u);
        sum += w;
    }
    return sum;
}

void padTo4(std::string& s) {
    while (s.size() % 4) s += '\0';
}

}  // namespace

TrueTypeFont::TrueTypeFont(std::string bytes, const std::string& path)
    : bytes_(std::move(bytes)), path_(path) {
    const uint16_t n = u16(4);
    for (uint16_t i = 0; i < n; ++i) {
        const size_t at = 12 + 16 * size_t{i};
        const Table t{u32(at + 8), u32(at + 12)};
        if (uint64_t{t.offset} + t.length > bytes_.size()) malformed();
        tables_.emplace_back(bytes_.substr(at, 4), t);
    }
    const Table head = table("head"), maxp = table("maxp"), hhea = table("hhea"), cmap = table("cmap");
    if (head.length < 54 || maxp.length < 6 || hhea.length < 36 || !table("hmtx").length ||
        !table("loca").length || !table("glyf").length || !cmap.length)
        malformed();
    const auto i16 = [this](size_t at) { return static_cast<int>(static_cast<int16_t>(u16(at))); };
    unitsPerEm_ = u16(head.offset + 18);
    if (unitsPerEm_ == 0) malformed();
    for (int i = 0; i < 4; ++i) bbox_[i] = i16(head.offset + 36 + 2 * static_cast<size_t>(i));
    longLoca_ = i16(head.offset + 50) != 0;
    glyphs_ = u16(maxp.offset + 4);
    ascender_ = i16(hhea.offset + 4);
    descender_ = i16(hhea.offset + 6);
    hMetrics_ = u16(hhea.offset + 34);
    if (hMetrics_ == 0 || table("hmtx").length < 4u * hMetrics_) malformed();
    if (table("loca").length < (longLoca_ ? 4u : 2u) * (glyphs_ + 1u)) malformed();

    // The Unicode map of the basic plane (format 4): Windows Unicode, else any Unicode one.
    for (int pass = 0; pass < 2 && !cmap4_; ++pass) {
        for (uint16_t i = 0, k = u16(cmap.offset + 2); i < k; ++i) {
            const size_t rec = cmap.offset + 4 + 8 * size_t{i};
            const uint16_t platform = u16(rec), encoding = u16(rec + 2);
            const uint32_t sub = cmap.offset + u32(rec + 4);
            const bool wanted = pass == 0 ? platform == 3 && encoding == 1 : platform == 0;
            if (wanted && u16(sub) == 4) {
                cmap4_ = sub;
                break;
            }
        }
    }
    if (!cmap4_) malformed();

    if (const Table name = table("name"); name.length >= 6) {
        const uint32_t strings = name.offset + u16(name.offset + 4);
        for (uint16_t i = 0, k = u16(name.offset + 2); i < k && psName_.empty(); ++i) {
            const size_t rec = name.offset + 6 + 12 * size_t{i};
            if (u16(rec + 6) != 6) continue;
            const uint16_t platform = u16(rec), len = u16(rec + 8);
            const size_t from = strings + size_t{u16(rec + 10)};
            if (from + len > bytes_.size()) malformed();
            // Windows names are UTF-16; a PostScript name is ASCII.
            for (size_t c = platform == 3 ? 1 : 0; c < len; c += platform == 3 ? 2 : 1)
                psName_ += bytes_[from + c];
        }
    }
    psName_.erase(std::remove_if(psName_.begin(), psName_.end(),
                                 [](char c) { return c <= ' ' || c > '~' || std::strchr("()<>[]{}/%#", c); }),
                  psName_.end());
    if (psName_.empty()) psName_ = "TrueType";
}

void TrueTypeFont::malformed() const {
    throw Error("Hibás a PDF betűkészlete", "PDF", path_);
}

uint16_t TrueTypeFont::u16(size_t at) const {
    if (at + 2 > bytes_.size()) malformed();
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes_[at]) << 8 |
                                 static_cast<unsigned char>(bytes_[at + 1]));
}

uint32_t TrueTypeFont::u32(size_t at) const {
    return uint32_t{u16(at)} << 16 | u16(at + 2);
}

TrueTypeFont::Table TrueTypeFont::table(const char* tag) const {
    for (const auto& [name, t] : tables_)
        if (name == tag) return t;
    return {};
}

uint16_t TrueTypeFont::glyphOf(char32_t u) const {
    if (u > 0xFFFF) return 0;
    const uint32_t segs = u16(cmap4_ + 6) / 2;
    const size_t ends = cmap4_ + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs,
                 ranges = deltas + 2 * segs;
    for (uint32_t s = 0; s < segs; ++s) {
        if (u16(ends + 2 * s) < u) continue;
        const uint16_t start = u16(starts + 2 * s);
        if (u < start) return 0;
        const uint16_t delta = u16(deltas + 2 * s), range = u16(ranges + 2 * s);
        if (range == 0) return static_cast<uint16_t>(u + delta);
        const uint16_t g = u16(ranges + 2 * s + range + 2 * (u - start));
        return g == 0 ? 0 : static_cast<uint16_t>(g + delta);
    }
    return 0;
}

std::pair<uint32_t, uint32_t> TrueTypeFont::outline(uint16_t g) const {
    if (g >= glyphs_) return {0, 0};
    const Table loca = table("loca"), glyf = table("glyf");
    const auto at = [&](uint32_t i) {
        return longLoca_ ? u32(loca.offset + 4 * i) : uint32_t{u16(loca.offset + 2 * i)} * 2;
    };
    const uint32_t from = at(g), to = at(g + 1u);
    if (to < from || to > glyf.length) malformed();
    return {glyf.offset + from, to - from};
}

int TrueTypeFont::advance(uint16_t glyph) const {
    const Table hmtx = table("hmtx");
    return scaled(u16(hmtx.offset + 4 * size_t{std::min<uint16_t>(glyph, hMetrics_ - 1)}));
}

int TrueTypeFont::top(uint16_t glyph) const {
    const auto [at, len] = outline(glyph);
    return len >= 10 ? scaled(static_cast<int16_t>(u16(at + 8))) : 0;
}

std::string TrueTypeFont::subset(const std::vector<uint16_t>& wanted) const {
    std::vector<bool> keep(glyphs_, false);
    std::vector<uint16_t> todo(wanted);
    todo.push_back(0);
    while (!todo.empty()) {
        const uint16_t g = todo.back();
        todo.pop_back();
        if (g >= glyphs_ || keep[g]) continue;
        keep[g] = true;
        const auto [at, len] = outline(g);
        if (len < 10 || static_cast<int16_t>(u16(at)) >= 0) continue;
        // A composite glyph: its parts are glyphs of their own.
        constexpr uint16_t kWords = 0x0001, kScale = 0x0008, kMore = 0x0020, kXYScale = 0x0040,
                           kTwoByTwo = 0x0080;
        for (size_t p = at + 10;;) {
            if (p + 4 > size_t{at} + len) malformed();
            const uint16_t flags = u16(p);
            todo.push_back(u16(p + 2));
            p += 4 + ((flags & kWords) ? 4 : 2);
            if (flags & kScale) p += 2;
            else if (flags & kXYScale) p += 4;
            else if (flags & kTwoByTwo) p += 8;
            if (!(flags & kMore)) break;
        }
    }

    std::string glyf, loca;
    for (uint32_t g = 0; g < glyphs_; ++g) {
        put32(loca, static_cast<uint32_t>(glyf.size()));
        if (!keep[g]) continue;
        const auto [at, len] = outline(static_cast<uint16_t>(g));
        glyf.append(bytes_, at, len);
        padTo4(glyf);
    }
    put32(loca, static_cast<uint32_t>(glyf.size()));

    std::vector<std::pair<const char*, std::string>> out;
    for (const char* tag : kKept) {
        const Table t = table(tag);
        if (!t.length) continue;
        std::string data;
        if (!std::strcmp(tag, "glyf")) {
            data = glyf;
        } else if (!std::strcmp(tag, "loca")) {
            data = loca;
        } else {
            data = bytes_.substr(t.offset, t.length);
            if (!std::strcmp(tag, "head")) {
                set32(data, 8, 0);     // the file's checksum, set below
                data[50] = 0;          // the new loca has long offsets
                data[51] = 1;
            }
        }
        out.emplace_back(tag, std::move(data));
    }

    const auto count = static_cast<uint32_t>(out.size());
    uint32_t power = 1, log2 = 0;
    while (power * 2 <= count) power *= 2, ++log2;
    std::string file;
    put32(file, 0x00010000);
    put16(file, count);
    put16(file, power * 16);
    put16(file, log2);
    put16(file, count * 16 - power * 16);
    uint32_t offset = 12 + 16 * count;
    size_t headAt = 0;
    for (const auto& [tag, data] : out) {
        file.append(tag, 4);
        put32(file, checksum(data));
        put32(file, offset);
        put32(file, static_cast<uint32_t>(data.size()));
        if (!std::strcmp(tag, "head")) headAt = offset;
        offset += static_cast<uint32_t>((data.size() + 3) / 4 * 4);
    }
    for (const auto& [tag, data] : out) {
        file += data;
        padTo4(file);
    }
    set32(file, headAt + 8, 0xB1B0AFBAu - checksum(file));
    return file;
}

}  // namespace xb
