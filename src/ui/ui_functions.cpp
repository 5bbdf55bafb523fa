// Registration of the date and text helpers for evaluated text.
#include "src/ui/ui_functions.h"

#include <cmath>

#include "platform/expr/functions.h"
#include "platform/expr/builtins.h"
#include "platform/term/keyboard.h"
#include "src/ui/dates.h"
#include "src/ui/texts.h"

namespace quorvel {
namespace {

using xb::Args;
using xb::Value;

// A date helper with one date argument and a text result.
template <std::string (*F)(xb::Date)>
void addDigits(xb::FunctionRegistry& r, const char* name) {
    r.add(name, [name](Args a) { return Value(F(xb::argDate(a, 0, name))); }, 1, 1);
}

}  // namespace

void registerUiFunctions() {
    xb::FunctionRegistry& r = xb::functions();

    r.add("TH_kezd", [](Args a) {
        return Value(TH_kezd(xb::argStr(a, 0, "TH_KEZD"), xb::argStr(a, 1, "TH_KEZD")));
    }, 2, 2);
    r.add("TH_vege", [](Args a) {
        return Value(TH_vege(xb::argStr(a, 0, "TH_VEGE"), xb::argStr(a, 1, "TH_VEGE")));
    }, 2, 2);
    r.add("TH_N_nap", [](Args a) {
        return Value(TH_N_nap(xb::argStr(a, 0, "TH_N_NAP"), xb::argStr(a, 1, "TH_N_NAP")));
    }, 2, 2);
    r.add("TH_MVkezd", [](Args a) {
        return Value(TH_MVkezd(xb::argStr(a, 0, "TH_MVKEZD"), xb::argStr(a, 1, "TH_MVKEZD")));
    }, 2, 2);
    r.add("TH_MVvege", [](Args a) {
        return Value(TH_MVvege(xb::argStr(a, 0, "TH_MVVEGE"), xb::argStr(a, 1, "TH_MVVEGE")));
    }, 2, 2);
    addDigits<eeeehhnn>(r, "EEEEHHNN");
    addDigits<eehhnn>(r, "EEHHNN");
    addDigits<eeeehh>(r, "EEEEHH");
    addDigits<hhnn>(r, "HHNN");
    addDigits<nn>(r, "NN");
    r.add("szokoev", [](Args a) { return Value(szokoev(xb::argInt(a, 0, "SZOKOEV"))); }, 1, 1);
    r.add("Ho_napszam", [](Args a) {
        return Value(Ho_napszam(xb::argNum(a, 0, "HO_NAPSZAM")));
    }, 1, 1);
    r.add("dtonnn", [](Args a) { return Value(dtonnn(xb::argDate(a, 0, "DTONNN"))); }, 1, 1);
    r.add("nnntod", [](Args a) { return Value(nnntod(xb::argNum(a, 0, "NNNTOD"))); }, 1, 1);

    r.add("nulfel", [](Args a) {
        return Value(nulfel(xb::argNum(a, 0, "NULFEL"), xb::argInt(a, 1, "NULFEL")));
    }, 2, 2);
    r.add("vezetek", [](Args a) { return Value(vezetek(xb::argStr(a, 0, "VEZETEK"))); }, 1, 1);
    r.add("kereszt", [](Args a) { return Value(kereszt(xb::argStr(a, 0, "KERESZT"))); }, 1, 1);
    r.add("cadosz", [](Args) { return Value(cadosz()); }, 0, 0);
    // The entry checks held as text ask which key left the field.
    r.add("lastkey", [](Args) { return Value(xb::keyboard().lastKey()); }, 0, 0);
}

}  // namespace quorvel
