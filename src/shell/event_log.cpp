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
#include "src/ui/list_run.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/prelude.h"
#include "src/ui/printer_codes.h"
#include "src/ui/report.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"
#include "src/ui/toolkit_hooks.h"
#include "src/ui/windows.h"

namespace quorvel {

namespace {

using xb::Value;

// Prints the records of HIBAK.DBF as a two-section list, to the printer or to a work text file.
// HibaLista sets up the memory variables, saves the screen, opens the two tables one after the
// other and drives a ListRun; listRecords feeds that run row by row, and HibaFejl serves as its
// page header. The layout code reads nBm, nLapszam and cAktDir as memory variables, so HibaLista
// has to declare its own before margin() or HibaFejl runs. A false result from a step skips the
// remaining sections and ends the list with false.
xb::PrintChannel& ch() { return xb::printChannel(); }
int margin() { return static_cast<int>(memNum("nBm")); }

const std::string kRule(70, '\xC4');  // "─" in the code page

// One section: every record of HIBAK.DBF open in the selected area, the progress scaled to
// `scale` per cent at its end. False when the list failed.
bool listRecords(ListRun& run, double scale) {
    xb::Table& t = areas().current();
    const double nMax = t.recCount();
    xb::setVar("nMax", Value(nMax));
    t.goTop();
    double nAktRec = 0;
    const int m = margin();
    while (!t.eof()) {
        ++nAktRec;
        xb::setVar("nAktRec", Value(nAktRec));
        // An interruption leaves the loop but still returns true, so the caller treats the section
        // as ended and not as failed.
        if (run.interrupted()) break;
        // The total is stretched so that this section ends at `scale` per cent: with 200 records
        // and scale 50 it is 400, and the last record reports 200 of 400, while scale 100 gives
        // 200 of 200.
        if (!run.progress(nAktRec, nMax * 100 / scale)) return false;
        // The offsets 0, 52 and 62 match the column headings in HibaFejl; with nBm at 3 the fields
        // start in columns 3, 55 and 65.
        if (!run.row({{m, t.get("Hiba").str()}, {m + 52, xb::dtoc(t.get("Datum").date())},
                      {m + 62, t.get("Ido").str()}}))
            return false;
        t.skip();
    }
    return true;
}

}  // namespace

std::string errorListFile() {
    std::string name = "I" + xb::alltrim(shared::cegszama.str());
    // A terminal variable that is absent, not character or blank adds no suffix: cegszama "12"
    // with terminal "3" gives I12_3.txt, and without a terminal I12.txt.
    if (const xb::Var* t = shared::terminal.find(); t && t->value.isChar() && !xb::alltrim(t->value.str()).empty())
        name += "_" + xb::alltrim(t->value.str());
    return name + ".txt";
}

bool HibaFejl() {
    if (!LapFejlec(-2, memNum("nLapszam"))) return false;
    if (!Nyomtato("Alap|Roman|")) return false;
    devSay(ch().prow() + 2, margin() - 2, "Az Esemény Jegyzék listája: " + memText("cAktDir"));
    if (!Nyomtato("Alap|Condens|")) return false;
    devSay(ch().prow() + 2, margin(), kRule);
    // The first heading moves down one row and the next two stay on it, because they use prow()
    // unchanged.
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
    // The screen is saved before the first message is drawn; the returns below go through `end`,
    // which puts it back from cKep.
    own.declare("cKep", Value(xb::screen().save()));
    auto end = [](bool result) {
        xb::screen().restore(memText("cKep"));
        return result;
    };
    Villogva(" [    Listázás    ] ");
    const bool toScreen = shared::lKepernyore.on();
    if (toScreen) xb::setVar("cNezFile", Value(errorListFile()));
    xb::os::setDefaultDirectory("");
    if (NemNyit("HIBAK.DBF", true)) {
        xb::os::setDefaultDirectory(memText("cAktDir"));
        callNyOFFMost();
        return end(false);
    }

    ListRun run({.pdfName = "Esemeny",
                 .header =
                     [](int page) {
                         // nLapszam is set first because HibaFejl passes it to LapFejlec.
                         xb::setVar("nLapszam", Value(page));
                         return HibaFejl();
                     },
                 .rowLimit = 57,
                 .pageEnd =
                     [] {
                         if (!Nyomtato("Alap|Condens|")) return false;
                         devSay(ch().prow() + 2, margin(), "--- Folytatás a következő lapon ---");
                         ch().eject();
                         return true;
                     },
                 .workFile = toScreen ? memText("cNezFile") : std::string(),
                 .startStyle = ""});
    const int m = margin();
    bool ok = run.line(2, m, "--- Jegyzék I ---") && run.line(1, 0, "") && listRecords(run, 50);
    // The table opened above is closed even when the first section failed; the && chains only skip
    // further printing.
    bezar();
    ok = ok && run.line(1, m, kRule) && run.line(2, m, "--- Jegyzék II ---") && run.line(1, 0, "");
    if (ok) {
        xb::os::setDefaultDirectory(memText("cAktDir"));
        if (NemNyit("HIBAK.DBF", true)) return end(false);
        ok = listRecords(run, 100);
        bezar();
    }
    ok = ok && run.line(1, m, kRule) && Nyomtato("Alap|Condens|");
    if (!ok) return end(false);
    return end(run.finish());
}

}  // namespace quorvel
