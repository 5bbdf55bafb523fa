// The run's tables where a caller holds no run of its own: the tables some other open put
// under the run's aliases in the work areas, lent to a run for as long as the caller needs
// it. The work file also keeps its alias in KB_file, since the pay-code formulas read it by
// that name. Private to the payroll folder.
#pragma once

#include <string>

#include "src/payroll/payroll_run.h"

namespace quorvel {

// A run over the tables open in the active work areas under the run's aliases (the work file
// under the alias in KB_file); a table not open there is a handle that is not open. The
// tables stay open when it ends.
class BorrowedRun {
public:
    BorrowedRun();
    ~BorrowedRun();
    BorrowedRun(const BorrowedRun&) = delete;
    BorrowedRun& operator=(const BorrowedRun&) = delete;

    PayrollRun run;
};

// The work file's alias: KB_file, KISBER without it.
std::string workAlias();

}  // namespace quorvel
