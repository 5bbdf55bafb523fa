// The sick-pay calculator's run context: the case's entry values, the values of the
// calculation and the eight monthly arrays, made afresh for each start of the calculator and
// handed to the routines that the calculation, the field checks and F5 run.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "platform/value/date.h"
#include "src/ui/tax_year.h"

namespace xb {
class Table;
}

namespace quorvel::sickpay {

inline constexpr int kMonths = 24;

// The employee record fields the calculation reads.
struct Employee {
    std::string torzsszam, nev, adoszam, taj;
    xb::Date belepes;
    std::string amin, bfor;
    double kotora = 0, alapber = 0;
};

// The monthly arrays, element i (1 = the first month collected) at index i - 1.
template <class T>
struct MonthArray {
    std::array<T, kMonths> v{};
    T& operator[](int i) { return v[static_cast<size_t>(i)]; }
    const T& operator[](int i) const { return v[static_cast<size_t>(i)]; }
    void fill(const T& x) { v.fill(x); }
    friend bool operator==(const MonthArray&, const MonthArray&) = default;
};

struct SickPayRun {
    // Entry values of the case.
    std::string wtorzs = std::string(11, ' ');
    int weljog = 1;
    xb::Date wbizkezd, welkezd, wigkezd, wigvege;
    xb::Date widokezd = xb::Date::fromYmd(kPreviousYear, 1, 1);
    xb::Date widovege = xb::Date::fromYmd(kPreviousYear, 12, 31);
    xb::Date wszamkezd = xb::Date::fromYmd(kPreviousYear, 1, 1);
    xb::Date wszamvege = xb::Date::fromYmd(kPreviousYear, 12, 31);
    double wnapok = 0, wrejov = 0, wnrjov = 0, wreoszt = 0, wnroszt = 0;
    double wossz = 0, wnap = 0, walap = 0, wtpalap = 0, wtpszaz = 60, wtpossz = 0;
    std::string wkorhaz = "N", wkerkep = "I", wpassziv = "N";
    std::string wgyermek = std::string(30, ' ');
    xb::Date wgyerszul;
    int el_szam = 0;
    std::string wok = "N";

    // Values of the calculation.
    bool megszakit = false;
    int db = 0, szvho = 0;
    int ho_180 = 0, ho_120 = 0, ho_30 = 0, ho_db = 0;
    double jov_nap_180 = 0, jov_nap_120 = 0, jov_nap_30 = 0, tort_nap = 0, tort_alap = 0;
    std::string ii;

    // The company's monthly minimum wage (`kparam->minber`): the daily cap and method 5.
    double minber = 200000;

    MonthArray<xb::Date> sz_ido_K{}, sz_ido_V{};
    MonthArray<double> KIes_nap{}, Jov_nap{}, Jov_nap2{}, EBJ_alap{}, sz_alap{}, sz_alap2{};

    // Dates empty, numbers 0: before every collection.
    void clearArrays();
    // The calculation values to their initial values before the default calculation.
    void resetCalculation();
};

// Daily base methods.
void alap_nulla(SickPayRun& r);
void alap_180_nap(SickPayRun& r);
void alap_120_nap(SickPayRun& r);
void alap_teny_jov(SickPayRun& r);
void alap_szam(SickPayRun& r);
// The default method from the period's days and the insured days.
int defaultMethod(double wnap, double insuredDays);
// The default method of the case (insured days from `wbizkezd` to `wigkezd`, both counted).
int defaultMethod(const SickPayRun& r);
// The employee's monthly contract wage of method 4.
double contractWage(const Employee& e);
// `walap` (and for method 4 `wossz`) by the chosen method `el_szam`.
void dailyBase(SickPayRun& r, const Employee& e);

// Field checks of the amount.
void ir_id_veg(SickPayRun& r);
void napszam(SickPayRun& r);
void eljog(SickPayRun& r);
void korhaz(SickPayRun& r);
// The daily cap: twice the monthly minimum wage over 30 days.
double dailyCap(double minber);
void tp_ossz(SickPayRun& r);

// What one year's return sheets hold for the employee, month by month (indexed by month).
struct MonthSheets {
    bool has08 = false;  // a sheet 08 page of the month
    double lostDays = 0;
    double base = 0;
};
struct YearSheets {
    std::array<MonthSheets, 12> months{};
    MonthSheets& operator[](int month) { return months[static_cast<size_t>(month - 1)]; }
    const MonthSheets& operator[](int month) const { return months[static_cast<size_t>(month - 1)]; }
};

// One pass over a year's sheet 08 and sheet 09 tables for one personnel number. When a
// month was prepared in several kinds only one counts: "O " over "H " over the rest.
YearSheets readYearSheets(xb::Table& hav08, xb::Table& hav09, const std::string& torzsszam);

// Fills the arrays, months backwards from `wszamvege`, from this year's sheets and, only when
// the collection goes on into last year, from `previousYear()`; false when that gives none
// (the collection cannot be made).
bool collectMonths(SickPayRun& r, const YearSheets& current,
                   const std::function<std::optional<YearSheets>()>& previousYear);

// The collection for the employee over this year's sheets of the company and last year's of
// its directory `ii` there; false when a table could not be had (reported already): the
// calculator then ends.
bool felgyujtes(SickPayRun& r, const std::string& torzsszam);

}  // namespace quorvel::sickpay
