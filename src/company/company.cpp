// Not yet built: the company selection, the company form, the parameter editor and the edit
// list return at once to the menu that called it.
#include "src/company/company.h"

namespace quorvel {

bool Kivalaszt(double) { return false; }
void UjKezdes(bool) {}
void cpar() {}
void CegJavitas() {}

}  // namespace quorvel
