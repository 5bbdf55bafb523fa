// The item form of the payroll entry and the record screens the item browse opens: a new item
// (with the split of certain items into two and the EKHO charges of a "29E" item), a change,
// a delete, and the routine that writes an item record. They work on the run's tables in the
// entry's EntryVars (the work file, selected under the alias in KB_file) and on the item held
// in the same EntryVars, whose fields the form's entry fields are bound to; the work place
// stays the run's variable `wmhely`. `dolgozo` stands on the employee and `jogcim`, `kparam`,
// `havijc`, `ber` are open. Private to the payroll folder.
#pragma once

#include <string>

#include "src/payroll/item_amount.h"
#include "src/payroll/run_items.h"

namespace xb {
class GetList;
}

namespace quorvel {

// The companion code of a split item: "14B" for "14A", "15B" for "154" and "157", "14F" for
// "14E", "13B" for every other code.
std::string companionCode(const std::string& jogcim);

// The income ratio of the company's flat-rate class (first character of kparam->tartc2).
double flatRateRatio(char tartc2);

// The two parts of a flat-rate ("14E") amount: the share above the annual threshold of
// 1200000 under "14E", the rest under "14F". `earlier` is what the year's other "14E" and
// "14F" items of the employee already hold.
struct SplitParts {
    double first = 0, second = 0;
};
SplitParts flatRateSplit(double earlier, double wosszeg, double ratio);

// The year's "14E" and "14F" amounts of employee `torzsszam` outside this payment's stored
// items (through the employee's index of `ber`) plus the payment's own items of those codes
// already in the work file.
double earlierFlatRate(const EntryVars& v, const std::string& torzsszam);

// The form: box, the three shown fields, and the editable fields into `list` (none when
// `editable` is false). `item` says where the amount's formula finds the item (ujrecsz: New).
void mokep(xb::GetList& list, EntryVars& v, bool editable, ItemRecord item);

// The current work-file record from the item, under its lock, with `jogcim`
// positioned on the item's pay code. False, with nothing written and the refusal told, when
// the record cannot be locked.
bool kbbeuj(EntryVars& v);

// The checks of the unit field (account number from the standing pay code) and of the SZHA
// and amount fields (the reminder); always true.
bool SZla_be(EntryVars& v);
bool szha_figy(const EntryVars& v);

// The record screens. Each returns whether it changed the work file.
bool ujrecsz(EntryVars& v);
bool modrecsz(EntryVars& v);
bool torrecsz(EntryVars& v);

}  // namespace quorvel
