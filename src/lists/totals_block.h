// The contribution totals block both summaries print, and the allowance total of one month
// that the block, the posting file and the monthly return helper sheet sum.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/value/value.h"
#include "src/ui/list_run.h"
#include "src/ui/open_table.h"
#include "src/ui/record_view.h"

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

    // The positions in one table of the summed fields (-1 where it lacks one, which then
    // reads 0), resolved once, so that a pass reads each record without a look-up by name.
    using Fields = std::array<int, 27>;
    static Fields fieldsOf(RecordView& jar);
    // The result on which `jar` stands, each total holding its own field's value.
    static ContributionTotals of(xb::Table& jar, const Fields& at);
    // Adds the totals of another, a result read by of() among them.
    void add(const ContributionTotals& other);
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

// The `who` that jarsum leaves behind: the last month of ho1 to ho2 right-aligned in two
// positions, or `who` as it stands when the range is empty.
xb::Value whoAfterAllowances();

// jarsum: the totals block after the lines of a summary. kedvezmenyek := 0, then for every
// month from VAL(ho1) to VAL(ho2) `who` holds it (" 5") and its allowance is added; `who`
// stays on the last month. .F. when the list failed.
bool jarsum(ListRun& run, const ContributionTotals& t, const MonthAllowance& allowance);

// jarbev: after the block of the contribution summary, the pension headcount and the social
// contribution tax headcount over the results of jar in the summary's ranges and order, each
// head counted once per run of adjacent records; dolgozo in personnel-number order.
bool jarbev(ListRun& run, OpenTable& jar, OpenTable& dolgozo);

// The two headcounts of jarbev gathered record by record, both in one walk: add() for each
// record walked in the summary's order, on which `jar` stands; dolgozo in personnel-number
// order. Private fund membership is judged for the month `who` (a text of two) that `who`
// will hold when jarbev prints, set only while it is judged.
class Headcounts {
public:
    Headcounts(OpenTable& jar, OpenTable& dolgozo, xb::Value who);
    void add();
    double pension() const { return f13_; }
    double tax() const { return f18_; }

private:
    bool fundMember();
    std::string dolgozoText(int pos, const char* field);

    OpenTable &jar_, &dolgozo_;
    xb::Value who_;
    int torzsszam_, nyjalap_, szochozalp_;  // positions in jar
    int number_, nyj_, ebj_;                // positions in dolgozo
    double f13_ = 0, f18_ = 0;
    std::string elozo_ = " ";
    std::optional<std::string> sought_;  // the number dolgozo was last sought by
    uint32_t soughtRecno_ = 0;           // and where that seek left it
};

// jarbev over the counts that the summary's own pass gathered: its lines alone.
bool jarbev(ListRun& run, const Headcounts& counts);

// VAL of a month text: " 5", "05" and "5 " are 5; a blank one 0.
int monthValue(std::string_view honap);

}  // namespace quorvel::summary
