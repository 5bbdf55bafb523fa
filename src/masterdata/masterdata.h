// The organisation and employee screens as the menus call them: each works on the chosen company
// and returns to its menu.
#pragma once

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
// The employee browser with its record screens.
void dolg();
// The supplementary employee data.
void dolg2();

}  // namespace quorvel
