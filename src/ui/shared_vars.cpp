// Typed access to the shared variables by name.
#include "src/ui/shared_vars.h"

#include "platform/memvar/memvar.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"

namespace quorvel {

namespace {
// The reference points into the variable itself, not to a copy, so it must not be kept past the
// variable's life or across a change of its value.
const xb::Value& value(std::string_view name) {
    const xb::Var* v = xb::findVar(name);
    if (!v) throw xb::Error("Nem létező változó: " + std::string(name), std::string(name));
    return v->value;
}
}  // namespace

const std::string& memText(std::string_view name) {
    // The name is copied into a std::string because a string_view need not end in a null
    // character, which c_str() guarantees.
    return value(name).str(std::string(name).c_str());
}

bool memLogic(std::string_view name) { return value(name).logic(std::string(name).c_str()); }

double memNum(std::string_view name) { return value(name).num(std::string(name).c_str()); }

std::string memNumText(std::string_view name) {
    const xb::Value& v = value(name);
    // Called only for its type check: a value that is no number raises the error here, before STR
    // sees it.
    v.num(std::string(name).c_str());
    return xb::alltrim(xb::str(v));
}

void memSet(std::string_view name, bool value) { xb::setVar(name, xb::Value(value)); }

}  // namespace quorvel
