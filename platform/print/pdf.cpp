// Reading work text files as pages, and writing them as PDF with libharu.
#include "platform/print/pdf.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <unistd.h>

#include <hpdf.h>

#include "platform/os/file.h"
#include "platform/os/replace_file.h"
#include "platform/print/cp852.h"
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

// ---- libharu ----

struct HpdfError {
    HPDF_STATUS code = 0;
    HPDF_STATUS detail = 0;
};

void onHpdfError(HPDF_STATUS code, HPDF_STATUS detail, void* user) {
    auto* e = static_cast<HpdfError*>(user);
    if (e->code == 0) {
        e->code = code;
        e->detail = detail;
    }
}

struct DocFree {
    void operator()(HPDF_Doc d) const { HPDF_Free(d); }
};
using Doc = std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, DocFree>;

[[noreturn]] void hpdfFailed(const HpdfError& e, const std::string& pdfFile) {
    char code[32];
    std::snprintf(code, sizeof code, "%04X/%u", static_cast<unsigned>(e.code),
                  static_cast<unsigned>(e.detail));
    throw Error(std::string("A PDF készítése nem sikerült (hibakód ") + code + ")", "PDF",
                pdfFile);
}

constexpr int kLinesPerPage = 66;
constexpr double kMarginX = 36.0;
constexpr double kMarginY = 28.0;
constexpr size_t kMaxColumns = 250;

// Pages of a two-tier page tree: each intermediate node holds this many, and the root up to
// 32,767 nodes, so a PDF may have millions of pages where one flat node stops at 32,767.
constexpr HPDF_UINT kPagesPerNode = 1024;

// The longest line of the file, to size the font so that it fits.
size_t longestLine(const std::string& textFile) {
    size_t longest = 0;
    readPrintoutFile(textFile, [&](const PrintedPage& page) {
        for (const auto& l : page) longest = std::max(longest, l.size());
    });
    return longest;
}

// The text file's pages drawn into a new document; returns the PDF pages made.
int renderPages(HPDF_Doc pdf, HpdfError& err, const std::string& textFile, PrintMode mode,
                const std::string& pdfFile) {
    HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    if (HPDF_SetPagesConfiguration(pdf, kPagesPerNode) != HPDF_OK) hpdfFailed(err, pdfFile);

    const char* fontName = HPDF_LoadTTFontFromFile(pdf, kPdfFont, HPDF_TRUE);
    if (!fontName) hpdfFailed(err, pdfFile);
    HPDF_Font fonts[2] = {HPDF_GetFont(pdf, fontName, "ISO8859-2"),
                          HPDF_GetFont(pdf, fontName, "KOI8-R")};
    if (!fonts[0] || !fonts[1]) hpdfFailed(err, pdfFile);

    const bool landscape = mode == PrintMode::Min;
    const double pageW = landscape ? 841.89 : 595.276;
    const double pageH = landscape ? 595.276 : 841.89;
    const size_t columns =
        std::max<size_t>(landscape ? 160 : 80, std::min(longestLine(textFile), kMaxColumns));
    const double em = HPDF_Font_TextWidth(fonts[0], reinterpret_cast<const HPDF_BYTE*>("M"), 1)
                          .width / 1000.0;
    if (em <= 0) hpdfFailed(err, pdfFile);
    const double size = (pageW - 2 * kMarginX) / (static_cast<double>(columns) * em);
    const double charW = size * em;
    const double leading = (pageH - 2 * kMarginY) / kLinesPerPage;
    const auto& map = glyphs();

    int made = 0;
    std::string run;
    readPrintoutFile(textFile, [&](const PrintedPage& page) {
        if (err.code) return;  // reported once the file is read
        for (size_t first = 0; first < std::max<size_t>(page.size(), 1); first += kLinesPerPage) {
            HPDF_Page pg = HPDF_AddPage(pdf);
            if (!pg) return;
            ++made;
            HPDF_Page_SetSize(pg, HPDF_PAGE_SIZE_A4,
                              landscape ? HPDF_PAGE_LANDSCAPE : HPDF_PAGE_PORTRAIT);
            HPDF_Page_BeginText(pg);
            int current = -1;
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
                    const int font = map[static_cast<unsigned char>(line[c])].font;
                    run.clear();
                    while (c < line.size()) {
                        const Glyph g = map[static_cast<unsigned char>(line[c])];
                        if (line[c] != ' ' && g.font != font) break;
                        run += static_cast<char>(g.code);
                        ++c;
                    }
                    while (!run.empty() && run.back() == ' ') run.pop_back();
                    if (font != current) {
                        HPDF_Page_SetFontAndSize(pg, fonts[font], static_cast<HPDF_REAL>(size));
                        current = font;
                    }
                    HPDF_Page_TextOut(pg,
                                      static_cast<HPDF_REAL>(kMarginX + charW *
                                                                            static_cast<double>(start)),
                                      static_cast<HPDF_REAL>(y), run.c_str());
                }
            }
            HPDF_Page_EndText(pg);
        }
    });
    if (err.code) hpdfFailed(err, pdfFile);
    return made;
}

// The document saved into the replacement file, a piece at a time.
void saveInto(HPDF_Doc pdf, HpdfError& err, os::ReplacingFile& out, const std::string& pdfFile) {
    if (HPDF_SaveToStream(pdf) != HPDF_OK) hpdfFailed(err, pdfFile);
    HPDF_ResetStream(pdf);
    std::string buf(256 * 1024, '\0');
    for (;;) {
        HPDF_UINT32 len = static_cast<HPDF_UINT32>(buf.size());
        const HPDF_STATUS st = HPDF_ReadFromStream(pdf, reinterpret_cast<HPDF_BYTE*>(buf.data()), &len);
        if (len > 0) out.write(std::string_view(buf.data(), len));
        if (st == HPDF_STREAM_EOF || len == 0) break;
        if (st != HPDF_OK) hpdfFailed(err, pdfFile);
    }
    if (err.code) hpdfFailed(err, pdfFile);
}

}  // namespace

PdfResult textToPdf(const std::string& textFile, const std::string& pdfFile, PrintMode mode) {
    auto& fs = os::fileSystem();
    if (!fs.exists(kPdfFont))
        throw Error("Hiányzik a PDF betűkészlete", "PDF", kPdfFont);

    PdfResult res;
    HpdfError err;
    Doc doc(HPDF_New(onHpdfError, &err));
    if (!doc) hpdfFailed(err, pdfFile);
    res.pages = renderPages(doc.get(), err, textFile, mode, pdfFile);

    os::ReplacingFile out(pdfFile);
    saveInto(doc.get(), err, out, pdfFile);
    doc.reset();  // the document's memory goes before the file is synced
    res.bytes = out.size();
    out.commit();
    return res;
}

}  // namespace xb
