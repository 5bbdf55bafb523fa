// The routines that fill a new pay item of the work file, shared by the generators, the
// standing pay codes and the item form. Private to the payroll folder.
#pragma once

#include <string>
#include <vector>

#include "src/paycodes/paycodes.h"
#include "src/payroll/run_items.h"

namespace xb {
class Table;
}

namespace quorvel {

// Appends a blank item to the work file and leaves it current and selected. False, with
// nothing written anywhere and the refusal told to v.notices, when the append is refused.
bool appendWorkItem(EntryVars& v, const std::string& jogcim);

// The new item's payment, employee, period and regularity (`pc` the item's pay code), with
// the provisional amount of the classes on a wage.
void jelen(EntryVars& v, const PayCode& pc);
// The item's pay code, type, class and code name.
void jc_adatok(EntryVars& v, const PayCode& pc);
// The item's days from the month's working days (holidays = false) or paid holidays, and
// its hours from them.
void Nap_Ora_Tolt(EntryVars& v, bool holidays);
// The amount and its income-tax parts into the current record of `item` by the pay code.
bool osszbeir(xb::Table& item, const PayCode& pc, double wosszbe);
// The same on the selected table with `jogcim` standing on the item's pay code.
bool osszbeir(const PayrollRun& t, double wosszbe);

// The pay code `code`, with `jogcim` positioned on it (its end when the company lacks it).
PayCode codeRecord(const PayrollRun& t, const std::string& code);
// The pay code `code` from the run's codes in memory (checked against the file once for each
// entry of the run), `jogcim` left where it stands: for the generation and the checks before
// it, which need the record and not the table's position.
PayCode codeOf(const PayrollRun& t, const std::string& code);

// Whether the company has its performance records ("TELJES.dbf" in the company directory).
bool performanceFileExists();

// The performance records of employee `wtorzs` in month `month` (of any year): the priced
// amount and its hours, and the hours of the unpriced records. Nothing when `TELJES` is not open.
struct MonthPerformance {
    double teljber = 0, teljora = 0, obora = 0;
};
MonthPerformance performanceOfMonth(const PayrollRun& t, const std::string& wtorzs, int month);

// The pay codes whose items the entry will generate for the employee on whom `dolgozo`
// stands in month `who`: none when the employee has an item of the month already.
std::vector<std::string> codesToGenerate(const PayrollRun& t, const std::string& who, bool newFee);
// Of `codes`, those the company's pay-code table lacks, each once.
std::vector<std::string> missingPayCodes(const PayrollRun& t, const std::vector<std::string>& codes);

}  // namespace quorvel
