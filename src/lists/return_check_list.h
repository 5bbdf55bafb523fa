// The annual return check list's arithmetic: its rows with their labels and sources, the rows
// derived from other rows, the pay codes that feed rows directly, the tax-transfer map and the
// print order, all as data in this one place, and the rules that compute over them (one
// employee's months placed into the rows, the year totals, the cumulative thousand rounding,
// the transfer amounts of a month).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::checks {

// Rows 1 to 90 of the check list; index 0 is not used.
constexpr int kRows = 90;
// Columns 1 to 12 are the months, 13 the year total; 0 and 14 are not used.
using RowMonths = std::array<double, 15>;
using RowTable = std::array<RowMonths, kRows + 1>;

// One employee's monthly sums, each array by month 1 to 12 (index 0 not used).
enum class Arr {
    szja, linado, szochozado, tartn2, szochozalp, nyj, mnypn, ebj, ebj2, euszolgjar, TERMADO, termank,
    szha_dolg, szha_munk, szha_mknk, felszolg, kor_szha, TB_mv, szakkep, szakkepal, TB_fogl, NYJ_10,
    szock, szockEV, SZK_06, SZK_09, SZK_10, SZK_11, SZK_17, SZK_18, SZK_19, SZK_20, SZK_21, SZK_22,
    SZK_23, SZK_24, SZK_25,
    count,
    none = count
};
constexpr int kArrays = static_cast<int>(Arr::count);
using MonthArrays = std::array<std::array<double, 13>, kArrays>;

// The field of jar an array sums; the allowance arrays (szock ... SZK_25) sum szhak27 by
// their own rule (addResult) and name none.
struct MonthArray {
    Arr arr;
    const char* field;
};
const std::vector<MonthArray>& monthArrays();

// Whose results a row takes.
enum class Whom { Proprietor, NotProprietor, Everyone };

// One source of a row: an array added (+1) or subtracted (-1), for whom.
struct Term {
    Whom whom = Whom::Everyone;
    int sign = 0;
    Arr arr = Arr::none;
};

// A labelled row: its label (12 characters; empty for a row without one) and what the
// collection adds into it per employee and month; a row filled otherwise has no terms.
struct RowRule {
    int row;
    std::string_view label;
    std::array<Term, 2> terms{};
};
const std::vector<RowRule>& rowRules();

// The label of a row; "" for a row without one.
std::string label(int row);

// A row set, not added, from other rows of the same month after each employee.
struct SetRow {
    int row;
    std::vector<int> from;
};
const std::vector<SetRow>& setRows();

// A row derived, month by month, from other rows: the sum of `plus` less the sum of `minus`.
struct DerivedRow {
    int row;
    std::vector<int> plus;
    std::vector<int> minus;
};
const std::vector<DerivedRow>& derivedRows();

// The row a pay item's amount goes to by its pay code; 0 for every other code.
int payItemRow(std::string_view jogcim);

// One tax type of the transfer table: the kerek rows its thousands come from and the tabla
// rows its forints come from, each row by its sign (a negative number is subtracted).
struct Transfer {
    std::string_view adonem;
    std::vector<int> rounded;
    std::vector<int> exact;
};
const std::vector<Transfer>& transferMap();

// The rows in print order, group by group; a rule follows each group but the last.
const std::vector<std::vector<int>>& printGroups();

// Whether the employee is the company's sole proprietor: his tax identifier and evazon,
// trailing blanks cut, equal and not blank.
bool isProprietor(std::string_view adoszam, std::string_view evazon);

// One payroll result of month `month` into the employee's arrays; `field` reads a numeric
// field of the result, `szhaktip` is its allowance type. A month outside 1 to 12 adds nothing.
template <class Field>
void addResult(MonthArrays& a, int month, bool proprietor, std::string_view szhaktip, Field field);

// The employee's months 1 to `lastMonth` into the rows (rows 79 and 80 set from their sources).
void placeEmployee(RowTable& tabla, const MonthArrays& a, bool proprietor, int lastMonth);

// The derived rows of every month, then every row's year total in column 13.
void deriveAndTotal(RowTable& tabla);

// kerek from tabla: each month the rounded running total less the months before it, in
// thousands, halves away from zero; column 13 the rounded year total.
void roundCumulative(const RowTable& tabla, RowTable& kerek);

// A tax type's amounts for one month: sum1 in forints (the thousands times 1000), sum2 in
// forints.
struct TransferAmount {
    std::string adonem;
    double sum1 = 0, sum2 = 0;
};
std::vector<TransferAmount> transferAmounts(const RowTable& tabla, const RowTable& kerek, int month);

// The numeric value of an allowance type as VAL reads it.
int allowanceType(std::string_view szhaktip);

template <class Field>
void addResult(MonthArrays& a, int month, bool proprietor, std::string_view szhaktip, Field field) {
    if (month < 1 || month > 12) return;
    const auto m = static_cast<size_t>(month);
    for (const MonthArray& ma : monthArrays())
        if (ma.field) a[static_cast<size_t>(ma.arr)][m] += field(ma.field);
    const double szhak27 = field("szhak27");
    a[static_cast<size_t>(proprietor ? Arr::szockEV : Arr::szock)][m] += szhak27;
    Arr typed = Arr::none;
    switch (allowanceType(szhaktip)) {
        case 6: typed = Arr::SZK_06; break;
        case 9: typed = Arr::SZK_09; break;
        case 10: typed = Arr::SZK_10; break;
        case 11: typed = Arr::SZK_11; break;
        default: {
            const int t = allowanceType(szhaktip);
            if (t >= 17 && t <= 25) typed = static_cast<Arr>(static_cast<int>(Arr::SZK_17) + t - 17);
        }
    }
    if (typed != Arr::none) a[static_cast<size_t>(typed)][m] += szhak27;
}

}  // namespace quorvel::checks
