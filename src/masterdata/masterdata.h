// The organisation and employee screens as the menus call them: each works on the chosen company
// and returns to its menu.
#pragma once

#include "src/ui/list_run.h"

namespace quorvel {

// The payment places.
void khely();
// The work places.
void mhely();
// The working-day calendar.
void ido();
// The employees' dependants.
void HOZ_TART();
// The piece-rate operations.
void darab();
// The performance records.
void teljes();
// The performance list.
void teljlis();
// The performance blocks, printed into a running list: the employee on which dolgozo stands
// for the month who (tel_ir2), or the payroll result on which jar stands, with the employee
// from dolgozo placed on it by the caller (tel_ir). Either prints nothing for an employee
// without records in the month of the target year, or without the company's TELJES; either
// leaves darab and TELJES open, filtered, TELJES selected. .F. only when the list failed.
bool tel_ir2(ListRun& run);
bool tel_ir(ListRun& run);
// The employee browser with its record screens.
void dolg();
// The supplementary employee data.
void dolg2();

}  // namespace quorvel
