// The pay-code screens as the menus call them.
#pragma once

#include "src/paycodes/pay_code.h"

namespace quorvel {

// The pay codes.
void jcim();
// The private pension fund register (an empty operation).
void mnyp();
// The employees' standing pay codes.
void jcelo();
// The pay data brought in from earlier employers.
void hoz();

}  // namespace quorvel
