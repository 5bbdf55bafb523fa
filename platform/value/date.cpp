// Calendar arithmetic of xb::Date (proleptic Gregorian, Julian day numbers).
#include "platform/value/date.h"

#include <cstdio>
#include <ctime>

namespace xb {

// Converts between calendar dates and day numbers, and reads and writes the yyyymmdd form. Dates
// built from parts go through validYmd in fromYmd, which yields the empty date on failure; ymd is
// the reverse and feeds year, month, day and dtos. Day number 0 is the empty date and is tested
// before it is converted.
bool Date::leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int Date::daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    return m == 2 && leapYear(y) ? 29 : days[m - 1];
}

bool Date::validYmd(int y, int m, int d) {
    return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m);
}

Date Date::fromYmd(int y, int m, int d) {
    if (!validYmd(y, m, d)) return Date();
    // Years are counted from March so that the leap day falls last: a is 1 for January and
    // February, which become months 10 and 11 of the year before. 2000-03-01 gives a = 0, yy =
    // 6800, mm = 0 and day number 2451605.
    int a = (14 - m) / 12;
    int yy = y + 4800 - a;
    int mm = m + 12 * a - 3;
    int32_t jd = d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
    return Date(jd);
}

void Date::ymd(int& y, int& m, int& d) const {
    if (jd_ == 0) {
        y = m = d = 0;
        return;
    }
    // Undoes fromYmd by peeling off centuries (b), years (dd) and March-based months (mm). mm / 10
    // is 1 just for January and February, which puts them back into the following calendar year.
    int a = jd_ + 32044;
    int b = (4 * a + 3) / 146097;
    int c = a - 146097 * b / 4;
    int dd = (4 * c + 3) / 1461;
    int e = c - 1461 * dd / 4;
    int mm = (5 * e + 2) / 153;
    d = e - (153 * mm + 2) / 5 + 1;
    m = mm + 3 - 12 * (mm / 10);
    y = 100 * b + dd - 4800 + mm / 10;
}

int Date::year() const { int y, m, d; ymd(y, m, d); return y; }
int Date::month() const { int y, m, d; ymd(y, m, d); return m; }
int Date::day() const { int y, m, d; ymd(y, m, d); return d; }

int Date::dow() const { return jd_ == 0 ? 0 : (jd_ + 1) % 7; }

Date Date::today() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return fromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

std::string Date::dtos() const {
    if (jd_ == 0) return std::string(8, ' ');
    int y, m, d;
    ymd(y, m, d);
    if (y < 0 || y > 9999) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
        return buf;
    }
    // Written digit by digit: the export files write a date for nearly every field.
    std::string out(8, '0');
    for (int i = 3, v = y; i >= 0; --i, v /= 10) out[static_cast<size_t>(i)] = static_cast<char>('0' + v % 10);
    out[4] = static_cast<char>('0' + m / 10);
    out[5] = static_cast<char>('0' + m % 10);
    out[6] = static_cast<char>('0' + d / 10);
    out[7] = static_cast<char>('0' + d % 10);
    return out;
}

Date Date::fromDtos(const std::string& s) {
    if (s.size() < 8) return Date();
    int v[8];
    for (size_t i = 0; i < 8; ++i) {
        // Blanks fail here; digits such as "20230229" get as far as fromYmd and are turned down
        // there. Characters after the eighth are ignored.
        if (s[i] < '0' || s[i] > '9') return Date();
        v[i] = s[i] - '0';
    }
    return fromYmd(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]);
}

}  // namespace xb
