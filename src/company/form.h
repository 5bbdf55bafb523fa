// The company form: the one-page screen on which a company's register data are typed, for a
// new company and for an existing one, with the pop-up memo editor of its "Egyéb 2" field.
#pragma once

#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace quorvel {

// nullaz .T.: a new company (the master-data menu sets cegekfel around the call); .F.: the
// company whose record number cegszama holds. Loads the form variables (starting values, or
// the register through CegAllit), closes the register while the user types, and after "O.k."
// stores them (CegRecFel), refusing a tax number that another company has. True when the
// record was written; the register is closed on return.
bool UjKezdes(bool nullaz);

// The frame, the labels and the current values (CegRecKi1). True.
bool CegKep1();
// The current values of the form variables at their places in VKEK. True.
bool CegRecKi1();
// The entry of the 19 fields; true when the user confirmed, false after Esc.
bool CegRecbe();

// The VALID of "Egyéb 2": left with the Down arrow, the text of the variable named cMakro is
// edited in the memo editor (F10 keeps it, Esc gives it back; an emptied text becomes one
// blank). Always true.
bool Memo(std::string_view cMakro);
// The memo editor's user function: the scroll bar from the cursor line. Gives 0 (the
// editor's own handling of every key).
int DbMemo(int pmode, int prow, int pcol);
// A vertical scroll bar: the track from row xr to row yr in column yc with its arrows above
// and below, the thumb at curval of maxval lines.
void ScrollBar(int xr, int yr, int yc, double maxval, double curval, std::string_view col);
// When Ertek is empty: the keyboard buffer emptied and one Down arrow put into it. True.
bool Ures_Le(const xb::Value& Ertek);

}  // namespace quorvel
