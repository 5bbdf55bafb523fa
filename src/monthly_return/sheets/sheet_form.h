// The layout-driven entry form of a return sheet's page, and the loader of the sheets'
// layout tables f_hab01 ... f_hab12 that the summary's print and the XML export read too.
//
// A layout is read whole into memory and ordered by ssz there: no index file is built
// beside the shipped table, so workstations that open forms at once never share one.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

namespace quorvel {

// One line of a sheet's form.
struct LayoutRow {
    double ssz = 0;
    std::string parancs, text1, sor, tx, lapok, blokk;
    std::array<std::string, 7> adat;        // adat_a ... adat_g, without trailing blanks
    std::map<std::string, xb::Value> fields;  // every field of the row by upper-case name
    // A field's text by name, any case ("KORONOV"); "" when the row has no such text field.
    std::string text(std::string_view name) const;
};

// The rows of the layout table `table` ("f_hab04") of the year directory, in ascending ssz
// (rows of one ssz in record order), deleted rows left out. The selected work area is as it
// was. A table that cannot be opened is an xb::Error.
std::vector<LayoutRow> loadLayout(std::string_view table);

// A caption or heading line of a layout (its command begins with C or K in any case), which
// neither the writers nor the print show.
bool isCaption(const LayoutRow& r);
// The error of a layout row that names what its sheet table cannot give:
// "Hibás elrendezés tábla: f_hab04 (ssz 12)", raised in `routine`.
[[noreturn]] void badLayoutRow(std::string_view layout, const LayoutRow& r, const char* routine);

// Where a cell goes and how it looks; an empty picture edits the value in its own type.
struct FormCell {
    int col = 0;
    std::string picture;
    // When not empty, the only values (without trailing blanks) the cell can be left with.
    std::vector<std::string> allowed = {};
};
// One row of a sheet's placement table: a command (the line's upper-cased parancs begins
// with it; "" matches any) and, per column a to g, its cell, or none when the command is not
// tested in that column, so the line falls through to a later row.
struct FormPlacement {
    std::string command;
    std::array<std::optional<FormCell>, 7> cells;
    // When set, it decides instead of the command: it gets the upper-cased parancs and the
    // line's column-a name (for tests on other characters or on the row of the name).
    std::function<bool(std::string_view cmd, std::string_view nameA)> test = {};
};

struct FormSheet {
    std::string layout;                  // "f_hab04"
    int top = 1, left = 0, bottom = 22, right = 79;  // cleared and framed; "-" at (top, 3)
    std::string heading;                 // the K line's column letters
    int headingCol = 27;
    int captionWidth = 60, captionCol = 1;  // the C line's text1
    int labelCol = 1;                    // sor + tx of a data line
    int entries = 6;                     // the cell fields read: a to f, a to e, or a to g
    std::vector<int> breakAt;            // positions in parancs (from 1) where "R" ends a page
    bool showEmptyLines = false;         // a data line without entries still shows its label
    bool hideDeletedFirst = false;       // the form switches the hiding of deleted records on
    std::vector<FormPlacement> placement;
};

// The forms of sheets 01, 02 and 04 to 12; another number is an xb::Error.
const FormSheet& formSheet(int sheet);

// The cell of column `column` (0 = a) for a line with that command; none when no row gives
// one (the tables end on a row for every command).
std::optional<FormCell> placeCell(const FormSheet& sheet, std::string_view parancs, int column,
                                  std::string_view nameA = {});

// Whether the line ends a screen page after its cells.
bool endsPage(const FormSheet& sheet, std::string_view parancs);

// The form over the working values "w" + cell name: one modal read per screen page. A cell
// whose name has no visible variable is left out. Returns the key that ended the last read.
int runSheetForm(const FormSheet& sheet);
int runSheetForm(const FormSheet& sheet, const std::vector<LayoutRow>& rows);

}  // namespace quorvel
