// Not yet built: every routine returns at once to the menu that called it.
#include "src/masterdata/masterdata.h"

namespace quorvel {

}  // namespace quorvel
