// Typed code lookups over the general code table, and the sets of the pay-code, dependant
// and company parameter screens.
#include "src/lookup/typed_lookup.h"

#include <algorithm>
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
#include "src/lookup/pick_box.h"

namespace quorvel {
namespace {

// Selects help and, unless the set leaves the filter as it is, narrows it to the set's type.
xb::Table& helpOfType(const TypedLookup& set) {
    xb::WorkAreas& wa = lookup::areas();
    wa.select("help");
    xb::Table& t = wa.current();
    if (set.vary.filter) t.setFilter(std::string("tipus = '") + set.tipus + "'");
    return t;
}

// The seek key: the type letter and the variable in the set's form; nil when the screen
// has no such variable.
xb::Value seekKey(const TypedLookup& set, const char* variable) {
    const xb::Value v = lookup::varValue(variable);
    std::string key(1, set.tipus);
    if (v.isChar()) {
        key += set.vary.seekFirstChar ? xb::left(v.str(), 1) : v.str();
    } else if (v.isNum()) {
        key += set.vary.numberWidth ? xb::str(v.num(), set.vary.numberWidth, 0) : xb::alltrim(xb::str(v.num(), 10, 0));
    } else {
        return {};
    }
    return xb::Value(key);
}

bool seekCode(xb::Table& t, const TypedLookup& set, const char* variable) {
    const xb::Value key = seekKey(set, variable);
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

double numberOf(const xb::Value& v) {
    if (v.isNum()) return v.num();
    if (!v.isChar()) return 0;
    const xb::Value n = xb::val(v.str());
    return n.isNum() ? n.num() : 0;
}

}  // namespace

bool typedWhen(const TypedLookup& set) {
    bindDown([set] { typedPick(set); });
    return true;
}

void typedPick(const TypedLookup& set) {
    xb::Routine routine("TYPEDPICK");
    releaseDown();
    xb::WorkAreas& wa = lookup::areas();
    const bool open = wa.areaOf("help") != 0;
    const std::string saved = xb::screen().save();
    const std::vector<lookup::Column> columns{{"Nev", set.vary.picture, "Név"}, {"Kod", set.vary.picture, "Kód"}};
    const lookup::Box box{11, 47, 22, 75, 50};
    if (!open) {
        lookup::pickBrowse(box, set.title, columns, key_27, true);
    } else {
        wa.select("help");
        xb::Table& t = wa.current();
        t.setFilter(std::string("tipus = '") + set.tipus + "'");
        if (!seekCode(t, set, set.variable)) t.goTop();
        lookup::pickBrowse(box, set.title, columns, key_27, t.eof());
        if (xb::keyboard().lastKey() != xb::K_ESC) {
            const xb::Value code = keptCode(lookup::areas().current(), set);
            xb::setVar(set.variable, code);
            if (set.second) xb::setVar(set.second, code);
        }
    }
    xb::screen().restore(saved);
    xb::keyboard().putKey(xb::K_ENTER);
}

bool typedCheck(const TypedLookup& set) {
    if (set.vary.waiver && numberOf(lookup::varValue(set.vary.waiver)) == 0) {
        releaseDown();
        return true;
    }
    if (lookup::areas().areaOf("help") == 0) return false;
    xb::Table& t = helpOfType(set);
    if (!seekCode(t, set, set.variable)) return set.vary.acceptMissing;
    if (set.vary.writeName) {
        xb::Screen& s = xb::screen();
        const xb::Value nev = t.get("nev");
        std::string name = nev.isChar() ? nev.str() : std::string{};
        if (set.nameLength) name = xb::left(name, set.nameLength);
        const int col = set.vary.nameColumn >= 0 ? set.vary.nameColumn : s.col() + set.vary.nameOffset;
        // A name longer than the room is cut before the frame of the form.
        s.say(s.row(), col, xb::left(name + set.vary.nameTail, std::max(0, s.boxRight(s.row(), col) - col)));
    }
    if (set.vary.storeOnCheck) xb::setVar(set.variable, keptCode(t, set));
    // The screen's own table, when it has it open.
    if (set.reselect && lookup::areas().areaOf(set.reselect)) lookup::areas().select(set.reselect);
    releaseDown();
    return true;
}

namespace {

// Types 3, 4, 5, B (pay codes), E, H, J, P (dependants), V (company parameters).
const TypedLookup kJct{'3', " Jogcím típus", "wtipus", nullptr, 1, false, 10, "jogcim"};
const TypedLookup kAlg{'4', " Algoritmus", "wszamitas", nullptr, 1, false, 10, "jogcim"};
const TypedLookup kSzb{'5', " Szabadság ", "wszabi", nullptr, 1, false, 10, "jogcim"};
const TypedLookup kSze{'B', " %-os alap ", "walap1", nullptr, 1, false, 10, "jogcim"};
const TypedLookup kEm{'E', " Eltartott minősítése", "weltmin", nullptr, 1, false, 8, "hoz_tart"};
const TypedLookup kKap{'H', " Kapcsolat", "wkapcsolat", nullptr, 1, false, 8, "hoz_tart"};
const TypedLookup kJj{'J', " Jogosultság jogcíme ", "wjogjog", nullptr, 1, false, 8, "hoz_tart"};
const TypedLookup kKedv{'P', " Kedv.típus", "wkedvtip", nullptr, 1, false, 8, "hoz_tart"};
const TypedLookup kAta{'V', " átalányadózó", "watalado", nullptr, 1, false, 10, "kparam"};

// Types 1, 2, X, G, I, K, L of the employee record and the list windows.
const TypedLookup kBf{'1', " Bérforma", "wbfor", nullptr, 1, false, 10, "dolgozo"};
const TypedLookup kAm{'2', " Alkalmazási min.", "wamin", "am1", 1, false, 10, "dolgozo"};
const TypedLookup kAm3{'2', " Alkalmazási min.", "wamin", "am2", 1, false, 10, "dolgozo"};
const TypedLookup kAmLow{'2', " Alkalmazási min.", "am1", nullptr, 1, false, 0, nullptr,
                         {.filter = false, .storeOnCheck = false, .nameColumn = 45}};
const TypedLookup kAmHigh{'2', " Alkalmazási min.", "am2", nullptr, 1, false, 0, nullptr,
                          {.filter = false, .storeOnCheck = false, .nameColumn = 45}};
const TypedLookup kAma{'X', " Alkalmazási min.", "wamin_ny", "am1", 3, false, 10, "dolgozo",
                       {.acceptMissing = true}};
const TypedLookup kGye{'G', " GYEx mellett", "wGYEmellett", nullptr, 1, false, 10, "dolgozo"};
const TypedLookup kIs{'I', " Iskolai végz.", "wiskola", nullptr, 1, false, 8, "dolgozo",
                      {.nameOffset = 1, .nameTail = " "}};
const TypedLookup kKtg{'K', " KTG nyilatk.", "wktghanyad", nullptr, 1, true, 20, "dolgozo", {.numberWidth = 1}};
const TypedLookup kKtgK{'L', " KTG nyilatk.külf.kik.", "wktg_kulf", nullptr, 1, false, 20, "dolgozo",
                        {.seekFirstChar = true}};

// Types N, Z, S, M, 8, 9, A of the employee record.
const TypedLookup kNyug{'N', " Nyugdíj tip.", "wnyszerell", nullptr, 2, true, 0, "dolgozo",
                        {.numberWidth = 2, .picture = "@X"}};
const TypedLookup kSzha{'Z', " SZHA kedv. tip.", "wszhaktip", nullptr, 3, false, 10, "dolgozo"};
const TypedLookup kAs{'S', " Adószámítás", "wado", nullptr, 1, false, 10, "dolgozo"};
const TypedLookup kAdoM{'M', "Adómegállapítás", "wmunkadomeg", nullptr, 1, false, 10, "dolgozo"};
const TypedLookup kTki{'8', " TAJ kieg", "wtaj_kieg", nullptr, 2, false, 0, nullptr,
                       {.storeOnCheck = false, .writeName = false}};
const TypedLookup kFk{'9', " Forgalom ", "wforg_kod", nullptr, 2, false, 0, nullptr,
                      {.storeOnCheck = false, .writeName = false, .waiver = "wmnyp"}};
const TypedLookup kFk2{'9', " Forgalom ", "wforg_kod", nullptr, 2, false, 10, "dolgozo"};
const TypedLookup kJk{'A', " Jogviszony ", "wjog_kod", nullptr, 2, false, 0, nullptr,
                      {.storeOnCheck = false, .writeName = false, .waiver = "wmnyp"}};
const TypedLookup kJk2{'A', " Jogviszony ", "wjog_kod", nullptr, 2, false, 10, "dolgozo"};

}  // namespace

namespace lookup {

void addTypedMembers(Members& out) {
    struct Row {
        const char* when;
        const char* pick;
        const char* check;
        const TypedLookup& set;
    };
    static const Row rows[] = {
        {"jcthlp", "jcthlp1", "jcthlp2", kJct},     {"alghlp", "alghlp1", "alghlp2", kAlg},
        {"szbhlp", "szbhlp1", "szbhlp2", kSzb},     {"szehlp", "szehlp1", "szehlp2", kSze},
        {"EMhlp", "EMhlp1", "EMhlp2", kEm},         {"KAPhlp", "KAPhlp1", "KAPhlp2", kKap},
        {"JJhlp", "JJhlp1", "JJhlp2", kJj},         {"kedv_hlp", "Kedv_hlp1", "Kedv_hlp2", kKedv},
        {"atahlp", "atahlp1", "atahlp2", kAta},     {"bfhlp", "bfhlp1", "bfhlp2", kBf},
        {"amhlp", "amhlp1", "amhlp2", kAm},         {"amhlpb", "amhlp3", nullptr, kAm3},
        {"amhlpa", nullptr, nullptr, kAm},          {nullptr, nullptr, "amvan1", kAmLow},
        {nullptr, nullptr, "amvan2", kAmHigh},      {"amahlp", "amahlp1", "amahlp2", kAma},
        {"GYEhlp", "GYEhlp1", "GYEhlp2", kGye},     {"ishlp", "ishlp1", "ishlp2", kIs},
        {"ktghlp", "ktghlp1", "ktghlp2", kKtg},     {"ktghlpK", "ktghlpK1", "ktghlpK2", kKtgK},
        {"NYUGhlp", "NYUGhlp1", "NYUGhlp2", kNyug}, {"szhlp", "SZhlp1", "SZhlp2", kSzha},
        {"ashlp", "ashlp1", "ashlp2", kAs},         {"AdoMhlp", "AdoMhlp1", "AdoMhlp2", kAdoM},
        {"Tkihlp", "Tkihlp1", "tkivan", kTki},      {"FKhlp", "FKhlp1", "FKvan", kFk},
        {nullptr, nullptr, "FKhlp2", kFk2},         {"JKhlp", "JKhlp1", "JKvan", kJk},
        {nullptr, nullptr, "JKhlp2", kJk2},
    };
    for (const Row& r : rows) {
        const TypedLookup* set = &r.set;
        if (r.when) out.emplace_back(r.when, [set] { return typedWhen(*set); });
        if (r.pick)
            out.emplace_back(r.pick, [set] {
                typedPick(*set);
                return true;
            });
        if (r.check) out.emplace_back(r.check, [set] { return typedCheck(*set); });
    }
}

}  // namespace lookup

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
