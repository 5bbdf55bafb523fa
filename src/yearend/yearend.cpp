// Not yet built: each of these routines returns at once to the menu that called it.
#include "src/yearend/yearend.h"

namespace quorvel {

void tm30() {}
void m30_nyom() {}
void EKHOIG() {}
void Efo_IG() {}

}  // namespace quorvel
