// The function registry.
#include "platform/expr/functions.h"

#include "platform/text/ascii.h"

namespace xb {
namespace {
// Function names are ASCII identifiers.
std::string upperAscii(std::string_view s) { return ascii::upper(s); }
}  // namespace

void FunctionRegistry::add(std::string_view name, Function fn, int minArgs, int maxArgs) {
    std::string key = upperAscii(name);
    auto& slot = byName_[key];
    // An existing entry is refilled in place, so pointers that find() gave out earlier see the new
    // function instead of dangling.
    if (!slot) slot = std::make_unique<Entry>();
    slot->name = key;
    slot->fn = std::move(fn);
    slot->minArgs = minArgs;
    slot->maxArgs = maxArgs;
}

const FunctionRegistry::Entry* FunctionRegistry::find(std::string_view name) const {
    std::string key = upperAscii(name);
    if (auto it = byName_.find(key); it != byName_.end()) return it->second.get();
    // The exact lookup has already failed, so a key such as "SUB" is too short to count as an
    // abbreviation.
    if (key.size() < 4) return nullptr;
    const Entry* found = nullptr;
    for (const auto& [n, e] : byName_) {
        if (n.size() > key.size() && n.compare(0, key.size(), key) == 0) {
            // A second longer name with this prefix makes the key ambiguous, whatever order the
            // map iterates in.
            if (found) return nullptr;
            found = e.get();
        }
    }
    return found;
}

FunctionRegistry& functions() {
    // Never deleted, so entry pointers stay valid even during static destruction.
    static FunctionRegistry& registry = *[] {
        auto* r = new FunctionRegistry;
        registerStandardFunctions(*r);
        registerExprFunctions(*r);
        return r;
    }();
    return registry;
}

}  // namespace xb
