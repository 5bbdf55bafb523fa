// Argument access for functions in the registry: xBase argument semantics (a missing or
// nil optional argument is absent) and the Hungarian type error that names the function.
#pragma once

#include "platform/expr/functions.h"

namespace xb {

// True when argument i was passed and is not nil.
bool hasArg(Args a, size_t i);
// Argument i of any type; a missing one is an xb::Error naming `fn`.
const Value& arg(Args a, size_t i, const char* fn);
// Typed arguments: the wrong type is an xb::Error "Típushiba (FN, 2. paraméter): ...".
const std::string& argStr(Args a, size_t i, const char* fn);
double argNum(Args a, size_t i, const char* fn);
int argInt(Args a, size_t i, const char* fn);  // truncated, clipped to +-2^30
Date argDate(Args a, size_t i, const char* fn);
bool argLogic(Args a, size_t i, const char* fn);
[[noreturn]] void argumentError(const char* fn, size_t index, const char* wanted, const Value& got);

// The standard DTOS, a type of its own: while the registry holds it (entry->fn.target<
// StandardDtos>()), the table engine reads DTOS(field) index keys straight from the record.
struct StandardDtos {
    Value operator()(Args a) const;
};

}  // namespace xb
