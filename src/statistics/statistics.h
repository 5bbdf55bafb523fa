// The statistical office's surveys as the menus call them, and what the previous-year
// October survey shares of them.
#pragma once

#include "platform/memvar/memvar.h"
#include "src/ui/open_table.h"

namespace quorvel {

// The May survey.
void KSH_maj();
// The October survey.
void KSH_okt();
// The October survey's completion window, naming APEH\ + wM003 + ".csv"; any key closes
// it. True.
bool KSH_inf10();
// The May survey's completion window, naming its two files in NAV after wtsz; any key
// closes it. True.
bool KSH_info();

// The " Jogcímek " screen: the ten pay-code lists of the October survey (jc141 .. jc237)
// declared in `vars` with their defaults and entered in one form, picture "999", no check;
// Esc keeps what was left.
void payCodeListsForm(xb::Private& vars);
// The same lists shown as they stand, in the same layout.
void showPayCodeLists();

// One employee's October sheet values: wv01 .. wv24 reset, then the sums of his items in
// `ber` over the run's pay-code lists (jc141 .. jc237), read by a seek in the ber index under
// the store's locks. `dolgozo` stands on the employee and is not moved; afterwards `ber` is
// selected, past its last record. False, with the values reset and nothing summed, when the
// store's locks could not be had in time.
bool ber_su(OpenTable& dolgozo, OpenTable& ber, OpenTable& jar);

}  // namespace quorvel
