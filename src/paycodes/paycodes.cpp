// Not yet built: every routine returns at once to the menu that called it.
#include "src/paycodes/paycodes.h"

namespace quorvel {

void jcim() {}
// No screen of the system keeps the pension funds: the employee record's check and pick list
// read a company's `mnyp` as it is.
void mnyp() {}
void jcelo() {}
void hoz() {}

}  // namespace quorvel
