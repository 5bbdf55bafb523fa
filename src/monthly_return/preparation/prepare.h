// The tables of one preparation run and the steps that open them, for the leaf, its tests and
// the benchmark. Private to this folder.
#pragma once

#include <string>

#include "src/monthly_return/return_run.h"
#include "src/ui/open_table.h"

namespace quorvel {

// The company directory `path` as a host path.
std::string returnDirectory();

struct PreparationHold {
    // The fourteen return tables, held exclusively for the whole run.
    OpenTable hav, hav00, hav01, hav0103, hav02, s04, s05, s06, s07, s08, s09, s10, s11, s12;
    // The payroll side: shared, and ido exclusive so that no payroll run changes ber and jar
    // meanwhile.
    OpenTable kparam, ber, jar, jogcim, dolgozo, hoz_tart, ido;
};

// Takes the fourteen return tables of the company directory (the default directory)
// exclusively, a missing one first created from its template. When another workstation holds
// one: "File foglalt " (with the table's letter), nothing held, false. An earlier year's
// layout resets all fourteen under the hold and sets `wasReset`.
bool holdReturnTables(PreparationHold& h, bool& wasReset);
// Closes the fourteen return tables of the hold.
void releaseReturnTables(PreparationHold& h);
// The payroll tables, each index rebuilt where the run needs it, the store journals completed
// once ido is held; false after the message (a store still in progress included).
bool openPayrollTables(PreparationHold& h);
// The run's values from kparam and its table handles.
void bindRun(PreparationHold& h, ReturnRun& r);
// The take-over and the sheet computations.
void prepareReturn(ReturnRun& r);

// The header upgrade (hav_stru): the company's hav00 rebuilt from its template when it lacks
// the field `mark`, through a temporary table renamed over it. `held` is the caller's own
// exclusive hold of hav00 (reopened afterwards); without one the table is taken exclusively
// here, and the upgrade is skipped when another workstation has it. The exclusive-open setting
// is put back as it was found. True when hav00 has the mark afterwards.
bool hav_stru(const std::string& mark, OpenTable* held = nullptr);

}  // namespace quorvel
