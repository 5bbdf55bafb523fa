// The employee browser: the company's employees on the browse-and-edit family, with the
// employee's own keys (the three orders, the copy to a new number, the insurance period,
// the table editor, the typed jump).
#include <optional>
#include <string>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/entry/workarea_source.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/text.h"
#include "src/lookup/lookup.h"
#include "src/masterdata/employee_record.h"
#include "src/masterdata/employee_screens.h"
#include "src/masterdata/masterdata.h"
#include "src/ui/browse_edit.h"
#include "src/ui/messages.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"

namespace quorvel {
namespace {

constexpr int kCtrlBackspace = 127;
constexpr int kEditorKey = 159;  // the c with caron of the code page

struct HelpCode {
    const char* tipus;
    const char* kod;
    const char* nev;
};
// The family-allowance kinds and the insurance relationships the pages offer.
constexpr HelpCode kSeeded[] = {
    {"P", "1", "Családi kedv."},         {"P", "2", "Négy gy. után"},         {"P", "3", "Együttes(1+2)"},
    {"X", "20", "Munkaviszony"},         {"X", "41", "Megbízásos jogv."},     {"X", "46", "Tanulószerződés "},
    {"X", "21", "Egyéni vállalkozó   "}, {"X", "22", "E.V. bizt. van mv<36"}, {"X", "26", "E.V. munkavisz.mell."},
    {"X", "36", "E.V. tanuló/hallgató"}, {"X", "38", "E.V. társas v. mell."}, {"X", "40", "E.V. tv-ben jár.fiz."},
    {"X", "23", "Közfoglalkoztatott  "}, {"X", "30", "Társas vállalkozó   "}, {"X", "35", "T.v. munkav mellett "},
    {"X", "39", "T.v. e.v. mellett   "}, {"X", "53", "Kieg. tag           "}, {"X", "34", "T.V. T.V. JV MELLETT"},
    {"X", "120", "Tanuló szakkép.szerz"},
};

const BrowseColumn kColumns[] = {
    {"torzsszam", "@X", "Törzsszám"},  {"nev", "@X", "Név"},
    {"mhely", "@X", "Mhely"},          {"feor", "@X", "Feor"},
    {"bfor", "@X", "Bérforma"},        {"amin", "@X", "Alk.min"},
    {"nyj", "@X", "Nyj"},              {"mnyp", "99.99", "Magán nyp"},
    {"ebj", "@X", "Ebj"},              {"szak", "@X", "Szak"},
    {"mvj", "@X", "Mvj"},              {"rokk", "@X", "Fogyatékos"},
    {"alapber", "999999999.99", "Alapbér"}, {"Nyugdijas", "@X", "Nyugdíjas"},
    {"NySzerEll", "99", "NySzerEll"},  {"belepes", "99/99/99", "Belépés"},
    {"kilepes", "99/99/99", "Kilépés"}, {"adoszam", "@X", "Adó.azon."},
    {"szul_dat", "99/99/99", "Szül.dat"}, {"lakhely", "@X", "Lakhely"},
    {"utca", "@X", "Utca"},            {"irsz", "@X", "Irsz"},
    {"leany", "@X", "Leány neve"},     {"anyjaneve", "@X", "Anyja neve"},
    {"szulhely", "@X", "Szülhely"},    {"mnypazon", "@X", "M.Nyp.azon"},
    {"kotora", "99.99", "Köt.óra"},    {"atlag", "999999", "átlag"},
    {"Szabi", "99", "Szab."},          {"bSzabi", "99", "B.szab."},
    {"TAJ", "@X", "T.A.J."},           {"munkaszam", "@X", "Munkaszám"},
    {"gyujto", "@X", "Egység"},
};

xb::Table& employees() {
    areas().select("dolgozo");
    return areas().current();
}

void legends() {
    xb::Screen& s = scr();
    s.say(20, 35, "F5");
    s.say(20, 37, "-Kód szerint");
    s.say(20, 50, "F6");
    s.say(20, 52, "-Név szerint");
    s.say(20, 65, "F7");
    s.say(20, 67, "-Mh+Kód");
    s.say(20, 5, "F8");
    s.say(20, 7, "-Másolás");
}

int order(std::string_view index) {
    xb::Table& t = employees();
    setOrderTo(t, index);
    t.goTop();
    return 2;
}

// The highlighted employee to a new personnel number; the browse is redrawn at once, from
// the copy when one was made.
int copyDialog() {
    xb::Table& t = employees();
    const xb::Value number = t.get("torzsszam");
    xb::Private own;
    own.declare("regi_TSZ", number);
    own.declare("uj_TSZ", number);
    xb::Screen& s = scr();
    s.clear(8, 10, 15, 70);
    s.box(8, 10, 15, 70, frames::SIMA.str());
    s.say(8, 20, "Dolgozó másolása új törzsszámra", colours::CIAN.str());
    s.setCursor(1);
    s.say(10, 15, "Régi törzsszam:" + number.str());
    s.say(12, 15, "Új   törzsszam:");
    xb::GetList list;
    list.add(12, 31, "uj_TSZ").valid([] { return copyNumberValid(); });
    xb::read(list);
    s.setCursor(0);
    const std::string fresh = xb::getVar("uj_TSZ").str();
    if (fresh != number.str()) copyEmployee(fresh);
    employees();
    return 2;
}

// F9 behind "!": the calculation is still being tried out.
int insurancePeriod() {
    if (Uzenet("Tesztelés alatt") == '!') ellat_F9();
    employees();
    return 1;
}

// The prompt that stores nothing yet; the record's lock goes again when it returns.
int netKeeping() {
    xb::Table& t = employees();
    xb::Screen& s = scr();
    s.say(6, 20, "Nettó megőrzés k.(I/N)     ", colours::FPIROS.str());
    s.setCursor(1);
    const bool locked = !t.eof() && t.rlock();
    if (locked) s.setCursor(0);
    s.say(6, 20, std::string(27, ' '));
    if (locked) t.unlock();
    return 1;
}

// The full-screen table editor under the file lock, which goes when the editor closes.
int tableEditor() {
    xb::Table& t = employees();
    if (!t.flock()) return 1;
    const std::string saved = scr().save();
    struct Unlock {
        xb::Table& t;
        ~Unlock() { t.unlock(); }
    } unlock{t};
    xb::browse();
    scr().restore(saved);
    employees();
    return 2;
}

// Each key a search of its own, letters in capitals, stopping at the next greater key.
int typedJump(int key) {
    const std::string kul(1, static_cast<char>(key));
    xb::setVar("kul", xb::Value(kul));
    employees().seek(xb::Value(xb::upper(kul)), true);
    return 2;
}

int exceptdg(int key, const OpenTable& shown) {
    switch (key) {
        case xb::K_F2: return 1;
        case xb::K_F5: return order("dolgozo");
        case xb::K_F6: return order("dolgozon");
        case xb::K_F7: return order("dolgozom");
        case xb::K_F8:
            if (onVisibleRecord(shown)) return copyDialog();
            scr().tone(100, 1);
            return 1;
        case xb::K_F9: return insurancePeriod();
        case kCtrlBackspace: return netKeeping();
        case kEditorKey: return tableEditor();
        default: break;
    }
    if ((key >= 32 && key <= 57) || (key >= 65 && key <= 90) || (key >= 97 && key <= 122)) return typedJump(key);
    return -1;  // Esc, Enter, Del, Ins and the tone: the family's
}

}  // namespace

void dolg() {
    xb::Routine routine("DOLG");
    xb::Private own;
    own.declare("kul", xb::Value(std::string()));
    std::optional<EmployeeVariables> vars;  // released before kul, however the browse ends

    OpenTable shown;
    BrowseMember m;
    BrowseTable szakkep = browseTable("szakkep", {"szakkep"});
    szakkep.directory = ".";  // the year directory's list
    BrowseTable help = browseTable("help", {"help"});
    m.tables = {szakkep,
                browseTable("kparam"),
                browseTable("mhely", {"mhely"}),
                browseTable("kifhely", {"kifhely"}),
                help,
                browseTable("ber", {"ber"}),
                browseTable("dolgozo", shown, {"dolgozo", "dolgozon", "dolgozom", "dolgozoA"})};
    // Left open for the menu to close.
    for (BrowseTable& t : m.tables)
        if (t.table == "szakkep" || t.table == "kparam" || t.table == "kifhely" || t.table == "ber") t.keepOpen = true;
    m.shown = &shown;
    m.columns.assign(std::begin(kColumns), std::end(kColumns));
    m.before = [&] {
        xb::os::setDefaultDirectory(shared::path.str());
        areas().select("help");
        for (const HelpCode& c : kSeeded) helpbe(c.tipus, c.kod, c.nev);
        helpdel("H", "9", "4Gy.kedv-re jogosító");
        xb::Table& t = employees();
        vars.emplace(t);
        legends();
        t.goTop();
        return true;
    };
    m.except = [&shown](int key, int) { return exceptdg(key, shown); };
    m.onNew = ujrecdg;
    m.onModify = modrecdg;
    m.onDelete = torrecdg;
    runBrowse(m);
    xb::os::setDefaultDirectory("");
}

}  // namespace quorvel
