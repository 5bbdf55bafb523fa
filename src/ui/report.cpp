// Report output of the lists: work file, list start and end, page header, eject, end line,
// progress window.
#include "src/ui/report.h"

#include <algorithm>
#include <functional>

#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/print/channel.h"
#include "platform/term/screen.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "src/ui/background.h"
#include "src/ui/messages.h"
#include "src/ui/prelude.h"
#include "src/ui/printer_codes.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"
#include "src/ui/toolkit_hooks.h"
#include "src/ui/viewer.h"
#include "src/ui/windows.h"

namespace quorvel {
namespace {

int whole(double x) { return static_cast<int>(xb::intPart(x)); }

// A number or a text as the name part of a file, without blanks.
std::string namePart(const xb::Value& v, const char* what) {
    if (v.isNum()) return xb::alltrim(xb::str(v.num(), 10, 0));
    if (v.isChar()) return xb::alltrim(v.str());
    throw xb::Error(std::string(what) + " nincs beállítva", "listWorkFile");
}

// What a list has written so far must have reached the file: a file target is flushed now,
// so that a full disk shows before the end line rather than after it.
void checkOutput(const char* routine) {
    auto& ch = xb::printChannel();
    if (!ch.failed() && ch.target() == xb::PrintChannel::Target::File) ch.endJob();
    if (ch.failed()) throw xb::Error(ch.failure(), routine, ch.targetName());
}

bool openListOutput(const std::function<std::string()>& workFile) {
    auto& ch = xb::printChannel();
    try {
        // The work file lies in the year directory, whatever the default directory.
        if (shared::lKepernyore.on())
            ch.setPrinterToFile(xb::os::pathForWrite(xb::os::workingDirectory() + "/" + workFile()));
        else
            ch.setPrinterToPrinter(shared::cNyKimenet.str());
    } catch (const xb::Error& e) {
        ch.setDevice(xb::Device::Screen);
        ch.setConsole(true);
        Uzenet(e.message(), colours::PIROS.str());
        return false;
    }
    ch.setDevice(xb::Device::Printer);
    ch.setPrc(0, 0);
    return true;
}

enum class Ending { EndLine, NoEndLine, EjectAfterEnd };

bool closeListOutput(const std::function<std::string()>& workFile, Ending ending) {
    auto& ch = xb::printChannel();
    const bool kepernyore = shared::lKepernyore.on();
    try {
        if (ending != Ending::NoEndLine) {
            xb::setVar("nBm", xb::Value(3));
            devSay(ch.prow() + 1, 0, " ");
            Vege();
        } else {
            checkOutput("finishList");
        }
        if (ending == Ending::EjectAfterEnd) {
            callNyOFFMost();
            if (!kepernyore) ch.eject();
        } else {
            Lapdobas(2);
            callNyOFFMost();
        }
        // The viewer reads the work file once it is closed; a printer's job goes to the spooler now.
        if (kepernyore)
            ch.closePrinter();
        else
            ch.endJob();
    } catch (const xb::Error& e) {
        ch.setDevice(xb::Device::Screen);
        ch.setConsole(true);
        xb::setVar("MostNyomtat", xb::Value(false));
        if (kepernyore) {
            try {
                ch.closePrinter();
            } catch (const xb::Error&) {
                // reported below; the target is closed either way
            }
        }
        Uzenet(e.message(), colours::PIROS.str());
        return false;
    }
    if (kepernyore) MegNez(workFile());
    return true;
}

}  // namespace

std::string listWorkFile() {
    std::string name = "wrk" + namePart(shared::wsorszam.value(), "A cég sorszáma");
    if (const xb::Var* t = shared::terminal.find()) {
        std::string station = namePart(t->value, "A munkaállomás száma");
        if (!station.empty()) name += "_" + station;
    }
    return name + ".txt";
}

bool startList() { return openListOutput(listWorkFile); }

bool startList(std::string_view workFile) {
    return openListOutput([&] { return std::string(workFile); });
}

bool finishList() { return closeListOutput(listWorkFile, Ending::EndLine); }

bool finishList(std::string_view workFile) {
    return closeListOutput([&] { return std::string(workFile); }, Ending::EndLine);
}

bool finishWithoutEndLine(std::string_view workFile) {
    return closeListOutput([&] { return workFile.empty() ? listWorkFile() : std::string(workFile); }, Ending::NoEndLine);
}

bool finishEjectAfterEnd(std::string_view workFile) {
    return closeListOutput([&] { return workFile.empty() ? listWorkFile() : std::string(workFile); },
                   Ending::EjectAfterEnd);
}

bool LapFejlec(double nKezd, double nLapszam) {
    if (!Nyomtato("Alap|Sans|Italics|")) return false;
    auto& ch = xb::printChannel();
    const int left = whole(memNum("nBm") + nKezd);
    devSay(0, 0, " ");
    devSay(ch.prow() + 1, left, memText("RENDSZER"));
    devSay(ch.prow(), left + 21, memText("GYARTO") + " SOFTWARE");
    if (nLapszam > 0)
        devSay(ch.prow(), left + 52, "Lapszám: " + xb::ltrim(xb::str(nLapszam, 10, 0)));
    devSay(ch.prow() + 1, left, "Felhasználó: " + memText("wdfnev"));
    return true;
}

bool Lapdobas(double nCsippan) {
    auto& ch = xb::printChannel();
    devSay(ch.prow() + 1, 0, " ");
    if (shared::lKepernyore.on()) return true;
    for (int i = 0; i < whole(nCsippan); ++i) devSay(ch.prow(), ch.pcol(), "\a");
    ch.eject();
    return true;
}

bool Vege() {
    checkOutput("Vege");
    auto& ch = xb::printChannel();
    xb::setCentury(true);
    const int column = ch.pcol() + whole(memNum("nBm"));
    devSay(ch.prow() + 1, column, "-- Vége --  ");
    xb::setCentury(false);
    Nyomtato("Alap|");
    Hang(1200, 0.1);
    return true;
}

bool Elkeszult(double nSzazalek) {
    auto& scr = xb::screen();
    const std::string& feher = colours::FEHER.str();
    const bool first = memLogic("lNemIrt");
    if (first) {
        Arnyekos(8, 18, 16, 62, frames::SIMA.str(), feher);
        scr.say(12, 22, std::string(37, '\xb0'), feher);
        scr.say(14, 22, "I════════I════════I════════I════════I", feher);
        scr.say(15, 22, "0        25       50       75      100", feher);
        scr.say(10, 32, "Elkészült:", feher);
        xb::setVar("lNemIrt", xb::Value(false));
    }
    // Kept on the track: a count past 100 % would run over the frame.
    const int cells = std::clamp(whole(nSzazalek / 100 * 37), 0, 37);
    if (cells > 0) scr.say(12, 22, std::string(static_cast<size_t>(cells), '\xdb'), colours::CIAN.str());
    scr.say(10, 42, xb::transform(xb::Value(nSzazalek), "999 %"), feher);
    // The bar is put on the terminal when it first comes up, since the work after it may draw
    // nothing for a while; later counts reach the terminal as the screen changes.
    if (first) scr.flush();
    return true;
}

}  // namespace quorvel
