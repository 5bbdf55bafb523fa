// Uzenet, Muvelet and Villogva.
#include "src/ui/messages.h"

#include <algorithm>
#include <string>

#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "platform/text/text.h"
#include "src/ui/colour_keeper.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_vars.h"
#include "src/ui/toolkit_hooks.h"
#include "src/ui/windows.h"
#include "src/ui/shared_state.h"

namespace quorvel {

namespace {

bool printing() {
    const xb::Var* v = shared::MostNyomtat.find();
    return v && v->value.isLogic() && v->value.logic();
}

// The box's left column for a line of length L; the right one is 79 minus it.
double leftColumn(int len) { return std::max(0.0, (79.0 - len) / 2 - 4); }

using Drawer = bool (*)(double, double, double, double, std::string_view, std::string_view);

// Steps 4 and 5 of the message box: one line on row 12, or two on rows 11 and 12.
void drawBox(std::string_view cUzen, std::string_view cSzin, std::string_view frame,
             Drawer draw) {
    const size_t semi = cUzen.find(';');
    if (semi != std::string_view::npos) {
        std::string_view first = cUzen.substr(0, semi), second = cUzen.substr(semi + 1);
        const double n = leftColumn(std::max(xb::len(first), xb::len(second)));
        draw(9, n, 14, 79 - n, frame, cSzin);
        scr().say(11, (80.0 - xb::len(first)) / 2, first);
        scr().say(12, (80.0 - xb::len(second)) / 2, second);
    } else {
        const double n = leftColumn(xb::len(cUzen));
        draw(10, n, 14, 79 - n, frame, cSzin);
        scr().say(12, (80.0 - xb::len(cUzen)) / 2, cUzen);
    }
}

}  // namespace

int Uzenet(std::string_view cUzen, std::string_view cSzin) {
    if (printing()) callNyOFF();
    int key = 0;
    {
        ColourKeeper keep;
        scr().setColor(cSzin);
        const std::string image = scr().save();
        drawBox(cUzen, cSzin, frames::DUPLA.str(), &NovAblak);
        key = xb::keyboard().inkey(9);
        scr().restore(image);
        if (printing()) callNyON();
    }
    return key;
}

bool Muvelet(std::string_view cUzen, std::string_view cSzin) {
    if (printing()) callNyOFF();
    ColourKeeper keep;
    scr().setColor(cSzin);
    drawBox(cUzen, cSzin, frames::SIMA.str(), &Arnyekos);
    if (printing()) callNyON();
    return true;
}

bool Villogva(std::string_view cUzen) {
    if (printing()) callNyOFF();
    ColourKeeper keep;
    const std::string cian = colours::CIAN.str();
    scr().setColor(cian);
    const double n = leftColumn(xb::len(cUzen));
    Arnyekos(10, n, 14, 79 - n, frames::DUPLA.str(), cian);
    scr().setColor(colours::VILLOG.str());
    scr().say(12, (79.0 - xb::len(cUzen)) / 2, cUzen);
    if (printing()) {
        xb::printChannel().setDevice(xb::Device::Printer);
        xb::printChannel().setConsole(false);
    }
    return true;
}

}  // namespace quorvel
