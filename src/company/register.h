// The company register of the year directory: cegek (identity, addresses, switches; name
// index cegek.ntx on D_CEGNEV) and cegek2 (further settings), one record per company at the
// same record number, which is the company's serial number and the name of its directory.
//
// The form variables: one per field of both tables, M_ in place of the leading D_ (M_CEGNEV
// for D_CEGNEV), declared by the start-up; cAzonnal stands for D_AZONNAL ("I" for 0).
#pragma once

namespace quorvel {

// Opens cegek2 in work area 2 and cegek in work area 1, both exclusively (NemNyit), cegek
// with its name index in control (built when the index file is missing); work area 1 is
// selected. False when both are open; true when one could not be opened (the opening
// service has told the user why; an open cegek2 stays open).
bool NemNyitCegek();

// Loads the company on whose cegek record work area 1 stands, and its cegek2 record (blank
// records are appended to cegek2 up to its number), into the form variables. Remembers the
// two records as loaded, so that a later store can tell whether another workstation saved
// the company in the meantime. Leaves work area 1 selected. True.
bool CegAllit();

// Whether the cegek record on which work area 1 stands, and its cegek2 record, still hold
// what CegAllit loaded for that company (true when CegAllit loaded another company or none:
// there is nothing to compare with).
bool CegValtozatlan();

// Stores the form variables into the register, the register open (NemNyitCegek).
//
// An existing company (cegekfel .F.): into the cegek record on which work area 1 stands and
// the cegek2 record of the same number. When another workstation has stored the company
// since CegAllit loaded it, that is reported and nothing is written (false), so neither
// save silently overwrites the other.
//
// A new company (cegekfel .T.): the record number n it will get is the one after the last;
// first its directory n is filled with the data files and their indexes are built, and only
// when that succeeded is the cegek record appended and written, so a failed copy (reported
// by the copy) leaves neither a register record nor a half-made directory. cegadoszam,
// cegnevc, cegugyintez and cegtelefon are set from the form.
//
// Then, for both: sorszam := n in five characters, D_TART_D_1 := today, the name index
// rebuilt, the identity fields of the company's parameter record written under its lock,
// and, with the register closed again (no one waits for it while the user types), the
// parameter editor run for the company. `path` names company n meanwhile and is set back
// afterwards; wsorszam keeps n. True when the register records were written; the register
// is closed on return in every case.
bool CegRecFel();

}  // namespace quorvel
