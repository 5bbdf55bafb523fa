// The absence items of one employee from the pay items of the two years, marked in the day
// maps of the insurance period.
#include <string>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/masterdata/insurance_period.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"

namespace quorvel::insurance {
namespace {

// Marks the absences among one employee's items: sought on the personnel number where an
// order allows, so that a large company costs no pass over its items. The table is left
// at its top in the order it had.
void markItems(DayTables& t, xb::Table& items, xb::Table& jogcim, const xb::Value& torzsszam,
               bool currentYear) {
    const int tPos = items.fieldPos("torzsszam");
    const int jPos = items.fieldPos("jogcim");
    const int tolPos = items.fieldPos("tol");
    const int igPos = items.fieldPos("ig");
    const int jarulkoPos = jogcim.fieldPos("jarulko");
    if (tPos < 0 || jPos < 0 || tolPos < 0 || igPos < 0)
        throw xb::Error("A tételek táblájában hiányzó mező", "Tav_fel", items.path());
    if (jarulkoPos < 0) throw xb::Error("A jogcímek táblájában nincs JARULKO mező", "Tav_fel", jogcim.path());
    const std::string key = torzsszam.isChar() ? torzsszam.str() : std::string();
    const int oldOrder = items.order();
    const bool sought = setOrderLeadingWith(items, "torzsszam");
    if (!sought) items.setOrder(0);
    if (sought)
        items.seek(xb::Value(key), false);
    else
        items.goTop();
    xb::Value v;
    for (; !items.eof(); items.skip()) {
        items.get(tPos, v);
        // The filter's non-exact equality, over the employee's number.
        if (v.str().compare(0, key.size(), key) != 0) {
            if (sought) break;
            continue;
        }
        // A pay code missing from jogcim is no absence.
        if (!jogcim.seek(items.get(jPos), false)) continue;
        if (xb::valNumber(xb::alltrim(jogcim.get(jarulkoPos).str())) < 10) continue;
        markAbsence(t, currentYear, items.get(tolPos).date(), items.get(igPos).date());
    }
    items.setOrder(oldOrder);
    items.goTop();
}

}  // namespace

bool Tav_fel(DayTables& t, const xb::Value& torzsszam) {
    xb::WorkAreas& wa = areas();
    const int selected = wa.selected();
    OpenOptions byCode;
    byCode.indexes = {"jogcim"};
    byCode.reportBusy = "";
    OpenTable jogcim = openTable("jogcim", byCode);
    if (!jogcim) {
        wa.select(selected);
        return false;
    }
    OpenOptions byEmployee;
    byEmployee.indexes = {"ber21"};
    byEmployee.reportBusy = "";
    OpenTable ber21 = openTable("ber21", byEmployee);
    if (!ber21) {
        wa.select(selected);
        return false;
    }
    const int berArea = wa.areaOf("ber");
    if (berArea == 0) throw xb::Error("A ber tábla nincs nyitva", "Tav_fel");
    markItems(t, *ber21, *jogcim, torzsszam, false);
    markItems(t, *wa.table(berArea), *jogcim, torzsszam, true);
    wa.select(selected);
    return true;
}

}  // namespace quorvel::insurance
