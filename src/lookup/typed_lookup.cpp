// Typed code lookups over the general code table, and the sets of the pay-code, dependant
// and company parameter screens.
#include "src/lookup/typed_lookup.h"

#include <cmath>
#include <string>

#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "src/lookup/lookup_frame.h"
#include "src/lookup/lookup_util.h"

namespace quorvel {
namespace {

// Selects help and narrows it to the set's type.
xb::Table& helpOfType(const TypedLookup& set) {
    xb::WorkAreas& wa = lookup::areas();
    wa.select("help");
    xb::Table& t = wa.current();
    t.setFilter(std::string("tipus = '") + set.tipus + "'");
    return t;
}

// The seek key: the type letter and the variable in the set's form; nil when the screen
// has no such variable.
xb::Value seekKey(const TypedLookup& set) {
    const xb::Value v = lookup::varValue(set.variable);
    std::string key(1, set.tipus);
    if (v.isChar()) {
        key += set.seekFirstChar ? xb::left(v.str(), 1) : v.str();
    } else if (v.isNum()) {
        key += xb::alltrim(xb::str(v.num(), 10, 0));
    } else {
        return {};
    }
    return xb::Value(key);
}

bool seekCode(xb::Table& t, const TypedLookup& set) {
    const xb::Value key = seekKey(set);
    if (key.isNil()) {
        t.goTo(t.recCount() + 1);
        return false;
    }
    return t.seek(key, false);
}

// The code of the current entry as the variable keeps it.
xb::Value keptCode(xb::Table& t, const TypedLookup& set) {
    const xb::Value kod = t.get("kod");
    const std::string code = xb::left(kod.isChar() ? kod.str() : std::string{}, set.kept);
    if (set.numeric) return xb::val(code);
    return xb::Value(code);
}

}  // namespace

bool typedWhen(const TypedLookup& set) {
    bindDown([set] { typedPick(set); });
    return true;
}

void typedPick(const TypedLookup& set) {
    xb::Routine routine("TYPEDPICK");
    releaseDown();
    xb::Table& t = helpOfType(set);
    if (!seekCode(t, set)) t.goTop();
    const std::string saved = xb::screen().save();
    lookupBrowse(set.title, {"Nev", "Kod"}, {"Név", "Kód"}, key_27);
    if (xb::keyboard().lastKey() != xb::K_ESC) {
        const xb::Value code = keptCode(lookup::areas().current(), set);
        xb::setVar(set.variable, code);
        if (set.second) xb::setVar(set.second, code);
    }
    xb::screen().restore(saved);
    xb::keyboard().putKey(xb::K_ENTER);
}

bool typedCheck(const TypedLookup& set) {
    xb::Table& t = helpOfType(set);
    if (!seekCode(t, set)) return set.acceptMissing;
    xb::Screen& s = xb::screen();
    const xb::Value nev = t.get("nev");
    s.say(s.row(), s.col() + set.nameOffset,
          xb::left(nev.isChar() ? nev.str() : std::string{}, set.nameLength) + set.nameTail);
    xb::setVar(set.variable, keptCode(t, set));
    if (set.reselect) lookup::areas().select(set.reselect);
    releaseDown();
    return true;
}

namespace {

const TypedLookup kJct{'3', " Jogcím típus", "wtipus", nullptr, 1, false, 10, "jogcim"};
const TypedLookup kAlg{'4', " Algoritmus", "wszamitas", nullptr, 1, false, 10, "jogcim"};
const TypedLookup kSzb{'5', " Szabadság ", "wszabi", nullptr, 1, false, 10, "jogcim"};
const TypedLookup kSze{'B', " %-os alap ", "walap1", nullptr, 1, false, 10, "jogcim"};
const TypedLookup kEm{'E', " Eltartott minősítése", "weltmin", nullptr, 1, false, 8, "hoz_tart"};
const TypedLookup kKap{'H', " Kapcsolat", "wkapcsolat", nullptr, 1, false, 8, "hoz_tart"};
const TypedLookup kJj{'J', " Jogosultság jogcíme ", "wjogjog", nullptr, 1, false, 8, "hoz_tart"};
const TypedLookup kKedv{'P', " Kedv.típus", "wkedvtip", nullptr, 1, false, 8, "hoz_tart"};
const TypedLookup kAta{'V', " átalányadózó", "watalado", nullptr, 1, false, 10, "kparam"};

}  // namespace

bool jcthlp() { return typedWhen(kJct); }
void jcthlp1() { typedPick(kJct); }
bool jcthlp2() { return typedCheck(kJct); }
bool alghlp() { return typedWhen(kAlg); }
void alghlp1() { typedPick(kAlg); }
bool alghlp2() { return typedCheck(kAlg); }
bool szbhlp() { return typedWhen(kSzb); }
void szbhlp1() { typedPick(kSzb); }
bool szbhlp2() { return typedCheck(kSzb); }
bool szehlp() { return typedWhen(kSze); }
void szehlp1() { typedPick(kSze); }
bool szehlp2() { return typedCheck(kSze); }

bool EMhlp() { return typedWhen(kEm); }
void EMhlp1() { typedPick(kEm); }
bool EMhlp2() { return typedCheck(kEm); }
bool KAPhlp() { return typedWhen(kKap); }
void KAPhlp1() { typedPick(kKap); }
bool KAPhlp2() { return typedCheck(kKap); }
bool JJhlp() { return typedWhen(kJj); }
void JJhlp1() { typedPick(kJj); }
bool JJhlp2() { return typedCheck(kJj); }
bool kedv_hlp() { return typedWhen(kKedv); }
void Kedv_hlp1() { typedPick(kKedv); }
bool Kedv_hlp2() { return typedCheck(kKedv); }

bool atahlp() { return typedWhen(kAta); }
void atahlp1() { typedPick(kAta); }
bool atahlp2() { return typedCheck(kAta); }

}  // namespace quorvel
