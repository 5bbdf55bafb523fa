// The main-menu array, frame, hot keys and loop.
#include "src/shell/main_menu.h"

#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/value/error.h"
#include "src/shell/dispatch.h"
#include "src/shell/menus.h"
#include "src/shell/startup.h"
#include "src/ui/background.h"
#include "src/ui/menu.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"
#include "src/ui/toolkit_hooks.h"
#include "src/ui/viewer.h"
#include "src/ui/windows.h"
#include "src/ui/yesno.h"

namespace quorvel {

namespace {

// Shows the six-item main menu bar and runs the submenu behind the chosen item, over and over
// until the program ends. The table kMain serves both sides: mainMenuArray builds the visible
// items from its rows, and mainMenuPass calls the function in the row that was chosen, so one
// order rules both. The position and the menu array travel from pass to pass in MainMenuState,
// while the saved screen goes to the submenus through the memory variable cKepFomenu.
struct MainItem {
    double col;
    const char* label;
    const char* hint;
    void (*open)();
};

// The table holds functions without a result, so this wrapper and the next drop the bool that
// Szerviz and Irattar return.
void runServiceMenu() { Szerviz(); }
void runArchiveMenu() { Irattar(); }

const MainItem kMain[] = {
    {3, "1. Törzskezelés", "Az ENTER billentyü megnyomására beléphetünk a Törzskezelés menübe", Torzskez},
    {20, "2. Számfejtés", "Számfejtés, csoportos, egyedi, számfejtésböl kimaradtak", szamfejt},
    {36, "3. Listázás", "Kifizetési, összesítő, egyéni listák", Listazas},
    {49, "4. Szervíz", "Indexelés, távollét karbantartás, átlagszámitás ", runServiceMenu},
    {61, "5. Irattár", "", runArchiveMenu},
    {72, "6.Adó", "", adobev},
};

}  // namespace


xb::Value mainMenuArray() {
    const xb::Value t = newMenuTomb(6);
    for (int k = 1; k <= 6; ++k) {
        // Menu positions count from 1 and the table from 0, so item 1 is kMain[0]; the 6 in the
        // loop and in newMenuTomb must match the rows of kMain.
        const MainItem& m = kMain[k - 1];
        MenuItem it;
        it.row = 3;
        it.col = m.col;
        it.label = m.label;
        it.hot = hotPosition(m.label);
        it.stepAcross = false;
        it.pullDown = true;
        it.hintRow = 20;
        it.hintCol = 4;
        it.hint = m.hint;
        setMenuItem(t, k, it);
    }
    return t;
}

void drawMainMenuFrame() { Arnyekos(2, 2, 4, 77, frames::KETVONAL.str(), colours::ZOLDF.str()); }

void bindGlobalKeys() {
    xb::Keyboard& kb = xb::keyboard();
    kb.setKey(xb::K_F2, [](const xb::KeyEvent&) { F_CTRLW(); });
    kb.setKey(xb::K_F10, [](const xb::KeyEvent&) { F_CTRLW(); });
    kb.setKey(xb::K_F3, [](const xb::KeyEvent&) { Memoria(); });
    kb.setKey(xb::K_F11, WIN_pdf);
    kb.setKey(xb::K_F12, WIN_NY);
}

void mainMenuPass(MainMenuState& st) {
    xb::Screen& s = xb::screen();
    callCloseAll();
    s.setColor(colours::ZOLDF.str());
    // nM goes in as the starting position and comes back as the choice, so the next pass opens the
    // bar on the item used last.
    st.nM = Menu(st.aFomenu, st.nFomenuDb, st.nM, true);
    // Saved after the choice and before the submenu opens, because the submenu actions restore
    // this picture before they run their work.
    xb::setVar("cKepFomenu", xb::Value(s.save()));
    // A result outside 1 to 6 leads to the exit question; when that is declined, the pass ends
    // normally and the loop shows the bar again.
    if (st.nM >= 1 && st.nM <= 6) {
        guarded(kMain[st.nM - 1].open);
    } else if (askExit()) {
        Kilep();
    }
    s.restore(memText("cKepFomenu"));
    AlapParam();
}

void mainMenuLoop(MainMenuState& st) {
    for (;;) mainMenuPass(st);
}

}  // namespace quorvel
