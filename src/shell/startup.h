// The program's entry MAIN and the start-up sequence before the main menu: the shared
// variables, the workstation's registration and number, the organisation's name on a fresh
// installation, ber21, the start-up indexes, the run settings, the hot keys, the free-space
// check, the user settings, the background and the main-menu frame.
#pragma once

#include "platform/value/value.h"

namespace quorvel {

// What the main-menu loop works on: its array, its item count and its current item.
struct MainMenuState {
    xb::Value aFomenu;
    int nFomenuDb = 6;
    int nM = 1;
};

// Steps 1 to 20 of the start-up, in the year directory (the working directory) with the
// run's work areas installed. When terminal, param or (while ber21 is missing) ber cannot be
// opened it says so and ends the program; so do the free-space check and the user settings
// in their own cases.
MainMenuState startUp();

// The prompt for the user organisation's name while param's D_FNEV still begins with the
// placeholder "DeMo BT" (exactly so, letter case included); param is open in the selected
// work area. Esc stores nothing.
void askOrganisationName();

// The start-up, then the main-menu loop, which it never leaves: the run ends in Kilep.
[[noreturn]] void MAIN();

}  // namespace quorvel
