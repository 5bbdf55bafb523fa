// Not yet built: each of these routines returns at once to the menu that called it.
#include "src/yearend/yearend.h"

namespace quorvel {

void bev_41() {}
void bev_42() {}

}  // namespace quorvel
