// The sheet editor family of the monthly return: one page browser with its new-page,
// edit, deletion and in-place period edit, driven by one description per sheet. The
// chooser calls hav_04 ... hav_12; the next sheets add their descriptions.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/monthly_return/sheets/pages.h"
#include "src/monthly_return/sheets/sheet_form.h"
#include "src/ui/open_table.h"

namespace quorvel {

struct SheetRect {
    int top, left, bottom, right;
};

struct SheetSpec {
    int number = 0;                 // 4
    std::string table;              // "hav04"
    std::string title;              // "04 - Jövedelmek"
    std::vector<std::string> mez, kep, fej;  // the page browser's five columns
    // The value fields in load and store order; each is edited through the private variable
    // "w" + field, made when the browser starts with its field's empty value (numbers with
    // the field's width and decimals).
    std::vector<std::string> values;
    // Page fields edited with the values, also through "w" + field: the first are loaded
    // before wjelleg, the others after the values; both are stored after the values, the
    // later ones first.
    std::vector<std::string> pageFirst, pageLast;
    bool onePage = false;           // a second page of the month and kind is refused
    std::string newTitle;           // the new-page screen's title
    // Page fields a new page also sets, each from a field of the new record ({"biztol", "tol"}).
    std::vector<std::pair<std::string, std::string>> newPageCopies;
    SheetRect editClear{3, 3, 21, 76};  // what the edit cycle clears before the form
    // The typed search is reset by any key below 32, or (sheets 10 to 12) by the space bar only.
    bool resetOnControlKeys = true;
    // Sheets 10 to 12 and the employer sheets: the load also takes wtorzsszam, Esc on the form
    // releases the Down arrow, and a layout that cannot be read is said, changing nothing.
    bool secondVariant = false;
    // Working values that other screens share as public variables: reset, never created.
    std::vector<std::string> shared;
    const FormSheet* form = nullptr;
};

// The descriptions of sheets 04 to 12; another number is an xb::Error.
const SheetSpec& sheetSpec(int sheet);

// The tables the employee browser holds while it runs, each in a free work area under its
// catalogued alias, which the sheets' filters and the page counter name.
struct ReturnSheetTables {
    OpenTable hav, dolgozo;
    std::array<OpenTable, 9> sheets;  // hav04 .. hav12 in this order
    // The sheet table of that name ("hav04"); another name is an xb::Error.
    OpenTable& sheet(std::string_view table);
    // The page counter's view of them.
    PageTables pages();
};

// The page browser of a sheet for the employee on whom hav stands (the family's hav_NN).
// Returns with the sheet's table selected and still filtered.
void runSheetBrowser(const SheetSpec& sheet, ReturnSheetTables& tables);

// The members the chooser calls.
void hav_04(ReturnSheetTables& t);
void hav_05(ReturnSheetTables& t);
void hav_06(ReturnSheetTables& t);
void hav_07(ReturnSheetTables& t);
void hav_08(ReturnSheetTables& t);
void hav_09(ReturnSheetTables& t);
// The chooser's 09-01 line: its rows are edited on the sheet 09 form, so it only says so.
void hav_091(ReturnSheetTables& t);
void hav_10(ReturnSheetTables& t);
void hav_11(ReturnSheetTables& t);
void hav_12(ReturnSheetTables& t);

}  // namespace quorvel
