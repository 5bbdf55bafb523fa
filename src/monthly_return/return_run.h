// One preparation run of the monthly return: the run's values (month, kind, range, the
// company's year, minimum wage and rate), the tables it holds, the notices it collects, and
// the take-over and sheet computations that work on them. Private to this folder.
#pragma once

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/text/numbers.h"
#include "platform/value/date.h"
#include "src/monthly_return/return_tables.h"

namespace quorvel {

struct ReturnRun {
    std::string who = "  ";      // "01".."12"
    std::string wjelleg = "E ";  // letter and blank
    std::string dg1, dg2;        // the range of tax identifiers, both ends included
    xb::Date jog_tol, jog_ig;
    std::string kp_targyev = "2022";
    double kp_minber = 0;
    double kp_szochozado = 0.13;

    // Read tables. dolgozo carries two orders: by tax identifier (dolgozoA) and by personnel
    // number (dolgozo).
    Fields kparam, ber, jar, jogcim, dolgozo, hoz_tart;
    // The return tables, held exclusively, ordered by the preparation's keys.
    Fields hav, s04, s05, s06, s07, s08, s09, s10, s11, s12;

    // The pay codes' return rows and lost-time codes, read once each: the run changes none.
    struct PayCode {
        bool found = false;
        double havibev = 0;
        std::string havibev2, jarulko, szja;
    };
    std::unordered_map<std::string, PayCode> payCodes;
    const PayCode& payCode(const std::string& code);

    std::vector<std::string> notices;
    // Taxable pay codes (szja "I") of the month's items that have no return row, in code order.
    std::set<std::string> taxedWithoutRow;
    // Seconds spent in each pass and computation, for the benchmark.
    std::vector<std::pair<std::string, double>> timings;
    // Appended pages are written out every so many employees, so that memory stays flat.
    int flushEvery = 256;

    int month() const;
    // tax identifier + month + kind: the start of every return key of one person.
    std::string personKey(const std::string& adoszam) const { return adoszam + who + wjelleg; }
    // The month as the payroll tables store it (" 5").
    std::string payrollMonth() const;
    bool inRange(const std::string& adoszam) const { return adoszam >= dg1 && adoszam <= dg2; }
    xb::Date monthStart() const;
    xb::Date monthEnd() const;
    void notice(std::string text) { notices.push_back(std::move(text)); }
    void flushSheets();
};

// DTOC as the keys hold it, ten characters "yyyy.mm.dd" (blanks and dots for the empty date).
std::string keyDate(xb::Date d);
// The runtime's `=` on texts with exact comparison off: the left text begins with the right one.
bool textIs(const std::string& field, std::string_view code);
// VAL of a text: its leading number ("05" and " 5" give 5).
inline double valOf(std::string_view s) { return xb::valNumber(s); }

// The insurance relationship value of the current dolgozo record (amintolt).
std::string amintolt(ReturnRun& r);
// Sole proprietors the take-over passes over, on the current dolgozo record.
bool isSoleProprietor(ReturnRun& r);

// The take-over (havbemas): removal and the five passes.
void havbemas(ReturnRun& r);
void ujrecek(ReturnRun& r);
void hav_bes(ReturnRun& r);
void jarbemas(ReturnRun& r);
void gyerebe(ReturnRun& r);
void htarsbe(ReturnRun& r);
// The dependant on the current hoz_tart record counts in the return month.
bool HT_erv(ReturnRun& r);

// The sheet computations, called in the order 04, 11, 07, 05, 06, 08, 09, 10, 12.
void sheetComputations(ReturnRun& r);
void hav04_szamol(ReturnRun& r);
void hav05_szamol(ReturnRun& r);
void hav06_szamol(ReturnRun& r);
void hav07_szamol(ReturnRun& r);
void hav08_szamol(ReturnRun& r);
void hav09_szamol(ReturnRun& r);
void hav10_szamol(ReturnRun& r);
void hav11_szamol(ReturnRun& r);
void hav12_szamol(ReturnRun& r);
// The cost code of column a of a sheet 04 row ("s301"), from the current hav04 and dolgozo
// records.
std::string ktg_hav(ReturnRun& r, std::string_view row);

// A pass timed into r.timings.
class PassTimer {
public:
    PassTimer(ReturnRun& r, std::string name) : r_(r), name_(std::move(name)), t0_(std::chrono::steady_clock::now()) {}
    ~PassTimer() {
        r_.timings.emplace_back(name_, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0_).count());
    }

private:
    ReturnRun& r_;
    std::string name_;
    std::chrono::steady_clock::time_point t0_;
};

}  // namespace quorvel
