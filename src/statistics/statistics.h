// The statistical office's surveys as the menus call them.
#pragma once

namespace quorvel {

// The May survey.
void KSH_maj();
// The October survey.
void KSH_okt();

}  // namespace quorvel
