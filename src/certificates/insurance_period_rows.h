// The row builders of the insurance-period certificate (BIKE) and the one employee's stored
// payroll they read: the collection run reads his pay items and results into memory under the
// store's locks, releases them, and then calls the builders, which append his typed rows to
// nye11 and read no store table themselves.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/value/date.h"
#include "src/ui/open_table.h"

namespace quorvel {

// The fields of a pay code the builders and the run test; `found` false for a code that
// jogcim lacks, whose texts then read blank and whose numbers 0.
struct PeriodPayCode {
    bool found = false;
    std::string nyj = " ";      // "I": liable to the pension contribution
    std::string tbj = " ";      // "I": liable to the social-security contribution
    double jarulek = 0;         // 1 earnings, 2 bonus
    std::string jarulko = "  ";  // the contribution code; its number counts as absence
};

// The pay codes of one run, each sought in jogcim (open in its order jogcim) once and
// remembered for the rest of the run.
class PeriodPayCodes {
public:
    explicit PeriodPayCodes(OpenTable& jogcim) : jogcim_(jogcim) {}
    const PeriodPayCode& operator()(const std::string& code);

private:
    OpenTable& jogcim_;
    std::unordered_map<std::string, PeriodPayCode> known_;
};

// One pay item of the employee, in ber's index order (pay code, then month).
struct PeriodPayItem {
    std::string jogcim;  // three characters as stored
    std::string honap;   // as stored (" 3", "03")
    int month = 0;       // honap's number: " 3" and "03" are both March
    double osszeg = 0;
    xb::Date tol, ig;
    PeriodPayCode code;  // the item's pay code
};

// One payroll result of the employee (every month and payment date).
struct PeriodPayResult {
    double tb_mv_a = 0;  // base of the social-security contribution
    double tb_mv = 0;    // social-security contribution deducted
    double nyj = 0;      // pension contribution
};

// What the builders read of the employee's stored payroll.
struct EmployeePayroll {
    std::string torzsszam;
    std::vector<PeriodPayItem> items;
    std::vector<PeriodPayResult> results;
};

// Reads the items (ber, order ber) and results (jar, order jar) of the employee `torzsszam`
// into `out` under the store's locks (StoreLocks, ber then jar), releasing them before it
// returns; the pay codes are looked up after the release. False when the locks were not had
// in time: `out` is then empty. The tables' record pointers are left where the reads ended.
bool readEmployeePayroll(OpenTable& ber, OpenTable& jar, PeriodPayCodes& codes,
                         const std::string& torzsszam, EmployeePayroll& out);

// The employer's values every row header carries, set by the run per employee.
struct RowHeader {
    std::string wtargyev;   // kparam->targyev
    std::string wtb_torzs;  // the social-security registration number, or " "
    std::string wadoszam;   // the company tax number, or " "
    std::string wadoazon;   // the private employer's tax identifier, or " "
};

// What every builder works on: nye11 held exclusively by the run (any order), dolgozo standing
// on the employee, dolgozo2 with its order on torzsszam, kparam on its record, the header
// values and the employee's payroll as read above; for the pensioner's builders the
// certificate period he was asked for.
struct RowContext {
    OpenTable& nye11;
    OpenTable& dolgozo;
    OpenTable& dolgozo2;
    OpenTable& kparam;
    const RowHeader& header;
    const EmployeePayroll& payroll;
    xb::Date nyug_ig_k{}, nyug_ig_v{};
};

// Every builder appends its rows to nye11 and leaves it on the last row it wrote; dolgozo and
// dolgozo2 keep their positions. A row that cannot be appended or written (a full disk, an I/O
// error) is an xb::Error "A BIKE sorok írása nem sikerült: " + torzsszam: no field goes into
// another row, and each builder's rows are in the file once it returns.

// The blank row the run appends for the employee's type-4 row (jossz's ADD_REC), current
// afterwards; a failure is the builders' error naming the employee.
void appendBlankRow(RowContext& c);
// Type 4 on a blank row the run has just appended and left current (no append here).
void biztosit(RowContext& c);
// Type 5, the address.
void lakcim(RowContext& c);
// Type 7, the legal relationship.
void jogviszo(RowContext& c);
// Type 8, the private pension fund, only for a member.
void nyupetar(RowContext& c);
// Type 9: the GYED and GYES rows by month and the employment row.
void jarjov(RowContext& c);
// Type 9 for one pension-liable pay item of an employee of code "41".
void jarjov_m(RowContext& c, const PeriodPayItem& item);
// Type 10, one row per item whose pay code carries a contribution code.
void tavollet(RowContext& c);
// Type 11, the working time; munidoNY over the pensioner's period.
void munido(RowContext& c);
void munidoNY(RowContext& c);
// Type 12, the job; feorNY over the pensioner's period.
void feor(RowContext& c);
void feorNY(RowContext& c);
// Type 15, the main activity; `insured` is the insured test's answer (BIZTOSITOTT), which
// the run has asked before anything else.
void fotevek(RowContext& c, bool insured);
// Type 16, the extra working hours of a health-care worker.
void eutobbl(RowContext& c);
// Type 17, the early-retirement job.
void kedvmkor(RowContext& c);
// Type 19, the retirement row of a pensioner; the run does not call it.
void nyugdijas(RowContext& c);

// The kind of public place and the house number found in an address text (dolgozo->utca);
// no run calls them.
std::string KTJEL(std::string_view utca);
std::string HAZSZ(std::string_view utca);

// A month-day text: month × 100 + day as four digits ("0315"; month and day 0 give "0000").
std::string monthDay(int month, int day);
// The month-day text of a date; an empty date gives "0000".
std::string monthDay(xb::Date d);
// The date a month-day text names in `year`; empty when it names no day ("0000", "0231").
xb::Date monthDayDate(std::string_view mmdd, int year);
// A date number: 19350101 for 1 January 1935, 0 for the empty date.
double dateNumber(xb::Date d);

}  // namespace quorvel
