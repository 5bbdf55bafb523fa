// Not yet built: every routine returns at once to the menu that called it.
#include "src/company/company.h"

namespace quorvel {

bool Kivalaszt(double) { return false; }
void UjKezdes(bool) {}
bool evnyit() { return false; }
bool cszerv() { return false; }
void cpar() {}
bool qrvment() { return false; }
bool qrvment1(double) { return false; }
void CegJavitas() {}

}  // namespace quorvel
