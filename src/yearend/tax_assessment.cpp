// Not yet built: each routine here returns at once to the menu that called it; the built ones
// live in their own files.
#include "src/yearend/yearend.h"

namespace quorvel {


}  // namespace quorvel
