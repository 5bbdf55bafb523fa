// The pay codes' return rows from the year's reference list (jcoszko2), and the reset of the
// return tables on request.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "src/monthly_return/monthly_return.h"
#include "src/monthly_return/preparation/prepare.h"
#include "src/monthly_return/return_util.h"
#include "src/ui/messages.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"
#include "src/ui/yesno.h"

namespace quorvel {

void jcoszko2() {
    DefaultDirectory dir(shared::path.str());
    OpenOptions ex;
    ex.exclusive = true;
    ex.indexes = {"jogcim"};
    ex.reportBusy = "";
    OpenTable jc = openTable("jogcim", ex);
    if (!jc) return;
    // The reference list is read shared and ordered here: the year directory it lies in is
    // every company's, so no index file is written there.
    std::vector<std::pair<std::string, std::pair<double, std::string>>> list;
    {
        OpenOptions sh;
        sh.exclusive = false;
        sh.indexes = {};
        sh.reportBusy = "";
        OpenTable ref = openTable("jc_2022", sh);
        if (!ref) return;
        for (ref->goTop(); !ref->eof(); ref->skip())
            list.push_back({ref.text("jogcim"), {ref.num("havibev"), ref.text("havibev2")}});
    }
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::string fzold = colours::FZOLD.str();
    bool yes = IgenNem(14, 35, " Kéri a jogcimek összesitési kódjainak ", " automatikus beállitását ?             ",
                       " (Ellenörizze a beállitásokat!)        ", "", fzold);
    if (xb::keyboard().lastKey() == xb::K_ESC) yes = false;
    if (yes) {
        for (const auto& [code, row] : list) {
            if (!jc->seek(xb::Value(code))) continue;
            jc->put("havibev", xb::Value(row.first));
            jc->put("havibev2", xb::Value(row.second));
        }
        jc->commit();
        Uzenet("Az összesítő kódok beállítása megtörtént.");
    }
    bool reset = IgenNem3(14, 35, " Kéri az összesitő fájlok  ", "     alaphelyzetbe állítását?", std::string(14, ' '), "",
                          fzold);
    if (!reset) return;
    // The reset runs only while this workstation holds every return table.
    PreparationHold h;
    bool wasReset = false;
    bool held = false;
    {
        returns::TableSettingsKept kept(areas());
        areas().setExclusiveDefault(false);
        held = holdReturnTables(h, wasReset);
    }
    if (!held) return;
    if (!wasReset) {
        releaseReturnTables(h);
        uj_fajlok(xb::os::workingDirectory(), returnDirectory());
    }
}

}  // namespace quorvel
