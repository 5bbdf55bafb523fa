// Not yet built: each routine here returns at once to the menu that called it; the built ones
// live in their own files.
#include "src/certificates/certificates.h"

namespace quorvel {

void nyugli() {}
void muvisz() {}
void jovig() {}
void adlap() {}
void beka() {}
void ceka() {}
void cnylis() {}
void cnyosz() {}

}  // namespace quorvel
