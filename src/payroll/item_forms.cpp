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
#include "src/lookup/lookup.h"
#include "src/paycodes/paycodes.h"
#include "src/payroll/engine/ekho.h"
#include "src/payroll/engine/engine.h"
#include "src/payroll/generated_items.h"
#include "src/payroll/item_amount.h"
#include "src/payroll/run_tables.h"
#include "src/payroll/table_inputs.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/record_view.h"
#include "src/ui/shared_state.h"
#include "src/ui/yesno.h"

namespace quorvel {

namespace {

using xb::Value;

constexpr double kFlatRateThreshold = 1200000;

double vnum(const char* name) {
    const xb::Var* v = xb::findVar(name);
    return v && v->value.isNum() ? v->value.num() : 0;
}
xb::Date vdate(const char* name) {
    const xb::Var* v = xb::findVar(name);
    return v && v->value.isDate() ? v->value.date() : xb::Date();
}

void selectWork() {
    xb::WorkAreas& wa = areas();
    if (const int area = wa.areaOf(workAlias())) wa.select(area);
}

void tell(EntryVars& v, const std::string& text) {
    if (v.notices)
        v.notices->notice(text, NoticeSink::Colour::Red);
    else
        Uzenet(text, colours::PIROS.str());
}

// The form's variables into the entry's, for the amount and hours routines, and back.
void toEntry(EntryVars& v) {
    v.wjogcim = varText("wjogcim");
    v.wnap = vnum("wnap");
    v.wora = vnum("wora");
    v.wszazalek = vnum("wszazalek");
    v.wszhaszaz = vnum("wszhaszaz");
    v.wosszeg = vnum("wosszeg");
    v.wtol = vdate("wtol");
    v.wig = vdate("wig");
}
void fromEntry(const EntryVars& v) {
    xb::setVar("wora", Value(v.wora));
    xb::setVar("wszazalek", Value(v.wszazalek));
    xb::setVar("wszhaszaz", Value(v.wszhaszaz));
    xb::setVar("wosszeg", Value(v.wosszeg));
}

// The item variables from the current work-file record.
void fromRecord(xb::Table& table) {
    RecordView w(table);
    for (const char* f : {"torzsszam", "nev", "honap", "jogcim", "mhely", "munkaszam", "gyujto", "szamla"}) {
        const std::string var = std::string(f) == "torzsszam" ? "wtorzs" : std::string("w") + f;
        xb::setVar(var, Value(w.text(f)));
    }
    for (const char* f : {"osszeg", "nap", "ora", "szazalek", "szhaszaz"}) xb::setVar(std::string("w") + f, Value(w.num(f)));
    for (const char* f : {"kida", "tol", "ig"}) xb::setVar(std::string("w") + f, Value(w.date(f)));
}

bool escaped() { return xb::keyboard().lastKey() == xb::K_ESC; }

// The tax year of the company, from kparam->targyev.
int taxYear() {
    xb::Table* kparam = tableOf("kparam");
    if (!kparam) return 0;
    if (kparam->eof()) kparam->goTop();
    return static_cast<int>(val(RecordView(*kparam).text("targyev")));
}

// Step 4: a period not wholly in the tax year is warned of, not refused.
void dateWarning() {
    const xb::Date tol = vdate("wtol"), ig = vdate("wig");
    if (tol.empty() || ig.empty()) return;
    const int year = taxYear();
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
    dateWarning();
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
    codeRecord(code);
    if (!appendWorkItem(v, code)) return false;
    xb::setVar("wjogcim", Value(payCodeKey(code)));
    xb::setVar("wosszeg", Value(osszeg));
    if (kbbeuj(v)) return true;
    // The blank record the append made would otherwise stand as an item of nobody's.
    xb::Table& w = workFile();
    if (w.rlock()) w.deleteRecord();
    return false;
}

// The EKHO charges of the "29E" item just written.
void ekhoCharges(EntryVars& v) {
    xb::Table& w = workFile();
    if (payCodeKey(RecordView(w).text("jogcim")) != "29E") return;
    xb::Table* kparam = tableOf("kparam");
    // Held here: the input only views them.
    std::string nyugdijas, amin_ny, feor;
    if (xb::Table* dolgozo = tableOf("dolgozo")) {
        RecordView employee(*dolgozo);
        nyugdijas = employee.text("nyugdijas");
        amin_ny = employee.text("amin_ny");
        feor = employee.text("FEOR");
    }
    EkhoInput in;
    in.jogcim = "29E";
    in.osszeg = vnum("wosszeg");
    in.nyugdijas = nyugdijas;
    in.amin_ny = amin_ny;
    in.FEOR = feor;
    in.targyev = taxYear();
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
    if (xb::Table* ber = tableOf("ber")) {
        const uint32_t at = ber->recno();
        // The payment's own stored items are replaced by the work file's at the store.
        RecordView item(*ber);
        forEmployeeRecords(*ber, torzsszam, [&] {
            if (flatRate(*ber) && item.date("kida") != v.wkida) sum += item.num("osszeg");
        });
        ber->goTo(at);
    }
    // The payment's items of the codes typed before this one: the threshold holds once.
    xb::Table& w = workFile();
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
    scr().say(7, 24, varText("wtorzs"));
    scr().say(8, 8, "Név          : ");
    scr().say(8, 24, varText("wnev"));
    scr().say(9, 8, "Hónap        : ");
    scr().say(9, 24, varText("whonap"));
    EntryVars* e = &v;
    // The hours routine and the amount's formula work on the entry's variables.
    auto hours = [e] {
        toEntry(*e);
        oraszam(*e);
        fromEntry(*e);
        return true;
    };
    auto amount = [e, item] {
        toEntry(*e);
        szamitItem(*e, item);
        fromEntry(*e);
        return true;
    };
    labelledField(list, 10, 8, "Jogcím   (v) : ", "wjogcim", "!!!").when([] { return lookupCall("jchlp"); }).valid([] {
        return lookupCall("jchlp_k");
    });
    labelledField(list, 11, 8, "Nap          : ", "wnap", "99.99");
    labelledField(list, 11, 36, "óra   : ", "wora", "999.99").when(hours);
    labelledField(list, 12, 8, "Százalék     : ", "wszazalek", "999.9").valid(amount);
    labelledField(list, 12, 36, "SZHA  : ", "wszhaszaz", "99.9").when(szha_figy);
    labelledField(list, 13, 8, "Összeg       : ", "wosszeg", "999999999").when(szha_figy);
    labelledField(list, 14, 8, "Mhely        : ", "wmhely");
    const xb::Get& tol = labelledField(list, 15, 8, "Tól -ig      : ", "wtol", "9999/99/99");
    nextField(list, tol, "wig", "9999/99/99");
    labelledField(list, 16, 8, "Munkaszám    : ", "wmunkaszam", "!!9999");
    labelledField(list, 17, 8, "Egység       : ", "wgyujto", "!!9999").valid(SZla_be);
    labelledField(list, 18, 8, "Számlaszám   : ", "wszamla", "@R 99999999-99999999-99999999");
    if (!editable) {
        for (size_t i = 0; i < list.size(); ++i) list[i].display();
        list.clear();
    }
}

bool kbbeuj(EntryVars& v) {
    xb::Table& w = workFile();
    selectWork();
    if (w.eof() || !REC_LOCK(1)) {
        tell(v, "A(z) " + payCodeKey(varText("wjogcim")) + " jogcímű tétel nem írható, a munkafájl foglalt !");
        return false;
    }
    xb::Table* codes = tableOf("jogcim");
    const PayCode pc = codes ? payCodeOf(*codes) : PayCode{};
    xb::Table* dolgozo = tableOf("dolgozo");
    RecordView item(w);
    item.set("torzsszam", Value(varText("wtorzs")));
    item.set("nev", Value(varText("wnev")));
    item.set("honap", Value(varText("whonap")));
    item.set("kida", Value(vdate("wkida")));
    item.set("jogcim", Value(varText("wjogcim")));
    item.set("jcn", Value(pc.nev));
    item.set("mhely", Value(varText("wmhely")));
    item.set("nap", Value(vnum("wnap")));
    item.set("ora", Value(vnum("wora")));
    item.set("tol", Value(vdate("wtol")));
    item.set("ig", Value(vdate("wig")));
    item.set("szazalek", Value(vnum("wszazalek")));
    item.set("szhaszaz", Value(vnum("wszhaszaz")));
    item.set("munkaszam", Value(varText("wmunkaszam")));
    item.set("gyujto", Value(varText("wgyujto")));
    item.set("tipus", Value(std::string(1, pc.tipus)));
    item.set("amin", Value(dolgozo ? RecordView(*dolgozo).text("amin") : std::string()));
    item.set("rendszeres", Value(std::string(1, pc.rendszeres)));
    xb::setVar("rtol", Value(item.date("tol")));
    xb::setVar("rig", Value(item.date("ig")));
    osszbeir(w, pc, vnum("wosszeg"));
    item.set("szamla", Value(varText("wszamla")));
    if (pc.tipus == 'P') item.set("termado", Value(item.num("osszeg")));
    w.flush();
    return true;
}

bool SZla_be() {
    if (xb::Table* havijc = tableOf("havijc"); havijc && havijc->orderCount() > 0) {
        const uint32_t at = havijc->recno();
        if (havijc->seek(Value(varText("wtorzs") + varText("wjogcim")), false))
            xb::setVar("wszamla", Value(RecordView(*havijc).text("szamla")));
        else
            havijc->goTo(at);
    }
    selectWork();
    return true;
}

bool szha_figy() {
    if (vnum("wszhaszaz") != 0) {
        const std::string white = colours::FEHER.str();
        scr().box(12, 54, 15, 78, frames::DUPLA.str(), white);
        scr().say(13, 55, "Ellenőrizze az ", white);
        scr().say(14, 55, "SZHA értékét!", white);
    }
    return true;
}

bool ujrecsz(EntryVars& v) {
    xb::Table* dolgozo = tableOf("dolgozo");
    RecordView employee = dolgozo ? RecordView(*dolgozo) : RecordView();
    // The employee's field, "" without the table.
    auto field = [&employee](const char* name) { return employee.bound() ? employee.text(name) : std::string(); };
    const bool period = payCodeKey(varText("wjogcim")) == "28A";
    xb::setVar("wtol", Value(period ? vdate("rtol") : xb::Date()));
    xb::setVar("wig", Value(period ? vdate("rig") : xb::Date()));
    xb::setVar("wtorzs", Value(dolgozo ? field("torzsszam") : v.wtorzs));
    xb::setVar("wnev", Value(field("nev")));
    xb::setVar("whonap", Value(v.who));
    xb::setVar("wkida", Value(v.wkida));
    xb::setVar("wjogcim", Value("   "));
    xb::setVar("wszamla", Value(std::string(24, ' ')));
    for (const char* n : {"wosszeg", "wnap", "wora", "wszazalek", "wszhaszaz"}) xb::setVar(n, Value(0));
    xb::setVar("wmunkaszam", Value(field("munkaszam")));
    xb::setVar("wgyujto", Value(field("gyujto")));
    if (!xb::findVar("wmhely")) xb::setVar("wmhely", Value(field("mhely")));

    if (!runForm(v, ItemRecord::New, "     O. k. ?     ")) return false;

    const std::string code = payCodeKey(varText("wjogcim"));
    const PayCode pc = codeRecord(code);
    const std::string companion = companionCode(code);
    const double wosszeg = vnum("wosszeg");
    double first = 0, second = 0;
    if (pc.szamitas == '7' && pc.tipus == '1') {
        first = round0(wosszeg * vnum("wszazalek") / 100);
        second = wosszeg - first;
    }
    if (companion == "14F") {
        char tartc2 = ' ';
        if (xb::Table* kparam = tableOf("kparam")) {
            if (kparam->eof()) kparam->goTop();
            const std::string t = RecordView(*kparam).text("tartc2");
            if (!t.empty()) tartc2 = t[0];
        }
        const SplitParts parts = flatRateSplit(earlierFlatRate(v, varText("wtorzs")), wosszeg, flatRateRatio(tartc2));
        first = parts.first;
        second = parts.second;
    }
    xb::setVar("wosszeg1", Value(first));
    xb::setVar("wosszeg2", Value(second));
    selectWork();
    bool wrote = false;
    if (first != 0 || code == "14E") {
        if (appendItem(v, code, first)) {
            wrote = true;
            const uint32_t firstRec = workFile().recno();
            xb::setVar("wszazalek", Value(0));
            xb::setVar("wszhaszaz", Value(0));
            if (!appendItem(v, companion, second)) {
                // Half a split would misstate the item: the first part goes too.
                xb::Table& w = workFile();
                w.goTo(firstRec);
                if (REC_LOCK(1)) w.deleteRecord();
                tell(v, "A(z) " + code + " tétel nem került rögzítésre !");
            }
        }
        xb::setVar("wosszeg1", Value(0));
        xb::setVar("wosszeg2", Value(0));
    } else if (appendItem(v, code, wosszeg)) {
        wrote = true;
        // Only after an item was written: a form left with Esc or "Nem" makes no charges.
        ekhoCharges(v);
    }
    selectWork();
    workFile().flush();
    return wrote;
}

bool modrecsz(EntryVars& v) {
    xb::Table& w = workFile();
    fromRecord(w);
    const uint32_t at = w.recno();
    if (!runForm(v, ItemRecord::Current, "     O.k. ?     ")) return false;
    codeRecord(varText("wjogcim"));
    selectWork();
    w.goTo(at);
    return kbbeuj(v);
}

bool torrecsz(EntryVars& v) {
    xb::Table& w = workFile();
    fromRecord(w);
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
