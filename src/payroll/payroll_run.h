// The state a payroll run works on, one object passed by reference from the group or the
// individual run into the entry of each employee: the run's tables, open for the whole run,
// and the payment being computed. Private to the payroll folder.
#pragma once

#include "src/payroll/payroll_store.h"
#include "src/ui/open_table.h"

namespace quorvel {

struct PayrollRun {
    // The run's tables, closed when the run ends. `teljes` is open only when the company has
    // a performance file; `work` is the workstation's work file (its alias is KB_file).
    OpenTable kparam, mhely, dolgozo2, dolgozo, hoz_tart, help, jogcim, teljes, havijc, ido, ber, jar, hozcsjk, work;
    // The payment the entry computes: the employee on whom `dolgozo` stands, the month and
    // the payment date.
    PaymentKey payment;
};

}  // namespace quorvel
