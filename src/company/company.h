// The companies subsystem as the menus call it: the company selection before every leaf, the
// company form, the year opening and the maintenance services (evnyit, cszerv, qrvment and
// qrvment1 from their own headers).
#pragma once

#include "src/company/backup.h"
#include "src/company/reindex.h"
#include "src/company/year_opening.h"

namespace quorvel {

// The company selection (mode 5: every company of the register): sets path, wsorszam and the
// company variables; true when a company was chosen.
bool Kivalaszt(double mode);
// The company form; with true a new company (the master-data menu sets cegekfel around it).
void UjKezdes(bool uj);
// The editor of the chosen company's parameter record.
void cpar();
// The company edit list.
void CegJavitas();

}  // namespace quorvel
