// The payroll runs, their views and the sick-pay calculator as the menus call them, and the hot key
// of the absence-fee calculation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/value/date.h"
#include "src/engine/employee_status.h"  // ev_25_alatt, egy_vall: asked of stored records
#include "src/engine/relief.h"           // Kor_Ke_Jar_SZHA: asked of stored records
#include "src/ui/selection_values.h"  // the confirmed selection, read once
#include "src/payroll/stored_list.h"  // the frame of the lists over the stored payroll
#include "src/ui/open_table.h"

namespace quorvel {

struct JarEredmeny;
class NoticeSink;

// The payroll run over the employees of one work place.
void ber1();
// The payroll run of one employee.
void ber2();
// The employees left out of a month's payroll.
void ell();
// The view of a month's payroll results.
void szmegn();
// The pay data brought in from earlier employers of the year, one employee at a time.
void hoz();

// A pay item copied between `ber` and a work table of its layout, field by field; each
// writes under the target record's lock (one attempt) and copies nothing, giving false,
// when that lock is refused. kisbe: the current `ber` item into the current record of the
// selected work area, which stays selected and locked.
bool kisbe();
// berbe: the current record of the work area "kisber" into the current `ber` record, all
// but `szhaszaz`; then the item's pay code is marked as used (`flag` "1") when its `jogcim`
// record can be locked. Ends with `ber` selected.
bool berbe();

// Completes the payment stores that a crash or a failed apply left half done in the company of
// DOS directory `companyDosDir` (as `path` holds it), each under its employee's lock. False
// when one of a store still in progress (or one that could not be completed) is left. The
// frame's opens of the stored payroll (stored_list.h) and the absence correction call it before
// they read or change the stored payroll, while they have none of `ber`, `jar` and `jogcim` open.
bool completePayrollJournals(const std::string& companyDosDir);
// The income tax of an amount, rounded to whole forints; 0 for none or less.
double adotab(double OSSZ);
// The same, tried again for up to `waitSeconds` while a store in progress is left (a store
// takes milliseconds); Esc gives up at once. False when one is left still.
bool completePayrollJournals(const std::string& companyDosDir, double waitSeconds);
// Whether a store journal stands in the company's directory: a store in progress, or one a
// crash or a failed apply left (for a reader that holds the file lock of `ber`).
bool payrollJournalsLeft(const std::string& companyDosDir);

// Correction of an employee's absence items.
void ctav();
// The absence-fee increment.
void catlag();
// The sick-pay and benefit base calculator.
void TB_alap_kalk();
// The register of computed sick-pay benefits.
void tbelmeg();
// Hot key 222: the payroll runs take the new absence-fee calculation (Uj_Tav_Dij := 1) for the rest
// of the run; shows "Uj_Tav_Dij számítás" until a key. True.
bool Uj_Tav();

// The sole-proprietor test (src/engine/employee_status.h) of the current record of
// dolgozo; false when dolgozo is not open or stands at its end. Selects, moves and locks
// nothing.
bool egy_vall();

// The engine's run of one payment on the open tables: the employee on whom `dolgozo`
// stands, month `who` (" 3"), payment date `wkida`, the work file under the alias in KB_file,
// `jar` (with `jard`), `jogcim`, `hozcsjk` (when open) and `kparam`. Recomputes `r`
// (src/engine/jar_eredmeny.h), gives its notices to `notices`, draws the result panel
// when asked, and leaves the work file selected under the standing filter at its first
// item. False, with nothing computed, when one of those tables is not open.
bool computePayment(JarEredmeny& r, NoticeSink& notices, const std::string& who, xb::Date wkida,
                    bool drawPanel);

}  // namespace quorvel
