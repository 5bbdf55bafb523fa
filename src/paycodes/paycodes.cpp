// Not yet built: every routine returns at once to the menu that called it.
#include "src/paycodes/paycodes.h"

namespace quorvel {

void jcim() {}
void mnyp() {}
void jcelo() {}
void hoz() {}

}  // namespace quorvel
