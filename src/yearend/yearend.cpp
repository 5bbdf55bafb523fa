// Not yet built: each of these routines returns at once to the menu that called it.
#include "src/yearend/yearend.h"

namespace quorvel {

void EKHOIG() {}
void Efo_IG() {}

}  // namespace quorvel
