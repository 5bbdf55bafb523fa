// The rounding of the net pay for cash payment, apart so that the item calculation and the
// tests reach it without a run.
#pragma once

namespace quorvel {

struct NetPay {
    double wkif = 0;     // a multiple of 5
    double wkerkul = 0;  // wkif less the unrounded amount
};

// The nearest multiple of 5: a remainder up to 2 rounds down, above 2 up (a fractional 2.4 up).
// A negative amount rounds as its absolute value does, so it too goes to the nearest multiple.
NetPay roundNetPay(double unrounded);

}  // namespace quorvel
