// The per-employee sheet print's empty-row test (private to this folder).
#pragma once

#include <string_view>

#include "platform/dbf/table.h"

namespace quorvel {

// Whether the form line naming these cells is empty on the current record of the sheet table
// `wfil`: no named cell holds a date other than the empty one, a text whose
// first character is not a blank, or a number other than 0. Cells of another type, and empty
// names, are not tested. Moves no record.
bool uressor(xb::Table& wfil, std::string_view wadat_a, std::string_view wadat_b, std::string_view wadat_c,
             std::string_view wadat_d, std::string_view wadat_e);

}  // namespace quorvel
