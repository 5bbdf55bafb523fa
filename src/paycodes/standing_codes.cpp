// The employees' standing pay codes: one browse over every employee's codes with a typed
// search on the key, and the record screens on the standing pay-code form.
#include <string>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/text.h"
#include "src/lookup/lookup.h"
#include "src/paycodes/paycodes.h"
#include "src/ui/browse_edit.h"
#include "src/ui/messages.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"

namespace quorvel {
namespace {

// The browse's tables by their aliases: the screens are routines of their own.
xb::Table* opened(const char* alias) {
    const int area = areas().areaOf(alias);
    return area ? areas().table(area) : nullptr;
}
constexpr int kSearchRow = 22;

EditField at(int row, int col, const char* label, const char* var, const char* field, const char* picture = "") {
    EditField f = editField(label, var, field, picture);
    f.row = row;
    f.col = col;
    return f;
}

// A code the catalogue holds; a read ended with PgDn before the code's input leaves it
// unchecked, and an item of a code that is not there would be computed as no code at all.
bool payCodeUnknown() {
    const std::string code = varText("wjogcim");
    xb::Table* codes = opened("jogcim");
    const bool known = codes && !xb::trim(code).empty() && codes->seek(xb::Value(code), false);
    areas().select("havijc");
    if (known) return false;
    Uzenet(xb::trim(code).empty() ? std::string("Kitöltetlen mezö: Jogcím") : "Ismeretlen jogcím: " + xb::trim(code),
           colours::FEHER.str());
    return true;
}

// The codes the payroll computes by itself: saying so is all, the record may be stored.
void autoComputedNotice() {
    const std::string code = varText("wjogcim");
    if (code >= "100" && code <= "103") Uzenet("A jogcim automatikusan számfejthetö", colours::FEHER.str());
}

// The employee's name as it stands at the save, so that the browse shows it current.
void nameFromEmployee() {
    xb::Table* employees = opened("dolgozo");
    std::string name;
    if (employees && employees->seek(xb::getVar("wtorzs"), false)) {
        const xb::Value v = employees->get("nev");
        if (v.isChar()) name = v.str();
    }
    xb::setVar("wnev", xb::Value(name));
    areas().select("havijc");
}

// The form of one standing pay code with the personnel number above it; the new-record
// screen starts from the number the browse last had.
EditForm jcelobe() {
    EditForm f;
    f.alias = "havijc";
    f.box = {4, 8, 22, 70};
    f.uniqueKey = false;  // one employee may have a code twice, each a standing item of its own
    EditField number = at(5, 10, "Törszszám (v): ", "wtorzs", "torzsszam");
    number.check = [] { return lookupCall("dgvan"); };
    number.enter = [] { return lookupCall("dghlp"); };
    number.initial = xb::getVar("wtorzs");
    EditField name = editField("", "wnev", "nev");
    name.hidden = true;
    name.own = true;
    EditField code = at(6, 10, "Jogcím   (v) : ", "wjogcim", "jogcim");
    code.check = [] { return lookupCall("jchlp_k"); };
    code.enter = [] { return lookupCall("jchlp"); };
    f.fields = {
        number,
        name,
        code,
        at(7, 10, "Összeg          : ", "wosszeg", "osszeg", "99999999"),
        at(8, 10, "Százalék        : ", "wszazalek", "szazalek", "999.9"),
        at(9, 10, "Keret           : ", "wkeret", "keret", "99999999"),
        at(10, 10, "Minimum         : ", "wmin", "min", "999999"),
        at(11, 10, "Eddig levont    : ", "weddiglevon", "eddiglevon", "99999999"),
        at(12, 10, "Számlaszám      : ", "wszamla", "szamla", "@R 99999999-99999999-99999999"),
        at(13, 10, "Határozat       : ", "wHatarozat", "Hatarozat"),
        at(14, 10, "Teljes össz.    : ", "wTelj_ossz", "Telj_ossz", "@R 99999999"),
        at(15, 10, "Hátralék        : ", "wHatralek", "Hatralek", "@R 99999999"),
        at(16, 10, "Kedvezményezett : ", "wKedvezm", "Kedvezm"),
        at(17, 10, "   Cime         : ", "wK_irsz", "K_irsz"),
        at(17, 34, "", "wK_varos", "K_varos"),
        at(18, 10, "                : ", "wK_utca", "K_utca"),
        at(19, 10, "Bank            : ", "wBank", "Bank"),
        at(20, 10, "   Cime         : ", "wB_irsz", "B_irsz"),
        at(20, 34, "", "wB_varos", "B_varos"),
        at(21, 10, "                : ", "wB_utca", "B_utca"),
    };
    f.readAgain = payCodeUnknown;
    f.afterRead = autoComputedNotice;
    f.beforeWrite = nameFromEmployee;
    return f;
}

void ujrechj() {
    newRecord(jcelobe());
    releaseDown();
}

void modrechj() {
    modifyRecord(jcelobe());
    releaseDown();
}

void torrechj() { deleteRecord(jcelobe()); }

void emptySearch() { xb::setVar("kul", xb::Value(std::string{})); }

bool searchable(int key) { return (key >= 32 && key <= 57) || (key >= 65 && key <= 90) || (key >= 97 && key <= 122); }

// The text typed so far is sought softly on the key: personnel number, then pay code.
void typedSearch(int key) {
    const std::string kul = varText("kul") + static_cast<char>(key);
    xb::setVar("kul", xb::Value(kul));
    scr().say(kSearchRow, 0, xb::left(kul + "    ", xb::Screen::maxCol() + 1));
    areas().select("havijc");
    xb::tableSettings().softSeek = true;
    areas().current().seek(xb::Value(kul), true);
    xb::tableSettings().softSeek = false;
}

int Excepthj(int key, const OpenTable& shown) {
    switch (key) {
        case xb::K_ESC:
        case xb::K_ENTER:
        case xb::K_INS: return -1;
        case xb::K_DEL:
            if (!onVisibleRecord(shown)) emptySearch();
            return -1;
        default: break;
    }
    if (searchable(key)) {
        typedSearch(key);
        return 1;
    }
    emptySearch();
    scr().tone(100, 1);
    return 1;
}

void Userhj(int mode) {
    if ((mode == 0 && xb::keyboard().lastKey() < 30) || mode == 1 || mode == 2) emptySearch();
}

}  // namespace

void jcelo() {
    xb::Private own;
    own.declare("wtorzs", xb::Value(xb::space(11)));
    own.declare("kul", xb::Value(std::string{}));
    OpenTable standing;
    BrowseMember m;
    m.tables = {browseTable("dolgozo", {"dolgozo"}), browseTable("jogcim", {"jogcim"}),
                browseTable("havijc", standing, {"havijc"})};
    m.shown = &standing;
    m.columns = {{"torzsszam", "@X", "Törzs"},     {"nev", "@X", "Név"},
                 {"jogcim", "@X", "Jogcím"},       {"osszeg", "99999999", "Összeg"},
                 {"szazalek", "999.9", "Százalék"}, {"keret", "999999", "Keret"},
                 {"min", "999999", "Minimum"},     {"eddiglevon", "99999999", "Eddig levont"},
                 {"szamla", "@X", "Számlaszám"}};
    m.onNew = ujrechj;
    m.onModify = modrechj;
    m.onDelete = torrechj;
    m.except = [&standing](int key, int) { return Excepthj(key, standing); };
    m.onCall = Userhj;
    runBrowse(m);
}

}  // namespace quorvel
