// The background screen, the status line and the small global actions: the memory window,
// the Ctrl-W key action, the tone, closing the tables and the end of the program.
//
// Screen rows: 0 the top line, 1..22 the background pattern, 23 the status line, 24 a
// blank band in CIAN.
#pragma once

namespace quorvel {

// Reads the user organisation's name into wdfnev, paints the background, the top line and
// the bottom band, then AlapParam. Leaves the colour at CIAN. True.
bool Alap();
// Clears the screen, cursor to (0, 0), and paints the background pattern on every row in
// ALAPSZIN. True.
bool AlapRajz();
// Redraws the status line (row 23) and the top line from column 20. Keeps the colour. True.
bool AlapParam();
// The memory window until a key is pressed; screen and colour as before. True.
bool Memoria();
// Puts Ctrl-W (23) into the keyboard buffer, which ends the form being read with its edits.
bool F_CTRLW();
// Ends the program: commits and closes every table, clears the screen in FEKETE with the
// cursor in its normal shape, and ends. Does not return.
[[noreturn]] void Kilep();
// The tone of nP1 hertz for nP2 when sound (lHang) is on. True.
bool Hang(double nP1, double nP2);
// Closes every table and selects work area 1. True.
bool bezar();

}  // namespace quorvel
