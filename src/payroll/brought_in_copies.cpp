// The copies of a pay item between `ber` and a work table of the same layout: kisbe and
// berbe, first used by the brought-in data screen; the payroll's own copies take the same fields.
#include <string_view>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/value/error.h"
#include "src/payroll/payroll.h"
#include "src/payroll/payroll_store.h"
#include "src/ui/prelude.h"

namespace quorvel {
namespace {

xb::Table& tableByAlias(std::string_view alias) {
    xb::WorkAreas& wa = areas();
    const int area = wa.areaOf(alias);
    if (area == 0 || !wa.table(area)) throw xb::Error("A tábla nincs megnyitva", "kisbe", std::string(alias));
    return *wa.table(area);
}

// Every field of a pay item that both tables have; berbe leaves `szhaszaz` out, so the
// stored item's share stays empty.
void copyFields(xb::Table& from, xb::Table& to, bool withShare) {
    for (std::string_view name : kItemFields) {
        if (!withShare && name == "szhaszaz") continue;
        const int src = from.fieldPos(name);
        const int dst = to.fieldPos(name);
        if (src >= 0 && dst >= 0) to.put(dst, from.get(src));
    }
}

}  // namespace

bool kisbe() {
    xb::Table& target = areas().current();
    xb::Table& ber = tableByAlias("ber");
    if (!target.rlock()) return false;
    copyFields(ber, target, true);
    return true;
}

bool berbe() {
    xb::WorkAreas& wa = areas();
    xb::Table& ber = tableByAlias("ber");
    xb::Table& work = tableByAlias("kisber");
    const int berArea = wa.areaOf("ber");
    wa.select(berArea);
    if (!ber.rlock()) return false;
    copyFields(work, ber, false);
    const int codeArea = wa.areaOf("jogcim");
    if (codeArea != 0 && wa.table(codeArea)) {
        xb::Table& codes = *wa.table(codeArea);
        wa.select(codeArea);
        if (codes.seek(ber.get("jogcim"), false) && codes.rlock()) codes.put("flag", xb::Value("1"));
    }
    wa.select(berArea);
    return true;
}

}  // namespace quorvel
