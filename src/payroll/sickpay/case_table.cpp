// The sick-pay calculator's case table (the company's copy, an older layout rebuilt, the
// record of a case) and its windows beside the entry forms.
#include "src/payroll/sickpay/case_table.h"

#include <algorithm>
#include <utility>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/dates.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "src/ui/colour_keeper.h"
#include "src/ui/messages.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"
#include "src/ui/windows.h"

namespace quorvel::sickpay {

std::string kindName(int weljog) {
    static const char* const names[6] = {"Táppénz", "Baleseti táppénz", "Közegészségügyi táppénz",
                                         "GYÁP",    "CSED",             "GYED"};
    return weljog >= 1 && weljog <= 6 ? names[weljog - 1] : std::string();
}

std::string methodName(int el_szam) {
    static const char* const names[5] = {"180 nap jövedelme  ", "120 nap jövedelme  ", "Tényleges jövedelem",
                                         "Szerződés szerinti ", "Minimálbér         "};
    return el_szam >= 1 && el_szam <= 5 ? names[el_szam - 1] : std::string();
}

std::string yesNo(const std::string& flag) { return xb::left(flag, 1) == "I" ? "Igen" : "Nem"; }

namespace {

std::string companyFile(const char* name) { return xb::alltrim(shared::path.str()) + "\\" + name; }

// An older copy in the template's layout, its cases kept, while this workstation holds it
// exclusively.
bool upgradeCaseTable() {
    OpenTable old = openCaseTable(true);
    if (!old) return false;
    return upgradeToTemplate(old, "tb_ellat");
}

}  // namespace

OpenTable openCaseTable(bool exclusive) {
    // In record order, without the register's orders, as the calculator reads it.
    return openTable("tb_ellat", {.exclusive = exclusive, .noIndexes = true, .reportBusy = ""});
}

bool ensureCaseTable() {
    const std::string company = companyFile("tb_ellat");
    if (!xb::os::fileExists(company, ".dbf")) {
        xb::os::copyFileIfMissing(".\\tb_ellat.dbf", company + ".dbf");
        return true;
    }
    bool current = false;
    {
        OpenTable t = openCaseTable(false);
        if (!t) return false;
        current = t.has("SZAM_IDO_K");
    }
    return current || upgradeCaseTable();
}

void writeCase(xb::Table& t, const SickPayRun& r, const Employee& e) {
    t.put("torzsszam", xb::Value(r.wtorzs));
    t.put("nev", xb::Value(e.nev));
    t.put("adoszam", xb::Value(e.adoszam));
    t.put("taj", xb::Value(e.taj));
    t.put("bizkezd", xb::Value(r.wbizkezd));
    t.put("ellatkezd", xb::Value(r.welkezd));
    t.put("igkezd", xb::Value(r.wigkezd));
    t.put("igvege", xb::Value(r.wigvege));
    t.put("idokezd", xb::Value(r.widokezd));
    t.put("idovege", xb::Value(r.widovege));
    t.put("napok", xb::Value(r.wnapok));
    t.put("rejov", xb::Value(0));
    t.put("nrjov", xb::Value(0));
    t.put("reoszt", xb::Value(0));
    t.put("nroszt", xb::Value(0));
    t.put("tpalap", xb::Value(r.wtpalap));
    t.put("tpszaz", xb::Value(r.wtpszaz));
    t.put("kerkep", xb::Value(r.wkerkep));
    t.put("korhaz", xb::Value(r.wkorhaz));
    t.put("passziv", xb::Value(r.wpassziv));
    t.put("eljog", xb::Value(r.weljog));
    t.put("tpossz", xb::Value(r.wtpossz));
    t.put("gyermek", xb::Value(r.wgyermek));
    t.put("gyerszul", xb::Value(r.wgyerszul));
    t.put("szam_ido_k", xb::Value(r.wszamkezd));
    t.put("szam_ido_v", xb::Value(r.wszamvege));
    t.put("szam_ido_j", xb::Value(r.wossz));
    t.put("szam_ido_n", xb::Value(r.wnap));
    t.put("szam_mod", xb::Value(r.el_szam));
    t.put("ellatnev", xb::Value(kindName(r.weljog) + " "));
    t.commit();
    t.unlock();
}

void showPeriod(const SickPayRun& r) {
    xb::Screen& s = scr();
    s.say(11, 31, xb::dtoc(r.wszamkezd));
    s.say(14, 4, "Számítási időszak jöved.: " + xb::transform(xb::Value(r.wossz), ""));
    s.say(15, 4, "Számítási időszak napjai: " + xb::transform(xb::Value(r.wnap), ""));
}

void TP_A_szam(const SickPayRun& r) {
    xb::Screen& s = scr();
    const std::string saved = s.save();
    // The months shown: up to the period's, the first empty one the last.
    int shown = 0;
    double lost = 0, days = 0, ebj = 0, alap = 0;
    for (int i = 1; i <= std::min(r.ho_db, kMonths); ++i) {
        shown = i;
        lost += r.KIes_nap[i - 1];
        days += r.Jov_nap2[i - 1];
        ebj += r.EBJ_alap[i - 1];
        alap += r.sz_alap2[i - 1];
        if (r.KIes_nap[i - 1] + r.Jov_nap2[i - 1] == 0) break;
    }
    constexpr int kRows = 17;
    const int pages = std::max(1, (shown + kRows - 1) / kRows);
    int page = 0;
    for (;;) {
        s.clear(1, 5, 21, 77);
        s.box(1, 5, 21, 77, frames::SIMA.orEmpty());
        s.say(2, 6, "       Tól");
        s.say(2, 18, "        Ig");
        s.say(2, 30, "Kieső");
        s.say(2, 40, "Nap");
        s.say(2, 50, " EBJ_alap");
        s.say(2, 60, "  Tp_alap");
        for (int i = page * kRows + 1; i <= std::min(shown, (page + 1) * kRows); ++i) {
            const int row = i - page * kRows + 2;
            s.say(row, 6, xb::dtoc(r.sz_ido_K[i - 1]));
            s.say(row, 18, xb::dtoc(r.sz_ido_V[i - 1]));
            s.say(row, 30, xb::transform(xb::Value(r.KIes_nap[i - 1]), "999"));
            s.say(row, 40, xb::transform(xb::Value(r.Jov_nap2[i - 1]), "999"));
            s.say(row, 50, xb::transform(xb::Value(r.EBJ_alap[i - 1]), "99999 999"));
            s.say(row, 60, xb::transform(xb::Value(r.sz_alap2[i - 1]), "99999 999"));
        }
        s.say(20, 6, "Összesen");
        s.say(20, 30, xb::transform(xb::Value(lost), "999"));
        s.say(20, 40, xb::transform(xb::Value(days), "999"));
        s.say(20, 50, xb::transform(xb::Value(ebj), "99999 999"));
        s.say(20, 60, xb::transform(xb::Value(alap), "99999 999"));
        const int key = xb::keyboard().inkey(0);
        if (key == xb::K_PGDN && page + 1 < pages) {
            ++page;
        } else if (key == xb::K_PGUP && page > 0) {
            --page;
        } else if (key != xb::K_PGDN && key != xb::K_PGUP) {
            break;
        }
    }
    s.restore(saved);
}

bool TB_info() {
    xb::Screen& s = scr();
    const std::string saved = s.save();
    ColourKeeper colour;
    s.setColor(colours::ZOLDF.orEmpty());
    KoAblak(1, 0, 21, 79, colours::ZOLDF.orEmpty());
    static const std::pair<int, const char*> lines[] = {
        {2, "A TB alap kalkuláror segitséget nyújt az ellátás alapjának"},
        {3, "és összegének meghatározásához"},
        {5, "Önnek lehetősége van a kalkulált adatok módosítására."},
        {6, "Minden esetben szükséges a kiszámolt adatok ellenőrzése."},
        {8, "További teendők:"},
        {9, "1./ A számfejtő és értesítő lapot két példányban kell kinyomtatni."},
        {10, "2./ Ennek egy példányát ki kell adni a dolgozónak."},
        {11, "3./ Egy példányt le kell fűzni a dolgozó ellátási anyagához"},
        {12, "4./ A dolgozó ellátással kapcsolatos kérdéseire válaszolni kell"},
        {13, "5./ A kalkulált adatok nem jelennek meg automatikusan a számfejtésben."},
        {14, "    A fenti adatok számfejtésbe történő beviteléről gondoskodni kell."},
    };
    for (const auto& [row, text] : lines) s.say(row, 4, text);
    s.say(21, 63, " Kilépés [ESC] ");
    xb::keyboard().inkey(0);
    s.restore(saved);
    return true;
}

}  // namespace quorvel::sickpay
