// The settings menu: where lists go, the printer type, the beep, the idle messages, the user
// organisation's name and the event log, each switch saved at once.
#include <functional>
#include <string>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/text.h"
#include "src/shell/dispatch.h"
#include "src/shell/event_log.h"
#include "src/shell/menus.h"
#include "src/shell/shell_hooks.h"
#include "src/shell/user_settings.h"
#include "src/ui/background.h"
#include "src/ui/netuse.h"
#include "src/ui/prelude.h"
#include "src/ui/reading.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"
#include "src/ui/windows.h"

namespace quorvel {

namespace {

using xb::Value;

constexpr const char* kNameBuffer = "wazonosito";

void setAndSave(const char* var, Value v) {
    xb::setVar(var, std::move(v));
    UserMent();
}

std::function<bool()> setTo(const char* var, Value v) {
    return [var, v] {
        setAndSave(var, v);
        return true;
    };
}

std::function<bool()> toggle(const char* var) {
    return [var] {
        setAndSave(var, Value(!memLogic(var)));
        return true;
    };
}

// The radio buttons and check boxes of the settings in force.
void drawState() {
    for (double row : {7, 8, 11, 12, 13, 14}) scr().say(row, 32, "( )");
    scr().say(shared::lKepernyore.on() ? 8 : 7, 33, "\x07");
    const std::string& type = shared::cNyTipus.str();
    const int typeRow = type == "IBM-PROPRINTER" ? 12 : type == "HP-PCL3" ? 13 : type == "HP-PCL5" ? 14 : 11;
    scr().say(typeRow, 33, "\x07");
    scr().say(16, 32, memLogic("lHang") ? "[X]" : "[ ]");
    scr().say(17, 32, memLogic("lUzenetek") ? "[X]" : "[ ]");
    scr().say(18, 32, "[X]");
    scr().say(19, 32, "[X]");
}

void drawHeadingAndState() {
    scr().say(10, 32, "A Nyomtató Típusa");
    drawState();
}

// The new name of the user organisation, stored in PARAM.DBF and shown at once.
bool changeName() {
    Dialog(8, 2, 21, 76, "FIGYELEM!", "   Kérem a Felhasználó új megnevezését.", "", "", colours::FKEK.str());
    BillAdatBe(17, 4);
    Arnyek(15, 27, 15, 50, colours::FEHER.str());
    const std::string saved = scr().color();
    scr().setColor(colours::KEK.str());
    // The buffer keeps a confirmed entry for the rest of the menu's call; Esc leaves it as it was.
    getList().add(15, 27, kNameBuffer).valid([] { return !xb::trim(xb::getVar(kNameBuffer).str()).empty(); });
    Olvas();
    scr().setColor(saved);
    if (xb::keyboard().lastKey() == xb::K_ESC) return true;
    if (!xb::os::fileExists("PARAM.DBF")) return true;
    xb::WorkAreas& wa = areas();
    if (NemNyit("PARAM.DBF", true)) Kilep();
    xb::Table& t = wa.current();
    if (t.recCount() == 0 && !ADD_REC()) {
        wa.close();
        return true;
    }
    const std::string name = xb::getVar(kNameBuffer).str();
    t.goTop();
    t.put("D_FNEV", Value(name));
    wa.close();
    xb::setVar("AZONOSITO", Value(name));
    xb::setVar("wdfnev", Value(name));
    Alap();
    xb::Keyboard& kb = xb::keyboard();
    for (int k : {xb::K_ESC, xb::K_ESC, xb::K_ENTER, xb::K_ENTER, xb::K_UP, xb::K_UP}) kb.putKey(k);
    return true;
}

bool eventLog() {
    runLeaf("HibaLista", [] { HibaLista(); });
    return true;
}

}  // namespace

bool Parameterek() {
    xb::Routine frame("PARAMETEREK");
    xb::Private own;
    own.declare(kNameBuffer, Value(xb::padr(xb::left(memText("AZONOSITO"), 24), 24)));
    // The row under the first separator holds the printer types' heading.
    Submenu m = boxMenu(Box(6, 30, 20, 70).labelsAt(36).hintsAt(0, 4), {
        item(" Értékelés Nyomtatóra    [CTRL-N] ", 'N', setTo("lKepernyore", Value(false))).hintAt(22),
        item(" Értékelés Képernyőre    [CTRL-K] ", 'K', setTo("lKepernyore", Value(true))).hintAt(22),
        separator(),
        emptyRow(),
        item(" EPSON (FX,LX,LQ)    [ESC/P]      ", 'E', setTo("cNyTipus", Value("EPSON-ESC/P"))).hintAt(17),
        item(" IBM Proprinter      [ProPrinter] ", 'I', setTo("cNyTipus", Value("IBM-PROPRINTER"))).hintAt(17),
        item(" Hewlett Packard     [PCL-3]      ", 'H', setTo("cNyTipus", Value("HP-PCL3"))).hintAt(17),
        item(" HP LaserJet         [PCL-5]      ", 'L', setTo("cNyTipus", Value("HP-PCL5"))).hintAt(17),
        separator(),
        item(" Hangjelzés                       ", 'a', toggle("lHang")).hintAt(21),
        item(" Üzenetek a menürendszerben       ", 'z', toggle("lUzenetek")).hintAt(21),
        item(" A Felhasználó nevének módosítása ", 'F', changeName).hintAt(22),
        item(" Az Esemény Jegyzék listázása     ", 'J', eventLog).hintAt(20),
    });
    m.stepAcross = false;
    m.statusAfter = true;
    m.draw = drawHeadingAndState;
    runSubmenu(m);
    return false;
}

}  // namespace quorvel
