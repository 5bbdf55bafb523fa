// The payroll runs, their views and the sick-pay calculator as the menus call them, and the hot key
// of the absence-fee calculation.
#pragma once

namespace quorvel {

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

}  // namespace quorvel
