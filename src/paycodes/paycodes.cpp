// Not yet built: these routines return at once to the menu that called them.
#include "src/paycodes/paycodes.h"

namespace quorvel {

void mnyp() {}
void jcelo() {}
void hoz() {}

}  // namespace quorvel
