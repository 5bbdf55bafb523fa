// The reads of the record and settings screens with the insert-mode cursor on Ins, and the
// key legend under the table browsers.
#pragma once

#include "platform/entry/get.h"
#include "platform/term/keyboard.h"

namespace quorvel {

// The shared list that the settings screen's input statements fill and Olvas reads.
xb::GetList& getList();

// The read of a record screen over the caller's fields: the cursor is the full block in
// insert mode and the normal one in overwrite mode, Ins switches both. Afterwards the cursor
// is back where it was with its shape, and Ins has the handler it had (also when the read
// ends by an error). The list is not emptied. True.
bool BeOlvas(xb::GetList& GetList);

// The older read of the settings screen over getList(), with InsMod on Ins: starts with the
// normal cursor; afterwards getList() is empty, Ins has no handler and the cursor is hidden.
// True.
bool Olvas();

// Ins for Olvas, by the cursor's shape: from the normal cursor to the block and insert mode
// on, from any other shape to the normal cursor and insert mode off.
void InsMod(const xb::KeyEvent& ev = {});

// The key legend at row y from column x: nine caps (arrows, Home, End, Insert, ESC, ENTER,
// DELETE, PgUp(Dw)) in FZOLD, each with a button shadow in FEHER on a colour screen, or
// between "[" and "]" in FEKETE on a monochrome one. True.
bool BillAdatBe(double y, double x);

}  // namespace quorvel
