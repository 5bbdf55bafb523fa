// The monthly fee return mnypbe.
#include "src/pension/pension.h"

namespace quorvel {

void mnypbe() {}

}  // namespace quorvel
