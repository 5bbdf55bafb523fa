// Report output of the lists: work file, list start and end, page header, eject, end line,
// progress window.
#include "src/ui/report.h"

#include <algorithm>

#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/text/picture.h"
#include "platform/text/text.h"
#include "src/ui/printer_codes.h"

namespace quorvel {
namespace {

const std::string& text(const char* name) { return xb::getVar(name).str(name); }
bool logic(const char* name) { return xb::getVar(name).logic(name); }
double num(const char* name) { return xb::getVar(name).num(name); }
int whole(double x) { return static_cast<int>(xb::intPart(x)); }

// @ row, col SAY through the output device.
void devSay(int row, int col, std::string_view s) {
    auto& ch = xb::printChannel();
    if (ch.device() == xb::Device::Printer)
        ch.say(row, col, s);
    else
        xb::screen().say(row, col, s);
}

// A number or a text as the name part of a file, without blanks.
std::string namePart(const xb::Value& v, const char* what) {
    if (v.isNum()) return xb::alltrim(xb::str(v.num(), 10, 0));
    if (v.isChar()) return xb::alltrim(v.str());
    throw xb::Error(std::string(what) + " nincs beállítva", "MunkaFajl");
}

// What a list has written so far must have reached the file: a file target is flushed now,
// so that a full disk shows before the end line rather than after it.
void checkOutput(const char* routine) {
    auto& ch = xb::printChannel();
    if (!ch.failed() && ch.target() == xb::PrintChannel::Target::File) ch.endJob();
    if (ch.failed()) throw xb::Error(ch.failure(), routine, ch.targetName());
}

}  // namespace

std::string MunkaFajl() {
    std::string name = "wrk" + namePart(xb::getVar("wsorszam"), "A cég sorszáma");
    if (const xb::Var* t = xb::findVar("terminal")) {
        std::string gep = namePart(t->value, "A munkaállomás száma");
        if (!gep.empty()) name += "_" + gep;
    }
    return name + ".txt";
}

bool ListaKezd() {
    auto& ch = xb::printChannel();
    try {
        if (logic("lKepernyore"))
            ch.setPrinterToFile(MunkaFajl());
        else
            ch.setPrinterToPrinter(text("cNyKimenet"));
    } catch (const xb::Error& e) {
        ch.setDevice(xb::Device::Screen);
        ch.setConsole(true);
        standin::Uzenet(e.message(), text("PIROS"));
        return false;
    }
    ch.setDevice(xb::Device::Printer);
    ch.setPrc(0, 0);
    return true;
}

bool ListaVege() {
    auto& ch = xb::printChannel();
    const bool kepernyore = logic("lKepernyore");
    try {
        xb::setVar("nBm", xb::Value(3));
        devSay(ch.prow() + 1, 0, " ");
        Vege();
        Lapdobas(2);
        standin::NyOFFMost();
        if (!kepernyore) ch.endJob();
        if (ch.failed()) throw xb::Error(ch.failure(), "ListaVege", ch.targetName());
    } catch (const xb::Error& e) {
        ch.setDevice(xb::Device::Screen);
        ch.setConsole(true);
        xb::setVar("MostNyomtat", xb::Value(false));
        if (kepernyore) {
            try {
                ch.closePrinter();
            } catch (const xb::Error&) {
                // already reported below; the target is closed either way
            }
        }
        standin::Uzenet(e.message(), text("PIROS"));
        return false;
    }
    return true;
}

bool LapFejlec(double nKezd, double nLapszam) {
    if (!Nyomtato("Alap|Sans|Italics|")) return false;
    auto& ch = xb::printChannel();
    const int bal = whole(num("nBm") + nKezd);
    devSay(0, 0, " ");
    devSay(ch.prow() + 1, bal, text("RENDSZER"));
    devSay(ch.prow(), bal + 21, text("GYARTO") + " SOFTWARE");
    if (nLapszam > 0)
        devSay(ch.prow(), bal + 52, "Lapszám: " + xb::ltrim(xb::str(nLapszam, 10, 0)));
    devSay(ch.prow() + 1, bal, "Felhasználó: " + text("wdfnev"));
    return true;
}

bool Lapdobas(double nCsippan) {
    auto& ch = xb::printChannel();
    devSay(ch.prow() + 1, 0, " ");
    if (logic("lKepernyore")) return true;
    for (int i = 0; i < whole(nCsippan); ++i) devSay(ch.prow(), ch.pcol(), "\a");
    ch.eject();
    return true;
}

bool Vege() {
    checkOutput("Vege");
    auto& ch = xb::printChannel();
    xb::setCentury(true);
    const int oszlop = ch.pcol() + whole(num("nBm"));
    devSay(ch.prow() + 1, oszlop, "-- Vége --  ");
    xb::setCentury(false);
    Nyomtato("Alap|");
    standin::Hang(1200, 0.1);
    return true;
}

bool Elkeszult(double nSzazalek) {
    auto& scr = xb::screen();
    const std::string& feher = text("FEHER");
    if (logic("lNemIrt")) {
        standin::Arnyekos(8, 18, 16, 62, text("SIMA"), feher);
        scr.say(12, 22, std::string(37, '\xb0'), feher);
        scr.say(14, 22, "I════════I════════I════════I════════I", feher);
        scr.say(15, 22, "0        25       50       75      100", feher);
        scr.say(10, 32, "Elkészült:", feher);
        xb::setVar("lNemIrt", xb::Value(false));
    }
    // Kept on the track: a count past 100 % would run over the frame.
    const int cells = std::clamp(whole(nSzazalek / 100 * 37), 0, 37);
    if (cells > 0) scr.say(12, 22, std::string(cells, '\xdb'), text("CIAN"));
    scr.say(10, 42, xb::transform(xb::Value(nSzazalek), "999 %"), feher);
    return true;
}

// ---- Toolkit stand-ins (TOOLKIT SEAM) ------------------------------------------------------

namespace standin {
namespace {

// The box of a message: rows and columns as the message boxes place them.
struct Layout {
    std::string first, second;
    bool twoLines = false;
    int left = 0;
};

Layout layout(std::string_view cUzen) {
    Layout l;
    const size_t semi = cUzen.find(';');
    l.twoLines = semi != std::string_view::npos;
    l.first = std::string(cUzen.substr(0, semi));
    if (l.twoLines) l.second = std::string(cUzen.substr(semi + 1));
    const int len = static_cast<int>(std::max(l.first.size(), l.second.size()));
    l.left = std::max(0, whole((79 - len) / 2.0 - 4));
    return l;
}

void drawMessage(const Layout& l, std::string_view frame, std::string_view cSzin) {
    auto& scr = xb::screen();
    Arnyekos(l.twoLines ? 9 : 10, l.left, 14, 79 - l.left, frame, cSzin);
    auto centred = [&](int row, const std::string& s) {
        scr.say(row, whole((80 - static_cast<int>(s.size())) / 2.0), s, cSzin);
    };
    if (l.twoLines) {
        centred(11, l.first);
        centred(12, l.second);
    } else {
        centred(12, l.first);
    }
}

bool printing() {
    const xb::Var* v = xb::findVar("MostNyomtat");
    return v && v->value.isLogic() && v->value.logic();
}

}  // namespace

int Uzenet(std::string_view cUzen, std::string_view cSzin) {
    const bool p = printing();
    if (p) NyOFF();
    const std::string kep = xb::screen().save();
    drawMessage(layout(cUzen), text("DUPLA"), cSzin);
    const int key = xb::keyboard().inkey(9);
    xb::screen().restore(kep);
    if (p) NyON();
    return key;
}

bool Muvelet(std::string_view cUzen, std::string_view cSzin) {
    const bool p = printing();
    if (p) NyOFF();
    drawMessage(layout(cUzen), text("SIMA"), cSzin);
    if (p) NyON();
    return true;
}

bool Villogva(std::string_view cUzen) {
    const bool p = printing();
    if (p) NyOFF();
    const int left = std::max(0, whole((79 - static_cast<int>(cUzen.size())) / 2.0 - 4));
    Arnyekos(10, left, 14, 79 - left, text("DUPLA"), text("CIAN"));
    xb::screen().say(12, whole((79 - static_cast<int>(cUzen.size())) / 2.0), cUzen,
                     text("VILLOG"));
    if (p) {
        xb::printChannel().setDevice(xb::Device::Printer);
        xb::printChannel().setConsole(false);
    }
    return true;
}

bool Ablak(double y1, double x1, double y2, double x2, std::string_view cMinta,
           std::string_view cSzin) {
    auto& scr = xb::screen();
    scr.box(y1, x1 - 1, y2, x2 + 1, "         ", cSzin);
    scr.box(y1, x1, y2, x2, cMinta, cSzin);
    return true;
}

bool Arnyekos(double y1, double x1, double y2, double x2, std::string_view cMinta,
              std::string_view cSzin) {
    auto& scr = xb::screen();
    auto dim = [&](double t, double l, double b, double r) {
        std::string img = scr.save(t, l, b, r);
        for (size_t i = 0; i + 1 < img.size(); i += 2) {
            const auto c = static_cast<unsigned char>(img[i]);
            if (c >= 219 && c <= 223) img[i] = ' ';
            img[i + 1] = 7;
        }
        scr.restore(t, l, b, r, img);
    };
    dim(y1 + 1, x2 + 2, y2, x2 + 3);
    dim(y2 + 1, x1 + 1, y2 + 1, x2 + 3);
    return Ablak(y1, x1, y2, x2, cMinta, cSzin);
}

bool Kozepre(double y, std::string_view cS, std::string_view cSzin) {
    xb::screen().say(y, (80 - static_cast<double>(cS.size())) / 2, cS, cSzin);
    return true;
}

bool Hang(double nP1, double nP2) {
    const xb::Var* v = xb::findVar("lHang");
    if (v && v->value.isLogic() && v->value.logic()) xb::screen().tone(nP1, nP2);
    return true;
}

bool NyOFF() {
    xb::printChannel().setDevice(xb::Device::Screen);
    xb::printChannel().setConsole(true);
    return true;
}

bool NyON() {
    auto& ch = xb::printChannel();
    ch.setDevice(xb::Device::Printer);
    ch.setConsole(false);
    xb::setVar("MostNyomtat", xb::Value(true));
    return true;
}

bool NyOFFMost() {
    auto& ch = xb::printChannel();
    ch.setDevice(xb::Device::Screen);
    ch.setConsole(true);
    xb::setVar("MostNyomtat", xb::Value(false));
    if (logic("lKepernyore")) ch.closePrinter();
    return true;
}

}  // namespace standin

}  // namespace quorvel
