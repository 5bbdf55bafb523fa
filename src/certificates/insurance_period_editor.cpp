// The insurance-period certificate row editor cnymod: an employee chosen at a prompt, his rows
// of nye11 in a browse (nym00), the new, change and delete screens (ujrec00, modrec00,
// torrec00) over the browse's work variables, and the entry form olv00 of each record type.
//
// The browse runs on the family's BrowseMember: its user function stands for User00, Idle00,
// Empty00 and Except00 (ends, Esc, Enter, Del, Ins and the tones), with the family's mends: a
// record screen only on a visible row and the new-row screen of an empty scope offered once.
// The family's record screens (EditForm) do not fit these: their variables are each screen's
// own, their form one fixed column in the family's box, their question "O.k. ?"; here the
// work variables belong to the browse and carry over from screen to screen, the form follows
// the row's record type, and the questions are the editor's own. The screens are built on the
// record-screen pieces instead, with the family's lock of the row as it was read.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/value.h"
#include "src/certificates/certificates.h"
#include "src/certificates/insurance_period.h"
#include "src/lookup/lookup.h"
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

using xb::Value;

// ---- the work variables ---------------------------------------------------------------------

// The fields the record screens load and save, in the order tolt00 loads and repl00 saves
// them, with the width of the blank each work variable starts as; 0 marks a number, which
// starts as 0 with the field's width, so that its entry takes no more digits than the field.
struct WorkField {
    const char* field;
    int blank;
};
constexpr std::array<WorkField, 57> kWorkFields = {{
    {"taj", 9},        {"torzsszam", 11},  {"nev", 30},       {"sorszam", 0},    {"titulus", 6},
    {"leanykori", 40}, {"anyja_neve", 40}, {"szul_hely", 40}, {"szul_ido", 0},   {"neme", 1},
    {"irsz", 4},       {"kulfirsz", 16},   {"orszag", 30},    {"helyseg", 30},   {"kozternev", 30},
    {"kozterjel", 8},  {"hazszam", 11},    {"epulet", 4},     {"lepcso", 4},     {"emelet", 2},
    {"ajto", 4},       {"elozo_nev", 40},  {"jogviszony", 0}, {"alk_min", 2},    {"penztar", 4},
    {"tag_kezd", 0},   {"tag_veg", 0},     {"biz_elso", 4},   {"biz_utol", 4},   {"nap", 0},
    {"nyj_k_jov", 0},  {"nyj_k_jut", 0},   {"le_nyj", 0},     {"be_nyj", 0},     {"kedvkod", 2},
    {"szun_elso", 4},  {"szun_utol", 4},   {"szun_jogc", 2},  {"m_ido_tip", 1},  {"heti_ora", 0},
    {"m_i_tol", 4},    {"m_i_ig", 4},      {"m_k_tol", 4},    {"m_k_ig", 4},     {"feor", 4},
    {"munkakor", 40},  {"m_hossz_bi", 0},  {"megjegy", 78},   {"tev_kezd", 4},   {"tev_veg", 4},
    {"teaor", 4},      {"tevek", 60},      {"ora", 0},        {"kkmk", 5},       {"kkkezd", 4},
    {"kkveg", 4},      {"allampolg", 3},
}};

// The retirement dates of a type-19 row: work variables of their own, loaded with the row and
// saved only into a type-19 row, so that a declined change leaves the row as it was.
constexpr std::array<const char*, 2> kRetirementFields = {"tart3", "tart4"};

std::string workVar(std::string_view field) { return "w" + std::string(field); }

// A number of the field's width (0 when the table lacks the field).
Value numberOf(const xb::Table& t, std::string_view field, double n) {
    const int pos = t.fieldPos(field);
    if (pos < 0) return Value(n);
    const xb::FieldDef& d = t.fields()[static_cast<size_t>(pos)];
    return Value(n, d.width, d.decimals);
}

// A text cut or padded to the field's width.
Value textOf(const xb::Table& t, std::string_view field, const std::string& text) {
    const int pos = t.fieldPos(field);
    if (pos < 0) return Value(text);
    return Value(xb::padr(text, t.fields()[static_cast<size_t>(pos)].width));
}

// The editor's tables, opened by cnymod.
struct Editor {
    OpenTable kparam;
    OpenTable dolgozo;
    OpenTable rows;  // nye11, held exclusively
};

// The browse's work variables with their first values. The identity of a new row comes from
// the employee's first row; an employee without rows takes it from his master record, so
// that a row saved first lands under him and not under a blank personnel number.
void declareWorkVariables(xb::Private& work, Editor& e) {
    xb::Table& t = *e.rows;
    for (const WorkField& f : kWorkFields) {
        const Value v = f.blank ? Value(std::string(static_cast<size_t>(f.blank), ' ')) : numberOf(t, f.field, 0);
        work.declare(workVar(f.field), v);
    }
    for (const char* f : kRetirementFields) work.declare(workVar(f), numberOf(t, f, 0));
    const double year = xb::val(e.kparam.text("targyev")).num();
    xb::setVar("wtag_kezd", numberOf(t, "tag_kezd", year * 10000 + 101));
    xb::setVar("wtag_veg", numberOf(t, "tag_veg", year * 10000 + 1231));
    if (onVisibleRecord(e.rows)) {
        for (const char* f : {"taj", "torzsszam", "nev"}) xb::setVar(workVar(f), t.get(f));
    } else {
        for (const char* f : {"taj", "torzsszam", "nev"}) xb::setVar(workVar(f), textOf(t, f, e.dolgozo.text(f)));
    }
}

// tolt00: the current row into the work variables; the row as it was read.
RecordImage tolt00(xb::Table& t) {
    RecordImage loaded = readRecord(t);
    for (const WorkField& f : kWorkFields)
        if (const Value* v = loaded.field(f.field)) xb::setVar(workVar(f.field), *v);
    for (const char* f : kRetirementFields)
        if (const Value* v = loaded.field(f)) xb::setVar(workVar(f), *v);
    return loaded;
}

// torl00: the personal data cleared before a new row.
void torl00(const xb::Table& t) {
    xb::setVar("wtitulus", Value(std::string(6, ' ')));
    xb::setVar("wleanykori", Value(std::string(40, ' ')));
    xb::setVar("wanyja_neve", Value(std::string(40, ' ')));
    xb::setVar("wszul_hely", Value(std::string(40, ' ')));
    xb::setVar("wszul_ido", numberOf(t, "szul_ido", 0));
    xb::setVar("welozo_nev", Value(std::string(40, ' ')));
}

// Whether a value can be stored in the field as it stands: a text in a text field, a number
// whose digits the field's width holds.
bool fits(const xb::FieldDef& d, const Value& v) {
    if (d.type == 'N') {
        if (!v.isNum()) return false;
        return xb::str(v.num(), d.width, d.decimals).find('*') == std::string::npos;
    }
    if (d.type == 'C') return v.isChar();
    return true;
}

// The values repl00 writes, in its order: every work field, and the retirement dates into a
// row of type 19 only.
FieldValues workValues(const xb::Table& t) {
    FieldValues out;
    for (const WorkField& f : kWorkFields)
        if (t.fieldPos(f.field) >= 0) out.emplace_back(f.field, xb::getVar(workVar(f.field)));
    if (shared::wsorszam.num() == insurance_period::kRetirement)
        for (const char* f : kRetirementFields)
            if (t.fieldPos(f) >= 0) out.emplace_back(f, xb::getVar(workVar(f)));
    return out;
}

// repl00: the work variables into the current row under its lock, taken once and found as
// the row was read; a refusal is said and nothing written. A value the field cannot hold is
// said before the first field is written, so the row is never left half changed.
bool repl00(xb::Table& t, const RecordImage& loaded) {
    const FieldValues values = workValues(t);
    for (const auto& [name, value] : values) {
        const xb::FieldDef& d = t.fields()[static_cast<size_t>(t.fieldPos(name))];
        if (!fits(d, value)) {
            Uzenet("Hibás adat (" + name + "), a rögzítés nem történt meg!", colours::PIROS.str());
            return false;
        }
    }
    if (!lockAsRead(t.recno(), loaded, false)) return false;
    for (const auto& [name, value] : values) t.put(name, value);
    t.flush();
    t.unlock();
    return true;
}

// The row removed under its lock, taken once and found as it was read.
bool removeRow(xb::Table& t, const RecordImage& loaded) {
    if (!lockAsRead(t.recno(), loaded, true)) return false;
    t.deleteRecord();
    t.flush();
    t.unlock();
    return true;
}

// ---- the entry form ----------------------------------------------------------------------------

// What a layout shows of the row's identity above its entries.
enum class Identity {
    None,        // types 4 (its entries hold them) and 19
    Block,       // taj, torzsszam and nev on rows 4 to 6
    NameBeside,  // type 9: the name beside the personnel number
};

struct FormLine {
    int row;
    const char* label;
    const char* var;
    const char* picture;
};

struct FormLayout {
    int type;
    const char* heading;
    Identity identity;
    std::vector<FormLine> lines;
};

const std::vector<FormLayout>& layouts() {
    // The remark is as wide as its field, 78; its entry scrolls within the room the screen
    // leaves it, from column 13 to column 77.
    static const std::vector<FormLayout> all = {
        {4, "Biztosított rekord", Identity::None,
         {{4, "taj       ", "wtaj", "999999999"},
          {5, "torzsszam ", "wtorzsszam", ""},
          {6, "nev       ", "wnev", ""},
          {7, "titulus   ", "wtitulus", ""},
          {8, "Születési ", "wleanykori", ""},
          {9, "anyja_neve", "wanyja_neve", ""},
          {10, "szul_hely ", "wszul_hely", ""},
          {11, "szul_ido  ", "wszul_ido", ""},
          {12, "neme      ", "wneme", ""},
          {13, "allampolg ", "wallampolg", ""}}},
        {5, "Biztosított lakcim rekord", Identity::Block,
         {{7, "irsz      ", "wirsz", ""},
          {8, "helyseg   ", "whelyseg", ""},
          {9, "kozternev ", "wkozternev", ""},
          {10, "kozterjel ", "wkozterjel", ""},
          {11, "hazszam   ", "whazszam", ""},
          {12, "epulet    ", "wepulet", ""},
          {13, "lepcso    ", "wlepcso", ""},
          {14, "emelet    ", "wemelet", ""},
          {15, "ajto      ", "wajto", ""},
          {16, "külf.irsz ", "wkulfirsz", ""},
          {17, "ország    ", "worszag", ""}}},
        {6, "Előző név rekord", Identity::Block, {{8, "elozo_nev ", "welozo_nev", ""}}},
        {7, "Jogviszony  rekord", Identity::Block,
         {{8, "jogviszony", "wjogviszony", ""}, {9, "alk_min   ", "walk_min", ""}}},
        {9, "Biztosítási idő, jövedelem, járulék rekord", Identity::NameBeside,
         {{7, "jogviszony", "wjogviszony", ""},
          {8, "biz_elso  ", "wbiz_elso", ""},
          {9, "biz_utol  ", "wbiz_utol", ""},
          {10, "nap       ", "wnap", ""},
          {11, "nyj_k_jov ", "wnyj_k_jov", ""},
          {12, "nyj_k_jut ", "wnyj_k_jut", ""},
          {13, "le_nyj    ", "wle_nyj", ""},
          {14, "be_nyj    ", "wbe_nyj", ""},
          {15, "kedv_kod  ", "wkedvkod", ""}}},
        {10, "Biztosítás szünetelése rekord", Identity::Block,
         {{8, "jogviszony", "wjogviszony", ""},
          {9, "szun_elso ", "wszun_elso", ""},
          {10, "szun_utol ", "wszun_utol", ""},
          {11, "szun_jogc ", "wszun_jogc", ""}}},
        {11, "Munkaidő rekord", Identity::Block,
         {{8, "jogviszony", "wjogviszony", ""},
          {9, "m_ido_tip ", "wm_ido_tip", ""},
          {10, "heti_ora  ", "wheti_ora", ""},
          {11, "m_i_tol   ", "wm_i_tol", ""},
          {12, "m_i_ig    ", "wm_i_ig", ""}}},
        {12, "Munkakör rekord", Identity::Block,
         {{8, "jogviszony", "wjogviszony", ""},
          {9, "m_k_tol   ", "wm_k_tol", ""},
          {10, "m_k_ig    ", "wm_k_ig", ""},
          {11, "feor      ", "wfeor", ""},
          {12, "munkakor  ", "wmunkakor", ""}}},
        {13, "Végkielégítés rekord", Identity::Block,
         {{8, "jogviszony", "wjogviszony", ""}, {9, "Vegki_veg ", "wm_hossz_bi", ""}}},
        {14, "Megjegyzés rekord", Identity::Block,
         {{8, "jogviszony", "wjogviszony", ""}, {9, "megjegy   ", "wmegjegy", "@S65"}}},
        {15, "Főtevékenység rekord", Identity::Block,
         {{8, "jogviszony", "wjogviszony", ""},
          {9, "tev_kezd  ", "wtev_kezd", ""},
          {10, "tev_veg   ", "wtev_veg", ""},
          {11, "teaor     ", "wteaor", ""},
          {12, "tevékeny  ", "wtevek", ""}}},
        {16, "EÜ dolgozók többlet munkaideje", Identity::Block,
         {{8, "jogviszony ", "wjogviszony", ""}, {9, "többlet óra", "wora", "9999"}}},
        {17, "Kedvezményre jog. munkakör", Identity::Block,
         {{8, "jogviszony", "wjogviszony", ""},
          {9, "munkakör  ", "wkkmk", ""},
          {10, "  kezdet  ", "wkkkezd", ""},
          {11, "  vég     ", "wkkveg", ""}}},
        {19, "Nyugdíjazás", Identity::None,
         {{3, "  kezdet  ", "wtart3", "@R 9999/99/99"}, {4, "  vég     ", "wtart4", "@R 9999/99/99"}}},
    };
    return all;
}

// olv00: the form of the current row's record type drawn and its entries added to `list`,
// each shown as it is added; nothing is read. A type without a layout leaves the empty frame.
void olv00(xb::GetList& list, xb::Table& t) {
    xb::Screen& sc = scr();
    sc.clear(1, 1, 24, 78);
    sc.setPos(1, 1);
    sc.box(1, 1, 24, 78, frames::SIMA.str());
    const double type = t.get("sorszam").num();
    const FormLayout* layout = nullptr;
    for (const FormLayout& l : layouts())
        if (l.type == type) {
            layout = &l;
            break;
        }
    if (!layout) return;
    sc.say(2, 2, layout->heading);
    if (layout->identity != Identity::None) {
        sc.say(4, 2, "taj       " + varText("wtaj"));
        sc.say(5, 2, "torzsszam " + varText("wtorzsszam"));
        if (layout->identity == Identity::NameBeside) sc.say(5, 35, "nev: " + varText("wnev"));
        else sc.say(6, 2, "nev       " + varText("wnev"));
    }
    for (const FormLine& line : layout->lines) labelledField(list, line.row, 2, line.label, line.var, line.picture);
}

bool escaped() { return xb::keyboard().lastKey() == xb::K_ESC; }

// The question of the new and change screens: "  Igen  " alone says yes.
bool rendben() { return IgenNem(14, 35, "", "       Rendben  ? ", "", "", colours::FZOLD.str()); }

// The screen state a record screen sets anew on each entry: wok, and the screen saved whole.
class RecordScreen {
public:
    explicit RecordScreen(const char* wok) : answer_(wok) {
        own_.declare("wok", Value(wok));
        scr().setCursor(1);
        smen_ = scr().save();
    }
    void restore() {
        scr().restore(smen_);
        scr().setCursor(0);
    }
    // The answer, held here and in wok for what reads it by name.
    void set(const char* wok) {
        answer_ = wok;
        xb::setVar("wok", Value(wok));
    }
    bool confirmed() const { return answer_ == "I" && !escaped(); }

private:
    std::string answer_;
    xb::Private own_;
    std::string smen_;
};

// ujrec00: the record type asked, a blank row of that type appended, its form read and, once
// confirmed, the work variables saved into it; otherwise the row is removed again.
void ujrec00(Editor& e) {
    xb::Table& t = *e.rows;
    torl00(t);
    RecordScreen screen("I");
    {
        xb::GetList type;
        labelledField(type, 18, 2, "Rekordtipus ? ", "wsorszam", "999");
        xb::read(type);
    }
    e.rows.select();
    if (!ADD_REC(0)) {
        screen.restore();
        Uzenet(edit_text::kAppendFailed, colours::PIROS.str());
        e.rows.select();
        return;
    }
    t.put("sorszam", shared::wsorszam.value());
    t.flush();
    const RecordImage fresh = readRecord(t);
    for (const char* f : kRetirementFields)
        if (const Value* v = fresh.field(f)) xb::setVar(workVar(f), *v);
    xb::GetList list;
    olv00(list, t);
    if (!list.empty()) BeOlvas(list);
    list.clear();
    if (!escaped()) {
        screen.set("N");
        if (rendben()) screen.set("I");
    }
    screen.restore();
    e.rows.select();
    if (!screen.confirmed() || !repl00(t, fresh)) removeRow(t, readRecord(t));
    // The browse goes on from the first row, or from the twelfth record before the last.
    e.rows.select();
    t.goTop();
    if (t.recCount() > 12) t.goTo(t.recCount() - 12);
}

// modrec00: the current row on its form, saved once confirmed.
void modrec00(Editor& e) {
    xb::Table& t = *e.rows;
    const RecordImage loaded = tolt00(t);
    RecordScreen screen("I");
    xb::GetList list;
    olv00(list, t);
    if (!list.empty()) BeOlvas(list);
    list.clear();
    if (!escaped()) {
        screen.set("N");
        if (rendben()) screen.set("I");
    }
    screen.restore();
    e.rows.select();
    if (screen.confirmed()) repl00(t, loaded);
    e.rows.select();
}

// Edit00: the change screen of the browse's Enter.
bool Edit00(Editor& e) {
    modrec00(e);
    return true;
}

// torrec00: the current row shown on its form, removed once confirmed; Enter alone keeps it.
void torrec00(Editor& e) {
    xb::Table& t = *e.rows;
    const RecordImage loaded = tolt00(t);
    RecordScreen screen("N");
    {
        xb::GetList list;
        olv00(list, t);
        list.clear();  // shown, never read
    }
    if (IgenNem3(14, 35, "", "       Törölhetem  ? ", "", "", colours::FZOLD.str())) screen.set("I");
    screen.restore();
    e.rows.select();
    if (screen.confirmed()) removeRow(t, loaded);
    e.rows.select();
}

// nym00: the chosen employee's rows in the browse, with the work variables its screens share.
void nym00(Editor& e) {
    xb::Private work;
    declareWorkVariables(work, e);
    BrowseMember m;
    m.shown = &e.rows;
    m.columns = {{"taj", "@X", "TAJ"},
                 {"torzsszam", "@X", "Törzsszám"},
                 {"nev", "@X", "Név"},
                 {"sorszam", "999", "Sorszám"},
                 {"leanykori", "@X", "Szül. név"},
                 {"anyja_neve", "@X", "Anyja neve"},
                 {"szul_hely", "@X", "Szül. hely"},
                 {"szul_ido", "@R 9999/99/99", "Szül.dátum"},
                 {"elozo_nev", "@X", "Elözö név"}};
    m.view = {5, 2, 17, 77};
    m.frame = [] {
        scr().box(4, 1, 18, 78, frames::SIMA.str());
        scr().say(4, 10, "BIKE00 adatok");
    };
    m.onNew = [&e] { ujrec00(e); };
    m.onModify = [&e] { Edit00(e); };
    m.onDelete = [&e] { torrec00(e); };
    m.toneBySetting = true;
    e.rows.select();
    runBrowse(m);
}

// The employee prompt; false once it is left with Esc.
bool askEmployee() {
    xb::Screen& sc = scr();
    sc.clear(5, 10, 22, 70);
    sc.box(5, 10, 22, 70, frames::SIMA.str());
    sc.say(5, 20, " Járulék módositás ", colours::CIAN.str());
    xb::GetList list;
    labelledField(list, 7, 11, "Dolgozó       (v):", "dg1", "@K")
        .when([] { return lookupCall("dghlpa"); })
        .valid([] { return lookupCall("dgvan1"); });
    xb::read(list);
    // The hook bound both pick lists; neither belongs to the browse that follows.
    xb::keyboard().setKey(xb::K_DOWN, {});
    xb::keyboard().setKey(xb::K_F6, {});
    return !escaped();
}

}  // namespace

void cnymod() {
    xb::Routine frame("cnymod");
    DefaultDirectory inCompany(shared::path.str());
    xb::tableSettings().deletedHidden = true;
    Editor e;
    e.kparam = openTable("kparam", {.direct = true, .reportBusy = ""});
    if (!e.kparam) return;
    // The pick list by name takes the second order: name order.
    e.dolgozo = openTable("dolgozo", {.indexes = {"dolgozo", "dolgozon"}, .reportBusy = ""});
    if (!e.dolgozo) return;
    e.rows = insurance_period::openCertificateRows(insurance_period::kBrowser);
    if (!e.rows) {
        FileFoglalt();
        return;
    }
    xb::Private state;
    e.dolgozo.select();
    e.dolgozo->goTop();
    state.declare("dg1", e.dolgozo->get("torzsszam"));
    state.declare("wtorzs", Value(std::string()));
    xb::Table& rows = *e.rows;
    for (;;) {
        e.dolgozo.select();
        if (!askEmployee()) break;
        e.dolgozo.select();
        if (!e.dolgozo->seek(Value(readSelectionValues().employees.first))) continue;
        xb::setVar("wtorzs", e.dolgozo->get("torzsszam"));
        e.rows.select();
        rows.setFilter("wtorzs = torzsszam");
        rows.goTop();
        nym00(e);
        e.rows.select();
        rows.clearFilter();
        rows.goTop();
    }
    // The tables stay open, nye11 held, until the menu closes them.
    e.rows.release();
    e.dolgozo.release();
    e.kparam.release();
}

}  // namespace quorvel
