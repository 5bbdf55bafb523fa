// STAND-IN for the shared table access until the toolkit's own lands.
#include "src/shell/table_standin.h"

#include <string>

#include "platform/dbf/workareas.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/value/error.h"
#include "src/ui/messages.h"
#include "src/ui/shared_vars.h"

namespace quorvel::standin {

xb::WorkAreas& areas() {
    xb::WorkAreas* wa = xb::WorkAreas::active();
    if (!wa) throw xb::Error("Nincsenek munkaterületek", "NET_USE");
    return *wa;
}

namespace {

bool tryUse(std::string_view file, bool exclusive) {
    xb::WorkAreas::UseOptions o;
    o.exclusive = exclusive ? 1 : -1;
    return areas().use(file, o);
}

}  // namespace

bool NET_USE(std::string_view file, bool exclusive, double seconds) {
    xb::Keyboard& kb = xb::keyboard();
    const double start = kb.seconds();
    for (;;) {
        if (tryUse(file, exclusive)) return true;
        if (seconds > 0 && kb.seconds() - start >= seconds) return false;
        kb.inkey(1.0);
    }
}

bool NemNyit(std::string_view file, bool exclusive) {
    std::string name(file);
    if (name.find('.') == std::string::npos) name += ".DBF";
    if (!xb::os::fileExists(name)) {
        Uzenet("Alapvető adatbázis hiánya:   " + xb::os::upperName(name), memText("PIROS"));
        return true;
    }
    if (tryUse(name, exclusive)) return false;
    xb::Screen& s = xb::screen();
    const std::string image = s.save();
    const int cursor = s.setCursor(0);
    Muvelet("Hálózaton nem elérhetőek az adatok...Próbálkozom...Kilépés <ESC>", memText("PIROS"));
    bool gaveUp = false;
    for (;;) {
        if (xb::keyboard().inkey(0.1) == xb::K_ESC) {
            gaveUp = true;
            break;
        }
        if (tryUse(name, exclusive)) break;
    }
    s.restore(image);
    s.setCursor(cursor);
    return gaveUp;
}

bool ADD_REC() {
    xb::Keyboard& kb = xb::keyboard();
    const double start = kb.seconds();
    for (;;) {
        if (areas().appendBlank()) return true;
        if (kb.seconds() - start >= 5) return false;
        kb.inkey(1.0);
    }
}

}  // namespace quorvel::standin
