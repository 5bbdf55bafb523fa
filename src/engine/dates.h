// The system's date helpers on plain values: month start and end in the tax year, an
// employee's part of a month, compact date digits for keys and files, leap years and day
// numbers of the tax year.
#pragma once

#include <string>
#include <string_view>

#include "platform/value/date.h"

namespace quorvel {

// Month functions. tev: the year as text ("2022"); who: the month as text, by its numeric
// value ("03" and " 3" are the same month).
xb::Date TH_kezd(std::string_view tev, std::string_view who);  // empty for a month outside 1..12
xb::Date TH_vege(std::string_view tev, std::string_view who);  // empty for a month outside 1..12
int TH_N_nap(std::string_view tev, std::string_view who);       // 0 for a month outside 1..12
// The later of the entry date and the month's first day: an employee who entered after the
// month still gets the entry date, which callers rely on.
xb::Date TH_MVkezd(std::string_view tev, std::string_view who, xb::Date belepes);
// The leaving date when it lies in that year and month, otherwise the month's last day.
xb::Date TH_MVvege(std::string_view tev, std::string_view who, xb::Date kilepes);

// Digits of a date, the year always in four (or its last two) digits; blanks of the same
// length for the empty date.
std::string eeeehhnn(xb::Date datum);  // yyyymmdd
std::string eehhnn(xb::Date datum);    // yymmdd
std::string eeeehh(xb::Date datum);    // yyyymm
std::string hhnn(xb::Date datum);      // mmdd
std::string nn(xb::Date datum);        // dd

bool szokoev(int ev);
// The length of a month with the tax year's February; 30 for every number outside 1..12.
int Ho_napszam(double whonap, int targyev);
// The day of the year of dt counted with the tax year's month lengths, whatever the date's
// own year; 0 for the empty date.
int dtonnn(xb::Date dt, int targyev);
// The nnn-th day of the tax year: 31 December above 366, 1 January below 1, and the empty
// date for day 366 of a common year.
xb::Date nnntod(double nnn, int targyev);

}  // namespace quorvel
