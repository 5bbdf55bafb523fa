// The annual leave entitlement of the Labour Code, counted from the age reached in 2022.
#include "src/company/leave.h"

#include <string>

#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "src/ui/prelude.h"
#include "src/ui/tax_year.h"

namespace quorvel {
namespace {

// The employment classes that get no leave.
constexpr const char* kWithoutLeave = "06789";

// `$` on a class code: an empty code occurs nowhere.
bool withoutLeave(std::string_view amin) {
    return !amin.empty() && std::string_view(kWithoutLeave).find(amin) != std::string_view::npos;
}

// amin of the employee table's current record; "" when the table is not open.
std::string employeeAmin() {
    xb::WorkAreas* wa = xb::WorkAreas::active();
    if (!wa) return {};
    int area = wa->areaOf("dolgozo");
    xb::Table* t = area ? wa->table(area) : nullptr;
    if (!t || t->fieldPos("amin") < 0) return {};
    const xb::Value v = t->get("amin");
    return v.isChar() ? v.str() : std::string{};
}

}  // namespace

double szab_szam(xb::Date szul_datum) { return szab_szam(szul_datum, employeeAmin()); }

double szab_szam(xb::Date szul_datum, std::string_view amin) {
    xb::Routine routine("SZAB_SZAM");
    const int kor = kTaxYear - szul_datum.year();
    if (withoutLeave(amin)) return 0;
    static constexpr int kAgeLimits[] = {25, 28, 31, 33, 35, 37, 39, 41, 43, 45};
    int napok = 30;
    for (int i = 0; i < 10; ++i) {
        if (kor < kAgeLimits[i]) {
            napok = 20 + i;
            break;
        }
    }
    xb::setVar("weviszabi", xb::Value(napok));
    return napok;
}

bool szab_szam2() {
    xb::Routine routine("SZAB_SZAM2");
    const xb::Var* evi = xb::findVar("weviszabi");
    if (evi && evi->value.isNum() && evi->value.num() > 0) return true;
    const xb::Var* szul = xb::findVar("wszul_dat");
    const xb::Date datum = szul && szul->value.isDate() ? szul->value.date() : xb::Date();
    const std::string amin = varText("wamin");
    xb::setVar("weviszabi", xb::Value(szab_szam(datum, amin)));
    if (withoutLeave(amin)) {
        xb::setVar("weviszabi", xb::Value(0));
        xb::setVar("wbszabi", xb::Value(0));
    }
    return true;
}

}  // namespace quorvel
