// The insurance period and benefit start: day maps, reference period, continuous insurance.
#include "src/masterdata/insurance_period.h"

#include <algorithm>

#include "platform/text/numbers.h"
#include "src/ui/tax_year.h"

namespace quorvel::insurance {
namespace {

// Every calendar day of a month as "1", padded with "x" to 31; February has 28 days in
// both years the installation keeps.
std::string calendarMonth(int ho) {
    int days = 31;
    if (ho == 4 || ho == 6 || ho == 9 || ho == 11) days = 30;
    if (ho == 2) days = 28;
    return std::string(static_cast<size_t>(days), '1') + std::string(static_cast<size_t>(31 - days), 'x');
}

long number(int ev, int ho, int nap) { return ev * 10000L + ho * 100L + nap; }

// One year's scan of the break search, the run of non-insured days carried in `run`.
// False once the benefit start's month has been scanned.
bool scanYear(const std::array<std::string, 12>& year, int ev, long irVeg, int& run, long& result) {
    for (int m = 1; m <= 12; ++m) {
        const std::string& s = year[static_cast<size_t>(m - 1)];
        for (int d = 1; d <= 31; ++d) {
            run = s[static_cast<size_t>(d - 1)] == '1' ? 0 : run + 1;
            if (run > 30) result = number(ev, m, d);
        }
        if (irVeg <= number(ev, m, 32)) return false;
    }
    return true;
}

}  // namespace

long dateNumber(xb::Date d) {
    if (d.empty()) return 0;
    return number(d.year(), d.month(), d.day());
}

DayTables::DayTables() {
    for (int m = 1; m <= 12; ++m) {
        current[static_cast<size_t>(m - 1)] = calendarMonth(m);
        previous[static_cast<size_t>(m - 1)] = calendarMonth(m);
    }
}

const std::string& DayTables::month(int ev, int ho) const {
    const auto& year = ev == kTaxYear ? current : previous;
    return year.at(static_cast<size_t>(ho - 1));
}

void markAbsence(DayTables& t, bool currentYear, xb::Date tol, xb::Date ig) {
    if (tol.empty() || ig.empty() || ig < tol) return;
    auto& year = currentYear ? t.current : t.previous;
    const xb::Date last = std::min(ig, xb::Date::fromYmd(tol.year(), 12, 31));
    for (xb::Date d = tol; d <= last; d = d + 1)
        year[static_cast<size_t>(d.month() - 1)][static_cast<size_t>(d.day() - 1)] = '0';
}

long Elore_3_Ho(xb::Date elKezd) {
    int ev = elKezd.year();
    int ho = elKezd.month();
    if (ho <= 3) {
        ho += 9;
        --ev;
    } else {
        ho -= 3;
    }
    return number(ev, ho, xb::Date::daysInMonth(ev, ho));
}

long Foly_Kezd(const DayTables& t, long irVeg, xb::Date belepes) {
    long result = kFirstDay;
    int run = 0;
    scanYear(t.previous, kPreviousYear, irVeg, run, result);
    // The tax year is scanned even for a benefit start in the year before.
    scanYear(t.current, kTaxYear, irVeg, run, result);
    return std::max(result, dateNumber(belepes));
}

int Ir_Nap_szam(const DayTables& t, int ev, int ho) {
    const std::string& s = t.month(ev, ho);
    return static_cast<int>(std::count(s.begin(), s.end(), '1'));
}

long tort_ho(const DayTables& t, int ev, int ho, int napok) {
    const std::string& s = t.month(ev, ho);
    int count = 0;
    for (int d = 31; d >= 2; --d) {
        if (s[static_cast<size_t>(d - 1)] == '1') ++count;
        if (count >= napok) return number(ev, ho, d);
    }
    return number(ev, ho, 1);
}

bool countableEnd(long iranyVege) {
    if (iranyVege < 0) return false;
    return (iranyVege / 100) % 100 <= 12;
}

std::string MonthLine::text() const {
    return xb::str(ev, 5) + xb::str(ho, 3) + xb::str(days, 3) + xb::str(total, 4) + "    " + map;
}

Count count180(const DayTables& t, long iranyVege) {
    Count c;
    if (!countableEnd(iranyVege)) return c;
    int ev = static_cast<int>(iranyVege / 10000);
    int ho = static_cast<int>((iranyVege - ev * 10000L) / 100);  // the day part is not used
    auto countYear = [&] {
        while (ho >= 1 && c.total < kDaysNeeded) {
            int days = Ir_Nap_szam(t, ev, ho);
            if (c.total + days >= kDaysNeeded) {
                days = kDaysNeeded - c.total;
                c.start = tort_ho(t, ev, ho, days);
            }
            c.total += days;
            c.lines.push_back({ev, ho, days, c.total, t.month(ev, ho)});
            --ho;
        }
    };
    if (ev == kTaxYear) {
        countYear();
        ev = kPreviousYear;
        ho = 12;
    }
    if (ev == kPreviousYear) countYear();
    return c;
}

}  // namespace quorvel::insurance
