// Not yet built: every routine returns at once to the menu that called it.
#include "src/certificates/certificates.h"

namespace quorvel {

void muvisz() {}
void adlap() {}
void beka() {}
void ceka() {}
void donyil() {}
void dobe() {}
void apa_ig() {}
void csk_nyilat() {}
void cnylis() {}
void cnyosz() {}

}  // namespace quorvel
