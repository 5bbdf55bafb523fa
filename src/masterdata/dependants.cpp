// The dependants register: its table in the company directory, the browser over it and the
// new, modify and removal screens of a dependant.
#include "src/masterdata/dependants.h"

#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/lookup/lookup.h"
#include "src/masterdata/masterdata.h"
#include "src/ui/browse_edit.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/reading.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"
#include "src/ui/yesno.h"

namespace quorvel {
namespace {

// The work variables in the order of the write, each with the field it fills.
struct WorkVar {
    const char* var;
    const char* field;
    int width;  // 0: a date
};
constexpr WorkVar kVars[] = {
    {"wtorzs", "dolgozo", 11},   {"wkapcsolat", "kapcsolat", 1}, {"wnev", "nev", 30},
    {"wadoazon", "adoazon", 11}, {"wTAJ", "TAJ", 9},             {"wszhely", "szhely", 20},
    {"wszdat", "szdat", 0},      {"wanev", "anev", 30},          {"wirsz", "irsz", 4},
    {"wvaros", "varos", 20},     {"wkozter", "kozter", 20},      {"wkozterj", "kozterj", 10},
    {"whsz", "hsz", 6},          {"wepulet", "epulet", 6},       {"wlepcso", "lepcso", 6},
    {"wemelet", "emelet", 6},    {"wajto", "ajto", 6},           {"wkapcs_tol", "kapcs_tol", 0},
    {"wkapcs_ig", "kapcs_ig", 0}, {"weltmin", "eltmin", 1},      {"wjogjog", "jogjog", 1},
    {"wkedvtip", "kedvtip", 1},
};

enum class Screen { New, Modify, Remove };

void declareBlank(xb::Private& p) {
    for (const WorkVar& v : kVars)
        p.declare(v.var, v.width ? xb::Value(std::string(static_cast<size_t>(v.width), ' ')) : xb::Value(xb::Date()));
}

void declareFrom(xb::Private& p, const RecordImage& r) {
    for (const WorkVar& v : kVars) {
        const xb::Value* f = r.field(v.field);
        p.declare(v.var, f ? *f : xb::Value());
    }
}

// A field chained on the row of `prev`: the separator right after it, the field one column
// after the separator.
xb::Get& chained(xb::GetList& list, const xb::Get& prev, const char* sep, const char* var) {
    const int col = prev.col() + prev.width();
    scr().say(prev.row(), col, sep);
    return list.add(prev.row(), col + 2, var);
}

// A coded field: Down bound to its pick list, the code checked in its help type unless blank.
xb::Get& coded(xb::Get& g, const char* when, const char* check, const char* var) {
    return g.when(std::string(when) + "()").valid(std::string(check) + "() .or. empty(" + var + ")");
}

// The window with its fields. The modify and removal screens have prompts one blank shorter
// on the rows 6 to 16 at column 4, and show the stored employee name beside the number.
void layout(xb::GetList& list, Screen kind) {
    xb::Screen& s = scr();
    s.clear(4, 3, 19, 76);
    s.box(4, 3, 19, 76, frames::SIMA.str());
    const bool isNew = kind == Screen::New;
    auto prompt = [isNew](const char* text) {
        // The new screen's prompts carry one blank more before the colon.
        std::string p(text);
        if (isNew) p.insert(p.size() - 2, " ");
        return p;
    };

    xb::Get& number = isNew ? labelledField(list, 5, 4, "Dolgozó (v): ", "wtorzs") : labelledField(list, 5, 4, "Dolgozó(v):", "wtorzs");
    number.when("dghlp()").valid("dgvan()");
    if (!isNew) {
        s.say(5, 27, varText("wdnev"));
    }
    if (kind == Screen::Remove) {
        labelledField(list, 6, 4, "Kapcsolat           : ", "wkapcsolat");
        labelledField(list, 6, 40, "Kedvezm.tipus       : ", "wkedvtip");
    } else {
        coded(labelledField(list, 6, 4, prompt("Kapcsolat        (v): ").c_str(), "wkapcsolat", "!"), "KAPhlp", "KAPhlp2",
              "wkapcsolat");
        coded(labelledField(list, 6, 45, "Kedvezm.tipus(v):", "wkedvtip", "!"), "kedv_hlp", "Kedv_hlp2", "wkedvtip");
    }
    labelledField(list, 7, 4, prompt("Hozzátartozó neve   : "), "wnev");
    labelledField(list, 8, 4, prompt("  adóazonosítója    : "), "wadoazon");
    labelledField(list, 9, 4, prompt("  TAJ száma         : "), "wTAJ");
    chained(list, labelledField(list, 10, 4, prompt("  szül.hely/idő     : "), "wszhely"), "/", "wszdat");
    labelledField(list, 11, 4, prompt("  anyja neve        : "), "wanev");
    chained(list, labelledField(list, 12, 4, prompt("  címe -irsz/város  : "), "wirsz"), "/", "wvaros");
    xb::Get& kozter = labelledField(list, 13, 4, prompt("  -közter/jelleg/hsz: "), "wkozter");
    chained(list, chained(list, kozter, "/", "wkozterj"), "/", "whsz");
    chained(list, labelledField(list, 14, 4, prompt("  -épület/lépcsőház : "), "wepulet"), "/", "wlepcso");
    chained(list, labelledField(list, 15, 4, prompt("  -emelet/ajto      : "), "wemelet"), "/", "wajto");
    chained(list, labelledField(list, 16, 4, isNew ? "Kedvezmény időtartama: " : "Kapcsolat időtartama: ", "wkapcs_tol"),
            "-", "wkapcs_ig");
    coded(labelledField(list, 17, 4, "Eltartotti minősítés  (v): ", "weltmin", "!"), "EMhlp", "EMhlp2", "weltmin");
    coded(labelledField(list, 18, 4, "A jogosultság jogcíme (v): ", "wjogjog", "!"), "JJhlp", "JJhlp2", "wjogjog");
}

// The 23 fields in their order: the personnel number, the employee's name as dolgozo holds it
// now, then the work variables. Empty when the employee is no longer there.
FieldValues toWrite(const RecordImage& shape) {
    FieldValues out;
    xb::WorkAreas& wa = areas();
    const xb::Value number = xb::getVar("wtorzs");
    wa.select("dolgozo");
    xb::Table& d = wa.current();
    if (!d.seek(number, false)) return out;
    const xb::Value dnev = d.get("nev");
    for (const WorkVar& v : kVars) {
        if (!shape.field(v.field)) continue;
        out.emplace_back(v.field, xb::getVar(v.var));
        if (v.field == std::string_view("dolgozo") && shape.field("dnev")) out.emplace_back("dnev", dnev);
    }
    return out;
}

// Runs the new or the modify screen; true when "O.k. ?" was answered yes.
bool editScreen(Screen kind) {
    scr().setCursor(1);
    const std::string saved = scr().save();
    xb::GetList list;
    layout(list, kind);
    BeOlvas(list);
    bool ok = false;
    if (xb::keyboard().lastKey() == xb::K_ESC)
        releaseDown();
    else
        ok = IgenNem(14, 35, "", "          O.k. ?     ", "", "", colours::FZOLD.str());
    scr().restore(saved);
    scr().setCursor(0);
    return ok;
}

xb::Table& dependants() {
    xb::WorkAreas& wa = areas();
    wa.select("hoz_tart");
    return wa.current();
}

}  // namespace

void HOZ_TART() {
    xb::Routine routine("HOZ_TART");
    xb::tableSettings().deletedHidden = true;
    if (!ensureDependantsTable()) return;
    // The employees and the code table stay open for the menu.
    OpenTable dependantsTable;
    BrowseMember m;
    m.tables = {browseTable("dolgozo", {"dolgozo"}), browseTable("help", {"help"}),
                browseTable("hoz_tart", dependantsTable, {"hoz_tart"})};
    m.tables[0].keepOpen = true;
    m.tables[1].keepOpen = true;
    m.tables[2].rebuild = true;
    m.shown = &dependantsTable;
    m.columns = {{"dolgozo", "@!", "Tözsszam"},
                 {"subs(dnev,1,20)", "@!", "Dolg.név"},
                 {"kapcsolat", "@!", "Kapcs"},
                 {"nev", "@!", "Név"},
                 {"szdat", "@!", "Szül.dat."}};
    m.onNew = ujrecht;
    m.onModify = modrecht;
    m.onDelete = torrecht;
    runBrowse(m);
}

bool ensureDependantsTable() {
    const std::string company = xb::alltrim(shared::path.orEmpty());
    if (xb::os::fileExists(company + "\\hoz_tart", ".dbf")) return true;
    // The template of the year directory: the company's table is missing.
    OpenTable tmpl = openTemplate("hoz_tart", {.reportBusy = ""});
    if (!tmpl) return false;
    // Two workstations may both find it missing: the second keeps what the first made.
    tmpl->copyStructureIfMissing(xb::os::fileForWrite(company + "\\hoz_tart", ".dbf"));
    return true;
}

void ujrecht() {
    xb::Routine routine("UJRECHT");
    xb::Private p;
    declareBlank(p);
    const RecordImage shape = readRecord(dependants());
    if (editScreen(Screen::New)) {
        const FieldValues values = toWrite(shape);
        xb::Table& t = dependants();
        if (values.empty())
            Uzenet("A dolgozó nem található, a felvitel nem történt meg!", colours::PIROS.str());
        else if (appendRecord(values))
            t.unlock();
    }
    dependants();
}

void modrecht() {
    xb::Routine routine("MODRECHT");
    xb::Private p;
    xb::Table& t = dependants();
    if (t.eof()) return;
    const RecordImage loaded = readRecord(t);
    declareFrom(p, loaded);
    p.declare("wdnev", loaded.field("dnev") ? *loaded.field("dnev") : xb::Value(""));
    if (editScreen(Screen::Modify)) {
        const FieldValues values = toWrite(loaded);
        dependants();
        if (values.empty()) {
            Uzenet("A dolgozó nem található, a módosítás nem történt meg!", colours::PIROS.str());
        } else {
            writeBack(loaded, values,
                      {edit_text::kLockedChange, edit_text::kChangedChange});
            t.unlock();
        }
    }
    dependants();
}

void torrecht() {
    xb::Routine routine("TORRECHT");
    xb::Private p;
    xb::Table& t = dependants();
    if (t.eof()) return;
    const RecordImage loaded = readRecord(t);
    declareFrom(p, loaded);
    p.declare("wdnev", loaded.field("dnev") ? *loaded.field("dnev") : xb::Value(""));
    scr().setCursor(1);
    const std::string saved = scr().save();
    {
        // Shown, never read.
        xb::GetList list;
        layout(list, Screen::Remove);
    }
    const bool yes = IgenNem3(14, 35, " FIGYELEM!", "     Törölhetem ?     ", "", "", colours::FPIROS.str());
    scr().restore(saved);
    scr().setCursor(0);
    if (yes) {
        dependants();
        if (!REC_LOCK(5)) {
            Uzenet(edit_text::kLockedDelete, colours::PIROS.str());
        } else if (!unchanged(t, loaded)) {
            Uzenet(edit_text::kChangedDelete, colours::PIROS.str());
        } else {
            t.deleteRecord();
            t.flush();
        }
        t.unlock();
    }
    dependants();
}

}  // namespace quorvel
