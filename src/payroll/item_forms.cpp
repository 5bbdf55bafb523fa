// The item form of the payroll entry: new, changed and deleted items of the work file, the
// companion split, the flat-rate threshold split and the EKHO charges of a new "29E" item.
#include "src/payroll/item_forms.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/text.h"
#include "src/lookup/lookup.h"
#include "src/paycodes/paycodes.h"
#include "src/engine/ekho.h"
#include "src/engine/engine.h"
#include "src/payroll/generated_items.h"
#include "src/payroll/item_amount.h"
#include "src/payroll/run_tables.h"
#include "src/payroll/table_inputs.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/record_view.h"
#include "src/ui/shared_state.h"
#include "src/ui/yesno.h"
#include "src/ui/windows.h"

namespace quorvel {

namespace {

using xb::Value;

constexpr double kFlatRateThreshold = 1200000;

// The names the item form leaves to others. The item itself lives in EntryVars, its fields
// bound to the form's entry fields; only these two stay variables, each read by name:
// - "wmhely", the run's work place (declared by ber1 and ber2, whose work-place field and its
//   lookups `mhhlp` and `mhvan` read it): a new item takes it, and a changed one leaves its
//   own there, so that the next item, of this employee or the next, starts from it;
// - "wjogcim", the pay code as the pay-code lookups `jchlp` (its pick list on the Down arrow)
//   and `jchlp_k` read and write it (src/lookup/members.cpp); the entry declares it, and the
//   item's code is handed to them there and taken back when they return.
constexpr const char* kRunWorkPlace = "wmhely";
constexpr const char* kLookupPayCode = "wjogcim";

std::string runWorkPlace() { return varText(kRunWorkPlace); }
void setRunWorkPlace(const std::string& mhely) { xb::setVar(kRunWorkPlace, Value(mhely)); }

// A pay-code lookup over the item's code.
bool payCodeLookup(EntryVars& v, const char* name) {
    xb::setVar(kLookupPayCode, Value(v.wjogcim));
    const bool ok = lookupCall(name);
    v.wjogcim = varText(kLookupPayCode);
    return ok;
}

// `jchlp`: the Down arrow it binds picks a code into the variable, which the item takes back
// before the field shows it again.
bool payCodePickList(EntryVars& v) {
    payCodeLookup(v, "jchlp");
    if (xb::KeyHandler pick = xb::keyboard().handlerOf(xb::K_DOWN)) {
        EntryVars* e = &v;
        xb::keyboard().setKey(xb::K_DOWN, [e, pick](const xb::KeyEvent& k) {
            pick(k);
            e->wjogcim = varText(kLookupPayCode);
        });
    }
    return true;
}

// The form's entry fields on the item's own fields.
xb::Get& field(xb::GetList& list, int row, int col, std::string_view label, std::string_view name, std::string& f,
               std::string_view picture = {}) {
    scr().say(row, col, label);
    return list.add(row, col + xb::len(label) + 1, name, [&f] { return Value(f); },
                    [&f](const Value& v) { f = v.isChar() ? v.str() : std::string(); }, picture);
}
xb::Get& field(xb::GetList& list, int row, int col, std::string_view label, std::string_view name, double& f,
               std::string_view picture) {
    scr().say(row, col, label);
    return list.add(row, col + xb::len(label) + 1, name, [&f] { return Value(f); },
                    [&f](const Value& v) { f = v.isNum() ? v.num() : 0; }, picture);
}
xb::Get& dateField(xb::GetList& list, int row, int col, std::string_view name, xb::Date& f) {
    return list.add(row, col, name, [&f] { return Value(f); }, [&f](const Value& v) { f = v.isDate() ? v.date() : xb::Date(); },
                    "9999/99/99");
}

void selectWork() {
    if (const OpenTable work = lentTable(workAlias())) work.select();
}

void tell(EntryVars& v, const std::string& text) {
    if (v.notices)
        v.notices->notice(text, NoticeSink::Colour::Red);
    else
        Uzenet(text, colours::PIROS.str());
}

// The item from the current work-file record.
void fromRecord(xb::Table& table, EntryVars& v) {
    RecordView w(table);
    v.wtorzs = w.text("torzsszam");
    v.wnev = w.text("nev");
    v.whonap = w.text("honap");
    v.wjogcim = w.text("jogcim");
    setRunWorkPlace(w.text("mhely"));
    v.wmunkaszam = w.text("munkaszam");
    v.wgyujto = w.text("gyujto");
    v.wszamla = w.text("szamla");
    v.wosszeg = w.num("osszeg");
    v.wnap = w.num("nap");
    v.wora = w.num("ora");
    v.wszazalek = w.num("szazalek");
    v.wszhaszaz = w.num("szhaszaz");
    v.wkida = w.date("kida");
    v.wtol = w.date("tol");
    v.wig = w.date("ig");
}

bool escaped() { return xb::keyboard().lastKey() == xb::K_ESC; }

// The tax year of the company, from kparam->targyev.
int taxYear(const PayrollRun& t) {
    xb::Table* kparam = tableOf(t.kparam);
    if (!kparam) return 0;
    if (kparam->eof()) kparam->goTop();
    return static_cast<int>(val(RecordView(*kparam).text("targyev")));
}

// Step 4: a period not wholly in the tax year is warned of, not refused.
void dateWarning(const EntryVars& v) {
    const xb::Date tol = v.wtol, ig = v.wig;
    if (tol.empty() || ig.empty()) return;
    const int year = taxYear(*v.run);
    if (tol.year() != year || ig.year() != year) Uzenet(" Hibás dátum!", colours::PIROS.str());
}

// The form run over a saved screen; true when it was confirmed with `question`.
bool runForm(EntryVars& v, ItemRecord item, const char* question) {
    const std::string saved = scr().save();
    scr().setCursor(1);
    bool yes = false;
    {
        xb::GetList list;
        mokep(list, v, true, item);
        xb::read(list);
    }
    dateWarning(v);
    if (escaped())
        releaseDown();
    else
        yes = IgenNem(16, 37, "", question, "", "", colours::FZOLD.str());
    selectWork();
    scr().restore(saved);
    scr().setCursor(0);
    return yes;
}

// Appends one item under `code` with the amount `osszeg` from the item variables; false when
// the append or the record's lock was refused (told, nothing written).
bool appendItem(EntryVars& v, const std::string& code, double osszeg) {
    codeRecord(*v.run, code);
    if (!appendWorkItem(v, code)) return false;
    v.wjogcim = payCodeKey(code);
    v.wosszeg = osszeg;
    if (kbbeuj(v)) return true;
    // The blank record the append made would otherwise stand as an item of nobody's.
    xb::Table& w = v.run->workFile();
    if (w.rlock()) w.deleteRecord();
    return false;
}

// The EKHO charges of the "29E" item just written.
void ekhoCharges(EntryVars& v) {
    xb::Table& w = v.run->workFile();
    if (payCodeKey(RecordView(w).text("jogcim")) != "29E") return;
    xb::Table* kparam = tableOf(v.run->kparam);
    // Held here: the input only views them.
    std::string nyugdijas, amin_ny, feor;
    if (xb::Table* dolgozo = tableOf(v.run->dolgozo)) {
        RecordView employee(*dolgozo);
        nyugdijas = employee.text("nyugdijas");
        amin_ny = employee.text("amin_ny");
        feor = employee.text("FEOR");
    }
    EkhoInput in;
    in.jogcim = "29E";
    in.osszeg = v.wosszeg;
    in.nyugdijas = nyugdijas;
    in.amin_ny = amin_ny;
    in.FEOR = feor;
    in.targyev = taxYear(*v.run);
    in.month = static_cast<int>(val(v.who));
    in.szochozado = kparam ? RecordView(*kparam).num("szochozado") : 0;
    for (const EkhoCharge& c : EKHO_SZAM(in)) {
        if (!appendItem(v, c.jogcim, c.osszeg)) {
            tell(v, "Az EKHO " + c.jogcim + " tétele nem készült el, vegye fel kézzel !");
            return;
        }
    }
}

}  // namespace

std::string companionCode(const std::string& jogcim) {
    const std::string c = payCodeKey(jogcim);
    if (c == "14A") return "14B";
    if (c == "154" || c == "157") return "15B";
    if (c == "14E") return "14F";
    return "13B";
}

double flatRateRatio(char tartc2) {
    switch (tartc2) {
        case '1':
        case 'I': return 0.6;
        case '2': return 0.2;
        case '3': return 0.1;
        default: return 0;
    }
}

SplitParts flatRateSplit(double earlier, double wosszeg, double ratio) {
    SplitParts p;
    if (earlier * ratio >= kFlatRateThreshold)
        p.first = wosszeg * ratio;
    else
        p.first = std::max(0.0, (earlier + wosszeg) * ratio - kFlatRateThreshold);
    p.second = wosszeg - p.first;
    return p;
}

double earlierFlatRate(const EntryVars& v, const std::string& torzsszam) {
    auto flatRate = [](xb::Table& t) {
        const std::string c = payCodeKey(RecordView(t).text("jogcim"));
        return c == "14E" || c == "14F";
    };
    double sum = 0;
    if (xb::Table* ber = tableOf(v.run->ber)) {
        const uint32_t at = ber->recno();
        // The payment's own stored items are replaced by the work file's at the store.
        RecordView item(*ber);
        forEmployeeRecords(*ber, torzsszam, [&] {
            if (flatRate(*ber) && item.date("kida") != v.wkida) sum += item.num("osszeg");
        });
        ber->goTo(at);
    }
    // The payment's items of the codes typed before this one: the threshold holds once.
    xb::Table& w = v.run->workFile();
    const uint32_t at = w.recno();
    RecordView item(w);
    for (w.goTop(); !w.eof(); w.skip(1))
        if (!w.deleted() && flatRate(w) && item.text("torzsszam") == torzsszam && item.date("kida") == v.wkida)
            sum += item.num("osszeg");
    w.goTo(at);
    return sum;
}

void mokep(xb::GetList& list, EntryVars& v, bool editable, ItemRecord item) {
    scr().clear(6, 7, 19, 52);
    scr().box(6, 7, 19, 52, frames::SIMA.str());
    scr().say(7, 8, "Törzsszám    : ");
    scr().say(7, 24, v.wtorzs);
    scr().say(8, 8, "Név          : ");
    SayInBox(8, 24, v.wnev);
    scr().say(9, 8, "Hónap        : ");
    scr().say(9, 24, v.whonap);
    EntryVars* e = &v;
    field(list, 10, 8, "Jogcím   (v) : ", "wjogcim", v.wjogcim, "!!!").when([e] { return payCodePickList(*e); }).valid([e] {
        return payCodeLookup(*e, "jchlp_k");
    });
    field(list, 11, 8, "Nap          : ", "wnap", v.wnap, "99.99");
    field(list, 11, 36, "óra   : ", "wora", v.wora, "999.99").when([e] { return oraszam(*e); });
    field(list, 12, 8, "Százalék     : ", "wszazalek", v.wszazalek, "999.9").valid([e, item] {
        amountOfItem(*e, item);
        return true;
    });
    field(list, 12, 36, "SZHA  : ", "wszhaszaz", v.wszhaszaz, "99.9").when([e] { return szha_figy(*e); });
    field(list, 13, 8, "Összeg       : ", "wosszeg", v.wosszeg, "999999999").when([e] { return szha_figy(*e); });
    labelledField(list, 14, 8, "Mhely        : ", kRunWorkPlace);
    scr().say(15, 8, "Tól -ig      : ");
    const xb::Get& tol = dateField(list, 15, 24, "wtol", v.wtol);
    dateField(list, tol.row(), tol.col() + tol.width() + 1, "wig", v.wig);
    field(list, 16, 8, "Munkaszám    : ", "wmunkaszam", v.wmunkaszam, "!!9999");
    field(list, 17, 8, "Egység       : ", "wgyujto", v.wgyujto, "!!9999").valid([e] { return SZla_be(*e); });
    field(list, 18, 8, "Számlaszám   : ", "wszamla", v.wszamla, "@R 99999999-99999999-99999999");
    if (!editable) {
        for (size_t i = 0; i < list.size(); ++i) list[i].display();
        list.clear();
    }
}

bool kbbeuj(EntryVars& v) {
    xb::Table& w = v.run->workFile();
    selectWork();
    if (w.eof() || !REC_LOCK(1)) {
        tell(v, "A(z) " + payCodeKey(v.wjogcim) + " jogcímű tétel nem írható, a munkafájl foglalt !");
        return false;
    }
    xb::Table* codes = tableOf(v.run->jogcim);
    const PayCode pc = codes ? payCodeOf(*codes) : PayCode{};
    xb::Table* dolgozo = tableOf(v.run->dolgozo);
    RecordView item(w);
    item.set("torzsszam", Value(v.wtorzs));
    item.set("nev", Value(v.wnev));
    item.set("honap", Value(v.whonap));
    item.set("kida", Value(v.wkida));
    item.set("jogcim", Value(v.wjogcim));
    item.set("jcn", Value(pc.nev));
    item.set("mhely", Value(runWorkPlace()));
    item.set("nap", Value(v.wnap));
    item.set("ora", Value(v.wora));
    item.set("tol", Value(v.wtol));
    item.set("ig", Value(v.wig));
    item.set("szazalek", Value(v.wszazalek));
    item.set("szhaszaz", Value(v.wszhaszaz));
    item.set("munkaszam", Value(v.wmunkaszam));
    item.set("gyujto", Value(v.wgyujto));
    item.set("tipus", Value(std::string(1, pc.tipus)));
    item.set("amin", Value(dolgozo ? RecordView(*dolgozo).text("amin") : std::string()));
    item.set("rendszeres", Value(std::string(1, pc.rendszeres)));
    v.rtol = item.date("tol");
    v.rig = item.date("ig");
    osszbeir(w, pc, v.wosszeg);
    item.set("szamla", Value(v.wszamla));
    if (pc.tipus == 'P') item.set("termado", Value(item.num("osszeg")));
    w.flush();
    return true;
}

bool SZla_be(EntryVars& v) {
    if (xb::Table* havijc = tableOf(v.run->havijc); havijc && havijc->orderCount() > 0) {
        const uint32_t at = havijc->recno();
        if (havijc->seek(Value(v.wtorzs + v.wjogcim), false))
            v.wszamla = RecordView(*havijc).text("szamla");
        else
            havijc->goTo(at);
    }
    selectWork();
    return true;
}

bool szha_figy(const EntryVars& v) {
    if (v.wszhaszaz != 0) {
        const std::string white = colours::FEHER.str();
        scr().box(12, 54, 15, 78, frames::DUPLA.str(), white);
        scr().say(13, 55, "Ellenőrizze az ", white);
        scr().say(14, 55, "SZHA értékét!", white);
    }
    return true;
}

bool ujrecsz(EntryVars& v) {
    xb::Table* dolgozo = tableOf(v.run->dolgozo);
    RecordView employee = dolgozo ? RecordView(*dolgozo) : RecordView();
    // The employee's field, "" without the table.
    auto fieldOf = [&employee](const char* name) { return employee.bound() ? employee.text(name) : std::string(); };
    const bool period = payCodeKey(v.wjogcim) == "28A";
    v.wtol = period ? v.rtol : xb::Date();
    v.wig = period ? v.rig : xb::Date();
    if (dolgozo) v.wtorzs = fieldOf("torzsszam");
    v.wnev = fieldOf("nev");
    v.whonap = v.who;
    v.wjogcim = "   ";
    v.wszamla = std::string(24, ' ');
    v.wosszeg = v.wnap = v.wora = v.wszazalek = v.wszhaszaz = 0;
    v.wmunkaszam = fieldOf("munkaszam");
    v.wgyujto = fieldOf("gyujto");
    if (!xb::findVar(kRunWorkPlace)) setRunWorkPlace(fieldOf("mhely"));

    if (!runForm(v, ItemRecord::New, "     O. k. ?     ")) return false;

    const std::string code = payCodeKey(v.wjogcim);
    const PayCode pc = codeRecord(*v.run, code);
    const std::string companion = companionCode(code);
    const double wosszeg = v.wosszeg;
    double first = 0, second = 0;
    if (pc.szamitas == '7' && pc.tipus == '1') {
        first = round0(wosszeg * v.wszazalek / 100);
        second = wosszeg - first;
    }
    if (companion == "14F") {
        char tartc2 = ' ';
        if (xb::Table* kparam = tableOf(v.run->kparam)) {
            if (kparam->eof()) kparam->goTop();
            const std::string t = RecordView(*kparam).text("tartc2");
            if (!t.empty()) tartc2 = t[0];
        }
        const SplitParts parts = flatRateSplit(earlierFlatRate(v, v.wtorzs), wosszeg, flatRateRatio(tartc2));
        first = parts.first;
        second = parts.second;
    }
    selectWork();
    bool wrote = false;
    if (first != 0 || code == "14E") {
        if (appendItem(v, code, first)) {
            wrote = true;
            const uint32_t firstRec = v.run->workFile().recno();
            v.wszazalek = 0;
            v.wszhaszaz = 0;
            if (!appendItem(v, companion, second)) {
                // Half a split would misstate the item: the first part goes too.
                xb::Table& w = v.run->workFile();
                w.goTo(firstRec);
                if (REC_LOCK(1)) w.deleteRecord();
                tell(v, "A(z) " + code + " tétel nem került rögzítésre !");
            }
        }
    } else if (appendItem(v, code, wosszeg)) {
        wrote = true;
        // Only after an item was written: a form left with Esc or "Nem" makes no charges.
        ekhoCharges(v);
    }
    selectWork();
    v.run->workFile().flush();
    return wrote;
}

bool modrecsz(EntryVars& v) {
    xb::Table& w = v.run->workFile();
    fromRecord(w, v);
    const uint32_t at = w.recno();
    if (!runForm(v, ItemRecord::Current, "     O.k. ?     ")) return false;
    codeRecord(*v.run, v.wjogcim);
    selectWork();
    w.goTo(at);
    return kbbeuj(v);
}

bool torrecsz(EntryVars& v) {
    xb::Table& w = v.run->workFile();
    fromRecord(w, v);
    const uint32_t at = w.recno();
    const std::string saved = scr().save();
    scr().setCursor(1);
    {
        xb::GetList list;
        mokep(list, v, false, ItemRecord::Current);
    }
    const bool yes = IgenNem3(16, 37, " FIGYELEM!", "  Törölhetem ?     ", "", "", colours::FPIROS.str());
    selectWork();
    scr().restore(saved);
    scr().setCursor(0);
    if (!yes) return false;
    w.goTo(at);
    if (!REC_LOCK(1)) {
        tell(v, "A tétel nem törölhető, a munkafájl foglalt !");
        return false;
    }
    w.deleteRecord();
    w.flush();
    return true;
}

}  // namespace quorvel
