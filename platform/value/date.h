// xb::Date: a calendar date as a Julian day number; 0 is the empty date and sorts first.
// Text forms (DTOC, CTOD and the date format setting) live in platform/text.
#pragma once

#include <cstdint>
#include <string>

namespace xb {

class Date {
public:
    constexpr Date() = default;
    constexpr explicit Date(int32_t julianDay) : jd_(julianDay < 0 ? 0 : julianDay) {}

    // An invalid year/month/day gives the empty date.
    static Date fromYmd(int year, int month, int day);
    static Date today();
    // "yyyymmdd"; blanks or an invalid date give the empty date.
    static Date fromDtos(const std::string& s);

    constexpr bool empty() const { return jd_ == 0; }
    constexpr int32_t julian() const { return jd_; }

    // 0 for the empty date.
    int year() const;
    int month() const;
    int day() const;
    void ymd(int& y, int& m, int& d) const;
    // 0 Sunday .. 6 Saturday; 0 for the empty date.
    int dow() const;

    // "yyyymmdd", eight blanks for the empty date.
    std::string dtos() const;

    static bool validYmd(int year, int month, int day);
    static int daysInMonth(int year, int month);
    static bool leapYear(int year);

    // Adding days to the empty date keeps it empty.
    Date operator+(int32_t days) const { return empty() ? Date() : Date(jd_ + days); }
    Date operator-(int32_t days) const { return empty() ? Date() : Date(jd_ - days); }
    int32_t operator-(Date other) const { return jd_ - other.jd_; }

    friend constexpr bool operator==(Date a, Date b) { return a.jd_ == b.jd_; }
    friend constexpr auto operator<=>(Date a, Date b) { return a.jd_ <=> b.jd_; }

private:
    int32_t jd_ = 0;
};

}  // namespace xb
