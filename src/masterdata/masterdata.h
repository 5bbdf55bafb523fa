// The organisation and employee screens as the menus call them: each works on the chosen company
// and returns to its menu.
#pragma once

#include "src/ui/list_run.h"

namespace quorvel {

// The payment places: the browser, its record screens, and the quick add from a work
// place's payment-place field (on the caller's wkifhely).
void khely();
void ujreckh();
void modreckh();
void torreckh();
void ujreckh1();
// The work places: the browser, its record screens, the quick add from the employee's
// work-place field (on the caller's wmhely), and the entry box that only gathers a new work
// place's data into wmhn, wkifhely, wmunkaszam and wgyujto.
void mhely();
void ujrecmh();
void modrecmh();
void torrecmh();
void ujrecmh1();
bool MH_kelfel();
// The quick adds installed behind the lookups' checks mhvan_ and khvan_.
void registerMasterdataScreens();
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
// The employee browser's F9: the insurance period and benefit start of the employee on which
// dolgozo stands (ber open under its alias), shown and on request printed. False only when
// the print's page header could not be written.
bool ellat_F9();

}  // namespace quorvel
