// The yes/no box family.
#include "src/ui/yesno.h"

#include <string>

#include "platform/term/screen.h"
#include "src/ui/colour_keeper.h"
#include "src/ui/menu.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_vars.h"
#include "src/ui/windows.h"
#include "src/ui/shared_state.h"

namespace quorvel {

namespace {

bool bar(double y, double x, int start) {
    xb::Value t = newMenuTomb(3);
    setMenuItem(t, 1, {y, x, "  Igen  ", 3, false, false, 19, 4, "", false});
    setMenuItem(t, 2, {y, x + 13, "  Nem  ", 3, false, false, 19, 4, "", false});
    setMenuItem(t, 3, {y, x + 25, " Visszavon ", 2, false, false, 19, 4, "", false});
    const std::string image = scr().save();
    const int chosen = Menu(t, 3, start, false);
    scr().restore(image);
    return chosen == 1;
}

bool box(double nY, double nX, std::string_view l1, std::string_view l2, std::string_view l3,
         std::string_view l4, std::string_view cUzenSzin, bool fourth, int start) {
    const std::string image = scr().save();
    bool answer = false;
    {
        ColourKeeper keep;
        const std::string feher = colours::FEHER.str();
        Arnyekos(nY, nX, nY + 7, nX + 41, frames::DUPLA.str(), feher);
        Arnyek(nY + 1, nX + 1, nY + 3, nX + 39, feher);
        scr().setColor(cUzenSzin);
        scr().box(nY + 1, nX + 1, nY + 3, nX + 39, frames::URES.str());
        scr().say(nY + 1, nX + 1, l1);
        scr().say(nY + 2, nX + 1, l2);
        scr().say(nY + 3, nX + 1, l3);
        if (fourth) scr().say(nY + 4, nX + 1, l4);
        scr().setColor(feher);
        scr().say(nY, nX + 2, "[\xF0]");
        answer = bar(nY + 6, nX + 3, start);
    }
    scr().restore(image);
    return answer;
}

}  // namespace

bool IgenNem(double nY, double nX, std::string_view cElsoSor, std::string_view cMasodikSor,
             std::string_view cHarmadikSor, std::string_view cNegyedikSor,
             std::string_view cUzenSzin) {
    return box(nY, nX, cElsoSor, cMasodikSor, cHarmadikSor, cNegyedikSor, cUzenSzin, false, 1);
}

bool IgenNem4(double nY, double nX, std::string_view cElsoSor, std::string_view cMasodikSor,
              std::string_view cHarmadikSor, std::string_view cNegyedikSor,
              std::string_view cUzenSzin) {
    return box(nY, nX, cElsoSor, cMasodikSor, cHarmadikSor, cNegyedikSor, cUzenSzin, true, 1);
}

bool IgenNem3(double nY, double nX, std::string_view cElsoSor, std::string_view cMasodikSor,
              std::string_view cHarmadikSor, std::string_view cNegyedikSor,
              std::string_view cUzenSzin) {
    return box(nY, nX, cElsoSor, cMasodikSor, cHarmadikSor, cNegyedikSor, cUzenSzin, false, 3);
}

bool IgenNem_INV(double y, double x) { return bar(y, x, 1); }

bool IgenNem_v3(double y, double x) { return bar(y, x, 3); }

}  // namespace quorvel
