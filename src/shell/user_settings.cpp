// felhpar and UserMent.
#include "src/shell/user_settings.h"

#include <string>

#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/screen.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/shell/shell_hooks.h"
#include "src/ui/background.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"

namespace quorvel {

namespace {

using xb::Value;

const char* yesNo(bool b) { return b ? "I" : "N"; }

// The seven settings into the first record of the table open in the selected area.
void writeSettings(xb::Table& t) {
    t.goTop();
    t.put("D_NAKTEVRE", Value(memNum("nAktEvRec")));
    t.put("D_KEPERNYO", Value(shared::lKepernyore.on()));
    t.put("D_NYTIPUS", Value(shared::cNyTipus.str()));
    t.put("D_NYKIMEN", Value(shared::cNyKimenet.str()));
    t.put("D_CODEPAGE", Value(shared::cCodePage.str()));
    t.put("D_HANG", Value(yesNo(memLogic("lHang"))));
    t.put("D_UZENET", Value(yesNo(memLogic("lUzenetek"))));
}

// A blank switch counts as on; otherwise only "I" is.
bool switchOn(const Value& v) {
    const std::string s = xb::trim(v.str());
    return s.empty() || s == "I";
}

void loadSettings(xb::Table& t) {
    t.goTop();
    xb::setVar("nAktEvRec", t.get("D_NAKTEVRE"));
    xb::setVar("lKepernyore", Value(t.get("D_KEPERNYO").logic()));
    xb::setVar("cNyTipus", Value(xb::alltrim(t.get("D_NYTIPUS").str())));
    xb::setVar("cNyKimenet", Value(xb::alltrim(t.get("D_NYKIMEN").str())));
    xb::setVar("cCodePage", Value(xb::alltrim(t.get("D_CODEPAGE").str())));
    xb::setVar("lHang", Value(switchOn(t.get("D_HANG"))));
    xb::setVar("lUzenetek", Value(switchOn(t.get("D_UZENET"))));
}

}  // namespace

bool felhpar() {
    xb::Screen& s = xb::screen();
    s.setColor(colours::ALAPSZIN.str());
    s.box(0, 0, xb::Screen::maxRow(), xb::Screen::maxCol(), frames::HATTER.str());
    const double azon = memNum("nsAzon");
    std::string file;
    if (azon == -1) {
        file = "USER0.DBF";
    } else if (azon >= 0) {
        file = "USER" + xb::alltrim(xb::str(azon)) + ".DBF";
    } else {
        Uzenet(" « Azonosíthatatlan Felhasználó » ", colours::PIROS.str());
        Kilep();
    }
    xb::setVar("cUserDbf", Value(file));
    if (!xb::os::fileExists(file)) return true;
    if (NemNyit(file, true)) Kilep();
    xb::Table& t = areas().current();
    if (t.recCount() == 0) {
        if (!ADD_REC()) {
            areas().close();
            Kilep();
        }
        xb::setVar("nAktEvRec", Value(1));
        xb::setVar("lKepernyore", Value(false));
        xb::setVar("lHang", Value(true));
        xb::setVar("lUzenetek", Value(true));
        writeSettings(t);
    }
    loadSettings(t);
    areas().close();
    return true;
}

bool UserMent() {
    xb::Screen& s = xb::screen();
    const std::string image = s.save();
    Muvelet("Felhasználói Beállítások Aktualizálása", colours::KEK.str());
    xb::os::setDefaultDirectory("");
    xb::WorkAreas& wa = areas();
    const int before = wa.selected();
    bool stored = false;
    std::string why;
    const std::string file = memText("cUserDbf");
    // A free work area: a menu key may come while some area still holds a table.
    const int mine = selectFreeWorkArea();
    try {
        if (!file.empty() && !NemNyit(file, true)) {
            xb::Table& t = wa.current();
            if (t.recCount() > 0) {
                writeSettings(t);
                stored = true;
            }
            wa.close();
        }
    } catch (const xb::Error& e) {
        why = e.message();
        stored = false;
        try {
            wa.select(mine);
            wa.close();
        } catch (const xb::Error&) {
        }
    }
    wa.select(before);
    s.restore(image);
    xb::os::setDefaultDirectory(memText("cAktDir"));
    if (!stored) {
        std::string text = "A felhasználói beállítások mentése nem sikerült!;A változás csak a program végéig él.";
        if (!why.empty()) text = "A beállítások mentése nem sikerült: " + why + ";A változás csak a program végéig él.";
        Uzenet(text, colours::PIROS.str());
    }
    return stored;
}

}  // namespace quorvel
