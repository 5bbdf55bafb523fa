// The sole-proprietor return 2258 inside this folder: the run's values, which the XML file
// reads, its rules as plain functions over plain values, and the file's writer.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/value/date.h"
#include "src/ui/record_view.h"

namespace quorvel::soleprop {

// The fifteen sums of the proprietor's payroll results in the months.
struct Sums {
    double wszhaalap = 0, wszha = 0, wnyj = 0, wmnypn = 0, wehk = 0, wak_25_kedv = 0, wtb_mv = 0, wtb_mv_a = 0,
           wszamTB_mv = 0, wszamnyj = 0, wszjaalap = 0, wszja = 0, wam4kedv = 0, wpenz = 0, wszamcsk = 0;
};

// What the derived values read of the proprietor's employee record and of the company.
struct Person {
    double vall_M_ber = 0;
    std::string ak_25, rokk;
    double csalkedv = 0;
    xb::Date am4gyertol;
    std::string szemszam;
};
struct Company {
    std::string targyev = "2022";
    std::string tartc2;
    double rokk = 0;
};

// Every row value starts at 0: a row its conditions leave uncomputed carries 0 where the
// file writes it.
struct Derived {
    double csjk_OSSZ = 0, csjk_ALAP = 0;
    std::string am4k, wak_25, K_fok;
    double s07a = 0, s07c = 0, s08c = 0, s09c = 0, s10c = 0, s11c = 0, s12c = 0, s13a = 0, s13c = 0, s14c = 0,
           s15c = 0, s16c = 0, s17c = 0, s18c = 0;
    bool allowanceTaken() const { return csjk_ALAP > 0; }
};

// The flat-rate code of the company, the first character of tartc2, is 1, 2 or 3.
bool flatRate(std::string_view tartc2);

// The derived values in their order; `minimumWage` is M_Min_Ber.
Derived derive(const Sums& s, const Person& p, const Company& c, double minimumWage);

// The suspension slots and the childcare dates, dates as eight digits.
struct Slot {
    std::string kod, tol, ig;
};
struct Periods {
    std::array<Slot, 4> slots;
    std::string GYEDtol, GYEDig, GYEstol, GYEsig;
    // One pay item in table order: its pay code, the code's jarulko ("" for a code the
    // catalogue lacks) and its period.
    void take(std::string_view jogcim, const std::string& jarulko, xb::Date tol, xb::Date ig);
    // Whether sheet 0E has something to report.
    bool any() const;
};

// filenev: the code without trailing blanks, the first month's number without a leading
// zero, the kind without trailing blanks, ".XML" ("1ev", "03", "E " give "1ev3E.XML").
std::string fileName(std::string_view wfajl, std::string_view who1, std::string_view wjelleg);
// TOL and IG: "0301" for month "03"; the month's last day by the tax year's calendar.
std::string periodStart(std::string_view who1);
std::string periodEnd(std::string_view who2, int taxYear);

// One run: the dialog's values, the sums, the derived values and the periods, with the
// proprietor's records positioned (`osterm` null when he is no producer).
struct Run {
    std::string who1, who2, wjelleg, wfajl, filenev, TOL, IG;
    Sums sums;
    Derived d;
    Periods periods;
    RecordView* kparam = nullptr;
    RecordView* dolgozo = nullptr;
    RecordView* osterm = nullptr;
    std::string EVadosz;  // the company's tax number as 11 digits
};

// The proprietor's name as the file's declarant: title and family name, then given names.
std::string EVnev(std::string_view titulus, std::string_view nev);

// Writes the return file at a host path (through the kit's outgoing file: nothing under the
// name until it is whole, an earlier file kept on any failure, which is an xb::Error).
void writeReturn2258(Run& run, const std::string& hostPath);

}  // namespace quorvel::soleprop
