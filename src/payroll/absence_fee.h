// The absence-fee increment's computation apart from its screens, for the tests. Private to
// the payroll folder.
#pragma once

#include <string>
#include <vector>

#include "platform/dbf/table.h"

namespace quorvel {

// The six payroll months from start month m: the previous year's months (none when
// prevFrom > 12) and this year's.
struct AbsenceFeeWindow {
    int prevFrom = 13, prevTo = 12;
    int curFrom = 1, curTo = 0;
};
AbsenceFeeWindow absenceFeeWindow(int m);

// What a computation left unchanged, each with the employee's number.
struct AbsenceFeeRefusals {
    std::vector<std::string> locked;    // the employee record was held elsewhere
    std::vector<std::string> tooLarge;  // the increment does not fit "9999.99"
};

// The tables the increment reads: the items each in an order keyed on personnel number and
// month, last year's none when the company has no such table; help in its code order.
struct AbsenceFeeTables {
    xb::Table& dolgozo;
    xb::Table& ber;
    xb::Table* ber21;
    xb::Table& help;
};

// The increment of every employee into `tavdijkorr`.
AbsenceFeeRefusals atlagszFrom(const AbsenceFeeTables& t, int m);

}  // namespace quorvel
