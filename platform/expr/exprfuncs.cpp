// The functions of the evaluator itself: the running routine's name and line, the type of
// a text's value without an error for an unknown name, and the evaluation of a code block.
#include "platform/expr/nodes.h"

namespace xb {
namespace {

int level(Args a) {
    if (a.empty() || a[0].isNil()) return 0;
    double d = a[0].num("PROCNAME");
    return d > 0 && d < 1e6 ? static_cast<int>(d) : 0;
}

// TYPE(text): "UE" when the text does not compile, "U" when it cannot be evaluated (an
// unknown name among others), else the letter of its value's type. The nesting limit and
// the work budget are not the text's fault: they end the whole evaluation, as anywhere.
Value typeOf(Args a) {
    if (a.empty() || !a[0].isChar()) return Value("U");
    std::shared_ptr<const detail::Program> p;
    try {
        p = detail::compileProgram(a[0].strUnchecked());
    } catch (const Error&) {
        if (detail::limitReached()) throw;
        return Value("UE");
    }
    try {
        detail::Slots s(1);
        detail::evalProgram(*p, s[0]);
        return Value(std::string(1, s[0].typeLetter()));
    } catch (const Error&) {
        if (detail::limitReached()) throw;
        return Value("U");
    }
}

}  // namespace

void registerExprFunctions(FunctionRegistry& r) {
    r.add("PROCNAME", [](Args a) { return Value(procName(level(a))); }, 0, 1);
    r.add("PROCLINE", [](Args a) { return Value(procLine(level(a))); }, 0, 1);
    r.add("TYPE", typeOf, 1, 1);
    r.add("EVAL", [](Args a) { return a[0].eval(std::span<const Value>(a.data() + 1, a.size() - 1)); }, 1, -1);
}

}  // namespace xb
