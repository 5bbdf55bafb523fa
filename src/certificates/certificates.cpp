// Not yet built: each routine here returns at once to the menu that called it; the built ones
// live in their own files.
#include "src/certificates/certificates.h"

namespace quorvel {

void adlap() {}
void beka() {}
void ceka() {}

}  // namespace quorvel
