// Work text files as pages of printed lines, and the PDF writer that stands in for the outside
// print program of the lists.
//
// How a work text file (code page 852, as the printer channel wrote it) is read as paper:
//   - CR LF or a lone LF ends a line; a lone CR returns to column 0 and the text after it
//     overprints the line: a blank leaves the character beneath, anything else replaces it
//     (this is what the channel's "column to the left" rule writes);
//   - a form feed ends the page; what follows the last form feed is a page only when it holds
//     some text (otherwise the paper was only ejected), so n pages separated by n - 1 form
//     feeds, with or without a closing one, are n pages;
//   - TAB moves to the next multiple of 8, BS one column back;
//   - printer control sequences are dropped whole: ESC followed by one of ( ) & * % is a PCL
//     sequence (an optional group letter a-z, then values and parameter letters up to the
//     closing capital or @); ESC followed by one of ! - 3 A C I J N Q R S U W _ a k l p r t w x
//     takes one parameter byte (ESC/P and IBM: ESC ! n, ESC w n, ESC x n, ESC I n ...); any
//     other ESC pair is dropped as two bytes;
//   - byte 0x15 is the section sign (its glyph on the console and the printer), the other
//     control bytes (NUL, BEL, SI, DC2 ...) and DEL are dropped;
//   - blanks at the end of a line are dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xb {

// Pages of lines, code page 852, without control bytes.
using PrintedPage = std::vector<std::string>;
std::vector<PrintedPage> layoutPrintout(std::string_view bytes);

// The same, page by page, for a file of any length: the bytes are fed as they are read, and
// each page is handed on as soon as it is complete (the last one at finish()), so that no
// more than one page and a few bytes are held.
using PageSink = std::function<void(const PrintedPage&)>;
class PrintoutReader {
public:
    explicit PrintoutReader(PageSink onPage);
    ~PrintoutReader();
    PrintoutReader(const PrintoutReader&) = delete;
    PrintoutReader& operator=(const PrintoutReader&) = delete;
    void feed(std::string_view bytes);
    void finish();

private:
    void read(bool atEnd);
    struct State;
    std::unique_ptr<State> state_;
};
// A work text file (a host path) read through a PrintoutReader.
void readPrintoutFile(const std::string& hostPath, const PageSink& onPage);

// The print modes of the lists ("MIN", "MAX"). Any other text is MAX.
enum class PrintMode { Min, Max };
PrintMode printModeFrom(std::string_view mode);

// The font embedded in every PDF.
inline constexpr const char* kPdfFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

struct PdfResult {
    int pages = 0;
    uint64_t bytes = 0;
};

// Writes the work text file as a PDF: DejaVu Sans Mono embedded, 66 lines a page (the paper
// of the lists), a new page at each form feed and when a page is full.
//   MAX: A4 portrait, 80 columns across the page (about 10.9 pt);
//   MIN: A4 landscape, 160 columns across the page (about 8 pt).
// A file with longer lines is set smaller so that its longest line fits (up to 250 columns).
// Hungarian letters come through the ISO 8859-2 encoding, box-drawing and block characters
// through a second encoding of the same font (KOI8-R holds every one code page 852 has);
// "¬ « »" become "- < >".
// The text file is read page by page (twice: first for its longest line), never whole, and
// each page goes into the PDF as soon as it is drawn (its content compressed); the font, cut
// down to the glyphs of the two encodings, comes first, the page tree and the cross-reference
// table last. So what is held is one page and the place of each object written, whatever the
// length of the list. The page tree has intermediate nodes, so a list of any number of pages
// becomes one PDF.
// The PDF is written under a temporary name and renamed, so the name exists only complete;
// any failure is an xb::Error and leaves no file under that name from this call.
PdfResult textToPdf(const std::string& textFile, const std::string& pdfFile, PrintMode mode);

}  // namespace xb
