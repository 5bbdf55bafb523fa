// Output device switching: stepping out of a print run to the screen and back into it, and
// the end of a print run.
//
// Shared variables read: lKepernyore, cNyKimenet, cAktDir; MostNyomtat is set (declared as a
// public when the start-up has not declared it).
#pragma once

namespace quorvel {

// Output device to the screen, console echo on. True.
bool NyOFF();
// Back into printing: device to the printer, console off; when lists go straight to the
// printer (lKepernyore .F.) and cNyKimenet is neither "LPT1" nor "PRN" (exact, letter case
// included), the printer channel is pointed at cNyKimenet with the default directory empty
// around it, and then the default directory becomes cAktDir. MostNyomtat := .T. True.
//
// A printer setting the channel cannot use leaves the target as it was: NyON runs inside the
// message boxes, where nothing can be reported, and the list's start has already checked it.
bool NyON();
// The end of a print run: device to the screen, console on, MostNyomtat := .F.; with
// lKepernyore .T. the printer target is closed, which closes the work text file. True; a
// write error met at the close stays in the channel's failed() for the list's end to report.
bool NyOFFMost();

// Makes these the output switching that the toolkit's boxes and menu call through their
// hooks (toolkitHooks()); the start-up calls it once.
void installOutputSwitch();

}  // namespace quorvel
