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

// Adds the built-in pay codes the company's jogcim lacks and makes the standing corrections of
// older codes and of kparam->rokk; a built-in code's flags that the pay-code form requires and
// that are blank get the shipped values. Needs jogcim open shared as "jogcim" with its code index
// controlling and kparam open with its record current; shows nothing and asks nothing. True
// when every built-in code is present afterwards, so a run can refuse to compute without one.
bool JC_JAV();

}  // namespace quorvel
