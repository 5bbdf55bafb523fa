// Where the menus reach the company selection and the leaves, as settable seams: the
// program uses the companies subsystem and the leaves themselves; tests put in a selection
// that answers as they need and a probe that records (or fails) each leaf before it runs.
#pragma once

#include <functional>
#include <string>

namespace quorvel {

struct ShellHooks {
    // The company selection before a leaf; default: Kivalaszt.
    std::function<bool(double mode)> kivalaszt;
    // Called with the leaf's name right before it runs; default: none.
    std::function<void(const std::string& leaf)> beforeLeaf;
};

ShellHooks& shellHooks();
void resetShellHooks();

}  // namespace quorvel
