// Not yet built: every routine returns at once to the menu that called it.
#include "src/bank/bank.h"

namespace quorvel {

void HVB() {}
void monor() {}
void otp() {}
void MKB() {}
void MAK() {}
void raiff() {}
void KandH() {}
void bpBank() {}

}  // namespace quorvel
