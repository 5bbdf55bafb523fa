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
// The employee browser's F9: the insurance period and benefit start of the employee on which
// dolgozo stands (ber open under its alias), shown and on request printed. False only when
// the print's page header could not be written.
bool ellat_F9();

}  // namespace quorvel
