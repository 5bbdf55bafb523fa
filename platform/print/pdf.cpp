// Reading work text files as pages, and writing them as PDF a page at a time.
#include "platform/print/pdf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unistd.h>

#include <zlib.h>

#include "platform/os/file.h"
#include "platform/os/replace_file.h"
#include "platform/print/cp852.h"
#include "platform/print/truetype.h"
#include "platform/value/error.h"

namespace xb {
namespace {

// ---- the work text file as paper ----

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kSection = 0xF5;  // the section sign of code page 852

bool oneParamEsc(unsigned char c) {
    static constexpr std::string_view kOne = "!-3ACIJNQRSUW_aklprtwx";
    return kOne.find(static_cast<char>(c)) != std::string_view::npos;
}

// i is at an ESC; returns the index of the first byte after the sequence.
size_t skipEscape(std::string_view s, size_t i) {
    const size_t n = s.size();
    if (i + 1 >= n) return n;
    const auto c = static_cast<unsigned char>(s[i + 1]);
    if (c == '(' || c == ')' || c == '&' || c == '*' || c == '%') {
        size_t j = i + 2;
        if (j < n && s[j] >= 'a' && s[j] <= 'z') ++j;
        while (j < n && j - i < 64) {
            const auto ch = static_cast<unsigned char>(s[j]);
            if (ch >= 0x40 && ch <= 0x5E) return j + 1;  // closing capital
            const bool value = (ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.';
            const bool param = ch >= 0x60 && ch <= 0x7E;
            if (!value && !param) return j;  // malformed: stop before the odd byte
            ++j;
        }
        return j;
    }
    if (oneParamEsc(c)) return std::min(n, i + 3);
    return i + 2;
}

class Paper {
public:
    explicit Paper(const PageSink& sink) : sink_(sink) {}
    void put(unsigned char b) {
        if (col_ >= line_.size()) {
            line_.resize(col_, ' ');
            line_ += static_cast<char>(b);
        } else if (b != ' ') {
            line_[col_] = static_cast<char>(b);
        }
        ++col_;
    }
    void endLine() {
        while (!line_.empty() && line_.back() == ' ') line_.pop_back();
        page_.push_back(std::move(line_));
        line_.clear();
        col_ = 0;
    }
    void formFeed() {
        if (col_ > 0 || !line_.empty()) endLine();
        emit();
    }
    void carriageReturn() { col_ = 0; }
    void tab() { col_ = (col_ / 8 + 1) * 8; }
    void backspace() {
        if (col_ > 0) --col_;
    }
    void finish() {
        if (col_ > 0 || !line_.empty()) endLine();
        // After the last form feed the paper was only ejected unless some text followed.
        if (pages_ == 0 ||
            !std::all_of(page_.begin(), page_.end(), [](const std::string& l) { return l.empty(); }))
            emit();
    }

private:
    void emit() {
        ++pages_;
        sink_(page_);
        page_.clear();
    }
    const PageSink& sink_;
    PrintedPage page_;
    size_t pages_ = 0;
    std::string line_;
    size_t col_ = 0;
};

// Bytes that may follow a byte before it is read: CR LF, and an escape sequence at most.
constexpr size_t kLookahead = 72;

}  // namespace

struct PrintoutReader::State {
    explicit State(PageSink s) : sink(std::move(s)), paper(sink) {}
    PageSink sink;
    Paper paper;
    std::string pending;  // bytes fed but not yet read: the tail that may need what follows
};

PrintoutReader::PrintoutReader(PageSink onPage) : state_(std::make_unique<State>(std::move(onPage))) {}
PrintoutReader::~PrintoutReader() = default;

void PrintoutReader::feed(std::string_view bytes) {
    state_->pending.append(bytes);
    read(false);
}

void PrintoutReader::finish() {
    read(true);
    state_->paper.finish();
}

void PrintoutReader::read(bool atEnd) {
    std::string& s = state_->pending;
    Paper& paper = state_->paper;
    const size_t n = s.size();
    const size_t stop = atEnd ? n : (n > kLookahead ? n - kLookahead : 0);
    size_t i = 0;
    for (; i < stop; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        switch (b) {
            case '\r':
                if (i + 1 < n && s[i + 1] == '\n') {
                    ++i;
                    paper.endLine();
                } else {
                    paper.carriageReturn();
                }
                break;
            case '\n':
                paper.endLine();
                break;
            case '\f': paper.formFeed(); break;
            case '\t': paper.tab(); break;
            case '\b': paper.backspace(); break;
            case kEsc: i = skipEscape(s, i) - 1; break;
            case 0x15:
                paper.put(kSection);
                break;
            default:
                if (b >= 0x20 && b != 0x7F) paper.put(b);
                break;
        }
    }
    s.erase(0, std::min(i, n));
}

void readPrintoutFile(const std::string& hostPath, const PageSink& onPage) {
    auto in = os::fileSystem().open(hostPath, os::OpenMode::ReadOnly);
    PrintoutReader reader(onPage);
    std::string buf(256 * 1024, '\0');
    for (uint64_t at = 0;;) {
        const size_t got = in->read(buf.data(), buf.size(), at);
        if (got == 0) break;
        reader.feed(std::string_view(buf.data(), got));
        at += got;
    }
    reader.finish();
}

std::vector<PrintedPage> layoutPrintout(std::string_view s) {
    std::vector<PrintedPage> pages;
    PrintoutReader reader([&](const PrintedPage& p) { pages.push_back(p); });
    reader.feed(s);
    reader.finish();
    return pages;
}

PrintMode printModeFrom(std::string_view mode) {
    return mode == "MIN" ? PrintMode::Min : PrintMode::Max;
}

namespace {

// ---- code page 852 onto the two encodings of the PDF font ----

const char16_t kIso88592Upper[96] = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// KOI8-R 0x80 to 0xBF: the box-drawing and block characters.
const char16_t kKoi8rBoxes[64] = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524,
    0x252C, 0x2534, 0x253C, 0x2580, 0x2584, 0x2588, 0x258C, 0x2590,
    0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248,
    0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7,
    0x2550, 0x2551, 0x2552, 0x0451, 0x2553, 0x2554, 0x2555, 0x2556,
    0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E,
    0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564, 0x2565,
    0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C, 0x00A9,
};

struct Glyph {
    unsigned char font;  // 0: ISO 8859-2, 1: KOI8-R
    unsigned char code;
};

std::array<Glyph, 256> buildGlyphs() {
    std::array<Glyph, 256> g{};
    for (int b = 0; b < 256; ++b) {
        const char32_t u = printcp::toUnicode(static_cast<unsigned char>(b));
        Glyph x{0, '?'};
        if (u < 0x80) {
            x.code = static_cast<unsigned char>(u);
        } else if (u == 0x00A0) {
            x.code = ' ';
        } else if (u == 0x00AD) {
            x.code = '-';  // a soft hyphen would not show
        } else if (u == 0x00AC) {
            x.code = '-';
        } else if (u == 0x00AB) {
            x.code = '<';
        } else if (u == 0x00BB) {
            x.code = '>';
        } else {
            auto* e = std::find(std::begin(kIso88592Upper), std::end(kIso88592Upper), u);
            if (e != std::end(kIso88592Upper)) {
                x.code = static_cast<unsigned char>(0xA0 + (e - std::begin(kIso88592Upper)));
            } else {
                auto* k = std::find(std::begin(kKoi8rBoxes), std::end(kKoi8rBoxes), u);
                if (k != std::end(kKoi8rBoxes))
                    x = {1, static_cast<unsigned char>(0x80 + (k - std::begin(kKoi8rBoxes)))};
            }
        }
        g[static_cast<size_t>(b)] = x;
    }
    return g;
}

const std::array<Glyph, 256>& glyphs() {
    static const auto g = buildGlyphs();
    return g;
}

// ---- the PDF file, a page at a time ----

[[noreturn]] void pdfFailed(const std::string& code, const std::string& pdfFile) {
    throw Error("A PDF készítése nem sikerült (hibakód " + code + ")", "PDF", pdfFile);
}

// One zlib stream, reset for each PDF stream, so a page costs no allocation of its own.
class Deflater {
public:
    explicit Deflater(const std::string& pdfFile) : pdfFile_(pdfFile) {
        if (deflateInit(&z_, Z_DEFAULT_COMPRESSION) != Z_OK) pdfFailed("Z", pdfFile_);
    }
    ~Deflater() { deflateEnd(&z_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // `in` compressed whole; valid until the next call.
    std::string_view operator()(std::string_view in) {
        deflateReset(&z_);
        out_.resize(deflateBound(&z_, static_cast<uLong>(in.size())));
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z_.avail_in = static_cast<uInt>(in.size());
        z_.next_out = reinterpret_cast<Bytef*>(out_.data());
        z_.avail_out = static_cast<uInt>(out_.size());
        if (const int rc = deflate(&z_, Z_FINISH); rc != Z_STREAM_END)
            pdfFailed("Z" + std::to_string(rc), pdfFile_);
        return {out_.data(), out_.size() - z_.avail_out};
    }

private:
    z_stream z_{};
    std::string out_;
    const std::string& pdfFile_;
};

// The objects of a PDF put in the file as they are made: only their offsets are held, for the
// cross-reference table at the end.
class PdfWriter {
public:
    explicit PdfWriter(os::ReplacingFile& out) : out_(out) {
        buf_.reserve(kFlushAt * 2);
        buf_ += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    }
    // The number of an object written later (or at once).
    uint32_t reserve() {
        offsets_.push_back(0);
        return static_cast<uint32_t>(offsets_.size());
    }
    // The object's text goes into text() between begin and end.
    std::string& begin(uint32_t obj) {
        offsets_[obj - 1] = written_ + buf_.size();
        buf_ += std::to_string(obj);
        buf_ += " 0 obj\n";
        return buf_;
    }
    void end() {
        buf_ += "\nendobj\n";
        if (buf_.size() >= kFlushAt) flush();
    }
    void object(uint32_t obj, std::string_view body) {
        begin(obj) += body;
        end();
    }
    // A stream object of compressed data, with the entries `more` adds to its dictionary.
    void stream(uint32_t obj, std::string_view compressed, std::string_view more = {}) {
        std::string& b = begin(obj);
        b += "<< /Length ";
        b += std::to_string(compressed.size());
        b += " /Filter /FlateDecode";
        b += more;
        b += " >>\nstream\n";
        b += compressed;
        b += "\nendstream";
        end();
    }
    // The cross-reference table and the trailer; the file is then complete.
    void finish(uint32_t catalog) {
        const uint64_t xref = written_ + buf_.size();
        buf_ += "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f\r\n";
        char entry[24];
        for (const uint64_t at : offsets_) {
            std::snprintf(entry, sizeof entry, "%010llu 00000 n\r\n", static_cast<unsigned long long>(at));
            buf_ += entry;
            if (buf_.size() >= kFlushAt) flush();
        }
        buf_ += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " +
                std::to_string(catalog) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        flush();
    }

private:
    static constexpr size_t kFlushAt = 256 * 1024;
    void flush() {
        out_.write(buf_);
        written_ += buf_.size();
        buf_.clear();
    }
    os::ReplacingFile& out_;
    std::string buf_;
    uint64_t written_ = 0;
    std::vector<uint64_t> offsets_;  // offsets_[n - 1]: where object n starts
};

// A number as a PDF writes it: up to five decimals, no trailing zeros.
double rounded(double v) { return std::round(v * 1e5) / 1e5; }
void putNumber(std::string& s, double v) {
    char b[32];
    int n = std::snprintf(b, sizeof b, "%.5f", v);
    while (n > 0 && b[n - 1] == '0') --n;
    if (n > 0 && b[n - 1] == '.') --n;
    s.append(b, static_cast<size_t>(n));
}

// The Unicode character of each code of the two encodings (0 where a code has none): ASCII,
// then ISO 8859-2's upper half, or KOI8-R's box-drawing and block characters.
using Encoding = std::array<char32_t, 256>;
std::array<Encoding, 2> encodings() {
    std::array<Encoding, 2> e{};
    for (auto& one : e)
        for (char32_t c = 0x20; c < 0x7F; ++c) one[c] = c;
    for (size_t i = 0; i < std::size(kIso88592Upper); ++i) e[0][0xA0 + i] = kIso88592Upper[i];
    for (size_t i = 0; i < std::size(kKoi8rBoxes); ++i) e[1][0x80 + i] = kKoi8rBoxes[i];
    return e;
}

std::string hex(unsigned v, int digits) {
    char b[16];
    std::snprintf(b, sizeof b, "%0*X", digits, v);
    return b;
}

// The encoding's map back to Unicode, so that a reader extracts the text whatever it makes
// of the glyph names.
std::string toUnicodeCMap(const Encoding& enc) {
    std::vector<unsigned> codes;
    for (unsigned c = 0; c < 256; ++c)
        if (enc[c]) codes.push_back(c);
    std::string m =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    for (size_t i = 0; i < codes.size(); i += 100) {
        const size_t n = std::min<size_t>(100, codes.size() - i);
        m += std::to_string(n) + " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k)
            m += "<" + hex(codes[k], 2) + "> <" + hex(static_cast<unsigned>(enc[codes[k]]), 4) + ">\n";
        m += "endbfchar\n";
    }
    m += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return m;
}

std::string readWhole(const std::string& hostPath) {
    auto in = os::fileSystem().open(hostPath, os::OpenMode::ReadOnly);
    std::string all;
    std::string buf(256 * 1024, '\0');
    for (uint64_t at = 0;;) {
        const size_t got = in->read(buf.data(), buf.size(), at);
        if (got == 0) break;
        all.append(buf.data(), got);
        at += got;
    }
    return all;
}

// The two fonts F1 and F2 (one embedded TrueType font under the two encodings) and the
// resource dictionary of every page; returns that dictionary's object.
uint32_t writeFonts(PdfWriter& pdf, Deflater& deflate, const TrueTypeFont& font) {
    const auto enc = encodings();
    const std::string name = "XBSUBA+" + font.postScriptName();
    std::vector<uint16_t> used;
    for (const auto& e : enc)
        for (const char32_t u : e)
            if (u) used.push_back(font.glyphOf(u));

    const uint32_t resources = pdf.reserve(), descriptor = pdf.reserve(), file = pdf.reserve();
    const uint32_t fonts[2] = {pdf.reserve(), pdf.reserve()};
    pdf.object(resources, "<< /Font << /F1 " + std::to_string(fonts[0]) + " 0 R /F2 " +
                              std::to_string(fonts[1]) + " 0 R >> >>");
    std::string d = "<< /Type /FontDescriptor /FontName /" + name + " /Flags 32 /FontBBox [";
    for (int i = 0; i < 4; ++i) d += " " + std::to_string(font.bbox(i));
    d += " ] /ItalicAngle 0 /Ascent " + std::to_string(font.ascent()) + " /Descent " +
         std::to_string(font.descent()) + " /CapHeight " + std::to_string(font.top(font.glyphOf('H'))) +
         " /XHeight " + std::to_string(font.top(font.glyphOf('x'))) + " /StemV 0 /FontFile2 " +
         std::to_string(file) + " 0 R >>";
    pdf.object(descriptor, d);
    const std::string subset = font.subset(used);
    pdf.stream(file, deflate(subset), " /Length1 " + std::to_string(subset.size()));

    for (int f = 0; f < 2; ++f) {
        const Encoding& e = enc[static_cast<size_t>(f)];
        unsigned last = 255;
        while (!e[last]) --last;
        std::string o = "<< /Type /Font /Subtype /TrueType /BaseFont /" + name +
                        " /FirstChar 32 /LastChar " + std::to_string(last) + " /Widths [";
        for (unsigned c = 32; c <= last; ++c)
            o += " " + std::to_string(e[c] ? font.advance(font.glyphOf(e[c])) : 0);
        o += " ] /FontDescriptor " + std::to_string(descriptor) +
             " 0 R /Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [";
        for (unsigned c = 0x80; c <= last; ++c) {
            if (!e[c]) continue;
            if (!e[c - 1] || c == 0x80) o += " " + std::to_string(c);
            o += " /uni" + hex(static_cast<unsigned>(e[c]), 4);
        }
        const uint32_t cmap = pdf.reserve();
        o += " ] >> /ToUnicode " + std::to_string(cmap) + " 0 R >>";
        pdf.object(fonts[f], o);
        pdf.stream(cmap, deflate(toUnicodeCMap(e)));
    }
    return resources;
}

constexpr int kLinesPerPage = 66;
constexpr double kMarginX = 36.0;
constexpr double kMarginY = 28.0;
constexpr size_t kMaxColumns = 250;

// Pages of a two-tier page tree: each intermediate node holds this many, and the root up to
// 32,767 nodes, so a PDF may have millions of pages where one flat node stops at 32,767.
constexpr uint32_t kPagesPerNode = 1024;

// The longest line of the file, to size the font so that it fits.
size_t longestLine(const std::string& textFile) {
    size_t longest = 0;
    readPrintoutFile(textFile, [&](const PrintedPage& page) {
        for (const auto& l : page) longest = std::max(longest, l.size());
    });
    return longest;
}

// A string of the page's text: its bytes, with the three that the syntax gives a meaning
// escaped.
void putString(std::string& s, std::string_view text) {
    s += '(';
    for (const char c : text) {
        if (c == '(' || c == ')' || c == '\\') s += '\\';
        s += c;
    }
    s += ')';
}

}  // namespace

PdfResult textToPdf(const std::string& textFile, const std::string& pdfFile, PrintMode mode) {
    auto& fs = os::fileSystem();
    if (!fs.exists(kPdfFont))
        throw Error("Hiányzik a PDF betűkészlete", "PDF", kPdfFont);
    const TrueTypeFont font(readWhole(kPdfFont), kPdfFont);

    const bool landscape = mode == PrintMode::Min;
    const double pageW = landscape ? 841.89 : 595.276;
    const double pageH = landscape ? 595.276 : 841.89;
    const size_t columns =
        std::max<size_t>(landscape ? 160 : 80, std::min(longestLine(textFile), kMaxColumns));
    const double em = font.advance(font.glyphOf('M')) / 1000.0;
    if (em <= 0) throw Error("Hibás a PDF betűkészlete", "PDF", kPdfFont);
    const double size = (pageW - 2 * kMarginX) / (static_cast<double>(columns) * em);
    const double charW = size * em;
    const double leading = (pageH - 2 * kMarginY) / kLinesPerPage;
    const auto& map = glyphs();

    os::ReplacingFile out(pdfFile);
    PdfWriter pdf(out);
    Deflater deflate(pdfFile);
    const uint32_t catalog = pdf.reserve(), root = pdf.reserve();
    pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(root) + " 0 R >>");
    const uint32_t resources = writeFonts(pdf, deflate, font);
    std::string pageHead = " /Resources " + std::to_string(resources) + " 0 R /MediaBox [0 0 ";
    putNumber(pageHead, pageW);
    pageHead += ' ';
    putNumber(pageHead, pageH);
    pageHead += "] /Contents ";
    std::string fontSize[2];
    for (int f = 0; f < 2; ++f) {
        fontSize[f] = "/F" + std::to_string(f + 1) + " ";
        putNumber(fontSize[f], size);
        fontSize[f] += " Tf\n";
    }

    // Each node of the page tree: its object, its first page's, its pages (a page and its
    // contents are two objects in a row).
    struct Node {
        uint32_t obj = 0, first = 0, pages = 0;
    };
    std::vector<Node> nodes;
    int made = 0;
    std::string content, run;
    readPrintoutFile(textFile, [&](const PrintedPage& page) {
        for (size_t first = 0; first < std::max<size_t>(page.size(), 1); first += kLinesPerPage) {
            if (nodes.empty() || nodes.back().pages == kPagesPerNode) nodes.push_back({pdf.reserve(), 0, 0});
            Node& node = nodes.back();
            const uint32_t obj = pdf.reserve(), contents = pdf.reserve();
            if (node.pages++ == 0) node.first = obj;
            ++made;

            content = "BT\n";
            int current = -1;
            double atX = 0, atY = 0;
            const size_t last = std::min(page.size(), first + kLinesPerPage);
            for (size_t k = first; k < last; ++k) {
                const std::string& line = page[k];
                const double y = pageH - kMarginY - leading * static_cast<double>(k - first) -
                                 size * 0.8;
                size_t c = 0;
                while (c < line.size()) {
                    if (line[c] == ' ') {
                        ++c;
                        continue;
                    }
                    const size_t start = c;
                    const int f = map[static_cast<unsigned char>(line[c])].font;
                    run.clear();
                    while (c < line.size()) {
                        const Glyph g = map[static_cast<unsigned char>(line[c])];
                        if (line[c] != ' ' && g.font != f) break;
                        run += static_cast<char>(g.code);
                        ++c;
                    }
                    while (!run.empty() && run.back() == ' ') run.pop_back();
                    if (f != current) {
                        content += fontSize[f];
                        current = f;
                    }
                    // Each run placed from the one before, by the steps as written, so that
                    // no rounding adds up.
                    const double dx = rounded(kMarginX + charW * static_cast<double>(start) - atX);
                    const double dy = rounded(y - atY);
                    putNumber(content, dx);
                    content += ' ';
                    putNumber(content, dy);
                    content += " Td ";
                    atX += dx;
                    atY += dy;
                    putString(content, run);
                    content += " Tj\n";
                }
            }
            content += "ET\n";

            std::string& b = pdf.begin(obj);
            b += "<< /Type /Page /Parent " + std::to_string(node.obj) + " 0 R";
            b += pageHead;
            b += std::to_string(contents) + " 0 R >>";
            pdf.end();
            pdf.stream(contents, deflate(content));
        }
    });

    std::string kids;
    for (const Node& n : nodes) {
        std::string& b = pdf.begin(n.obj);
        b += "<< /Type /Pages /Parent " + std::to_string(root) + " 0 R /Count " + std::to_string(n.pages) +
             " /Kids [";
        for (uint32_t p = 0; p < n.pages; ++p) b += " " + std::to_string(n.first + 2 * p) + " 0 R";
        b += " ] >>";
        pdf.end();
        kids += " " + std::to_string(n.obj) + " 0 R";
    }
    pdf.object(root, "<< /Type /Pages /Count " + std::to_string(made) + " /Kids [" + kids + " ] >>");
    pdf.finish(catalog);

    PdfResult res;
    res.pages = made;
    res.bytes = out.size();
    out.commit();
    return res;
}

}  // namespace xb
