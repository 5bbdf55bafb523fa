// The sick-pay calculator's income collection: the employee's lost days, income days and
// contribution bases month by month from sheets 08 and 09 of this year's and last year's
// monthly returns.
#include <string>

#include "src/payroll/sickpay/sickpay_run.h"
#include "platform/dbf/table.h"
#include "platform/value/value.h"
#include "src/ui/messages.h"
#include "src/ui/open_table.h"
#include "src/ui/tax_year.h"

namespace quorvel::sickpay {

namespace {

// The kinds a month may be prepared in, the one that counts last.
int kindRank(const std::string& jelleg) {
    if (!jelleg.empty() && jelleg[0] == 'O') return 2;
    if (!jelleg.empty() && jelleg[0] == 'H') return 1;
    return 0;
}

int field(xb::Table& t, const char* name) {
    const int pos = t.fieldPos(name);
    if (pos < 0) throw xb::Error(std::string("Hiányzó mező: ") + t.path() + " " + name, "felgyujtes");
    return pos;
}

// The month (1 to 12) of a record of the employee, 0 for any other record.
struct RecordKey {
    int torzsszam, honap, jelleg;
    explicit RecordKey(xb::Table& t)
        : torzsszam(field(t, "TORZSSZAM")), honap(field(t, "HONAP")), jelleg(field(t, "JELLEG")) {}
    int month(xb::Table& t, const std::string& wanted, xb::Value& v, int& rank) const {
        if (t.deleted()) return 0;
        t.get(torzsszam, v);
        if (v.strUnchecked() != wanted) return 0;
        t.get(honap, v);
        const std::string& h = v.strUnchecked();
        int m = 0;
        for (char c : h)
            if (c >= '0' && c <= '9') m = m * 10 + (c - '0');
        if (m < 1 || m > 12) return 0;
        t.get(jelleg, v);
        rank = kindRank(v.strUnchecked());
        return m;
    }
};

struct KindSums {
    bool has08 = false;
    double lostDays = 0, base = 0;
};

}  // namespace

YearSheets readYearSheets(xb::Table& hav08, xb::Table& hav09, const std::string& torzsszam) {
    std::array<std::array<KindSums, 3>, 12> sums{};
    auto at = [&](int month, int rank) -> KindSums& {
        return sums[static_cast<size_t>(month - 1)][static_cast<size_t>(rank)];
    };
    xb::Value v;
    std::string wanted = torzsszam;
    {
        const RecordKey key(hav08);
        const int width = hav08.fields()[static_cast<size_t>(key.torzsszam)].width;
        wanted.resize(static_cast<size_t>(width), ' ');
        int rows[6][3];
        for (int r = 0; r < 6; ++r) {
            const std::string row = "S" + std::to_string(526 + r);
            rows[r][0] = field(hav08, (row + "A").c_str());
            rows[r][1] = field(hav08, (row + "B").c_str());
            rows[r][2] = field(hav08, (row + "C").c_str());
        }
        for (hav08.goTop(); !hav08.eof(); hav08.skip()) {
            int rank = 0;
            const int m = key.month(hav08, wanted, v, rank);
            if (m == 0) continue;
            KindSums& s = at(m, rank);
            s.has08 = true;
            for (auto& row : rows) {
                hav08.get(row[0], v);
                const std::string& code = v.strUnchecked();
                // The code compared with a single blank: only its first character counts.
                if (code.empty() || static_cast<unsigned char>(code[0]) <= ' ') continue;
                hav08.get(row[1], v);
                const xb::Date from = v.date();
                hav08.get(row[2], v);
                const xb::Date to = v.date();
                // An empty date counts as day 0, as in the date arithmetic of the sheets.
                s.lostDays += (to - from) + 1;
            }
        }
    }
    {
        const RecordKey key(hav09);
        const int base = field(hav09, "S568C");
        wanted.resize(static_cast<size_t>(hav09.fields()[static_cast<size_t>(key.torzsszam)].width), ' ');
        for (hav09.goTop(); !hav09.eof(); hav09.skip()) {
            int rank = 0;
            const int m = key.month(hav09, wanted, v, rank);
            if (m == 0) continue;
            hav09.get(base, v);
            at(m, rank).base += v.num();
        }
    }
    YearSheets year{};
    for (int m = 1; m <= 12; ++m) {
        for (int rank = 2; rank >= 0; --rank) {
            const KindSums& s = at(m, rank);
            if (!s.has08) continue;
            year[m] = {true, s.lostDays, s.base};
            break;
        }
    }
    return year;
}

bool collectMonths(SickPayRun& r, const YearSheets& current,
                   const std::function<std::optional<YearSheets>()>& previousYear) {
    r.megszakit = false;
    r.db = 0;
    r.szvho = r.wszamvege.month();
    auto collectYear = [&](int year, int fromMonth, const YearSheets& sheets) {
        for (int iho = fromMonth; iho > 0; --iho) {
            const MonthSheets& m = sheets[iho];
            if (!m.has08 || r.megszakit || r.db >= kMonths) {
                r.megszakit = true;
                return;
            }
            const int k = r.db++;
            const int last = iho == 2 ? 28 : xb::Date::daysInMonth(year, iho);
            r.sz_ido_K[k] = xb::Date::fromYmd(year, iho, 1);
            r.sz_ido_V[k] = xb::Date::fromYmd(year, iho, last);
            r.KIes_nap[k] = m.lostDays;
            r.Jov_nap[k] = (r.sz_ido_V[k] - r.sz_ido_K[k]) + 1 - m.lostDays;
            r.Jov_nap2[k] = r.Jov_nap[k];
            r.EBJ_alap[k] = m.base;
            r.sz_alap[k] = m.base;
            r.sz_alap2[k] = m.base;
        }
    };
    const int endYear = r.wszamvege.year();
    if (endYear == kTaxYear) collectYear(kTaxYear, r.szvho, current);
    if (r.megszakit) return true;
    // A period ending before December of last year starts there at its own month.
    int from = 12;
    if (endYear == kPreviousYear) from = r.szvho;
    else if (endYear < kPreviousYear) return true;
    const std::optional<YearSheets> previous = previousYear();
    if (!previous) return false;
    collectYear(kPreviousYear, from, *previous);
    return true;
}

}  // namespace quorvel::sickpay

// ---- the collection over the company's tables ------------------------------------------

namespace quorvel::sickpay {

namespace {

// A year's sheets of the employee from the tables of a company directory; none when a
// table cannot be had (reported already).
std::optional<YearSheets> yearSheets(const std::string& directory, const std::string& torzsszam) {
    OpenOptions o;
    o.directory = directory;
    o.reportBusy = "";
    OpenTable h08 = openTable("hav08", o);
    if (!h08) return std::nullopt;
    OpenTable h09 = openTable("hav09", o);
    if (!h09) return std::nullopt;
    return readYearSheets(*h08, *h09, torzsszam);
}

}  // namespace

bool felgyujtes(SickPayRun& r, const std::string& torzsszam) {
    r.clearArrays();
    const std::optional<YearSheets> current = yearSheets({}, torzsszam);
    if (!current) return false;
    return collectMonths(r, *current, [&]() -> std::optional<YearSheets> {
        if (r.ii.empty()) {
            Uzenet("A cég nem található a 2021. évi cégek között;a 2021. évi lapok nem olvashatók");
            return std::nullopt;
        }
        return yearSheets(std::string("\\Quorvel\\") + std::string(kPreviousYearText) + "\\" + r.ii, torzsszam);
    });
}

}  // namespace quorvel::sickpay
