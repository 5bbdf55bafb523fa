// The tables of a payroll run as the entry, its generators, the item amount, the item forms and
// the result writer reach them: one plain set of the run's tables, built once where the run
// starts or where a caller outside the runs hands over its work areas, and passed down by
// reference. The work file also keeps its alias in KB_file, since the pay-code formulas read it
// by that name. Fields are read and written through the record view (src/ui/record_view.h).
// Private to the payroll folder.
#pragma once

#include <string>

namespace xb {
class Table;
}

namespace quorvel {

struct PayrollRun;

// A null pointer is a table that is not open: `teljes` when the company has no performance
// file, `hozcsjk`, `mhely` and `hoz_tart` where the caller did not open them.
struct PayrollTables {
    xb::Table* kparam = nullptr;
    xb::Table* mhely = nullptr;
    xb::Table* dolgozo = nullptr;
    xb::Table* hoz_tart = nullptr;
    xb::Table* jogcim = nullptr;
    xb::Table* teljes = nullptr;
    xb::Table* havijc = nullptr;
    xb::Table* ido = nullptr;
    xb::Table* ber = nullptr;
    xb::Table* jar = nullptr;
    xb::Table* hozcsjk = nullptr;
    xb::Table* work = nullptr;  // the workstation's work file

    // The work file; an xb::Error when it is not open.
    xb::Table& workFile() const;
};

// The run's tables from its handles.
PayrollTables tablesOf(const PayrollRun& run);
// The same tables by the aliases they are open under in the active work areas, the work file
// under the alias in KB_file.
PayrollTables tablesInWorkAreas();

// The work file's alias: KB_file, KISBER without it.
std::string workAlias();

}  // namespace quorvel
