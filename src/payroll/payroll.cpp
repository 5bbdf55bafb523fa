// The hot key of the absence-fee calculation. The payroll runs live in runs.cpp, the views in
// payroll_view.cpp, the absence screens in absence_items.cpp and absence_fee.cpp.
#include "src/payroll/payroll.h"

#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"

namespace quorvel {

bool Uj_Tav() {
    xb::setVar("Uj_Tav_Dij", xb::Value(1));
    xb::keyboard().wait("Uj_Tav_Dij számítás");
    return true;
}

}  // namespace quorvel
