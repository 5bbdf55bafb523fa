// The payment's result record in `jar`, in two steps so that the payroll entry can store a
// payment all or nothing: first the record's values are built and checked against the
// table's fields without touching `jar` (the dependant reminders are given here, before any
// lock); then they are written into the payment's record, found by its key or appended. The
// write leaves the same record however often it runs. The brought-in record (blank month,
// empty date) is never touched.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbf/dbf_format.h"
#include "platform/value/value.h"
#include "src/engine/dependants.h"
#include "src/engine/jar_eredmeny.h"

namespace xb {
class Table;
}

namespace quorvel {

struct PayrollRun;

// What the writer reads beyond the engine's inputs.
struct ResultRecordInputs {
    std::string kifhely;  // mhely->kifhely of the employee's work place; blank when it is missing
    // The employee's dependant records; asked only when he claims an allowance they rest on.
    std::function<std::vector<Dependant>()> dependants;
    double FEB_NAP = 28;
};

// The record to write: its key, and either the removal of the record (the payment has no
// item) or the fields in the order they are written.
struct ResultRecordValues {
    std::string torzsszam;
    std::string honap;
    xb::Date kida;
    bool remove = false;
    std::vector<std::pair<std::string, xb::Value>> fields;
};

enum class ResultRecordStatus {
    Built,          // step one: the values are ready to write
    Appended,       // a new record holds the values
    Rewritten,      // the payment's record holds the values
    Deleted,        // the payment had no item: its record is marked deleted
    NothingToDelete,
    NoPayment,      // the key names no payment (blank month or empty date): nothing touched
    DoesNotFit,     // `field` cannot hold its value (or is missing from the table): nothing written
    LockRefused,    // another workstation holds the record: nothing written
    AppendRefused,  // the table refused the new record: nothing written
};

struct ResultRecordOutcome {
    ResultRecordStatus status = ResultRecordStatus::Built;
    std::string field;   // for DoesNotFit
    uint32_t recno = 0;  // the record written or deleted
    bool ok() const {
        return status == ResultRecordStatus::Built || status == ResultRecordStatus::Appended ||
               status == ResultRecordStatus::Rewritten || status == ResultRecordStatus::Deleted ||
               status == ResultRecordStatus::NothingToDelete;
    }
};

// Days of the month in service: the month's calendar days (February `februaryDays`), from the
// entry day when he entered in the month, up to the leaving day when he left in it.
int serviceDays(int month, int targyev, xb::Date belepes, xb::Date kilepes, int februaryDays);
// The employee's pension fund in the month: his code while the exit date is empty or not
// yet passed in the month; " " once it has.
std::string fundInMonth(const EmployeeData& d, int month, int targyev);
// Whether a value can be stored in the field without being cut or refused.
bool fitsField(const xb::FieldDef& f, const xb::Value& v);

// Step one. Runs the dependants check, then builds the values from the result set, the
// employee, the company and the writer's inputs, and checks every value against `jarFields`
// (the structure of `jar`; its widths come from the template). Sets what the writer leaves
// in the result set (service days, and for classes "7" and "8" the small-business tax
// values), the same however often it runs.
ResultRecordOutcome buildResultRecord(JarEredmeny& r, EngineInputs& inputs, NoticeSink& notices,
                                      const RunKey& key, const ResultRecordInputs& extra,
                                      const std::vector<xb::FieldDef>& jarFields, ResultRecordValues& out);
// Step two, on `jar` opened shared or exclusive (its order on "torzsszam + honap +
// dtoc(kida)" is used when it has one). The record written stays locked.
ResultRecordOutcome writeResultRecord(xb::Table& jar, const ResultRecordValues& values);
// Both steps: `jarbair`.
ResultRecordOutcome jarbair(JarEredmeny& r, EngineInputs& inputs, NoticeSink& notices, const RunKey& key,
                            const ResultRecordInputs& extra, xb::Table& jar);

// The payment place of a work place from `mhely` (ordered on its code); blank when missing.
std::string kifhelyOf(xb::Table& mhely, const std::string& workPlace);
// The writer's inputs from the run's tables: the payment place from `mhely`, the dependants
// from `hoz_tart` (read only when asked), FEB_NAP from its variable (28 without one). A table
// that is not open gives a blank payment place or no dependants.
ResultRecordInputs resultRecordInputs(const PayrollRun& run, const EmployeeData& d);

// The writer on the run's tables, as the entry screen confirms the run's payment: the
// employee and the company as the run holds them (readPaymentParties), the work file `work`,
// `jar` (its order on the payment's key is used), and `mhely` and `hoz_tart` when open.
// Step one reads the work file's items of the employee, touches no record of `jar` and gives
// the reminders; NoPayment when a table is missing or `dolgozo` stands at its end. Step two
// writes and ends with `jar` selected, or the work file when the payment has no item.
ResultRecordOutcome buildPaymentRecord(const PayrollRun& run, JarEredmeny& r, NoticeSink& notices, ResultRecordValues& out);
ResultRecordOutcome writePaymentRecord(const PayrollRun& run, const ResultRecordValues& values);
// Both steps: `jarbair` on the run's tables, the employee and the company read first.
ResultRecordOutcome jarbair(PayrollRun& run, JarEredmeny& r, NoticeSink& notices);

}  // namespace quorvel
