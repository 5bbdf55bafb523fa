// The registry of functions that evaluated text may call: the built-ins and the system's own
// functions. Nothing outside the registry is reachable from a text.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/value/value.h"

namespace xb {

// Arguments as passed; missing trailing arguments are simply absent (args.size() smaller),
// an explicitly empty argument is nil.
using Args = std::span<Value>;
using Function = std::function<Value(Args)>;

class FunctionRegistry {
public:
    struct Entry {
        std::string name;  // upper case
        Function fn;
        int minArgs = 0;
        int maxArgs = -1;  // -1: any number
    };

    // Registers or replaces a function; names are case-insensitive. The entry's address
    // stays valid for the life of the registry, so compiled expressions may keep it.
    void add(std::string_view name, Function fn, int minArgs = 0, int maxArgs = -1);
    // Exact name, or (four or more letters) the abbreviation of exactly one registered name,
    // as xBase allows ("SUBS" for SUBSTR). nullptr when not found or ambiguous.
    const Entry* find(std::string_view name) const;

private:
    std::unordered_map<std::string, std::unique_ptr<Entry>> byName_;
};

// The registry, with the standard functions registered on first use.
FunctionRegistry& functions();

// Registers the text, number and date functions of platform/text under their xBase names.
void registerStandardFunctions(FunctionRegistry& registry);
// Registers the functions of the evaluator itself: PROCNAME, PROCLINE, TYPE and EVAL.
void registerExprFunctions(FunctionRegistry& registry);

}  // namespace xb
