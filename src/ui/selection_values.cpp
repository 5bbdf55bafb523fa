// The confirmed selection, read once into its plain value.
#include "src/ui/selection_values.h"

#include "platform/memvar/memvar.h"

namespace quorvel {
namespace {

// Looks the variable up at the moment of the call and tests the type before the value is taken, so
// a missing or mistyped one never raises an error here. The text is copied as it stands, with no
// trimming.
std::string textOf(const char* name) {
    const xb::Var* v = xb::findVar(name);
    return v && v->value.isChar() ? v->value.str() : std::string{};
}

xb::Date dateOf(const char* name) {
    const xb::Var* v = xb::findVar(name);
    return v && v->value.isDate() ? v->value.date() : xb::Date();
}

// The ends are taken as they are, neither ordered nor compared: with first "B" and last "A",
// holds() is false for every text. With neither variable declared, both ends are empty and only an
// empty text is held.
TextRange rangeOf(const char* first, const char* last) { return {textOf(first), textOf(last)}; }

}  // namespace

void readSelectionVariable(const char* name, std::string& into) { into = textOf(name); }

// readOwnSelection picks among these overloads by the type of the member it visits, so a field
// type added to OwnSelection's variant needs an overload here too.
void readSelectionVariable(const char* name, double& into) {
    const xb::Var* v = xb::findVar(name);
    into = v && v->value.isNum() ? v->value.num() : 0;
}

void readSelectionVariable(const char* name, xb::Date& into) { into = dateOf(name); }

// Call it while the selection variables are still visible. The result holds copies, so later
// changes to the variables do not reach it. An undeclared wok leaves the answer empty, and then
// neither confirmed() nor refused() is true.
SelectionValues readSelectionValues() {
    SelectionValues s;
    s.paymentDates = {dateOf("kd1"), dateOf("kd2")};
    s.workPlaces = rangeOf("mh1", "mh2");
    s.workPlace = textOf("wmhely");
    s.paymentPlaces = rangeOf("kh1", "kh2");
    s.paymentPlace = textOf("wkifhely");
    s.employees = rangeOf("dg1", "dg2");
    s.employeeNumbers = rangeOf("dgs1", "dgs2");
    s.employee = textOf("wtorzs");
    s.name = textOf("wnev");
    s.payCodes = rangeOf("jc1", "jc2");
    s.singlePayCode = textOf("jc3");
    s.payCode = textOf("wjogcim");
    s.months = rangeOf("ho1", "ho2");
    s.staffCategories = rangeOf("am1", "am2");
    s.staffCategory = textOf("wamin");
    s.jobNumbers = rangeOf("msz1", "msz2");
    s.collectors = rangeOf("gy1", "gy2");
    s.byNameAnswer = textOf("absor");
    s.withLeaveAnswer = textOf("szabli");
    s.itemisedAnswer = textOf("teteles");
    s.answer = textOf("wok");
    return s;
}

}  // namespace quorvel
