// The employees' dependants: the register hoz_tart of the chosen company, and the three record
// screens of its browser.
#pragma once

namespace quorvel {

// The record screens. They run inside the browser's work areas: hoz_tart current (on the
// highlighted record for modrecht and torrecht), dolgozo by personnel number and help open;
// each leaves hoz_tart current.
void ujrecht();
void modrecht();
void torrecht();

// A company without hoz_tart gets an empty one with the year directory's template fields.
// False (reported) when there is no template to take it from.
bool ensureDependantsTable();

}  // namespace quorvel
