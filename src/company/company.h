// The companies subsystem as the menus call it: the company selection before every leaf, the
// company form, the year opening and the maintenance services.
#pragma once

#include "src/company/editlist.h"      // CegJavitas
#include "src/company/form.h"          // UjKezdes
#include "src/company/param_editor.h"  // cpar
#include "src/company/selection.h"     // Kivalaszt

namespace quorvel {

// The year opening: carries the previous year's companies into this installation; true when it ran
// to its end.
bool evnyit();
// Re-indexing and repair of the chosen company's tables; false when it stopped early.
bool cszerv();
// Backup of all data into a dated archive.
bool qrvment();
// Backup of one company, by its serial number.
bool qrvment1(double sorszam);

}  // namespace quorvel
