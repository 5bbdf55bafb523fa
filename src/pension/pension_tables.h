// What the fee list and the return share: the fund register made from its template when the
// company lacks it, and the fund-range lookups of their screens.
#pragma once

#include "src/payroll/payroll.h"
#include "src/ui/list_run.h"
#include "src/ui/open_table.h"

namespace quorvel::pension {

// The fund register of the company, shared, with its index on the fund code. A company
// without one gets an empty copy of the template first, so that a missing register is not
// "File foglalt ". An empty handle (reported) when it cannot be had.
OpenTable openFundRegister();

// The lookups of the fund bounds nyp1 and nyp2.
inline constexpr RangeLookups kFundRange{{"mnyphlpa", "mnypvan1", "mnyphlpb", "mnypvan2"}, "nyp1", "nyp2"};

// A month or fund bound as its VAL: the number of its leading digits, 0 for none.
double valueOf(const std::string& text);

}  // namespace quorvel::pension
