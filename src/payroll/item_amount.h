// The item amount calculation as a computation over plain figures and the table-backed reading
// of those figures. Private to the payroll folder.
#pragma once

#include <string>

#include "src/payroll/run_items.h"

namespace quorvel {

// Everything one item's formula may read, gathered before the computation.
struct ItemAmountInputs {
    char formula = ' ';  // the pay code's szamitas
    std::string jogcim = "   ";
    // The employee.
    bool monthlyWage = true;  // bfor "1"
    double alapber = 0, kotora = 0, kotoraheti = 0, tavdijkorr = 0, atlag = 0;
    char amin = ' ';
    // The month's calendar.
    double munap = 0, funap = 0;
    // The company.
    bool pot174 = false;
    // The payment.
    bool hivatali_mido = true;
    int Uj_Tav_Dij = 0;
    double wpenz = 0;
    // The item.
    double wnap = 0, wora = 0, wszazalek = 0, wosszeg = 0;
    // The item's own record in the work file, when it stands there already (never a
    // neighbour): the one-forint correction and formula "7" with "410" read its amount.
    bool ownRecord = false;
    double ownAmount = 0;
    std::string ownCode;
    // Sums over the payment's items: "100"-"102", formula "A"'s codes, `alap1` "1", attachable.
    double sum5 = 0, sumA = 0, sumD = 0, sumAttachable = 0;
    // The deductions the engine last computed (formula "6").
    double deductions = 0;
    // The standing code's decision: already deducted, its limit, its instalment.
    double levont = 0, keret = 0, standingAmount = 0;
    // Formula "7": the unrounded net pay (wkif - wkerkul) after the engine's run.
    double netPay = 0;
};

struct ItemAmount {
    double wosszeg = 0;
    // Formula "6" or "9" stopped by a limit that is used up: a zero stays zero.
    bool limitUsedUp = false;
    // A divisor the formula needed was 0 (the amount then counts that share as 0).
    bool zeroDivisor = false;
};

// The monthly base hours.
double whaviora(bool pot174, char amin, double kotora, double munap);

// The amount by the formula; a formula without a case keeps in.wosszeg, rounded.
ItemAmount computeItemAmount(const ItemAmountInputs& in);

// szamit with its outcome: the generators of the standing codes need to know whether a
// limit stopped the amount. `item` says where the item being computed stands: Current, the
// work file's current record when that is the payment's item of the code (the generators'
// appended item, the item form's changed one); New, nowhere yet (an item typed after Ins),
// so that no neighbour's stored amount is ever taken for its own. `leaveCodeRecord`, for the
// item form, reads the code from `jogcim` and leaves the table standing on it; without it (the
// generation) the code comes from the codes the entry checked (codeOf).
enum class ItemRecord { Current, New };
ItemAmount amountOfItem(EntryVars& v, ItemRecord item = ItemRecord::Current, bool leaveCodeRecord = true);

// The hours, the default percentage and the social contribution tax percentage proposed when
// the item form enters its hours field. Always true; the work file is selected afterwards.
bool oraszam(EntryVars& v);

// The calendar's record of the month `who` (" 5", "05" or "5 " alike), read once for the run
// while nothing writes `ido`. False when the calendar lacks it.
bool calendarMonth(const PayrollRun& t, const std::string& who, double& munap, double& funap);
// Whether the calendar's index finds the month `who` (as the entry asks before it generates).
bool monthInCalendar(const PayrollRun& t, const std::string& who);

}  // namespace quorvel
