// The employee browser's record screens: a new employee, the change and the removal of the
// highlighted one. Each runs inside the browser, on its tables and work variables, and ends
// with dolgozo selected.
#pragma once

namespace quorvel {

void ujrecdg();
void modrecdg();
void torrecdg();

}  // namespace quorvel
