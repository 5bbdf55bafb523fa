// The company parameter editor: the current company's parameter record kparam edited on one
// page (two for a sole proprietor) and written back under its record lock.
#pragma once

namespace quorvel {

// The editor of the company that `path` names. Makes sure the four flat-rate codes of type
// "V" exist in the general code table, copies the record into working values (w followed by
// the field name; wwKIDA, watalado and wtartc2_2 apart), runs the entry, asks "     O.k. ?     "
// and writes the working values back. The write takes the record lock; a refused lock, or a
// record that another workstation saved since it was loaded, is reported and nothing is
// written. A table that cannot be opened shows "File foglalt " and the editor ends. On
// return Down is free, the screen is as it was and the default directory is the year
// directory; help stays open in work area 14 and kparam in work area 95.
void cpar();

// A help window on the rule of the daily wage; waits for a key. No caller uses it.
void unn_hlp();

}  // namespace quorvel
