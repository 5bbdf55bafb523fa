// The descriptions of sheets 08 to 12 on the sheet editor family and the entry form, which
// the family's tables pick up by number, and the pieces every sheet's description uses.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/monthly_return/sheets/sheet_editor.h"
#include "src/monthly_return/sheets/sheet_form.h"

namespace quorvel {

// The pieces the sheets' descriptions are written with.
namespace placing {

inline const std::string k8 = "99999999";
inline const std::string kAlkmin = "@R 99-999-999999-999";

// The frame, heading and captions of the five-column forms; a page ends at an R in the
// third or sixth place of parancs.
FormSheet fiveColumns(const char* layout);
inline std::optional<FormCell> cell(int col, std::string picture = {}) { return FormCell{col, std::move(picture)}; }
// One placement row for one column only, so the other columns fall through it.
FormPlacement only(int column, std::string command, std::optional<FormCell> c);
// The same decided by a test on the command and the column-a name.
FormPlacement when(int column, std::function<bool(std::string_view, std::string_view)> test,
                   std::optional<FormCell> c);
// Whether the line's column-a name is a cell (S...), as against alkmin.
bool namesCell(std::string_view cmd, std::string_view nameA);
// The cell names of a row, one per column letter, added to `to` ("s520a", "s520b", ...).
void addCells(std::vector<std::string>& to, int row, std::string_view columns);

}  // namespace placing

FormSheet makeForm08();
FormSheet makeForm09();
SheetSpec makeSpec08();
SheetSpec makeSpec09();
FormSheet makeForm10();
FormSheet makeForm11();
FormSheet makeForm12();
SheetSpec makeSpec10();
SheetSpec makeSpec11();
SheetSpec makeSpec12();
// The employer sheets' forms (employer_sheets.cpp).
FormSheet makeForm01();
FormSheet makeForm02();

}  // namespace quorvel
