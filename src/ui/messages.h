// The message box, the operation box and the flashing notice, centred on the screen. A ";"
// in the text of Uzenet and Muvelet splits it into two lines (a further ";" stays in the
// second). They always draw on the screen; while MostNyomtat is .T. they step out of
// printing for the time they draw and back in afterwards.
#pragma once

#include <string_view>

namespace quorvel {

// Opens the box, waits for a key at most nine seconds, restores the screen and gives the
// key's code (0 after nine seconds). An empty colour draws in the colour in force.
int Uzenet(std::string_view cUzen, std::string_view cSzin = {});
// The same box in a single-line frame, drawn at once; no wait, the screen is not saved: it
// stays until the caller restores the screen. True.
bool Muvelet(std::string_view cUzen, std::string_view cSzin = {});
// One line of blinking text in a double-frame box in CIAN; no wait; true.
bool Villogva(std::string_view cUzen);

}  // namespace quorvel
