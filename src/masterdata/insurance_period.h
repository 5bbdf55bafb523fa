// An employee's insurance period before a benefit start, worked out apart from its window:
// the day maps of the two years the installation keeps, the end of the reference period,
// the start of continuous insurance, the month lines of the 180-day count and the start of
// the reference period. Days are compared as date numbers, year * 10000 + month * 100 + day.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/date.h"
#include "platform/value/value.h"

namespace quorvel::insurance {

// The insured days the count collects before a benefit start.
inline constexpr int kDaysNeeded = 180;
// The continuous-insurance start when no break was found.
inline constexpr long kFirstDay = 20210101;

long dateNumber(xb::Date d);  // 0 for the empty date

// One string of 31 characters a month: "1" an insured day, "0" an absence day, "x" no such
// day in the month. `current` is the tax year (nap_Tev), `previous` the year before (nap_Eev).
struct DayTables {
    DayTables();  // every calendar day insured
    std::array<std::string, 12> current;
    std::array<std::string, 12> previous;
    // The tax year's month for that year, the previous year's month for any other.
    const std::string& month(int ev, int ho) const;
};

// Marks the days of one absence item: the table is the item's own (`currentYear` for the
// tax year's items), not the year of its dates. An empty start, or an end before the start,
// marks nothing; an item running into later months marks on up to its end, within the year.
void markAbsence(DayTables& t, bool currentYear, xb::Date tol, xb::Date ig);

// Marks the absence items of the employee `torzsszam` (pay codes whose `jarulko` is 10 or
// more) from the tax year's items `ber`, open under its alias, and the previous year's
// `ber21`, opened here with `jogcim`. False when one of those two could not be had (reported
// with "File foglalt "). The selected work area is put back.
bool Tav_fel(DayTables& t, const xb::Value& torzsszam);

// The end of the reference period: the last day of the third month before the benefit
// start's month.
long Elore_3_Ho(xb::Date elKezd);
// The last day of the latest break of more than 30 days without insurance up to the end of
// the benefit start's month (irVeg its date number), kFirstDay without one, never before the
// entry date.
long Foly_Kezd(const DayTables& t, long irVeg, xb::Date belepes);
// Insured days of a month.
int Ir_Nap_szam(const DayTables& t, int ev, int ho);
// The day of the month from which `napok` insured days lie up to the month's end.
long tort_ho(const DayTables& t, int ev, int ho, int napok);

// An end the count can start from: a month part of 0 to 12 (0 starts with the December
// before).
bool countableEnd(long iranyVege);

struct MonthLine {
    int ev = 0;
    int ho = 0;
    int days = 0;   // insured days taken from the month
    int total = 0;  // running total
    std::string map;  // the month's day string
    // The stored line: year in 5, month in 3, days in 3, total in 4, four blanks, the map.
    std::string text() const;
};

struct Count {
    std::vector<MonthLine> lines;
    int total = 0;
    // 0 when the two years hold fewer than kDaysNeeded insured days back from the end.
    long start = 0;
    bool reached() const { return total >= kDaysNeeded; }
};

// Month by month back from the end's month (taken whole), until kDaysNeeded are collected.
Count count180(const DayTables& t, long iranyVege);

}  // namespace quorvel::insurance
