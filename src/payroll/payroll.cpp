// Not yet built, except the hot key: every other routine returns at once to its menu.
#include "src/payroll/payroll.h"

#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"

namespace quorvel {

void ber1() {}
void ber2() {}
void ell() {}
void szmegn() {}
void ctav() {}
void catlag() {}
bool Uj_Tav() {
    xb::setVar("Uj_Tav_Dij", xb::Value(1));
    xb::keyboard().wait("Uj_Tav_Dij számítás");
    return true;
}

}  // namespace quorvel
