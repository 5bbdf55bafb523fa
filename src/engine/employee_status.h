// The tests of an employee's status on plain values that the engine makes and the lists and
// returns ask of stored records: under 25 or over 55 in a month, sole proprietor.
#pragma once

#include <string_view>

#include "platform/value/date.h"

namespace quorvel {

struct EmployeeData;

// Under 25 in month `akt_ho` (1..12) of 2022: up to and including the month of the 25th
// birthday. Over 55: from the month of the 55th birthday on. An empty birth date counts as
// the year 0.
bool ev_25_alatt(int akt_ho, xb::Date szul_d);
bool ev_55_felett(int akt_ho, xb::Date szul_d);

// The sole-proprietor test: true when the insurance-relationship code begins with "21", "26",
// "38", "78", "79" or "36" (two characters compared, so "21 " matches and "2  " does not).
bool egy_vall(std::string_view amin_ny);
// The same of the employee's code.
bool egy_vall(const EmployeeData& d);

}  // namespace quorvel
