// The help viewer: title box, the help file in a read-only text window, the print offer.
#include "src/ui/help.h"
#include "src/ui/viewer.h"

#include <string>

#include "platform/entry/memoedit.h"
#include "platform/memvar/memvar.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/print/channel.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/value/error.h"
#include "src/ui/messages.h"
#include "src/ui/prelude.h"
#include "src/ui/printer_codes.h"
#include "src/ui/shared_vars.h"
#include "src/ui/windows.h"
#include "src/ui/shared_state.h"

namespace quorvel {

namespace {

const char* const kTitle = "QuorvelHELP Version 1.00";
// The key line of the program's text viewer; Esc leads to the print question here too.
const char* const kKeyLine =
    "Nyilak=Mozgatás   Home End  PgUp PgDn  ENTER=Le   ESC=Nyomtatási lehetőség";
const char* const kQuestion = "Az értékelés eredményét kinyomtassam?(I/N)";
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
          col_(scr().col()) {}
    ~HelpScope() {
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
    // A help call in the middle of a company's work must leave its bare table names
    // resolving where they did, so the directory found on entry comes back.
    DefaultDirectory keptDirectory_;
};

// The help text full-screen, read-only, until Esc (or Ctrl-W).
void showText(const std::string& text) {
    const std::string fkek = colours::FKEK.str();
    Ablak(0, 0, xb::Screen::maxRow(), xb::Screen::maxCol(), frames::DUPLA.str(), fkek);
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

// The DOS printer, as the report viewer prints, except that lKepernyore gets its own value
// back afterwards: the user's choice of list output is not the help's to change.
void printFile(const std::string& hostPath) {
    printOnDosPrinter([&] { return readWholeFile(hostPath); }, shared::lKepernyore.value());
}

}  // namespace

std::string_view helpFileOf(std::string_view topic) {
    return topic.substr(0, 2) == "TB" ? "TB_Help.txt" : "Help.txt";
}

bool Help(std::string_view ProcName, int, std::string_view) {
    HelpScope scope;
    const std::string cian = colours::CIAN.str();
    const std::string fkek = colours::FKEK.str();
    scr().setColor(cian);
    scr().cls();

    Arnyek(8, 20, 14, 60, cian);
    Ablak(8, 21, 14, 59, frames::URES.str(), fkek);
    scr().setColor(fkek);
    scr().say(11, 28, kTitle);
    xb::keyboard().inkey(1);

    xb::os::setDefaultDirectory("");
    const std::string_view name = helpFileOf(ProcName);
    const std::string hostPath = xb::os::findFile(name);
    std::string myfile;
    if (!hostPath.empty()) {
        try {
            const std::string text = readWholeFile(hostPath);
            myfile = std::string(name);
            showText(text);
        } catch (const xb::Error& e) {
            Uzenet(e.message(), colours::PIROS.str());
        }
    }

    Muvelet(kQuestion, colours::PIROS.str());
    const int key = xb::keyboard().inkey(0);
    if (key == 'I' || key == 'i') {
        if (myfile.empty())
            Uzenet(std::string(name) + kNothingToPrint, colours::PIROS.str());
        else
            printFile(hostPath);
    }
    return true;
}

}  // namespace quorvel
