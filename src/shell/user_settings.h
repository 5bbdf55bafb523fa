// The user settings: where lists go, the printer type and port, a code-page setting, the
// beep, the idle messages and a current-year record, kept in the first record of the
// table "USER" + nsAzon + ".DBF" of the year directory and held in shared variables.
#pragma once

namespace quorvel {

// Start-up: fills the screen with the background pattern, names the settings table in
// cUserDbf and loads its first record into lKepernyore, cNyTipus, cNyKimenet, cCodePage,
// lHang, lUzenetek and nAktEvRec (an empty table first gets the defaults). A missing table
// keeps the start-up's values; one that cannot be opened, or a user number that names no
// table, ends the program. True.
bool felhpar();

// Writes the seven variables into the first record of the settings table. False, after a
// message saying that the change lasts only until the program ends, when they could not be
// stored: no table, the user gave up waiting for it, an empty table, a write error.
bool UserMent();

}  // namespace quorvel
