// The yes/no boxes: a shadowed double-frame box at (nY, nX) with a text panel and the three
// buttons "  Igen  ", "  Nem  " and " Visszavon " run by the menu engine. True only for
// "  Igen  " (Enter on it, or I); "  Nem  ", " Visszavon " and Esc give false. The screen and
// the colour are as before when they return; they always draw on the screen and leave a
// print run in progress as it is.
#pragma once

#include <string_view>

namespace quorvel {

// Lines 1 to 3 on rows nY + 1 to nY + 3 in cUzenSzin; the bar starts on "  Igen  ". The
// fourth line is not shown.
bool IgenNem(double nY, double nX, std::string_view cElsoSor, std::string_view cMasodikSor,
             std::string_view cHarmadikSor, std::string_view cNegyedikSor,
             std::string_view cUzenSzin);
// The same with the fourth line on row nY + 4.
bool IgenNem4(double nY, double nX, std::string_view cElsoSor, std::string_view cMasodikSor,
              std::string_view cHarmadikSor, std::string_view cNegyedikSor,
              std::string_view cUzenSzin);
// The same as IgenNem, the bar starting on " Visszavon ", so Enter alone does not confirm.
bool IgenNem3(double nY, double nX, std::string_view cElsoSor, std::string_view cMasodikSor,
              std::string_view cHarmadikSor, std::string_view cNegyedikSor,
              std::string_view cUzenSzin);
// The button bars alone, first button at (y, x), starting on the first or on the third.
bool IgenNem_INV(double y, double x);
bool IgenNem_v3(double y, double x);

}  // namespace quorvel
