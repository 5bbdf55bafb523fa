// The company edit list.
#include "src/company/editlist.h"

#include <string>

#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "src/company/form.h"
#include "src/company/register.h"
#include "src/ui/background.h"
#include "src/ui/messages.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"
#include "src/ui/windows.h"

namespace quorvel {
namespace {

// The register is expected in work area 1, so this may be called only between a NemNyitCegek that
// succeeded and the next bezar; otherwise it throws. The table is fetched anew after each opening.
xb::Table& cegek() {
    xb::WorkAreas* wa = xb::WorkAreas::active();
    if (!wa || !wa->table(1)) throw xb::Error("A cégnyilvántartás nincs megnyitva", "CEGJAVITAS");
    return *wa->table(1);
}

// Goes to record aktrec; a number that is no longer a visible company goes to the first.
void goToAktrec(double aktrec) {
    xb::Table& t = cegek();
    // A negative number is raised to 0 first, because converting a negative double to an unsigned
    // type is undefined.
    t.goTo(static_cast<uint32_t>(aktrec < 0 ? 0 : aktrec));
    if (t.eof() || t.deleted()) t.goTop();
}

}  // namespace

bool CegJavitas() {
    xb::Routine routine("CEGJAVITAS");
    xb::Private p;
    const xb::Var* sz = shared::cegszama.find();
    // The list starts on the record whose number cegszama holds as text. A missing variable, or
    // one that is not text, is read as an empty string.
    xb::VarRef aktrec = p.declare("aktrec", xb::Value(xb::val(sz && sz->value.isChar() ? sz->value.str() : "").num()));
    xb::VarRef bill = p.declare("bill", xb::Value(0));
    xb::VarRef qmax = p.declare("qmax", xb::Value(""));

    // NemNyitCegek answers the opposite of what one expects: true means that the register could
    // not be opened.
    if (NemNyitCegek()) return false;
    cegek().goTop();
    if (cegek().eof()) {
        bezar();
        Uzenet("Nincs adat, amit javítani lehetne...", colours::PIROS.str());
        return false;
    }
    qmax->value = xb::Value(xb::str(cegek().recCount(), 10, 0));
    goToAktrec(aktrec->value.num());
    // goToAktrec may have ended on the first company instead, so the number is taken back from the
    // table. CegAllit loads the form variables from the current record and so has to run before
    // bezar.
    aktrec->value = xb::Value(static_cast<double>(cegek().recno()));
    CegAllit();
    bezar();
    CegKep1();

    xb::Screen& s = xb::screen();
    const std::string fkek = colours::FKEK.str();
    const std::string arrows = {static_cast<char>(24), static_cast<char>(25), static_cast<char>(27),
                                static_cast<char>(26)};
    for (;;) {
        CegRecKi1();
        AKozep(21, 1, 79, "( Keresés " + arrows + " Home End  Javítás=ENTER  Kilépés=ESC  )", fkek);
        s.say(23, 0, xb::space(80), fkek);
        s.say(23, 5,
              "Cégek száma: " + qmax->value.str() + "                  Aktuális cég száma: " +
                  xb::str(aktrec->value.num(), 10, 0),
              fkek);
        xb::keyboard().clear();
        const int key = xb::keyboard().inkey(0);
        bill->value = xb::Value(key);

        // The register was closed while waiting for the key, so it is opened and positioned again.
        // If another workstation has deleted the company meanwhile, the step starts from the first
        // one.
        if (NemNyitCegek()) return false;
        xb::Table& t = cegek();
        goToAktrec(aktrec->value.num());
        bool reload = true;
        switch (key) {
            case xb::K_HOME: t.goTop(); break;
            case xb::K_END: t.goBottom(); break;
            case xb::K_RIGHT:
            case xb::K_UP:
                t.skip(1);
                // Skipping past the last record leaves the table at end of file, where there is no
                // company to load; going to the bottom stays on the last one.
                if (t.eof()) t.goBottom();
                break;
            case xb::K_LEFT:
            case xb::K_DOWN:
                t.skip(-1);
                if (t.bof()) t.goTop();
                break;
            case xb::K_PGUP:
            // No movement, but reload stays true, so the company is read again and changes saved
            // by others appear.
            case xb::K_PGDN: break;
            case xb::K_ENTER:
                // UjKezdes(false) finds its company through cegszama, so the number goes there
                // first. The register is closed before the call because UjKezdes opens and closes
                // it itself.
                xb::setVar("cegszama", xb::Value(xb::alltrim(xb::str(aktrec->value.num(), 10, 0))));
                bezar();
                UjKezdes(false);
                // Opened once more after the form, so that the reload below replaces whatever was
                // typed there with what the register really holds.
                if (NemNyitCegek()) return false;
                goToAktrec(aktrec->value.num());
                break;
            case xb::K_ESC: bezar(); return false;
            default: reload = false;
        }
        if (reload) {
            aktrec->value = xb::Value(static_cast<double>(cegek().recno()));
            CegAllit();
        }
        bezar();
    }
}

}  // namespace quorvel
