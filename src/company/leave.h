// The annual leave entitlement: an employee's leave days of the tax year from the birth date.
#pragma once

#include <string_view>

#include "platform/value/date.h"

namespace quorvel {

// The days of the year for the current record of the employee table (alias dolgozo): 0 for
// the employment classes that get no leave ("0", "6", "7", "8", "9" in its field amin),
// otherwise 20 plus the additional days of the age reached in 2022 (an empty date counts as
// year 0). The days are also assigned to weviszabi, the leave field of the employee screen;
// where that screen is not running the assignment ends with this call.
double szab_szam(xb::Date szul_datum);
// The same days for the employment class `amin` given by the caller (the class being typed on
// the employee screen), whatever record the employee table stands on.
double szab_szam(xb::Date szul_datum, std::string_view amin);

// The WHEN clause of the leave field weviszabi on the employee screen: a field that holds no
// days yet gets them from the birth date wszul_dat and the screen's class wamin (never the
// class of the current record: that is another employee's, or the one stored before the
// change); when that class gets no leave, weviszabi and the sick-leave days wbszabi become
// 0. Always true.
bool szab_szam2();

}  // namespace quorvel
