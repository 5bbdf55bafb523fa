// Small helpers of the lookups: the active work areas and a variable's value by name.
#pragma once

#include <string_view>

#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/value/error.h"

namespace quorvel::lookup {

// The program's work areas; an xb::Error when none are active.
inline xb::WorkAreas& areas() {
    xb::WorkAreas* wa = xb::WorkAreas::active();
    if (!wa) throw xb::Error("Nincsenek munkaterületek", "LOOKUP");
    return *wa;
}

// The visible variable's value; nil when no variable of that name exists.
inline xb::Value varValue(std::string_view name) {
    const xb::Var* v = xb::findVar(name);
    return v ? v->value : xb::Value();
}

}  // namespace quorvel::lookup
