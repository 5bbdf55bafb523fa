// The descriptions of sheets 08 to 12 on the sheet editor family and the entry form; the
// family's tables pick them up by number.
#pragma once

#include "src/monthly_return/sheet_editor.h"
#include "src/monthly_return/sheet_form.h"

namespace quorvel {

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
