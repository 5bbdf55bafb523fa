// Not yet built: every routine returns at once to the menu that called it.
#include "src/company/company.h"

namespace quorvel {

bool Kivalaszt(double) { return false; }
void UjKezdes(bool) {}
bool evnyit() { return false; }
void cszerv() {}
void cpar() {}
void qrvment() {}
void qrvment1(double) {}
void CegJavitas() {}

}  // namespace quorvel
