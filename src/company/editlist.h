// The company edit list: the register paged one company at a time on the company form's
// screen, starting on the current company, with Enter opening the form for the company shown.
#pragma once

namespace quorvel {

// Keys: Home and End the first and last company in name order, Right and Up the next, Left
// and Down the previous (staying at either end), Enter the company form, Esc leaves. The
// register is open only between a key and the loading of the company it selects. False when
// it ends (Esc, an empty register, a register that could not be opened).
bool CegJavitas();

}  // namespace quorvel
