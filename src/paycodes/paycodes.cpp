// Not yet built: these routines return at once to the menu that called them.
#include "src/paycodes/paycodes.h"

namespace quorvel {

// No screen of the system keeps the pension funds: the employee record's check and pick list
// read a company's `mnyp` as it is.
void mnyp() {}

}  // namespace quorvel
