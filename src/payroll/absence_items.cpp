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
#include "src/payroll/item_amount.h"
#include "src/payroll/payroll.h"
#include "src/payroll/payroll_store.h"
#include "src/ui/background.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/record_screen.h"
#include "src/ui/shared_vars.h"
#include "src/ui/windows.h"
#include "src/ui/yesno.h"

namespace quorvel {

namespace {

constexpr const char* kHint = "Gépelje be a törzsszámot!";

struct AbsenceScreen {
    std::string kul;
    xb::Table* ber = nullptr;
    int berArea = 0;
    int jarArea = 0;
};

std::string number(double v, int width, int dec = 0) { return xb::str(v, width, dec); }

// The form on the current item: only its period and its payment date are taken.
void modrectv(AbsenceScreen& s) {
    xb::Table& ber = *s.ber;
    xb::Private p;
    const std::string wtorzs = fieldText(ber, "torzsszam");
    const xb::Date jav_kida = fieldDate(ber, "kida");
    p.declare("wtol", xb::Value(fieldDate(ber, "tol")));
    p.declare("wig", xb::Value(fieldDate(ber, "ig")));
    xb::setVar("wkida", xb::Value(jav_kida));
    const std::string code = fieldText(ber, "jogcim");
    std::string codeName;
    if (xb::Table* jogcim = tableOf("jogcim"); jogcim && jogcim->seek(xb::Value(payCodeKey(code)), false))
        codeName = fieldText(*jogcim, "nev");

    const std::string image = scr().save();
    scr().clear(7, 13, 21, 60);
    scr().box(7, 13, 21, 60, memText("SIMA"));
    const std::string shownColour = memText("VKEK");
    auto shown = [&](int row, const char* label, const std::string& value) {
        scr().say(row, 15, label);
        scr().say(row, 31, value, shownColour);
    };
    shown(8, "Törzsszám    : ", wtorzs);
    shown(9, "Név          : ", fieldText(ber, "nev"));
    shown(10, "Hónap        : ", fieldText(ber, "honap"));
    shown(11, "Jogcím       : ", code);
    scr().say(11, 40, codeName);
    shown(12, "Százalék     : ", number(fieldNumber(ber, "szazalek"), 5, 1));
    shown(13, "Összeg       : ", number(fieldNumber(ber, "osszeg"), 8));
    shown(14, "Mhely        : ", fieldText(ber, "mhely"));
    shown(15, "Nap          : ", number(fieldNumber(ber, "nap"), 2));
    shown(16, "óra          : ", number(fieldNumber(ber, "ora"), 3));
    xb::GetList list;
    labelledField(list, 17, 15, "Tól          :", "wtol");
    labelledField(list, 18, 15, "Ig           :", "wig");
    labelledField(list, 19, 15, "Kif.dat.     :", "wkida");
    xb::read(list);
    bool ok = false;
    if (xb::keyboard().lastKey() != xb::K_ESC)
        ok = IgenNem(14, 35, "", "     O.k. ?     ", "", "", memText("FZOLD"));
    areas().select(s.berArea);
    scr().restore(image);
    if (!ok || xb::keyboard().lastKey() == xb::K_ESC) return;
    if (!ber.rlock()) return;  // the table is this screen's alone
    ber.put("tol", xb::getVar("wtol"));
    ber.put("ig", xb::getVar("wig"));
    ber.put("kida", xb::getVar("wkida"));
    ber.commit();
    if (jav_kida.empty()) {
        xb::WorkAreas& wa = areas();
        wa.select(s.jarArea);
        xb::Table& jar = wa.current();
        jar.setFilter([&jar, wtorzs] { return fieldText(jar, "torzsszam") == wtorzs; }, "torzsszam = wtorzs");
        jar.goTop();
        xb::browse();
        jar.clearFilter();
        wa.select(s.berArea);
    }
}

// The type-ahead search: the first item of the typed personnel number or the next after it.
int search(AbsenceScreen& s, int key) {
    s.kul = xb::upper(s.kul + static_cast<char>(key));
    Kozepre(22, std::string("    ") + kHint + "-" + s.kul + "-    ", memText("FEHER"));
    s.ber->seek(xb::Value(s.kul), true);
    return xb::dbe::Continue;
}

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

int Usertv(AbsenceScreen& s, int nMode) {
    switch (nMode) {
    case xb::dbe::Idle:
        if (xb::keyboard().lastKey() < 30) s.kul.clear();
        return xb::dbe::Continue;
    case xb::dbe::Empty: return xb::dbe::Continue;
    case xb::dbe::Except: return Excepttv(s, xb::keyboard().lastKey());
    default:
        s.kul.clear();
        Hang(20, 0.1);
        return xb::dbe::Continue;
    }
}

}  // namespace

void ctav() {
    const std::string path = memText("path");
    DefaultDirectory dir(path);
    // A store that a crash or a failed apply left half done is completed before any item is
    // changed here; one that another workstation is making keeps this screen out.
    if (!completePayrollJournals(path)) {
        Uzenet("Befejezetlen számfejtés rögzítése van folyamatban, próbálja később!", memText("PIROS"));
        return;
    }
    OpenOptions codes;
    codes.indexes = {"jogcim"};
    OpenTable jogcim = openTable("jogcim", codes);
    if (!jogcim) {
        FileFoglalt();
        return;
    }
    OpenOptions results;
    results.exclusive = true;
    results.indexes = {"jard", "jarm", "jar"};
    OpenTable jar = openTable("jar", results);
    if (!jar) {
        FileFoglalt();
        return;
    }
    jar->setOrder(0);
    OpenOptions items;
    items.exclusive = true;
    items.indexes = {"ber", "berm", "berd"};
    OpenTable ber = openTable("ber", items);
    if (!ber) {
        FileFoglalt();
        return;
    }
    ber->goTop();
    if (ber->eof()) {
        Uzenet("Elöbb számfejteni kellene !", memText("PIROS"));
        return;
    }
    AbsenceScreen s;
    s.ber = &*ber;
    s.berArea = ber.area();
    s.jarArea = jar.area();
    scr().box(5, 3, 19, 74, memText("SIMA"));
    Kozepre(22, kHint, memText("FEHER"));
    xb::DbEditSpec spec;
    spec.top = 6;
    spec.left = 4;
    spec.bottom = 18;
    spec.right = 73;
    // Dates in the program's own date form.
    spec.columns = {"torzsszam", "nev", "jogcim", "jcn", "osszeg", "mhely", "nap",
                    "ora", "tol", "ig", "szazalek", "munkaszam", "gyujto"};
    spec.pictures = {"@X", "@X", "@X", "@X", "99999999", "@X", "99", "999", "", "", "999.9", "!!9999", "!!9999"};
    spec.headings = {"Törzsszám", "Név", "Jogcím", "      ", "Összeg", "Mhely", "Nap",
                     "óra", "Tól", "Ig", "Százalék", "Munkaszám", "Gyüjtö"};
    spec.headSep = "─";
    ber.select();
    xb::dbedit(spec, [&s](int mode, int) { return Usertv(s, mode); });
}

}  // namespace quorvel
