// Text forms of dates: the date format setting, the four-digit-year switch, DTOC and CTOD.
#pragma once

#include <string>
#include <string_view>

#include "platform/value/date.h"

namespace xb {

// Inside this scope DTOC always gives four-digit years, whatever the switch says: the table
// engine evaluates index keys, FOR conditions and filters inside it, so no key is ever
// written shorter after a list has switched four-digit years off.
class FourDigitYearScope {
public:
    FourDigitYearScope() { ++depth(); }
    ~FourDigitYearScope() { --depth(); }
    FourDigitYearScope(const FourDigitYearScope&) = delete;
    FourDigitYearScope& operator=(const FourDigitYearScope&) = delete;
    static bool active() { return depth() > 0; }

private:
    static int& depth() {
        static thread_local int d = 0;
        return d;
    }
};

// The date format (SET DATE FORMAT): runs of "y", "m" and "d" (either case) are the year,
// month and day, every other character is a separator. The default is the program's own,
// "yyyy.mm.dd". The four-digit-year switch is the length of the year run: a format with
// "yyyy" has it on, one with "yy" off, and switching it rewrites the run.
void setDateFormat(std::string_view format);
const std::string& dateFormat();
void setCentury(bool fourDigitYears);
bool century();

// A two-digit year typed or read from text lies in 1940..2039 (00-39 are 2000-2039, 40-99
// are 1940-1999): birth dates of working pensioners and contract ends of the coming years
// both come out right.
constexpr int kTwoDigitYearBase = 1940;
int expandTwoDigitYear(int yy);

// DTOC in the current format (four-digit years inside FourDigitYearScope); the empty date
// is blanks with the separators ("    .  .  ").
std::string dtoc(Date d);
void dtoc(Date d, std::string& out);  // into `out`, reusing its buffer

// CTOD: the text's digit groups are the year, the month and the day in the order of the
// format, whatever separates them ("2022/03/01" and "2022.3.1" are 1 March 2022 under
// "yyyy.mm.dd"). A year of three or four digits is taken as written in either mode, one of
// one or two digits goes through expandTwoDigitYear. A text without digits ("    /  /  ")
// and every invalid text (letters, a missing or extra group, a month 13) give the empty date.
Date ctod(std::string_view text);

// DTOS / STOD: "yyyymmdd", eight blanks for the empty date; invalid text gives the empty
// date.
std::string dtos(Date d);
Date stod(std::string_view text);

// TIME(): "hh:mm:ss" of the local clock.
std::string timeText();

}  // namespace xb
