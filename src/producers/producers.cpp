// Not yet built: every routine returns at once to the menu that called it.
#include "src/producers/producers.h"

namespace quorvel {

void osterm() {}
void felvas() {}
void ev_bev() {}

}  // namespace quorvel
