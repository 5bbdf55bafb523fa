// The routines of the return's employee browser that its callees and the next sheets' editors
// call by name: the chooser and its header routines, the removal and the new employee.
#pragma once

#include "src/monthly_return/sheets/sheet_editor.h"
#include "src/ui/open_table.h"

namespace quorvel {

void modrecha(ReturnSheetTables& tables);
void beolvha(OpenTable& hav);
void tormoha();
void rekmoha(OpenTable& hav);
void torrecha(ReturnSheetTables& tables);
void del_ha2(ReturnSheetTables& tables);
void ujrecha(ReturnSheetTables& tables);

}  // namespace quorvel
