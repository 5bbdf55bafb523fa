// The company register: opening, loading a company into the form variables, storing them.
#include "src/company/register.h"

#include <optional>
#include <string>

#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/screen.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "src/company/company_files.h"
#include "src/company/kparam.h"
#include "src/company/param_editor.h"
#include "src/company/reindex.h"
#include "src/ui/background.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"

namespace quorvel {
namespace {

// The cegek fields a store writes, in its order (D_TB_TORZS and D_TART_C_1 both come from
// M_TB_TORZS and are written apart).
constexpr const char* kRegisterWritten[] = {
    "D_TEV_FOGL", "D_BANKSZAM", "D_ELSZSZLA", "D_KONYV_TI", "D_AFA_MOD", "D_UTK_K",   "D_DEVIZA_K",
    "D_FOLYO_K",  "D_CEGJEGYZ", "D_IRSZAM",   "D_HELYSEG",  "D_UTCA",    "D_L_IRSZAM", "D_L_HELYS",
    "D_L_UTCA",   "D_UGYINTEZ", "D_ALAIRO_K", "D_ALAIRO_B", "D_TELEFON", "D_TELEFAX", "D_PENZNEM",
    "D_ORSZAG",   "D_EGYEB1",   "D_EGYEB2",   "D_JOG"};

// What CegAllit loaded: the company's number and both of its records.
struct Loaded {
    uint32_t rec = 0;
    RecordImage cegek, cegek2;
};
std::optional<Loaded>& loaded() {
    static std::optional<Loaded> b;
    return b;
}

// The form variable of a register field: M_ in place of the leading D_.
std::string formVar(const std::string& field) { return "M_" + field.substr(2); }

bool registerField(const std::string& name) { return name.size() > 2 && xb::os::upperName(name.substr(0, 2)) == "D_"; }

// Whether record `rec` of the table in `area` is still `loaded`; the record pointer stays.
bool stillAsLoaded(int area, uint32_t rec, const RecordImage& loaded) {
    xb::Table* t = areas().table(area);
    if (!t) return true;
    const uint32_t saved = t->recno();
    t->goTo(rec);
    const bool same = unchanged(*t, loaded);
    t->goTo(saved);
    return same;
}

void extendRegister2To(uint32_t n) {
    xb::Table& t2 = *areas().table(fixed_area::kRegister2);
    while (t2.recCount() < n) t2.appendBlank();
    t2.goTo(n);
}

void putFrom(xb::Table& t, const std::string& field, const xb::Value& v) {
    if (v.isNil() || t.fieldPos(field) < 0) return;
    t.put(field, v);
}

}  // namespace

bool NemNyitCegek() {
    xb::WorkAreas& wa = areas();
    wa.select(fixed_area::kRegister2);
    if (NemNyit("CEGEK2", true)) return true;
    wa.select(fixed_area::kRegister);
    if (NemNyit("CEGEK", true)) return true;
    if (!xb::os::fileExists("CEGEK.NTX"))
        indexOnCatalogue("cegek", "cegek");
    else
        wa.setIndex({"Cegek"});
    return false;
}

bool CegAllit() {
    xb::WorkAreas& wa = areas();
    wa.select(fixed_area::kRegister);
    xb::Table& t = wa.current();
    const uint32_t n = t.recno();
    const RecordImage ceg = readRecord(t);
    scatterInto(ceg, [](const std::string& f) { return registerField(f) ? formVar(f) : std::string(); });
    std::string tb = varText("M_TB_TORZS");
    tb += "  ";
    const xb::Value c1 = t.fieldPos("D_TART_C_1") >= 0 ? t.get("D_TART_C_1") : xb::Value("");
    if (c1.isChar() && xb::left(c1.str(), 2) != "  " && !c1.str().empty()) tb = c1.str();
    xb::setVar("M_TB_TORZS", xb::Value(tb));

    extendRegister2To(n);
    const RecordImage ceg2 = readRecord(*wa.table(fixed_area::kRegister2));
    scatterInto(ceg2, [](const std::string& f) {
        return registerField(f) && !xb::os::sameName(f, "D_AZONNAL") ? formVar(f) : std::string();
    });
    const xb::Value* az = ceg2.field("D_AZONNAL");
    if (az) xb::setVar("cAzonnal", xb::Value(static_cast<long>(az->isNum() ? az->num() : 0) == 0 ? "I" : "N"));
    loaded() = Loaded{n, ceg, ceg2};
    wa.select(fixed_area::kRegister);
    return true;
}

bool CegValtozatlan() {
    xb::WorkAreas& wa = areas();
    xb::Table* t = wa.table(fixed_area::kRegister);
    if (!t || !loaded() || loaded()->rec != t->recno()) return true;
    return stillAsLoaded(fixed_area::kRegister, loaded()->rec, loaded()->cegek) &&
           stillAsLoaded(fixed_area::kRegister2, loaded()->rec, loaded()->cegek2);
}

bool CegRecFel() {
    xb::WorkAreas& wa = areas();
    wa.select(fixed_area::kRegister);
    const bool isNew = memLogic("cegekfel");
    if (!isNew && !CegValtozatlan()) {
        bezar();
        Uzenet("A cég adatait közben más munkaállomás módosította;a változások nem kerültek mentésre",
               colours::PIROS.str());
        return false;
    }
    const uint32_t n = isNew ? wa.current().recCount() + 1 : wa.current().recno();
    const std::string szam = std::to_string(n);
    const xb::Value keptPath = shared::path.orNil();
    xb::setVar("path", xb::Value(szam));
    xb::setVar("wsorszam", xb::Value(static_cast<double>(n)));
    auto restorePath = [&] { xb::setVar("path", keptPath.isNil() ? xb::Value("1") : keptPath); };

    if (isNew) {
        Villogva("Kérem várjon ...");
        if (!feltolt()) {
            restorePath();
            bezar();
            return false;
        }
        cszerv();
        wa.select(fixed_area::kRegister);
        wa.current().appendBlank();
        xb::setVar("cegadoszam", varValue("M_ADOSZAM"));
        const xb::Value nev = varValue("M_CEGNEV");
        xb::setVar("cegnevc", xb::Value(xb::left(nev.isChar() ? nev.str() : std::string{}, 30)));
        xb::setVar("cegugyintez", varValue("M_UGYINTEZ"));
        xb::setVar("cegtelefon", varValue("M_TELEFON"));
    }

    wa.select(fixed_area::kRegister);
    xb::Table& t = wa.current();
    putFrom(t, "D_CEGNEV", varValue("M_CEGNEV"));
    putFrom(t, "D_ADOSZAM", varValue("M_ADOSZAM"));
    putFrom(t, "D_TB_TORZS", varValue("M_TB_TORZS"));
    putFrom(t, "D_TART_C_1", varValue("M_TB_TORZS"));
    for (const char* f : kRegisterWritten) putFrom(t, f, varValue(formVar(f)));
    t.put("sorszam", xb::Value(xb::padl(szam, 5)));
    putFrom(t, "D_TART_D_1", xb::Value(xb::Date::today()));

    extendRegister2To(n);
    xb::Table& t2 = *wa.table(fixed_area::kRegister2);
    for (int i = 0; i < t2.fieldCount(); ++i) {
        const std::string& name = t2.fields()[static_cast<size_t>(i)].name;
        if (!registerField(name)) continue;
        if (xb::os::sameName(name, "D_AZONNAL")) {
            const xb::Value az = varValue("cAzonnal");
            t2.put(i, xb::Value(az.isChar() && az.str() == "I" ? 0 : 1));
        } else {
            putFrom(t2, name, varValue(formVar(name)));
        }
    }

    // The name index is built afresh from what the register holds now, so that it can never
    // disagree with the table after a store.
    wa.select(fixed_area::kRegister);
    indexOnCatalogue("cegek", "cegek");
    wa.current().goTo(n);
    wa.commitAll();
    loaded().reset();

    const xb::Value tb = varValue("M_TB_TORZS");
    const xb::Value nev = varValue("M_CEGNEV");
    const xb::Value ado = varValue("M_ADOSZAM");
    writeKparamIdentity(szam, static_cast<double>(n), nev.isChar() ? nev.str() : std::string{},
                     ado.isChar() ? ado.str() : std::string{}, tb.isChar() ? tb.str() : std::string{});

    bezar();
    xb::screen().setCursor(1);
    {
        // The editor's header names the company just stored, which need not be the selected one.
        ScopedValues stored({{"cegnevc", xb::Value(xb::left(nev.isChar() ? nev.str() : std::string{}, 30))},
                             {"cegadoszam", ado}});
        cpar();
    }
    xb::screen().setCursor(0);
    restorePath();
    areas().select(fixed_area::kRegister);
    return true;
}

}  // namespace quorvel
