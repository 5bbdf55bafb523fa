// The parts of the brought-in data screen that its record screens, its allowance screen and
// the tests reach. Every part works on the screen's tables by their aliases: dolgozo (on the
// employee), jogcim, ber, jar, hozcsjk and the work table kisber, and on the screen's
// variables wtorzs, wjogcim and wosszeg.
#pragma once

namespace quorvel {
class EmployeeLock;
struct PayrollRun;
}

namespace quorvel::brought_in {

// The lowest pay code a brought-in item may have, compared as text.
inline constexpr const char* kFirstCode = "600";

// The record screens of the browse (Ins and the empty browse, Enter, Del).
void ujrechz();
void modrechz();
void torrechz();

// The brought-in family contribution allowance of the employee wtorzs, month by month.
void h_CSJK();

// The employee's brought-in items of `ber` (empty payment date) into the work table, the
// run's `work`.
void loadItems(const PayrollRun& run);

// The message when another workstation has the employee's brought-in data.
inline constexpr const char* kBroughtInBusy = "A dolgozó hozott adatait egy másik munkaállomás rögzíti!";

// The work table back into `ber` and the brought-in result record of `jar`, for the
// employee on whom dolgozo stands, through the payroll store (all or nothing, under `held`,
// the lock of his brought-in data). A lock that cannot be had, or a store that fails, is
// said and leaves `ber` and `jar` as they were (or to be completed from the store's
// journal). `run` holds the store's tables. True when stored.
bool storeBack(const PayrollRun& run, const EmployeeLock* held = nullptr);

// The work table's items summed into the `jar` record on which jar stands, which is removed
// again when its tax, fee, contribution and income amounts are all 0. A refused lock is said;
// false then.
bool hozjar(const PayrollRun& run);

}  // namespace quorvel::brought_in
