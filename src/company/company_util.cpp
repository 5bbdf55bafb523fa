// Helpers of the company maintenance routines.
#include "src/company/company_util.h"

#include "platform/text/text.h"

namespace quorvel::company {

xb::WorkAreas& areas() {
    xb::WorkAreas* wa = xb::WorkAreas::active();
    if (!wa) throw xb::Error("Nincsenek munkaterületek", "company");
    return *wa;
}

std::string sharedText(std::string_view name) {
    const xb::Var* v = xb::findVar(name);
    return v && v->value.isChar() ? v->value.strUnchecked() : std::string();
}

std::string cegPath() {
    const xb::Var* v = xb::findVar("path");
    if (!v || !v->value.isChar() || xb::alltrim(v->value.strUnchecked()).empty())
        throw xb::Error("A cég könyvtára (path) nincs beállítva", "company");
    return xb::alltrim(v->value.strUnchecked());
}

}  // namespace quorvel::company
