// The company selection that runs before every menu leaf that works on one company's data.
#pragma once

namespace quorvel {

// Shows the register's companies in name order in the window " Cégválasztás " (one company
// is taken without the list), and makes the chosen one the current company: path (its
// directory), wsorszam, cegszama, cegnev (the chosen row), cegnevH, cegnevc, cegadoszam,
// cegugyintez, cegtelefon, cegtelep, ceghelyseg, cegutca, cegirany, afamod, M_KONYV_TI,
// lUtk, lDeviza, lFolyo, lRFolyo, lKonyveltK, lKonyveltF, lIdoSor, g_cKezdonap,
// cegtbtorzsszam, lBT, lHarmasKf and vceg. The company's work table AM<n>.DBF is copied from
// AM0.DBF when missing, and its indexes are rebuilt when it has no employee index.
//
// The chosen company is found again by its serial number, so two companies with one tax
// number are told apart. The register is closed while the user chooses. True when a
// company was made current; the screen is as it was in every case. nKf: every caller
// passes 5 (every company can be chosen).
bool Kivalaszt(double nKf = 5);

}  // namespace quorvel
