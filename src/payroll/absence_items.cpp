// The correction of stored absence items: the browse of every pay item of the company with a
// type-ahead search by personnel number, and the form that changes an item's period and
// payment date, nothing else.
#include <string>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/dbedit.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/entry/workarea_source.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "src/paycodes/paycodes.h"
#include "src/payroll/payroll.h"
#include "src/payroll/payroll_store.h"
#include "src/ui/background.h"
#include "src/ui/browse_edit.h"
#include "src/ui/messages.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_state.h"
#include "src/ui/windows.h"
#include "src/ui/yesno.h"

namespace quorvel {

namespace {

constexpr const char* kHint = "Gépelje be a törzsszámot!";

struct AbsenceScreen {
    std::string kul;
    xb::Table* ber = nullptr;
    const OpenTable* items = nullptr;    // ber
    const OpenTable* results = nullptr;  // jar
    OpenTable* codes = nullptr;          // jogcim
};

std::string number(double v, int width, int dec = 0) { return xb::str(v, width, dec); }

// The form on the current item: only its period and its payment date are taken.
void modrectv(AbsenceScreen& s) {
    RecordView ber(*s.ber);
    xb::Private p;
    const std::string wtorzs = ber.text("torzsszam");
    const xb::Date jav_kida = ber.date("kida");
    p.declare("wtol", xb::Value(ber.date("tol")));
    p.declare("wig", xb::Value(ber.date("ig")));
    xb::setVar("wkida", xb::Value(jav_kida));
    const std::string code = ber.text("jogcim");
    std::string codeName;
    if (s.codes && *s.codes && (*s.codes)->seek(xb::Value(payCodeKey(code)), false)) codeName = s.codes->text("nev");

    const std::string image = scr().save();
    scr().clear(7, 13, 21, 60);
    scr().box(7, 13, 21, 60, frames::SIMA.str());
    const std::string shownColour = colours::VKEK.str();
    auto shown = [&](int row, const char* label, const std::string& value) {
        scr().say(row, 15, label);
        SayInBox(row, 31, value, shownColour);
    };
    shown(8, "Törzsszám    : ", wtorzs);
    shown(9, "Név          : ", ber.text("nev"));
    shown(10, "Hónap        : ", ber.text("honap"));
    shown(11, "Jogcím       : ", code);
    scr().say(11, 40, codeName);
    shown(12, "Százalék     : ", number(ber.num("szazalek"), 5, 1));
    shown(13, "Összeg       : ", number(ber.num("osszeg"), 8));
    shown(14, "Mhely        : ", ber.text("mhely"));
    shown(15, "Nap          : ", number(ber.num("nap"), 2));
    shown(16, "óra          : ", number(ber.num("ora"), 3));
    xb::GetList list;
    labelledField(list, 17, 15, "Tól          :", "wtol");
    labelledField(list, 18, 15, "Ig           :", "wig");
    labelledField(list, 19, 15, "Kif.dat.     :", "wkida");
    xb::read(list);
    bool ok = false;
    if (xb::keyboard().lastKey() != xb::K_ESC)
        ok = IgenNem(14, 35, "", "     O.k. ?     ", "", "", colours::FZOLD.str());
    s.items->select();
    scr().restore(image);
    if (!ok || xb::keyboard().lastKey() == xb::K_ESC) return;
    if (!ber->rlock()) return;  // the table is this screen's alone
    ber.set("tol", xb::getVar("wtol"));
    ber.set("ig", xb::getVar("wig"));
    ber.set("kida", shared::wkida.value());
    ber->commit();
    if (jav_kida.empty()) {
        s.results->select();
        xb::Table& jar = **s.results;
        jar.setFilter([result = RecordView(jar), wtorzs]() mutable { return result.text("torzsszam") == wtorzs; },
                      "torzsszam = wtorzs");
        jar.goTop();
        xb::browse();
        jar.clearFilter();
        s.items->select();
    }
}

// The type-ahead search: the first item of the typed personnel number or the next after it.
int search(AbsenceScreen& s, int key) {
    s.kul = xb::upper(s.kul + static_cast<char>(key));
    Kozepre(22, std::string("    ") + kHint + "-" + s.kul + "-    ", colours::FEHER.str());
    s.ber->seek(xb::Value(s.kul), true);
    return xb::dbe::Continue;
}

// Every key the browse hands on is this screen's own.
int Excepttv(AbsenceScreen& s, int last) {
    if (last == xb::K_ESC) return xb::dbe::Abort;
    if (last == xb::K_ENTER) {
        modrectv(s);
        return xb::dbe::Refresh;
    }
    if (last == xb::K_DEL || last == xb::K_INS) return xb::dbe::Refresh;
    if ((last >= 32 && last <= 57) || (last >= 65 && last <= 90) || (last >= 97 && last <= 122)) return search(s, last);
    s.kul.clear();
    Hang(100, 1);
    return xb::dbe::Continue;
}

}  // namespace

void ctav() {
    const std::string path = shared::path.str();
    DefaultDirectory dir(path);
    // A store that a crash or a failed apply left half done is completed before any item is
    // changed here; one that another workstation is making keeps this screen out.
    if (!completePayrollJournals(path)) {
        Uzenet("Befejezetlen számfejtés rögzítése van folyamatban, próbálja később!", colours::PIROS.str());
        return;
    }
    OpenOptions codes;
    codes.indexes = {"jogcim"};
    codes.reportBusy = "";
    OpenTable jogcim = openTable("jogcim", codes);
    if (!jogcim) return;
    OpenOptions results;
    results.exclusive = true;
    results.indexes = {"jard", "jarm", "jar"};
    results.reportBusy = "";
    OpenTable jar = openTable("jar", results);
    if (!jar) return;
    jar->setOrder(0);
    OpenOptions items;
    items.exclusive = true;
    items.indexes = {"ber", "berm", "berd"};
    items.reportBusy = "";
    OpenTable ber = openTable("ber", items);
    if (!ber) return;
    ber->goTop();
    if (ber->eof()) {
        Uzenet("Elöbb számfejteni kellene !", colours::PIROS.str());
        return;
    }
    AbsenceScreen s;
    s.ber = &*ber;
    s.items = &ber;
    s.results = &jar;
    s.codes = &jogcim;
    BrowseMember m;
    m.shown = &ber;
    // Dates in the program's own date form.
    m.columns = {{"torzsszam", "@X", "Törzsszám"}, {"nev", "@X", "Név"},       {"jogcim", "@X", "Jogcím"},
                 {"jcn", "@X", "      "},         {"osszeg", "99999999", "Összeg"}, {"mhely", "@X", "Mhely"},
                 {"nap", "99", "Nap"},            {"ora", "999", "óra"},        {"tol", "", "Tól"},
                 {"ig", "", "Ig"},                {"szazalek", "999.9", "Százalék"}, {"munkaszam", "!!9999", "Munkaszám"},
                 {"gyujto", "!!9999", "Gyüjtö"}};
    m.frame = [] {
        scr().box(5, 3, 19, 74, frames::SIMA.str());
        Kozepre(22, kHint, colours::FEHER.str());
    };
    // The typed number is forgotten at a control key and at either end of the table.
    m.onCall = [&s](int mode) {
        if ((mode == xb::dbe::Idle && xb::keyboard().lastKey() < 30) || mode == xb::dbe::HitTop ||
            mode == xb::dbe::HitBottom)
            s.kul.clear();
    };
    m.onEmpty = [] { return xb::dbe::Continue; };
    m.except = [&s](int key, int) { return Excepttv(s, key); };
    m.toneBySetting = true;
    m.hideDeleted = false;
    m.releaseDown = false;
    runBrowse(m);
}

}  // namespace quorvel
