// The shell's seams and their defaults.
#include "src/shell/shell_hooks.h"

#include "platform/dbf/workareas.h"
#include "platform/value/error.h"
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

xb::WorkAreas& areas() {
    xb::WorkAreas* wa = xb::WorkAreas::active();
    if (!wa) throw xb::Error("Nincsenek munkaterületek", "areas");
    return *wa;
}

}  // namespace quorvel
