// The lookup frame: the Down binding, the pick-list box, the browser key functions and the
// work-place and payment-place lookups.
#include "src/lookup/lookup_frame.h"

#include "platform/dbf/workareas.h"
#include "platform/entry/workarea_source.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/lookup/lookup_util.h"

namespace quorvel {

void bindDown(std::function<void()> pickList) {
    xb::keyboard().setKey(xb::K_DOWN, [pick = std::move(pickList)](const xb::KeyEvent&) { pick(); });
}

void releaseDown() { xb::keyboard().setKey(xb::K_DOWN, {}); }

int key_27(int /*mode*/, int /*column*/) {
    const int k = xb::keyboard().lastKey();
    return (k == xb::K_ESC || k == xb::K_ENTER) ? 0 : 1;
}

int keyn27(int /*mode*/, int /*column*/) {
    const int k = xb::keyboard().lastKey();
    if (k == xb::K_ESC || k == xb::K_ENTER) return 0;
    if ((k >= 32 && k <= 57) || (k >= 65 && k <= 90) || (k >= 97 && k <= 122)) {
        const std::string kul(1, static_cast<char>(k));
        xb::setVar("kul", xb::Value(kul));
        xb::tableSettings().softSeek = true;
        lookup::areas().current().seek(xb::Value(xb::upper(kul)), true);
        xb::tableSettings().softSeek = false;
    }
    return 1;
}

bool helpki() {
    releaseDown();
    return true;
}

void lookupBrowse(const std::string& title, const std::vector<std::string>& columns,
                  const std::vector<std::string>& headers, const std::function<int(int, int)>& keyFn) {
    xb::Screen& s = xb::screen();
    s.box(11, 47, 22, 75, "╔═╗║╝═╚║");
    s.say(11, 50, title);
    xb::DbEditSpec view;
    view.top = 12;
    view.left = 48;
    view.bottom = 22;
    view.right = 74;
    view.columns = columns;
    view.pictures.assign(columns.size(), "@!");
    view.headings = headers;
    view.headSep = "══";
    view.colSep = "│";
    view.footSep = "══";
    xb::dbedit(view, keyFn);
}

namespace {

// One lookup set of a plain code table: its alias (also the code field), the pick list's
// title and the variables of a single field and of a range.
struct PlainSet {
    const char* alias;
    const char* title;
    const char* single;  // wmhely
    const char* lower;   // mh1
    const char* upper;   // mh2
};

constexpr PlainSet kMh{"mhely", " Munkahely", "wmhely", "mh1", "mh2"};
constexpr PlainSet kKh{"kifhely", " Kifizetöhely", "wkifhely", "kh1", "kh2"};

// Seeks a variable's value in the set's table, exactly; a missing variable finds nothing.
bool seekVar(const PlainSet& set, const char* var) {
    xb::WorkAreas& wa = lookup::areas();
    wa.select(set.alias);
    const xb::Value v = lookup::varValue(var);
    if (v.isNil()) {
        wa.current().goTo(wa.current().recCount() + 1);
        return false;
    }
    return wa.current().seek(v, false);
}

// The pick list: positioned on `seekFrom`, the choice stored into `store1` (and `store2`).
void pickList(const char* name, const PlainSet& set, const char* seekFrom, const char* store1,
              const char* store2) {
    xb::Routine routine(name);
    releaseDown();
    const std::vector<std::string> columns{"nev", set.alias};
    const std::vector<std::string> headers{"Név", "Kód"};
    const std::string saved = xb::screen().save();
    if (!seekVar(set, seekFrom)) lookup::areas().current().goTop();
    lookupBrowse(set.title, columns, headers, key_27);
    if (xb::keyboard().lastKey() != xb::K_ESC) {
        const xb::Value code = lookup::areas().current().get(set.alias);
        xb::setVar(store1, code);
        if (store2) xb::setVar(store2, code);
    }
    xb::screen().restore(saved);
    xb::keyboard().putKey(xb::K_ENTER);
}

bool exists(const PlainSet& set, const char* var) {
    if (!seekVar(set, var)) return false;
    releaseDown();
    return true;
}

// A range bound: found, its name is written from column 45 of the field's row.
bool boundExists(const PlainSet& set, const char* var) {
    if (!seekVar(set, var)) return false;
    releaseDown();
    const xb::Value nev = lookup::areas().current().get("nev");
    xb::screen().say(xb::screen().row(), 45, nev.isChar() ? nev.str() : std::string{});
    return true;
}

}  // namespace

bool mhhlp() {
    bindDown(mhhlp1);
    return true;
}
bool mhhlpa() {
    bindDown(mhhlp1);
    return true;
}
bool mhhlpb() {
    bindDown(mhhlp2);
    return true;
}
void mhhlp1() { pickList("MHHLP1", kMh, kMh.single, kMh.single, kMh.lower); }
void mhhlp2() { pickList("MHHLP2", kMh, kMh.upper, kMh.upper, nullptr); }
bool mhvan() { return exists(kMh, kMh.single); }
bool mhvan1() { return boundExists(kMh, kMh.lower); }
bool mhvan2() { return boundExists(kMh, kMh.upper); }

bool khhlp() {
    bindDown(khhlp1);
    return true;
}
bool khhlpa() {
    bindDown(khhlp1);
    return true;
}
bool khhlpb() {
    bindDown(khhlp2);
    return true;
}
void khhlp1() { pickList("KHHLP1", kKh, kKh.single, kKh.single, kKh.lower); }
void khhlp2() { pickList("KHHLP2", kKh, kKh.upper, kKh.upper, nullptr); }
bool khvan() { return exists(kKh, kKh.single); }
bool khvan1() { return boundExists(kKh, kKh.lower); }
bool khvan2() { return boundExists(kKh, kKh.upper); }

}  // namespace quorvel
