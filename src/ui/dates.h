// The system's date helpers (src/engine/dates.h), and the same in the form that reads
// the program's state: the tax year of the open company and the current employee's dates.
#pragma once

#include <string_view>

#include "platform/value/date.h"
#include "src/engine/dates.h"

namespace quorvel {

// The same in the form the rest of the system calls them, reading the program's state: the
// tax year VAL(kparam->targyev) of the open company parameter table, and the entry and
// leaving dates (belepes, kilepes) of the current record of the employee table dolgozo. A
// table or field that is not there is an xb::Error with a Hungarian message.
int targyev();
xb::Date TH_MVkezd(std::string_view tev, std::string_view who);
xb::Date TH_MVvege(std::string_view tev, std::string_view who);
int Ho_napszam(double whonap);
int dtonnn(xb::Date dt);
xb::Date nnntod(double nnn);

// Reads the pay items of the employee `wtorzs` in `ber` (from the first one to the end of the
// table), the pay code of each item with a period, and the employee's entry and leaving days
// in the tax year; it records nothing and leaves `ber` selected, positioned past its last
// record. `ber` must be open; `jogcim` and `dolgozo` are read when they are.
void nye_ido();

}  // namespace quorvel
