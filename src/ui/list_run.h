// A printed list from its output start to its end, in the order report.h gives: the output
// opened and the first page header when the run is made, the record lines with the page
// break and the next header, the progress window, the interruption by Esc, and the end line,
// the eject, the end of printing and the viewer at finish().
//
// Whatever stops a list early (the printer given up in a header or a progress step, a write
// error or a full disk, an exception out of the list's body) ends its output in one place:
// back to the screen, printing off, the work file closed; such a list never gets the end
// line nor the viewer, and a write error is shown in a message box.
//
// A list that is not finished when the run goes out of scope (an exception, or an early
// return) is ended as a failed one.
//
// Model:
//     ListRun run({.pdfName = "Esemeny", .header = [] { return HibaFejl(); }, .rowLimit = 57});
//     for (...) {
//         if (run.interrupted()) break;
//         if (!run.progress(done, total)) break;
//         if (!run.row({{3, name}, {55, date}})) break;
//     }
//     return run.finish();
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/entry/get.h"

namespace quorvel {

struct ListSetup {
    // The list's PDF base name for the viewer (pdffile) and its print mode (nyom_mod). Every
    // list names its own, so what an earlier list left there never carries over.
    std::string pdfName{};
    std::string printMode = "MAX";
    // The page header, given the page number (1 for the first page); .F. when the printer
    // was given up. A list without page headers passes none and gets no page breaks.
    std::function<bool(int page)> header{};
    // A write that moves down once the print row has passed this row starts a new page.
    int rowLimit = 58;
    // What a page ends with before the next header (a continuation line, an eject); without
    // it the header's move to row 0 ejects the page. .F. when the printer was given up.
    std::function<bool()> pageEnd{};
    // The work text file of screen output (a name in the year directory); empty: listWorkFile().
    std::string workFile{};
    // The printer attributes set before the first header; empty: none.
    std::string startStyle = "Alap|";
    // Whether finish() writes the end line ("-- Vége --") before the eject.
    bool endLine = true;
    // Whether the first page header waits for the list's first line: a list that prints
    // nothing then has no header either.
    bool headerOnFirstLine = false;
    // Whether line() and row() break pages past rowLimit; off for a list that tests the row
    // itself where its blocks begin (pageBreak()).
    bool autoBreak = true;
    // Whether the page end comes after the end of printing (finishEjectAfterEnd): the work
    // text file ends at the end line and only the eject reaches the printer.
    bool ejectAfterEnd = false;
};

class ListRun {
public:
    // One cell of a record's line: its print column and its text.
    struct Cell {
        int col;
        std::string text;
    };

    // Opens the output (startList) and prints the first page header. Check ok(): a list that
    // could not start writes nothing, and finish() then gives .F. at once.
    explicit ListRun(ListSetup setup);
    ~ListRun();
    ListRun(const ListRun&) = delete;
    ListRun& operator=(const ListRun&) = delete;

    // .F. once the list has failed; every write after that does nothing and gives .F.
    bool ok() const { return ok_; }
    int page() const { return page_; }
    bool wasInterrupted() const { return interrupted_; }

    // `down` rows below the print row, at print column `col`: the text. The page break comes
    // first when the row before has passed the limit. .F. when the list has failed.
    bool line(int down, int col, std::string_view text);
    // One line of cells, one row down (or `down`), with the page break as line().
    bool row(const std::vector<Cell>& cells, int down = 1);
    // Further text on the current print row, no page break.
    bool at(int col, std::string_view text);
    // The page break of a list that breaks where its blocks begin: the next page (or the
    // first header still pending) when the print row has passed `limit`. .F. when failed.
    bool pageBreak(int limit);
    // Ends the list as a failed one (the printer given up in the list's own header): output
    // back on the screen, no end line, no viewer. Always .F.
    bool abandon() { return fail(); }

    // Takes a pending key; when the last key taken is Esc, writes "--- Listázás megszakítva ---"
    // two rows down at the margin and gives .T.: the list leaves its loop and finishes as a
    // whole one. A take that finds no key leaves the last key as it was.
    bool interrupted();

    // The progress window on the screen whatever the output device: done / total per cent,
    // with `name` at row 19, column 20 when given; then the output back to the printer.
    // .F. when the printer was given up meanwhile.
    bool progress(double done, double total, std::string_view name = {});

    // The end of a whole list: nBm := 3, a blank on the next row, the end line (these three
    // only with endLine), the eject, the end of printing and, with screen output, the viewer
    // over the work file. .F. for a list that has failed, with its output ended and nothing
    // more shown.
    bool finish();

private:
    bool pageBreak();
    bool firstHeader();
    bool fail();
    void stopOutput();

    ListSetup setup_;
    std::string workFile_;
    bool ok_ = false;
    bool done_ = false;
    bool interrupted_ = false;
    int page_ = 0;
    bool headerPending_ = false;
};

// The parameter screen most lists open with: the region from row 5, column 10 to row
// `bottom`, column 70 cleared and framed with a single line, the title at row 5, column 20
// in CIAN, the fields that `fields` adds (prompts at column 11, see labelledField), read
// once; then the field list emptied and Down unbound. Esc ends it with .F. and no question;
// otherwise IgenNem at row 14, column 35 asks "       A válogatás indulhat ? " in FZOLD, and
// only its yes gives .T.
bool parameterScreen(std::string_view title, const std::function<void(xb::GetList&)>& fields,
                      int bottom = 20);

// The frame and the question of a parameter screen laid out otherwise than the usual one.
struct ParameterFrame {
    int top = 5, left = 10, bottom = 20, right = 70;
    std::string title{};  // at row `top`, column `titleCol`, in CIAN; none when empty
    int titleCol = 20;
    // The second line of IgenNem; empty: no question, and the screen gives .T. unless it was
    // left with Esc (a run that asks its own question, or none, after the screen).
    std::string question = "       A válogatás indulhat ? ";
    // What the list does with the fields once the read ends, Esc or not, before the question
    // (a choice applied, a refusal shown); .F. ends the screen with .F. and no question.
    std::function<bool()> afterRead{};
};
// The same screen in that frame; the question at row 14, column 35 as above.
bool parameterScreen(const ParameterFrame& frame, const std::function<void(xb::GetList&)>& fields);

// The range fields a list's selection screen asks (from and to a work place, an employee, a
// payment place): the lower bound's label at `row`, `col` and its field `gap` columns after
// the label, the upper bound's the same one row below, each field with its WHEN hook (the
// pick list on Down) and its check (a code the table lacks is refused), run by `lookup`
// with the member's name (lookupCall of src/lookup, which the toolkit cannot include).
//
//     labelledRange(list, {.row = 9, .from = "Munkahelytől    (v) :", .to = "         -ig        :",
//                          .lookups = kWorkPlaceRange}, lookupCall);
struct RangeLookups {
    // The WHEN hook and the check of the lower bound, then those of the upper one.
    std::array<const char*, 4> members;
    // The variables of the two bounds.
    const char* first;
    const char* last;
};
// Work places into mh1 and mh2, the name shown beside a known code.
inline constexpr RangeLookups kWorkPlaceRange{{"mhhlpa", "mhvan1", "mhhlpb", "mhvan2"}, "mh1", "mh2"};
// Payment places into kh1 and kh2.
inline constexpr RangeLookups kPaymentPlaceRange{{"khhlpa", "khvan1", "khhlpb", "khvan2"}, "kh1", "kh2"};
// Employees into dg1 and dg2, the pick list in number order with F6 for name order, the
// name shown past the field.
inline constexpr RangeLookups kEmployeeRange{{"dghlpa", "dgvan1", "dghlpb", "dgvan2"}, "dg1", "dg2"};
// Pay codes into jc1 and jc2, the name shown at column 45.
inline constexpr RangeLookups kPayCodeRange{{"jchlpa", "jcvan1", "jchlpb", "jcvan2"}, "jc1", "jc2"};
// Employment categories into am1 and am2: the pick list and the check of help's type "2".
inline constexpr RangeLookups kCategoryRange{{"amhlpa", "amvan1", "amhlpb", "amvan2"}, "am1", "am2"};
// Employees into dg1 and dg2, the pick list in name order, nothing shown beside.
inline constexpr RangeLookups kEmployeeByNameRange{{"dghlpc", "dgvan3", "dghlpd", "dgvan4"}, "dg1", "dg2"};
// Employees into dg1 and dg2 as the year-end certificates and the tax assessment ask them:
// the pick list in number order with F6 for name order, each bound checked against the
// employee the pick list took last (wtorzs), nothing shown beside.
inline constexpr RangeLookups kEmployeeRangeLastPicked{{"dghlpa", "dgvan", "dghlpb", "dgvan"}, "dg1", "dg2"};

struct RangeFields {
    int row = 0;  // the lower bound's; the upper bound's is the next
    int col = 11;
    std::string from{};  // the labels, blanks included
    std::string to{};
    RangeLookups lookups = kWorkPlaceRange;
    std::string picture{};  // of both fields
    int gap = 1;            // columns between a label and its field
    // 0: the upper bound one row below, after its own label; otherwise the upper bound on the
    // lower bound's row at this column, without a label (`to` unused).
    int lastCol = 0;
};
void labelledRange(xb::GetList& list, const RangeFields& range,
                   const std::function<bool(std::string_view member)>& lookup);

}  // namespace quorvel
