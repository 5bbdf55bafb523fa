// The frame the employee lists and one-page forms share: the company directory as the default
// one (help is opened from the year directory, {.directory = "."}), the selection window of range
// fields and switches over the toolkit's parameter screen, defaults taken from the data, the
// list output over ListRun with the page header and the row tests these lists make, and one
// employee's stored pay items read under the store's locks.
//
// Model (a leaf):
//     xb::Routine frame("DOLTOLI");
//     xb::Private own;
//     declareWindow(own, {"mh1", "mh2", "wmhely", ...});
//     CompanyScope company("Dolgozo", "MIN");
//     OpenTable kparam = openTable("kparam", {.direct = true, .reportBusy = ""});
//     if (!kparam) return;  // "File foglalt " said: the list ends as Esc would
//     ...
//     if (!selectionWindow(" Dolgozó törzslista ", [](xb::GetList& l) { rangeFields(l, 7, ...); })) return;
//     ListRun run(listSetup(...));
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/entry/get.h"
#include "platform/memvar/memvar.h"
#include "platform/value/value.h"
#include "src/payroll/payroll.h"
#include "src/ui/list_run.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"

namespace quorvel::employee_lists {

// The run's print mode (nyom_mod) and PDF base name (pdffile), and the company directory as
// the default one for the run; the year directory again however the run ends.
class CompanyScope {
public:
    CompanyScope(std::string_view pdfName, std::string_view printMode);
    ~CompanyScope();
    CompanyScope(const CompanyScope&) = delete;
    CompanyScope& operator=(const CompanyScope&) = delete;
    const std::string& pdfName() const { return pdf_; }
    const std::string& printMode() const { return mode_; }

private:
    std::string pdf_, mode_;
};

// The first and the last value of `field` in the table's controlling order, as stored; both
// blank (the field's width) for a table without records. Leaves the table at its first
// record.
struct Bounds {
    std::string first, last;
};
Bounds firstAndLast(xb::Table& t, const char* field);

// The window's variables, each declared private to the leaf with its starting value.
void declareWindow(xb::Private& own, std::initializer_list<std::pair<const char*, xb::Value>> vars);

// The range lookup the lists add to the toolkit's (kCategoryRange is the toolkit's): the
// master sheet's employees, whose check looks up wtorzs, so any typed number serves as a bound.
inline constexpr RangeLookups kSheetEmployeeRange{{"dghlpa", "dgvan", "dghlpb", "dgvan"}, "dg1", "dg2"};

// Two "@K" range fields, the labels at column 11 of `row` and the next row, the fields one
// column after them, with their hooks and checks.
void rangeFields(xb::GetList& list, int row, std::string_view from, std::string_view to,
                 const RangeLookups& lookups);
// A "!" switch at column 11 of `row` that takes only one of `letters` ("IN" for yes or no).
void switchField(xb::GetList& list, int row, std::string_view label, const char* var,
                 std::string_view letters = "IN");

// The selection window of these lists: rows 5 to 20, columns 10 to 70, `title` at row 5,
// column 20 in CIAN, the fields read once; Down and F6 unbound afterwards, whatever ended the
// read. Esc gives .F. without a question; otherwise "       A válogatás indulhat ? ", and
// only its yes gives .T.
bool selectionWindow(std::string_view title, const std::function<void(xb::GetList&)>& fields);

// The output set-up of these lists: the scope's PDF name and print mode, the page header
// given, the first header only with the first line (an empty selection prints the end lines
// alone), and no automatic page break (the lists test the row where their blocks begin).
ListSetup listSetup(const CompanyScope& scope, std::function<bool(int page)> header);

// The page header of every page: LapFejlec with the column offset -2 and the page
// number, then the printer attributes `style`. .F. when the printer was given up.
bool pageHeader(int page, std::string_view style);

// The end of a list whose printer was given up: the output ended through ListRun's failure
// path and " A nyomtatás megszakadt! " on the screen. A store in progress ends it through
// the payroll's storeBusy.
void printingGivenUp(ListRun& run);

// One employee's stored pay items: every item of `ber` whose torzsszam is `number` (and
// whose key goes on with `codePrefix` where one is given), sought in ber's index (which
// begins with torzsszam), copied into memory under the store's locks (ber, then jar) and
// released before anything prints. The items come in record order. .F. when the locks were
// not had in time; `out` then empty.
bool employeeItems(const OpenTable& ber, const OpenTable& jar, std::string_view number,
                   std::vector<RecordImage>& out, std::string_view codePrefix = {});

// Non-exact comparison of texts: `left` = `right` over the length of `right`.
bool textEquals(std::string_view left, std::string_view right);
// `first` <= `value` <= `last` as texts, each compared non-exactly.
bool inRange(std::string_view value, std::string_view first, std::string_view last);

// The name of code `code` of kind `kind` in help, sought over the whole table whatever
// filter a pick list left on it; blank when missing.
std::string codeName(const OpenTable& help, std::string_view kind, std::string_view code);
// The name of a work place in mhely; blank when missing.
std::string workPlaceName(const OpenTable& mhely, std::string_view code);

// A date as the program prints it ("yyyy.mm.dd"; an empty date keeps its points).
std::string dateText(const xb::Date& d);

}  // namespace quorvel::employee_lists
