// The frame the pay-day lists share: the run object with its selection, the denomination
// tally and its split, the default payment date, totals that never print as asterisks, and
// the reader of the stored payroll that reads one employee under the store's locks and prints
// after. The stored tables open, and a busy store ends a list, through src/payroll/payroll.h.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/memvar/memvar.h"
#include "platform/value/date.h"
#include "platform/value/value.h"
#include "src/payroll/payroll.h"
#include "src/ui/list_run.h"
#include "src/ui/list_totals.h"
#include "src/ui/open_table.h"
#include "src/ui/record_screen.h"

namespace quorvel::payday {

// The totals and the printer's end live in the toolkit, the store's locks with the payroll;
// the lists name them as their own.
using quorvel::pic;
using quorvel::printingStopped;
using quorvel::StoreLocks;
using quorvel::Total;
using quorvel::totalsRow;

// A range of the selection, both ends included.
struct Range {
    std::string first, last;
    bool holds(const std::string& v) const { return first <= v && v <= last; }
};

// The state a pay-day list works on, one object passed by reference from the list's leaf to
// its page header and its lines: the tables it opens (those it does not need stay empty
// handles) and the selection confirmed on its screen (readSelection); what the list asks
// not stays empty.
struct PaydayRun {
    OpenTable kparam, dolgozo, jogcim, ber, jar, mhely, kifhely;
    xb::Date paidFrom, paidTo;  // kd1, kd2: the payment dates
    Range workPlaces;           // mh1, mh2
    Range paymentPlaces;        // kh1, kh2
    Range employees;            // dg1, dg2: personnel numbers, or names where the list asks names
    Range employeeNumbers;      // dgs1, dgs2: the numbers beside the names
    Range payCodes;             // jc1, jc2
    Range months;               // ho1, ho2
    bool byName = false;        // absor "I": in name order
    bool withLeave = false;     // szabli "I": the slips show the leave days
};

// The variables of a pay-day list's selection screen, declared here in one place as the
// list's privates: the screen's GET fields and the range lookups (the work-place, payment-place,
// employee and pay-code pick lists with their checks, which also read and set wmhely,
// wkifhely, wtorzs, wnev and wjogcim) read them by name, and the printer set-up reads wok.
// Each list names those its screen asks; a name not among them is a program fault. They go
// when the list's routine ends.
void declareSelection(xb::Private& own, std::initializer_list<std::string_view> names);

// The selection as the confirmed screen left it, from those of the variables above that the
// list declared, into the run.
void readSelection(PaydayRun& run);

// The twelve denominations, largest first; there is none below 5.
constexpr std::array<int, 12> kDenominations = {20000, 10000, 5000, 2000, 1000, 500,
                                                200,   100,   50,   20,   10,   5};

// A run's denomination tally: wkif1 and the counts ft20000 ... ft5, owned by the caller.
struct Tally {
    double wkif1 = 0;
    std::array<double, 12> ft{};
    void clearCounts() { ft.fill(0); }
};

// Adds the whole amount to wkif1 and the greedy split of it to the counts, each quotient
// truncated toward zero; what is left below 5 is dropped.
void cimletez(Tally& tally, double osszeg);

// The twelve counts, each right-aligned in four characters, one after the other.
std::string countsText(const std::array<double, 12>& counts);

// The payment date the lists propose: the kida of the last record in record order that has
// one (brought-in records have none); an empty date when no record has one. Leaves the
// table in record order at its first record.
xb::Date lastPaymentDate(xb::Table& jar);

// The month the summaries propose: the honap of the last record in record order that has a
// month and a payment date (an employee's brought-in record has neither); "" when none has.
// Leaves the table in record order at its first record.
std::string lastPaidMonth(xb::Table& jar);

// The month and payment date of the last result in record order that has both (an
// employee's brought-in record has neither): what the posting summary proposes. A blank month
// and an empty date when none has. Leaves the table in record order at its first record.
struct PaidPeriod {
    std::string honap;
    xb::Date kida;
};
PaidPeriod lastPaidPeriod(xb::Table& jar);

// A month as the payroll stores it in honap: "5", "05" and " 5" give " 5"; a blank or letters
// give " 0". The summaries compare months in this form.
std::string storedMonth(std::string_view typed);

// The first and the last value of `field` in the table's controlling order into the variables
// `first` and `last`, the first also into `second` unless it is null. Leaves the table at its
// last record.
void bounds(xb::Table& t, const char* field, const char* first, const char* second, const char* last);


// The reader of the stored payroll that the pay-day lists print from. What a list prints of
// one employee is read under the store's locks (StoreLocks), copied into memory, and the
// locks are released before any of it is printed: a printer wait or a page break never
// keeps another workstation's store waiting. One employee is held at a time.
class PayrollReader {
public:
    PayrollReader(const OpenTable& ber, const OpenTable& jar) : ber_(ber), jar_(jar) {}
    // `copy` under the locks, `t` (ber or jar) read again at its record first. .F. when the
    // locks were not had in time; `gone` when the record was removed meanwhile. In either
    // case `copy` is not called.
    bool read(xb::Table& t, bool& gone, const std::function<void()>& copy) const;
    // The items of one employee from the one on which `items` (ber) stands, in its order,
    // those that `wanted` takes (all without it), copied under the locks; `items` is left on
    // the next employee's first item or at its end. .F. when the locks were not had: nothing
    // read and `items` not moved.
    bool employeeItems(xb::Table& items, std::vector<RecordImage>& out,
                       const std::function<bool()>& wanted = {}) const;

private:
    const OpenTable &ber_, &jar_;
};

// The social contribution tax relief of a stored result (the engine's Kor_Ke_Jar_SZHA), with
// `who` set to its month first.
bool storedResultRelieved(const RecordImage& jar);

}  // namespace quorvel::payday
