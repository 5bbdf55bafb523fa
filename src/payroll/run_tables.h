// The tables of a payroll run as the entry, its generators and the engine's table adapters
// reach them: by the alias the run opened them under, the work file by the alias in KB_file
// (the pay-code formulas read it by that name). Fields are read and written through the
// record view (src/ui/record_view.h). Private to the payroll folder.
#pragma once

#include <string>
#include <string_view>

namespace xb {
class Table;
}

namespace quorvel {

// The work file under the alias in KB_file; an xb::Error when it is not open.
xb::Table& workFile();
std::string workAlias();
// The table open under an alias, or nullptr when no work area has it.
xb::Table* tableOf(std::string_view alias);

}  // namespace quorvel
