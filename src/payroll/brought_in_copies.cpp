// The copies of a pay item between `ber` and a work table of the same layout: kisbe and
// berbe, first used by the brought-in data screen; the payroll's own copies take the same fields.
#include <string_view>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/value/error.h"
#include "src/payroll/payroll.h"
#include "src/payroll/payroll_store.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"

namespace quorvel {
namespace {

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
    xb::Table& ber = tableUnder("ber", "kisbe");
    if (!target.rlock()) return false;
    copyFields(ber, target, true);
    return true;
}

bool berbe() {
    const OpenTable ber = lentTable("ber");
    if (!ber) throw xb::Error("A tábla nincs megnyitva", "kisbe", "ber");
    xb::Table& work = tableUnder("kisber", "kisbe");
    ber.select();
    if (!ber->rlock()) return false;
    copyFields(work, *ber, false);
    if (const OpenTable codes = lentTable("jogcim")) {
        codes.select();
        if (codes->seek(ber->get("jogcim"), false) && codes->rlock()) codes->put("flag", xb::Value("1"));
    }
    ber.select();
    return true;
}

}  // namespace quorvel
