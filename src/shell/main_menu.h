// The main menu: its six items, its frame under the top line, the hot keys bound for the
// whole run, and the loop the program lives in until Kilep ends it.
#pragma once

#include "platform/value/value.h"

namespace quorvel {

struct MainMenuState;

// The main-menu array: six pull-down items on row 3, the hot letter their digit.
xb::Value mainMenuArray();
// The frame of the bar: a shadowed box from (2, 2) to (4, 77) with KETVONAL in ZOLDF.
void drawMainMenuFrame();
// F2 and F10 end a data-entry form keeping its edits, F3 the memory window, F11 the PDF
// output and F12 the Windows printer of the next list.
void bindGlobalKeys();

// One pass of the loop: all tables closed, the bar, the chosen submenu (or the exit
// question after Esc), the screen put back and the status line redrawn.
void mainMenuPass(MainMenuState& st);
[[noreturn]] void mainMenuLoop(MainMenuState& st);

}  // namespace quorvel
