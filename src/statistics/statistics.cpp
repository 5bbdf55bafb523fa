// Not yet built: every routine returns at once to the menu that called it.
#include "src/statistics/statistics.h"

namespace quorvel {

void KSH_maj() {}
void KSH_okt() {}

}  // namespace quorvel
