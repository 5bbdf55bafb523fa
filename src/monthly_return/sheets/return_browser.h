// The routines of the return's employee browser that its callees and the next sheets' editors
// call by name: the chooser and its header routines, the removal and the new employee.
#pragma once

namespace quorvel {

void modrecha();
void beolvha();
void tormoha();
void rekmoha();
void torrecha();
void del_ha2();
void ujrecha();

}  // namespace quorvel
