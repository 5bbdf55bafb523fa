// HibaLista and HibaFejl.
#include "src/shell/event_log.h"

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/print/channel.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/shell/shell_hooks.h"
#include "src/ui/background.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/printer_codes.h"
#include "src/ui/report.h"
#include "src/ui/shared_vars.h"
#include "src/ui/toolkit_hooks.h"
#include "src/ui/viewer.h"
#include "src/ui/windows.h"

namespace quorvel {

namespace {

using xb::Value;

xb::PrintChannel& ch() { return xb::printChannel(); }
int margin() { return static_cast<int>(memNum("nBm")); }

// @ row, col SAY through the output device.
void devSay(int row, int col, std::string_view s) {
    if (ch().device() == xb::Device::Printer)
        ch().say(row, col, s);
    else
        xb::screen().say(row, col, s);
}

const std::string kRule(70, '\xC4');  // "─" in the code page

// The end of a list that stopped early: output back to the screen, printing off, the work
// file closed.
bool stopEarly() {
    callNyOFFMost();
    if (memLogic("lKepernyore")) {
        try {
            ch().closePrinter();
        } catch (const xb::Error&) {
        }
    }
    return false;
}

enum class Section { Done, Stopped };

// One section: every record of HIBAK.DBF open in the selected area, the progress scaled to
// `scale` per cent at its end.
Section listRecords(double scale) {
    xb::Table& t = areas().current();
    const double nMax = t.recCount();
    xb::setVar("nMax", Value(nMax));
    t.goTop();
    double nAktRec = 0;
    xb::Keyboard& kb = xb::keyboard();
    while (!t.eof()) {
        ++nAktRec;
        xb::setVar("nAktRec", Value(nAktRec));
        kb.inkey();
        if (kb.lastKey() == xb::K_ESC) {
            devSay(ch().prow() + 2, margin(), "--- Listázás megszakítva ---");
            break;
        }
        callNyOFF();
        xb::screen().setColor(memText("FEHER"));
        Elkeszult(nAktRec / nMax * scale);
        if (!Nyomtato("")) return Section::Stopped;
        if (ch().prow() > 57) {
            if (!Nyomtato("Alap|Condens|")) return Section::Stopped;
            devSay(ch().prow() + 2, margin(), "--- Folytatás a következő lapon ---");
            ch().eject();
            xb::setVar("nLapszam", Value(memNum("nLapszam") + 1));
            if (!HibaFejl()) return Section::Stopped;
        }
        devSay(ch().prow() + 1, margin(), t.get("Hiba").str());
        devSay(ch().prow(), margin() + 52, xb::dtoc(t.get("Datum").date()));
        devSay(ch().prow(), margin() + 62, t.get("Ido").str());
        t.skip();
    }
    return Section::Done;
}

}  // namespace

std::string hibaListaFile() {
    std::string name = "I" + xb::alltrim(memText("cegszama"));
    if (const xb::Var* t = xb::findVar("terminal"); t && t->value.isChar() && !xb::alltrim(t->value.str()).empty())
        name += "_" + xb::alltrim(t->value.str());
    return name + ".txt";
}

bool HibaFejl() {
    if (!LapFejlec(-2, memNum("nLapszam"))) return false;
    if (!Nyomtato("Alap|Roman|")) return false;
    devSay(ch().prow() + 2, margin() - 2, "Az Esemény Jegyzék listája: " + memText("cAktDir"));
    if (!Nyomtato("Alap|Condens|")) return false;
    devSay(ch().prow() + 2, margin(), kRule);
    devSay(ch().prow() + 1, margin(), "Az Esemény Leírása");
    devSay(ch().prow(), margin() + 52, "Dátum");
    devSay(ch().prow(), margin() + 62, "Időpont");
    devSay(ch().prow() + 1, margin(), kRule);
    return true;
}

bool HibaLista() {
    xb::Routine frame("HIBALISTA");
    xb::Private own;
    own.declare("nBm", Value(3));
    own.declare("nLapszam", Value(1));
    own.declare("nMax", Value(0));
    own.declare("nAktRec", Value(0));
    own.declare("cKep", Value(xb::screen().save()));
    Villogva(" [    Listázás    ] ");
    const bool toScreen = memLogic("lKepernyore");
    if (toScreen) {
        xb::setVar("cNezFile", Value(hibaListaFile()));
        ch().setPrinterToFile(xb::os::fileForWrite(memText("cNezFile")));
    }
    xb::os::setDefaultDirectory("");
    if (NemNyit("HIBAK.DBF", true)) {
        xb::os::setDefaultDirectory(memText("cAktDir"));
        stopEarly();
        xb::screen().restore(memText("cKep"));
        return false;
    }
    xb::setVar("lNemIrt", Value(true));
    xb::setVar("MostNyomtat", Value(true));
    ch().setPrc(0, 0);
    bool ok = HibaFejl();
    if (ok) {
        devSay(ch().prow() + 2, margin(), "--- Jegyzék I ---");
        devSay(ch().prow() + 1, 0, "");
        ok = listRecords(50) == Section::Done;
    }
    if (ok) {
        bezar();
        devSay(ch().prow() + 1, margin(), kRule);
        devSay(ch().prow() + 2, margin(), "--- Jegyzék II ---");
        devSay(ch().prow() + 1, 0, "");
        xb::os::setDefaultDirectory(memText("cAktDir"));
        if (NemNyit("HIBAK.DBF", true)) ok = false;
        if (ok) ok = listRecords(100) == Section::Done;
    }
    if (ok) {
        bezar();
        devSay(ch().prow() + 1, margin(), kRule);
        ok = Nyomtato("Alap|Condens|");
    }
    if (!ok) {
        bezar();
        stopEarly();
        xb::screen().restore(memText("cKep"));
        return false;
    }
    xb::setVar("nBm", Value(3));
    devSay(ch().prow() + 1, 0, " ");
    Vege();
    Lapdobas(2);
    callNyOFFMost();
    bezar();
    // The printer's job goes to the spooler now, not at the next list.
    if (!toScreen) ch().endJob();
    if (toScreen) {
        ch().closePrinter();
        MegNez(memText("cNezFile"));
    }
    xb::screen().restore(memText("cKep"));
    return true;
}

}  // namespace quorvel
