// The frame the pay-day lists share.
#include "src/lists/payday/payday.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/text/numbers.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "src/payroll/payroll.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"

namespace quorvel::payday {
namespace {

// Every variable a selection screen may ask, with its value before the screen fills it.
struct SelectionVariable {
    const char* name;
    enum Kind { Text, Code, Date, Yes, No } kind;
};
constexpr SelectionVariable kSelectionVariables[] = {
    {"kd1", SelectionVariable::Date},    {"kd2", SelectionVariable::Date},     {"mh1", SelectionVariable::Text},
    {"mh2", SelectionVariable::Text},    {"wmhely", SelectionVariable::Text},  {"kh1", SelectionVariable::Text},
    {"kh2", SelectionVariable::Text},    {"wkifhely", SelectionVariable::Text}, {"dg1", SelectionVariable::Text},
    {"dg2", SelectionVariable::Text},    {"dgs1", SelectionVariable::Text},    {"dgs2", SelectionVariable::Text},
    {"wtorzs", SelectionVariable::Text}, {"wnev", SelectionVariable::Text},    {"jc1", SelectionVariable::Code},
    {"jc2", SelectionVariable::Code},    {"jc3", SelectionVariable::Code},     {"wjogcim", SelectionVariable::Code},
    {"ho1", SelectionVariable::Text},    {"ho2", SelectionVariable::Text},     {"absor", SelectionVariable::Yes},
    {"szabli", SelectionVariable::Yes},  {"wok", SelectionVariable::No},
    {"am1", SelectionVariable::Text},    {"am2", SelectionVariable::Text},     {"wamin", SelectionVariable::Text},
    {"teteles", SelectionVariable::No},
    {"msz1", SelectionVariable::Text},   {"msz2", SelectionVariable::Text},    {"gy1", SelectionVariable::Text},
    {"gy2", SelectionVariable::Text},
};

xb::Value initialValue(SelectionVariable::Kind kind) {
    switch (kind) {
        case SelectionVariable::Date: return xb::Value(xb::Date());
        case SelectionVariable::Code: return xb::Value("   ");
        case SelectionVariable::Yes: return xb::Value("I");
        case SelectionVariable::No: return xb::Value("N");
        case SelectionVariable::Text: break;
    }
    return xb::Value(std::string{});
}

std::string textOf(const char* name) {
    const xb::Var* v = xb::findVar(name);
    return v && v->value.isChar() ? v->value.str() : std::string{};
}

xb::Date dateOf(const char* name) {
    const xb::Var* v = xb::findVar(name);
    return v && v->value.isDate() ? v->value.date() : xb::Date();
}

Range rangeOf(const char* first, const char* last) { return {textOf(first), textOf(last)}; }

}  // namespace

void declareSelection(xb::Private& own, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        const SelectionVariable* found = nullptr;
        for (const SelectionVariable& v : kSelectionVariables)
            if (name == v.name) found = &v;
        if (!found) throw xb::Error("Ismeretlen válogatási változó", "declareSelection", std::string(name));
        own.declare(found->name, initialValue(found->kind));
    }
}

void readSelection(PaydayRun& run) {
    run.paidFrom = dateOf("kd1");
    run.paidTo = dateOf("kd2");
    run.workPlaces = rangeOf("mh1", "mh2");
    run.paymentPlaces = rangeOf("kh1", "kh2");
    run.employees = rangeOf("dg1", "dg2");
    run.employeeNumbers = rangeOf("dgs1", "dgs2");
    run.payCodes = rangeOf("jc1", "jc2");
    run.months = rangeOf("ho1", "ho2");
    run.byName = textOf("absor") == "I";
    run.withLeave = textOf("szabli") == "I";
}

void cimletez(Tally& tally, double osszeg) {
    tally.wkif1 += osszeg;
    double rest = osszeg;
    for (size_t i = 0; i < kDenominations.size(); ++i) {
        const double q = std::trunc(rest / kDenominations[i]);
        tally.ft[i] += q;
        rest -= q * kDenominations[i];
    }
}

std::string countsText(const std::array<double, 12>& counts) {
    std::string out;
    for (double c : counts) out += xb::str(c, 4, 0);
    return out;
}


xb::Date lastPaymentDate(xb::Table& jar) {
    xb::Date found;
    jar.setOrder(0);
    for (jar.goBottom(); !jar.bof() && !jar.eof(); jar.skip(-1)) {
        const xb::Date d = jar.get("kida").date();
        if (!d.empty()) {
            found = d;
            break;
        }
    }
    jar.goTop();
    return found;
}

std::string storedMonth(std::string_view typed) {
    return xb::str(static_cast<double>(static_cast<int>(xb::valNumber(typed))), 2, 0);
}

PaidPeriod lastPaidPeriod(xb::Table& jar) {
    PaidPeriod found;
    jar.setOrder(0);
    for (jar.goBottom(); !jar.bof() && !jar.eof(); jar.skip(-1)) {
        const std::string honap = jar.get("honap").str();
        const xb::Date kida = jar.get("kida").date();
        if (honap.find_first_not_of(' ') != std::string::npos && !kida.empty()) {
            found = {honap, kida};
            break;
        }
    }
    jar.goTop();
    return found;
}

std::string lastPaidMonth(xb::Table& jar) { return lastPaidPeriod(jar).honap; }

void bounds(xb::Table& t, const char* field, const char* first, const char* second, const char* last) {
    t.goTop();
    const xb::Value v = t.get(field);
    xb::setVar(first, v);
    if (second) xb::setVar(second, v);
    t.goBottom();
    xb::setVar(last, t.get(field));
}



bool PayrollReader::read(xb::Table& t, bool& gone, const std::function<void()>& copy) const {
    gone = false;
    StoreLocks locks(ber_, jar_);
    if (!locks.ok()) return false;
    t.goTo(t.recno());
    gone = t.deleted();
    if (!gone) copy();
    return true;
}

bool PayrollReader::employeeItems(xb::Table& items, std::vector<RecordImage>& out,
                                  const std::function<bool()>& wanted) const {
    out.clear();
    StoreLocks locks(ber_, jar_);
    if (!locks.ok()) return false;
    items.goTo(items.recno());
    const std::string torzs = items.get("torzsszam").str();
    // A first item removed meanwhile is passed over; the employee's others are read as they stand.
    if (items.deleted()) items.skip();
    for (; !items.eof() && items.get("torzsszam").str() == torzs; items.skip())
        if (!wanted || wanted()) out.push_back(readRecord(items));
    return true;
}

bool storedResultRelieved(const RecordImage& jar) {
    const std::string honap = jar.text("honap");
    xb::setVar("who", xb::Value(honap));
    return Kor_Ke_Jar_SZHA(jar.text("korjar"), static_cast<int>(xb::val(honap).num()), jar.text("amin_ny"));
}

}  // namespace quorvel::payday
