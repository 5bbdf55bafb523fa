// The generated items of one payroll entry: what the entry asks of the time, performance and
// standing-code generators and of the item amount calculation. Every call works on the run's
// tables the entry hands over in EntryVars::run (the work file, selected under the alias in
// KB_file, `jogcim`, `ido` on the month, `dolgozo` on the employee, `kparam`, `havijc`, `ber`,
// and `teljes` when it exists) and on the entry's variables in the same EntryVars.
#pragma once

#include <string>

#include "platform/value/date.h"

namespace quorvel {

struct JarEredmeny;
class NoticeSink;
struct PayrollRun;

// The entry's variables for one employee's payment, created anew for each employee.
struct EntryVars {
    // The run whose tables the entry works on.
    PayrollRun* run = nullptr;
    // The payment.
    std::string wtorzs;  // personnel number; `dolgozo` stands on this employee
    std::string who;     // month, " 1" to "12"
    xb::Date wkida;      // payment date
    // The period given to generated items (naptolig sets them to the month's first and last
    // day) and to the item of the item form; rtol and rig hold the period of the item the form
    // wrote last, which a new "28A" item starts from.
    xb::Date wtol, wig, rtol, rig;
    // Whether the employee works the general schedule.
    bool hivatali_mido = true;
    // The run's absence-fee switch (hot key 222).
    int Uj_Tav_Dij = 0;
    // The item being computed.
    std::string wjogcim = "   ";
    double wnap = 0, wora = 0, wszazalek = 0, wosszeg = 0, wszhaszaz = 0;
    std::string wszamla;
    // The rest of the item the form edits: shown (wnev, whonap) and written (all four).
    std::string wnev, whonap, wmunkaszam, wgyujto;
    // The engine's result set of the payment and where its notices go; szamit's formula
    // "7" and havijc's deductions pass read them.
    JarEredmeny* r = nullptr;
    NoticeSink* notices = nullptr;
    // When the entry recomputes a stored payment, its own stored items are left out of the
    // amounts already deducted (levont).
    bool recomputing = false;
};

// The first and last day of the month `who` into wtol and wig.
void naptolig(EntryVars& v);

// The performance items from TELJES with the codes of the performance item, the paid-holiday
// item and the hourly item ("125", "102", "101"). Returns how many items it appended to the
// work file; 0 when TELJES is missing or gives nothing.
int tmtb(EntryVars& v, const std::string& jc1, const std::string& jc2, const std::string& jc3);
// The time items of a monthly (tmhd) or hourly (tmob) wage: the base code and the paid-holiday
// code (blank: no holiday item). Return how many items were appended.
int tmhd(EntryVars& v, const std::string& jc1, const std::string& jc2);
int tmob(EntryVars& v, const std::string& jc1, const std::string& jc2);
// The single zero-amount item of classes "6", "7" ("1TG") and "8" ("155"). Returns 1 when
// it was appended, 0 when the append was refused (reported).
int singleItem(EntryVars& v, const std::string& jogcim);

// The amount of the item the variables describe into v.wosszeg, by its pay code's formula.
// Always true. The work file stays selected on the record it stood on.
bool szamit(EntryVars& v);

// The standing pay codes of the month: pass 1 the earnings (codes below "300"), pass 2 the
// deductions, limited by what the engine computed in v.r. Returns how many items it made.
// The caller leaves out both passes where the table holds no record.
int havijc(EntryVars& v, int tipus);

}  // namespace quorvel
