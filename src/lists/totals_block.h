// The contribution totals block both summaries print, and the allowance total of one month
// that the block, the posting file and the monthly return helper sheet sum.
#pragma once

#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "platform/dbf/table.h"
#include "src/ui/list_run.h"
#include "src/ui/open_table.h"

namespace quorvel::summary {

// The sums of the payroll results a summary selected, each the total of one field of jar.
struct ContributionTotals {
    double wszja = 0, wlinado = 0, wszha_dolg = 0, wszha_munk = 0, wszha_mknk = 0;
    double wNyjalap = 0, wNyj = 0, wmnypn = 0, wEBjalap = 0, wEBj = 0, wEBj2 = 0;
    double wTB_mv_a = 0, wTB_mv = 0, wTB_a_kieg = 0, wTB_kieg = 0, wszochozalp = 0, wszochozado = 0;
    double wtermalap = 0, wtermado = 0, wtermadonk = 0, weuszolgjar = 0, wszak = 0;
    double wkivaalap = 0, wkivakalap = 0, wkerkul = 0, wkif = 0, wszhak27 = 0;

    // Adds the result on which `jar` stands.
    void add(OpenTable& jar);
};

// The allowances (szhak27) of one month, 1 to 12, over the payroll results the caller
// selected.
using MonthAllowance = std::function<double(int month)>;

// The fields ContributionTotals::add sums, found once in a table: a pass over many results
// adds each by its position.
class ContributionFields {
public:
    explicit ContributionFields(xb::Table& jar);
    // Adds the result on which `jar` stands (the table these positions were found in).
    void add(ContributionTotals& t, xb::Table& jar) const;

private:
    std::vector<int> pos_;  // -1 for a field the table lacks
};

// The allowances (szhak27) of the payroll results that a caller's own pass read, summed by
// the value of their month: the figures kedvezmenyek walks for each month, without walking
// the results again.
class MonthlyAllowances {
public:
    void add(std::string_view honap, double szhak27);
    double month(int month) const;
    // The month's allowance for jarsum and kedvezmenyek; valid while this object lives.
    MonthAllowance allowance() const;

private:
    std::map<int, double> byMonth_;
};

// kedvezmenyek: adds to the variable kedvezmenyek the allowances of the results of `jar`, in
// its order and through its filter, whose month has the value of `who`; `ber` is back on its
// record afterwards and `jar` at its end.
void kedvezmenyek(OpenTable& jar, OpenTable& ber);

// kedvezmenyek over the sums a caller's pass collected: adds the allowance of the month in
// `who` to the variable kedvezmenyek, the figure the walk above gives over the same results.
void kedvezmenyek(const MonthAllowance& allowance);

// The month's allowance as kedvezmenyek walks it, for jarsum.
MonthAllowance walkedAllowance(OpenTable& jar, OpenTable& ber);

// jarsum: the totals block after the lines of a summary. kedvezmenyek := 0, then for every
// month from VAL(ho1) to VAL(ho2) `who` holds it (" 5") and its allowance is added; `who`
// stays on the last month. .F. when the list failed.
bool jarsum(ListRun& run, const ContributionTotals& t, const MonthAllowance& allowance);

// jarbev: after the block of the contribution summary, the pension headcount and the social
// contribution tax headcount over the results of jar in the summary's ranges and order, each
// head counted once per run of adjacent records; dolgozo in personnel-number order.
bool jarbev(ListRun& run, OpenTable& jar, OpenTable& dolgozo);

// VAL of a month text: " 5", "05" and "5 " are 5; a blank one 0.
int monthValue(std::string_view honap);

}  // namespace quorvel::summary
