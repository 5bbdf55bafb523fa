// The pension-fund entry of the master-data menu, which returns at once to the menu.
#include "src/paycodes/paycodes.h"

namespace quorvel {

// No screen of the system keeps the pension funds: the employee record's check and pick list
// read a company's `mnyp` as it is.
void mnyp() {}

}  // namespace quorvel
