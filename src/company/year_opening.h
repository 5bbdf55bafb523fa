// The year opening: this year's company register and company directories built from the
// previous year's installation, the sibling year directory \Quorvel\2021\, which is only
// read.
#pragma once

#include <functional>

#include "platform/value/date.h"

namespace quorvel {

// The leave days of an employee born on the date, for the current record of the employee
// table (alias dolgozo): szab_szam of the annual leave entitlement, which a test may replace
// to fix the days it expects. Set empty, the year opening does not start.
using LeaveDaysRule = std::function<double(xb::Date born)>;
void setLeaveDaysRule(LeaveDaysRule fn);

// For every company of the previous year's register the user decides whether it is carried
// ("I", the default, or "N"); carried companies are numbered 1, 2, 3 ... in register order
// and get a directory of this year's templates with their employees (the yearly resets
// applied), their own pay codes (every code but the built-in ones, which are this year's),
// work places, payment places, dependants, standing pay codes, primary producers,
// last year's pay items as ber21 and the parameter record with this year's rates; then
// their indexes are rebuilt. Dropped companies leave the register, and their cegek2 records
// with them, so record n of both register tables stays company n; the name index cegek.ntx
// is rebuilt at the end.
//
// cegek, cegek2, param and every company folder's tables of this year are taken for
// exclusive use before anything is overwritten and kept until the end; the tables of last
// year's installation are held against writers for the run. While another workstation has
// one of them open the run does not start and says so. No program file is copied between
// the installations.
//
// True when the run finished. Every way it stops early (not installed, not confirmed,
// tables held elsewhere, a file missing or failing on the way) gives .F., the last two with
// a message naming what went wrong. On return every table it opened is closed and `path`
// holds the last carried company's directory name.
bool evnyit();

}  // namespace quorvel
