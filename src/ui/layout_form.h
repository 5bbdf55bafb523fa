// The layout-driven entry form: a form-description table (f_hab04, F_M30) read whole into
// memory in ssz order, and the form that draws its lines from a placement given as data and
// reads them screen page by screen page into the working values "w" + cell name.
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

namespace xb {
class GetList;
}

namespace quorvel {

// One line of a layout.
struct LayoutRow {
    double ssz = 0;
    std::string parancs, text1, sor, tx, lapok, blokk;
    std::array<std::string, 7> adat;        // adat_a ... adat_g, without trailing blanks
    std::map<std::string, xb::Value> fields;  // every field of the row by upper-case name
    // A field's text by name, any case ("KORONOV"); "" when the row has no such text field.
    std::string text(std::string_view name) const;
};

// The rows of the layout table `table` ("f_hab04", "f_m30") of the year directory, in ascending ssz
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
// One row of a form's placement table: a command (the line's upper-cased parancs begins
// with it; "" matches any) and, per column a to g, its cell, or none when the command is not
// tested in that column, so the line falls through to a later row.
struct FormPlacement {
    std::string command;
    std::array<std::optional<FormCell>, 7> cells;
    // When set, it decides instead of the command: it gets the upper-cased parancs and the
    // line's column-a name (for tests on other characters or on the row of the name).
    std::function<bool(std::string_view cmd, std::string_view nameA)> test = {};
    // When set, the row applies only to a cell whose own name passes it (any case as stored).
    std::function<bool(std::string_view name)> nameTest = {};
};

struct FormSheet {
    std::string layout;                  // "f_hab04"
    int top = 1, left = 0, bottom = 22, right = 79;  // cleared and framed; "-" at (top, 3)
    // Unframed: each page clears only the rows below `top` (left to right), and the lines
    // run down from the row under `top`, which stays the caller's (a header line).
    bool framed = true;
    std::string heading;                 // the K line's column letters
    int headingCol = 27;
    int captionWidth = 60, captionCol = 1;  // the C line's text1
    int labelCol = 1;                    // sor + tx of a data line
    int entries = 6;                     // the cell fields read: a to f, a to e, or a to g
    std::vector<int> breakAt;            // positions in parancs (from 1) where "R" ends a page
    bool showEmptyLines = false;         // a data line without entries still shows its label
    bool hideDeletedFirst = false;       // the form switches the hiding of deleted records on
    std::vector<FormPlacement> placement;
    // A form of its own lines; unset, the sheets' lines above. Each writes at `row`: the K and
    // C lines, and a data line's label; `headings` writes the lines a data line brings before
    // it from the row under `row` on and gives the last row it wrote (`row` when none).
    std::function<void(const LayoutRow&, int row)> drawCaption = {};
    std::function<void(const LayoutRow&, int row)> drawLabel = {};
    std::function<int(const LayoutRow&, int row)> headings = {};
    // The first letters of parancs (in capitals) that make a line a heading (K) or a caption
    // (C); a letter left out makes its lines data lines.
    std::string captionKinds = "CK";
    // A form's own frame and header, drawn in place of the frame above at every page.
    std::function<void()> drawFrame = {};
    // Fields the form makes before its first line, read with the first page only.
    std::function<void(xb::GetList&)> leading = {};
    // A data line the form passes over: it takes no row, and its page end has no effect.
    std::function<bool(const LayoutRow&)> skip = {};
};

// The cell of column `column` (0 = a) for a line with that command; none when no row gives
// one (the tables end on a row for every command).
std::optional<FormCell> placeCell(const FormSheet& sheet, std::string_view parancs, int column,
                                  std::string_view nameA = {}, std::string_view name = {});

// Whether the line ends a screen page after its cells.
bool endsPage(const FormSheet& sheet, std::string_view parancs);

// The form over the working values "w" + cell name: one modal read per screen page. A cell
// whose name has no visible variable is left out. Returns the key that ended the last read.
int runSheetForm(const FormSheet& sheet);
int runSheetForm(const FormSheet& sheet, const std::vector<LayoutRow>& rows);

}  // namespace quorvel
