// The headcounts closing the contribution summary: the employees paying pension and health
// contribution outside a private pension fund, and those with a social contribution tax base.
#include <string>

#include "platform/dbf/table.h"
#include "platform/value/value.h"
#include "src/lists/payday/payday.h"
#include "src/lists/totals_block.h"
#include "src/monthly_return/monthly_return.h"

namespace quorvel::summary {
namespace {

// The same range condition as the summary's, set again on jar.
constexpr const char* kRanges =
    "mh1 <=            mhely .and. mhely            <= mh2  .and.   ho1 <=            honap .and. honap            "
    "<= ho2  .and.   kd1 <=            kida  .and. kida               <= kd2  .and.   am1 <=            amin  .and. "
    "amin               <= am2  .and.   dg1 <= torzsszam   .and. torzsszam   <= dg2";

// The runtime's non-exact equality: `left` compared over the length of `right`.
bool sameAs(const std::string& left, const std::string& right) {
    return left.size() >= right.size() && left.compare(0, right.size(), right) == 0;
}

// One pass over the selected results: a qualifying record raises the count when its employee's
// number differs from that of the record walked before it, qualifying or not.
template <class Qualifies>
double heads(OpenTable& jar, OpenTable& dolgozo, Qualifies qualifies) {
    double count = 0;
    std::string elozo = " ";
    xb::Table& j = *jar;
    for (j.goTop(); !j.eof(); j.skip()) {
        dolgozo.select();
        dolgozo->seek(xb::Value(jar.text("torzsszam")));
        const std::string number = dolgozo.text("torzsszam");
        if (qualifies() && !sameAs(number, elozo)) ++count;
        elozo = number;
        jar.select();
    }
    return count;
}

}  // namespace

bool jarbev(ListRun& run, OpenTable& jar, OpenTable& dolgozo) {
    dolgozo->setOrder(1);
    jar.select();
    jar->setFilter(kRanges);
    const double f13 = heads(jar, dolgozo, [&] {
        return dolgozo.text("nyj") == "I" && dolgozo.text("ebj") == "I" && !MNYP_tag() && jar.num("nyjalap", 0) > 0;
    });
    const double f18 = heads(jar, dolgozo, [&] { return jar.num("szochozalp", 0) > 0; });
    jar.select();
    // A count too wide for its four positions ends at column 49 over its label's last blank.
    return run.pageBreak(54) && run.line(1, 0, std::string(41, ' ') + "Fö") &&
           payday::totalsRow(run, {{0, " Nyugdíjjárulék köteles létszám               "}}, {{46, f13, "9999"}}) &&
           payday::totalsRow(run, {{0, " Szociális hozzájárulási adó                  "}}, {{46, f18, "9999"}});
}

}  // namespace quorvel::summary
