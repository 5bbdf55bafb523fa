// The lookup frame of the coded entry fields: the one Down-arrow binding that a field's WHEN
// hook sets to its pick list, the pick-list box over a referenced table, the two key
// functions the pick lists hand to the table browser, and the lookups of work places (mh,
// table mhely) and payment places (kh, table kifhely).
//
// The lookups take no arguments: they read and write the calling screen's work variables by
// name (wmhely, mh1, mh2, wkifhely, kh1, kh2), which the screen declares private for its
// read. The screen has opened the referenced table under its alias with the index on the
// code in control. A pick list or check leaves its own table selected.
//
// On one field: entering it runs the WHEN hook (Down bound to the pick list); Down runs the
// pick list, which releases Down, lets the user take a record with Enter and pushes an Enter
// so the field is left; leaving the field runs the VALID check (found: Down released, .T.).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quorvel {

// The Down arrow's one binding: bound to a pick list (the key event's four values are
// ignored) or released. A read puts back the bindings it began with when it ends, so no
// binding outlives the read of the screen that set it.
void bindDown(std::function<void()> pickList);
void releaseDown();

// Key functions of the table browser's user-function protocol (mode, current column).
// key_27: Esc or Enter end the browse (0), any other key lets it go on (1).
int key_27(int mode, int column);
// keyn27: as key_27, and a space, punctuation, digit or ASCII letter soft-seeks its upper
// case in the browsed table's controlling order (kept in the variable kul) and goes on.
int keyn27(int mode, int column);

// WHEN hook of a field without a pick list: releases Down; .T.
bool helpki();

// The pick-list box: saves nothing. A double frame from (11, 47) to (22, 75) in the colour in
// force, `title` at (11, 50), and the table browser over the selected work area in rows 12
// to 22, columns 48 to 74, with the columns (field names) under the headers, every column
// in the picture "@!", heading and footing separators "══" and the column separator "│".
// Ends when `keyFn` gives 0.
void lookupBrowse(const std::string& title, const std::vector<std::string>& columns,
                  const std::vector<std::string>& headers,
                  const std::function<int(int, int)>& keyFn = key_27);

// Work places: mhely (code mhely, name nev).
bool mhhlp();    // WHEN: Down -> mhhlp1
bool mhhlpa();   // WHEN of a range's lower bound: Down -> mhhlp1
bool mhhlpb();   // WHEN of a range's upper bound: Down -> mhhlp2
void mhhlp1();   // pick list on wmhely; the choice goes into wmhely and mh1
void mhhlp2();   // pick list on mh2; the choice goes into mh2
bool mhvan();    // VALID: wmhely exists
bool mhvan1();   // VALID: mh1 exists; its name at (the field's row, 45)
bool mhvan2();   // VALID: mh2 exists; its name at (the field's row, 45)

// Payment places: kifhely (code kifhely, name nev), the same members.
bool khhlp();
bool khhlpa();
bool khhlpb();
void khhlp1();
void khhlp2();
bool khvan();
bool khvan1();
bool khvan2();

}  // namespace quorvel
