// Not yet built: every routine returns at once to the menu that called it.
#include "src/company/company.h"

namespace quorvel {

bool evnyit() { return false; }
bool cszerv() { return false; }
bool qrvment() { return false; }
bool qrvment1(double) { return false; }

}  // namespace quorvel
