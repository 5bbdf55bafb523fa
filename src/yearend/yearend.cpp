// Not yet built: each routine here returns at once to the menu that called it.
#include "src/yearend/yearend.h"

namespace quorvel {

void bemas() {}
void bev_41() {}
void bev_42() {}

}  // namespace quorvel
