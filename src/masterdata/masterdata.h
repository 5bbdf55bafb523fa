// The organisation and employee screens as the menus call them: each works on the chosen company
// and returns to its menu.
#pragma once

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
// The employee browser with its record screens.
void dolg();
// The supplementary employee data.
void dolg2();

}  // namespace quorvel
