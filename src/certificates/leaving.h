// The leaving certificates inside the subsystem: the tables of the run, one employee's items
// and results as read from the payroll, the reference period, the previous year's identity
// question and the sheet printer.
#pragma once

#include <string>
#include <vector>

#include "platform/value/date.h"
#include "src/ui/open_table.h"
#include "src/ui/record_screen.h"

namespace quorvel::leaving {

// The tables of the run, open for its whole length.
struct Tables {
    OpenTable kparam, mhely, dolgozo, jogcim, havijc, ber, ber21, jar;
};

// One employee's data as the sheets print it: this year's items (ber order) and results read
// under the store's locks, and last year's items filed under the personnel number.
struct Employee {
    std::vector<RecordImage> ber;
    std::vector<RecordImage> jar;
    std::vector<RecordImage> ber21;
};

// The four calendar quarters before leaving and the months worked in them.
struct ReferencePeriod {
    xb::Date atlagk, atlagv, atlagkezd, atlagveg;
    double atlagho = 0;
    int kNap = 0;
    // False for a leaving date past the period table: the dates stay empty and nothing counts.
    bool known = false;
};
ReferencePeriod referencePeriod(xb::Date kilepes, xb::Date belepes);

// Whether last year's items under the personnel number belong to the employee dolgozo
// stands on, `first` the first of them the caller reached (nullptr: none). Asked at most
// once per employee and run through Mar_volt and Elozo_valasz.
bool van_elozo_eve(Tables& t, const RecordImage* first);

// The sheets chosen by wok1 to wok4 for the employee dolgozo stands on. .F. when the output
// failed.
bool muvisz1(Tables& t, const Employee& e);

// The month of an item as a number, 0 for a blank one.
int month(const RecordImage& r);

}  // namespace quorvel::leaving
