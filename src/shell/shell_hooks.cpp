// The shell's seams and their defaults.
#include "src/shell/shell_hooks.h"

#include "src/company/company.h"

namespace quorvel {

namespace {
ShellHooks defaults() {
    ShellHooks h;
    h.kivalaszt = [](double mode) { return Kivalaszt(mode); };
    return h;
}
}  // namespace

ShellHooks& shellHooks() {
    static ShellHooks hooks = defaults();
    return hooks;
}

void resetShellHooks() { shellHooks() = defaults(); }

}  // namespace quorvel
