// The companies subsystem as the menus call it: the company selection before every leaf, the
// company form, the edit list, the parameter editor, the year opening, the leave entitlement and
// the maintenance services, each from its own header.
#pragma once

#include "src/company/backup.h"        // qrvment, qrvment1
#include "src/company/company_files.h" // feltolt
#include "src/company/editlist.h"      // CegJavitas
#include "src/company/form.h"          // UjKezdes
#include "src/company/leave.h"         // szab_szam, szab_szam2
#include "src/company/param_editor.h"  // cpar
#include "src/company/reindex.h"       // cszerv
#include "src/company/selection.h"     // Kivalaszt
#include "src/company/year_opening.h"  // evnyit
