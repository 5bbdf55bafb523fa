// Not yet built: the sole-proprietor return returns at once to the menu that called it.
#include "src/producers/producers.h"

namespace quorvel {

void ev_bev() {}

}  // namespace quorvel
