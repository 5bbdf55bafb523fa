// The insurance-period certificate inside the subsystem: the record types of the company's
// certificate rows (nye11), the one open every function on those rows uses, the re-creation of
// the company's copy from its template, and the small helpers the collection, the print, the
// editor and the export share (the month-day texts and date numbers are the row builders',
// insurance_period_rows.h).
#pragma once

#include <string>
#include <string_view>

#include "src/ui/open_table.h"

namespace quorvel {
struct EmployeePayroll;
}

namespace quorvel::insurance_period {

// The record types (sorszam): one per section of the certificate. 18 is never written.
inline constexpr int kPersonal = 4;        // birth name, mother, birth, sex, citizenship
inline constexpr int kAddress = 5;         // address
inline constexpr int kPreviousName = 6;    // a previous name (record screens only)
inline constexpr int kRelationship = 7;    // the legal relationship and its category code
inline constexpr int kPensionFund = 8;     // private pension fund membership
inline constexpr int kInsuredPeriod = 9;   // an insured period with earnings and contributions
inline constexpr int kSuspension = 10;     // a suspension of the insurance
inline constexpr int kWorkingTime = 11;    // full or part time, weekly hours
inline constexpr int kJob = 12;            // job classification code and title
inline constexpr int kSeverance = 13;      // severance pay (record screens only)
inline constexpr int kRemark = 14;         // a free-text remark (record screens only)
inline constexpr int kMainActivity = 15;   // the employer's main activity
inline constexpr int kHealthExtra = 16;    // extra working hours of health-care workers
inline constexpr int kAllowanceJob = 17;   // a job entitling to an early-retirement allowance
inline constexpr int kRetirement = 19;     // retirement start and end

// The openers of the rows, each an operation whose own key the catalogue builds into the
// index files of nye11 (schema/nye11.txt): the collection's "taj  + str(sorszam,3)" (with
// nye012 on the personnel number, for deleting one employee's rows), the print's and the
// browser's "taj", the export's "taj + str(sorszam,3)+torzsszam" with nye012.
inline constexpr const char* kCollection = "bike_collection";
inline constexpr const char* kPrint = "bike_print";
inline constexpr const char* kBrowser = "bike_browser";
inline constexpr const char* kExport = "bike_export";

// What the collection run says when nye11 cannot be had; every other opener says "File
// foglalt " (FileFoglalt()).
inline constexpr const char* kCollectionBusy = "File foglalt.";

// The company directory `path` as a DOS directory ending in a backslash.
std::string companyDirectory();

// The company's nye11, from the company directory `path` named explicitly, exclusively with
// NET_USE's five seconds, in a free work area, selected; the index files of `operation` built
// afresh under the exclusive hold and made its only orders, the first controlling, at the top.
// The empty handle when another workstation (or another open) holds it: the caller reports in
// its own words and ends. Anything else that fails (an index that cannot be built) is an
// xb::Error.
OpenTable openCertificateRows(std::string_view operation);

// The company's copy made anew from the year directory's template, fields and rows, when it is
// missing or lacks TBJ_K_JOV (an older layout); a copy that has the field is left alone with its
// rows. The new copy is made under a temporary name and renamed into place, so a failure (an
// xb::Error) leaves the old table whole. False when the company's copy or the template could
// not be had (held by another workstation): nothing changed, and the caller's own open of the
// table then reports it.
bool recreateFromTemplate();

// The seek key of a person's type-4 row: `taj` (nine characters) followed by the type as three
// characters, "  4".
std::string personalRowKey(std::string_view taj);

// The relationship numbering's operation on dolgozo: its index file dolgtaj on "taj".
inline constexpr const char* kNumbering = "bike_numbering";

// JV_sor: the employee records of each TAJ number numbered 1, 2, 3 ... into nyjvsor. `dolgozo`
// is open shared; its index file dolgtaj (the kNumbering key) is built by the engine's INDEX
// ON, safe beside the other workstations, and left its only order. Equal TAJ numbers come in
// record order, blank ones together as one person. Each record is written under its own lock,
// one attempt, released after the write; a record another workstation holds keeps its number,
// without a message.
void JV_sor(OpenTable& dolgozo);

// BIZTOSITOTT: whether the employee counts as insured: one who is not a pensioner
// (`nyugdijas` "N") always, a pensioner when his payroll results carry a pension contribution
// (their nyj summed differs from 0).
bool BIZTOSITOTT(std::string_view nyugdijas, const EmployeePayroll& payroll);

// jellen: the check list "Hibalista" over every row of nye11 (held exclusively, opened for the
// collection): the table packed first, then one line per error or warning, to the printer or
// into the work text file and the viewer. False when the list could not start or failed.
bool jellen(OpenTable& nye11, OpenTable& kparam);

}  // namespace quorvel::insurance_period
