// The three pages of the employee record screen. Each writes its prompts and appends its
// fields to the shared entry list getList(), showing their values; the screen that owns the
// record frames the box, runs one modal read per page and empties the list after it.
#pragma once

namespace quorvel {

void dol_1kep();
void dol_2kep();
void dol_3kep();

}  // namespace quorvel
