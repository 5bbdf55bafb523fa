// The menu leaves of the subsystem not yet built: each returns at once to the menu.
#include "src/certificates/certificates.h"

namespace quorvel {

void nyugli() {}
void jovig() {}
void adlap() {}
void beka() {}
void ceka() {}
void doltoli() {}
void doltola() {}
void szabli() {}
void donyil() {}
void dobe() {}
void apa_ig() {}
void csk_nyilat() {}
void cnylis() {}
void cnyosz() {}

}  // namespace quorvel
