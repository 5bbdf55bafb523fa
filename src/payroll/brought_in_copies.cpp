// The copies of a pay item between `ber` and a work table of the same layout: kisbe and
// berbe, first used by the brought-in data screen; the payroll's own copies are built on them.
#include <string_view>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/value/error.h"
#include "src/payroll/payroll.h"
#include "src/ui/prelude.h"

namespace quorvel {
namespace {

// In the order kisbe copies them.
constexpr std::string_view kLoadFields[] = {
    "torzsszam", "nev",       "honap",  "kida",     "jogcim",  "tipus",    "amin",
    "jcn",       "osszeg",    "mhely",  "nap",      "ora",     "tol",      "ig",
    "szazalek",  "munkaszam", "gyujto", "szjaalap", "aanov",   "rendszeres", "szamla",
    "hatarozat", "szja100",   "linado", "forrado",  "termado", "szhaszaz"};

// In the order berbe copies them; szhaszaz stays empty in the stored item.
constexpr std::string_view kStoreFields[] = {
    "torzsszam", "nev",       "honap",  "kida",      "jogcim",   "tipus",  "amin",
    "jcn",       "osszeg",    "mhely",  "nap",       "ora",      "tol",    "ig",
    "szazalek",  "munkaszam", "gyujto", "szamla",    "hatarozat", "szjaalap", "aanov",
    "rendszeres", "szja100",  "linado", "forrado",   "termado"};

xb::Table& tableByAlias(std::string_view alias) {
    xb::WorkAreas& wa = areas();
    const int area = wa.areaOf(alias);
    if (area == 0 || !wa.table(area)) throw xb::Error("A tábla nincs megnyitva", "kisbe", std::string(alias));
    return *wa.table(area);
}

template <std::size_t N>
void copyFields(xb::Table& from, xb::Table& to, const std::string_view (&fields)[N]) {
    for (std::string_view name : fields) {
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
    copyFields(ber, target, kLoadFields);
    return true;
}

bool berbe() {
    xb::WorkAreas& wa = areas();
    xb::Table& ber = tableByAlias("ber");
    xb::Table& work = tableByAlias("kisber");
    const int berArea = wa.areaOf("ber");
    wa.select(berArea);
    if (!ber.rlock()) return false;
    copyFields(work, ber, kStoreFields);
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
