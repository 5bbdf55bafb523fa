// TOOLKIT SEAM: stand-ins of the boxes (see the header).
#include "src/company/toolkit_seam.h"

#include <algorithm>

#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"

namespace quorvel::seam {

// Shows one line, or two when the text holds a ";", until a key is pressed or nine seconds pass,
// then puts the screen back. Returns what inkey() gave, which is 0 on a timeout.
int Uzenet(std::string_view cUzen, std::string_view cSzin) {
    auto& scr = xb::screen();
    const std::string kep = scr.save();
    const size_t semi = cUzen.find(';');
    const std::string_view first = cUzen.substr(0, semi);
    // Only the first ";" splits the text; later ones are shown as part of the second line.
    const std::string_view second = semi == std::string_view::npos ? std::string_view() : cUzen.substr(semi + 1);
    const int len = static_cast<int>(std::max(first.size(), second.size()));
    // A 20-character text gives 59 / 2 - 4 = 25, so the box spans columns 25 to 54. From 72
    // characters on the result would be negative and is held at 0.
    const int left = std::max(0, (79 - len) / 2 - 4);
    scr.box(semi == std::string_view::npos ? 10 : 9, left, 14, 79 - left, "╔═╗║╝═╚║ ", cSzin);
    if (semi == std::string_view::npos) {
        scr.say(12, (80 - static_cast<double>(first.size())) / 2, first, cSzin);
    } else {
        scr.say(11, (80 - static_cast<double>(first.size())) / 2, first, cSzin);
        scr.say(12, (80 - static_cast<double>(second.size())) / 2, second, cSzin);
    }
    const int key = xb::keyboard().inkey(9);
    scr.restore(kep);
    return key;
}

namespace {

// "I" chooses "  Igen  ", "N" or Esc the others; Enter takes the button the bar starts on.
bool igenNem(double nY, double nX, std::string_view l1, std::string_view l2, std::string_view l3,
             std::string_view cSzin, bool startOnYes) {
    auto& scr = xb::screen();
    const std::string kep = scr.save();
    scr.box(nY, nX, nY + 7, nX + 41, "╔═╗║╝═╚║ ", cSzin);
    scr.say(nY + 1, nX + 1, l1, cSzin);
    scr.say(nY + 2, nX + 1, l2, cSzin);
    scr.say(nY + 3, nX + 1, l3, cSzin);
    bool yes = false;
    for (;;) {
        // Waits without a time limit; keys not handled below are ignored and the loop asks again.
        const int k = xb::keyboard().inkey(0);
        if (k == 'I' || k == 'i') {
            yes = true;
            break;
        }
        // V counts as a refusal just like N and Esc.
        if (k == 'N' || k == 'n' || k == 'V' || k == 'v' || k == xb::K_ESC) break;
        if (k == xb::K_ENTER) {
            yes = startOnYes;
            break;
        }
    }
    scr.restore(kep);
    return yes;
}

}  // namespace

// Enter means yes here. The fourth text is accepted but not shown.
bool IgenNem(double nY, double nX, std::string_view l1, std::string_view l2, std::string_view l3,
             std::string_view, std::string_view cSzin) {
    return igenNem(nY, nX, l1, l2, l3, cSzin, true);
}

// Enter means no here, so agreeing takes an explicit I; use this form where a stray Enter must not
// start anything.
bool IgenNem3(double nY, double nX, std::string_view l1, std::string_view l2, std::string_view l3,
              std::string_view, std::string_view cSzin) {
    return igenNem(nY, nX, l1, l2, l3, cSzin, false);
}

// Centres on 80 columns: a 20-character text starts at column 30. The result is true in every case
// and reports nothing.
bool Kozepre(double y, std::string_view cS, std::string_view cSzin) {
    xb::screen().say(y, (80 - static_cast<double>(cS.size())) / 2, cS, cSzin);
    return true;
}

}  // namespace quorvel::seam
