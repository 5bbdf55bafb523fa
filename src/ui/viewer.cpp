// The report viewer, its print question, the Windows printer, the PDF and the DOS printer.
#include "src/ui/viewer.h"

#include <algorithm>

#include "platform/entry/get.h"
#include "platform/entry/memoedit.h"
#include "platform/entry/read.h"
#include "platform/memvar/memvar.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/print/channel.h"
#include "platform/print/pdf.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"
#include "platform/value/date.h"
#include "src/ui/dates.h"
#include "src/ui/messages.h"
#include "src/ui/prelude.h"
#include "src/ui/printer_codes.h"
#include "src/ui/shared_vars.h"
#include "src/ui/toolkit_hooks.h"
#include "src/ui/windows.h"
#include "src/ui/shared_state.h"

namespace quorvel {
namespace {

int whole(double x) { return static_cast<int>(xb::intPart(x)); }
int len(std::string_view s) { return static_cast<int>(s.size()); }
void setText(const char* name, std::string_view value) { xb::setVar(name, xb::Value(value)); }

// The host path of a file named relative to the year directory; a missing one is an error.
std::string existingFile(std::string_view myfile) {
    std::string host = xb::os::findFile(myfile);
    if (host.empty()) throw xb::Error("A fájl nem található: " + std::string(myfile), "MegNez");
    return host;
}

// The copies: "Példányszám:  " and a one-digit field after it; Esc keeps the 1.
int askCopies() {
    xb::Private own;
    own.declare("wpeld", xb::Value(1));
    xb::screen().say(11, 25, "Példányszám:  ");
    xb::GetList gets;
    gets.add(11, 40, "wpeld", "9");
    xb::read(gets);
    return whole(xb::getVar("wpeld").num("dosnyom"));
}

// The Windows printer: the default print queue, fed with the text, the copies in one job.
void windowsPrinter(std::string_view myfile) {
    auto& scr = xb::screen();
    scr.scroll(10, 20, 12, 50);
    scr.box(10, 20, 12, 50, "┌─┐│┘─└│");
    const std::string plsc = scr.save();
    const int wpeld = askCopies();
    scr.restore(plsc);
    try {
        xb::printChannel().printTextFile(existingFile(myfile), wpeld);
    } catch (const xb::Error& e) {
        Uzenet(e.message(), colours::PIROS.str());
    }
}

// The PDF, written now; its name is reported only once the file is there.
void pdf(std::string_view myfile) {
    const std::string nev =
        shared::path.str() + "\\" + hhnn(xb::Date::today()) + "_" + shared::pdffile.str() + ".pdf";
    setText("pdffile", nev);
    try {
        xb::textToPdf(existingFile(myfile), xb::os::fileForWrite(nev),
                      xb::printModeFrom(shared::nyom_mod.str()));
    } catch (const xb::Error& e) {
        Uzenet(e.message(), colours::PIROS.str());
        return;
    }
    Uzenet(nev + " elkészült", colours::CIAN.str());
}

// "I" at the question.
void dosPrinter(std::string_view myfile) {
    printOnDosPrinter([&] { return readWholeFile(existingFile(myfile)); }, xb::Value(true));
}

void toggle() { setText("WIN_NYOM", shared::WIN_NYOM.str().empty() ? "WIN" : ""); }

}  // namespace

void printOnDosPrinter(const std::function<std::string()>& content, xb::Value screenAfter) {
    auto& ch = xb::printChannel();
    Villogva("  [ Nyomtatás ]  ");
    xb::setVar("lKepernyore", xb::Value(false));
    std::string hiba;
    try {
        const std::string adat = content();
        ch.setPrinterToPrinter(shared::cNyKimenet.str());
        if (Nyomtato("Alap|Condens|")) {
            ch.write(adat);
            Nyomtato("Alap|");
            ch.eject();
        }
        ch.closePrinter();
    } catch (const xb::Error& e) {
        hiba = e.message();
        try {
            ch.closePrinter();
        } catch (const xb::Error&) {
        }
    }
    ch.setDevice(xb::Device::Screen);
    ch.setConsole(true);
    xb::setVar("lKepernyore", screenAfter);
    if (!hiba.empty()) Uzenet(hiba, colours::PIROS.str());
}

void WIN_NY(const xb::KeyEvent&) {
    setText("pdffile", "");
    toggle();
}

void WIN_pdf(const xb::KeyEvent&) { toggle(); }

bool MuvelNY(std::string_view cUzen, std::string_view cuzen2, std::string_view cuzen3,
             std::string_view cSzin) {
    const bool nyomtat = shared::MostNyomtat.on();
    if (nyomtat) callNyOFF();
    auto& scr = xb::screen();
    const std::string savedColour = scr.setColor(cSzin);
    // Columns keep their fractions here; the screen takes their whole parts.
    const double n = std::max(0.0, (79.0 - len(cUzen)) / 2 - 4);
    Ablak(10, n, 16, 79 - n, frames::SIMA.str(), cSzin);
    scr.say(12, (79.0 - len(cUzen)) / 2, cUzen);
    scr.say(13, (79.0 - len(cuzen2)) / 2, cuzen2);
    scr.say(14, (79.0 - len(cuzen3)) / 2, cuzen3);
    if (nyomtat) {
        xb::printChannel().setDevice(xb::Device::Printer);
        xb::printChannel().setConsole(false);
    }
    scr.setColor(savedColour);
    return true;
}

void dosnyom(std::string_view myfile) {
    xb::setDateFormat("yyyy.mm.dd");
    if (shared::WIN_NYOM.str() == "WIN") {
        if (shared::pdffile.str().empty())
            windowsPrinter(myfile);
        else
            pdf(myfile);
    }
    setText("WIN_NYOM", "");
}

bool MegNez(std::string_view myfile) {
    auto& kb = xb::keyboard();
    kb.setKey(xb::K_F11, WIN_pdf);
    kb.setKey(xb::K_F12, WIN_NY);
    xb::os::setDefaultDirectory("");

    std::string szoveg;
    if (const std::string host = xb::os::findFile(myfile); !host.empty()) szoveg = readWholeFile(host);

    auto& scr = xb::screen();
    Ablak(0, 0, xb::Screen::maxRow(), xb::Screen::maxCol(), frames::DUPLA.str(), colours::KIEMELT.str());
    Kozepre(24, "Nyilak=Mozgatás   Home End  PgUp PgDn  ENTER=Le   ESC=Nyomtatási lehetőség",
            colours::SARGAF.str());
    scr.setColor(colours::SARGAF.str());
    scr.setCursor(1);
    // What the user types changes only the copy on screen; every print is made from the file.
    xb::memoedit(szoveg, 1, 1, xb::Screen::maxRow() - 1, xb::Screen::maxCol() - 1, true, {}, 210);
    scr.setCursor(0);

    scr.setColor(colours::PIROS.str());
    const std::string savedScreen = scr.save();
    MuvelNY("Az értékelés eredményét kinyomtassam?(I/N)", "(Nyomtatás Windows nyomtatóra: F12)",
            "(PDF fájlba: F11)", colours::PIROS.str());
    const int key = kb.inkey(0);
    scr.restore(savedScreen);
    if (key == xb::K_F11) {
        setText("WIN_NYOM", "WIN");
    } else if (key == xb::K_F12) {
        setText("pdffile", "");
        setText("WIN_NYOM", "WIN");
    }
    dosnyom(myfile);
    if (kb.lastKey() == 'I' || kb.lastKey() == 'i') dosPrinter(myfile);
    return false;
}

}  // namespace quorvel
