// The help viewer: title box, the help file in a read-only text window, the print offer.
#include "src/ui/help.h"

#include <fstream>
#include <sstream>
#include <string>

#include "platform/entry/memoedit.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/print/channel.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/value/error.h"
#include "src/ui/messages.h"
#include "src/ui/shared_vars.h"
#include "src/ui/windows.h"

namespace quorvel {

namespace {

xb::Screen& scr() { return xb::screen(); }

// ---- REPORT SEAM -----------------------------------------------------------------------------
// The printer set-up of the report output, as far as the help viewer calls it, until the
// report output's Nyomtato is on main; then this block goes and the calls below reach that
// one, which has the same name and arguments. EPSON-ESC/P only, and only the names of the
// two set-ups the help viewer sends.
namespace seam {

bool Nyomtato(std::string_view cAllit) {
    auto& ch = xb::printChannel();
    if (!memLogic("lKepernyore")) {
        if (!ch.isPrinter()) {
            ch.setDevice(xb::Device::Screen);
            ch.setConsole(true);
            const std::string image = scr().save();
            Muvelet("A nyomtató nem üzemkész...Várok a nyomtatóra...Kilépés <ESC>",
                    memText("PIROS"));
            while (!ch.isPrinter()) {
                xb::keyboard().inkey(0.1);
                if (xb::keyboard().lastKey() == xb::K_ESC) {
                    scr().restore(image);
                    return false;
                }
            }
            scr().restore(image);
        }
        ch.setDevice(xb::Device::Printer);
        ch.setConsole(false);
        int kod = 0;
        for (size_t at = cAllit.find('|'); at != std::string_view::npos && at > 0;
             at = cAllit.find('|')) {
            const std::string_view name = cAllit.substr(0, at);
            if (name == "Alap") ch.write(std::string("\x1b!\0\x1bw\0\x1bx\0", 9));
            if (name == "Condens") kod += 4;
            cAllit.remove_prefix(at + 1);
        }
        ch.write(std::string("\x1b!", 2) + static_cast<char>(kod));
        return true;
    }
    ch.setDevice(xb::Device::Printer);
    ch.setConsole(false);
    return true;
}

}  // namespace seam
using seam::Nyomtato;
// ---- end of the REPORT SEAM ------------------------------------------------------------------

const char* const kTitle = "QuorvelHELP Version 1.00";
// The key line of the program's text viewer; Esc leads to the print question here too.
const char* const kKeyLine =
    "Nyilak=Mozgatás   Home End  PgUp PgDn  ENTER=Le   ESC=Nyomtatási lehetőség";
const char* const kQuestion = "Az értékelés eredményét kinyomtassam?(I/N)";
const char* const kPrinting = "  [ Nyomtatás ]  ";
const char* const kNothingToPrint = " nem található, nincs mit kinyomtatni!";

// What Help changes and puts back however it ends: the screen, the colour, the cursor and
// the default directory.
class HelpScope {
public:
    HelpScope()
        : image_(scr().save()),
          colors_(scr().colors()),
          shape_(scr().cursor()),
          row_(scr().row()),
          col_(scr().col()),
          defaultDir_(xb::os::defaultDirectory()) {}
    ~HelpScope() {
        // A help call in the middle of a company's work must leave its bare table names
        // resolving where they did, so the directory found on entry comes back.
        xb::os::setDefaultDirectory(defaultDir_);
        scr().restore(image_);
        scr().setColors(colors_);
        scr().setCursor(shape_);
        scr().setPos(row_, col_);
    }
    HelpScope(const HelpScope&) = delete;
    HelpScope& operator=(const HelpScope&) = delete;

private:
    std::string image_;
    xb::ColorSet colors_;
    int shape_, row_, col_;
    std::string defaultDir_;
};

std::string readWhole(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The help text full-screen, read-only, until Esc (or Ctrl-W).
void showText(const std::string& text) {
    const std::string fkek = memText("FKEK");
    Ablak(0, 0, xb::Screen::maxRow(), xb::Screen::maxCol(), memText("DUPLA"), fkek);
    Kozepre(xb::Screen::maxRow(), kKeyLine, fkek);
    scr().setColor(fkek);
    scr().setCursor(0);
    xb::MemoEditOptions o;
    o.top = 1;
    o.left = 1;
    o.bottom = xb::Screen::maxRow() - 1;
    o.right = xb::Screen::maxCol() - 1;
    o.edit = false;
    o.lineLength = 210;
    // Enter moves down a line, as the key line says.
    o.udf = [](int mode, int, int) {
        if ((mode == xb::me::UnknownKey || mode == xb::me::UnknownKeyChanged) &&
            xb::keyboard().lastKey() == xb::K_ENTER)
            return xb::K_DOWN;
        return xb::me::Default;
    };
    xb::memoedit(text, o);
}

// The DOS printer: the file between the condensed set-up and the reset, then a form feed.
// lKepernyore is false while the printer is addressed; afterwards the device is the screen,
// the console on and lKepernyore has its own value back (the user's choice of list output
// is not the help's to change).
void printFile(const std::string& hostPath) {
    Villogva(kPrinting);
    (void)xb::getVar("lKepernyore");  // an xb::Error naming it when the start-up made none
    xb::Var& kepernyore = *xb::findVar("lKepernyore");
    struct Reset {
        xb::Var& var;
        xb::Value before;
        ~Reset() {
            auto& ch = xb::printChannel();
            ch.setDevice(xb::Device::Screen);
            ch.setConsole(true);
            var.value = before;
        }
    } reset{kepernyore, kepernyore.value};
    kepernyore.value = xb::Value(false);
    auto& ch = xb::printChannel();
    try {
        if (!Nyomtato("Alap|Condens|")) return;
        ch.copyFileToPrinter(hostPath);
        Nyomtato("Alap|");
        ch.eject();
        // To the spooler now, so that the help does not wait in the spool file and join the
        // next list's job.
        ch.endJob();
    } catch (const xb::Error& e) {
        ch.setDevice(xb::Device::Screen);
        ch.setConsole(true);
        Uzenet(e.message(), memText("PIROS"));
    }
}

}  // namespace

std::string_view helpFileOf(std::string_view topic) {
    return topic.substr(0, 2) == "TB" ? "TB_Help.txt" : "Help.txt";
}

bool Help(std::string_view ProcName, int, std::string_view) {
    HelpScope scope;
    const std::string cian = memText("CIAN");
    const std::string fkek = memText("FKEK");
    scr().setColor(cian);
    scr().cls();

    Arnyek(8, 20, 14, 60, cian);
    Ablak(8, 21, 14, 59, memText("URES"), fkek);
    scr().setColor(fkek);
    scr().say(11, 28, kTitle);
    xb::keyboard().inkey(1);

    xb::os::setDefaultDirectory("");
    const std::string_view name = helpFileOf(ProcName);
    const std::string hostPath = xb::os::findFile(name);
    std::string myfile;
    if (!hostPath.empty()) {
        myfile = std::string(name);
        showText(readWhole(hostPath));
    }

    Muvelet(kQuestion, memText("PIROS"));
    const int key = xb::keyboard().inkey(0);
    if (key == 'I' || key == 'i') {
        if (myfile.empty())
            Uzenet(std::string(name) + kNothingToPrint, memText("PIROS"));
        else
            printFile(hostPath);
    }
    return true;
}

}  // namespace quorvel
