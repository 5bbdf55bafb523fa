// The headcounts closing the contribution summary: the employees paying pension and health
// contribution outside a private pension fund, and those with a social contribution tax base.
#include <string>
#include <utility>

#include "platform/dbf/table.h"
#include "platform/memvar/memvar.h"
#include "platform/value/value.h"
#include "src/lists/payday/payday.h"
#include "src/lists/totals_block.h"
#include "src/monthly_return/monthly_return.h"
#include "src/ui/shared_state.h"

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

// A numeric field by its position; 0 where the table lacks it or it holds no number.
double number(xb::Table& t, int pos) {
    if (pos < 0) return 0;
    xb::Value v;
    t.get(pos, v);
    return v.isNum() ? v.numUnchecked() : 0;
}

}  // namespace

Headcounts::Headcounts(OpenTable& jar, OpenTable& dolgozo, xb::Value who)
    : jar_(jar),
      dolgozo_(dolgozo),
      who_(std::move(who)),
      torzsszam_(jar.pos("torzsszam")),
      nyjalap_(jar.pos("nyjalap")),
      szochozalp_(jar.pos("szochozalp")),
      number_(dolgozo.pos("torzsszam")),
      nyj_(dolgozo.pos("nyj")),
      ebj_(dolgozo.pos("ebj")) {}

// A text field of dolgozo by its position; one the table lacks is read by name, which
// reports it.
std::string Headcounts::dolgozoText(int pos, const char* field) {
    if (pos < 0) return dolgozo_.text(field);
    return dolgozo_->get(pos).str("FIELDGET");
}

// MNYP_tag reads the month from `who`: it holds the month jarbev will find there while the
// judgement runs, and its own value again afterwards.
bool Headcounts::fundMember() {
    const xb::Value& now = shared::who.value();
    if (now.isChar() && who_.isChar() && now.str() == who_.str()) return MNYP_tag();
    const xb::Value was = now;
    xb::setVar("who", who_);
    bool member = false;
    try {
        member = MNYP_tag();
    } catch (...) {
        xb::setVar("who", was);
        throw;
    }
    xb::setVar("who", was);
    return member;
}

// One record walked: a qualifying one raises a count when its employee's number differs from
// that of the record walked before it, qualifying or not. Both counts walk the same records
// with the same seeks, so one walk gives both.
void Headcounts::add() {
    xb::Table& j = *jar_;
    const std::string torzsszam = torzsszam_ < 0 ? jar_.text("torzsszam") : j.get(torzsszam_).str("FIELDGET");
    const double nyjalap = number(j, nyjalap_), szochozalp = number(j, szochozalp_);
    dolgozo_.select();
    // The records of one employee follow each other: dolgozo still stands where the seek of
    // the same number went for the record before, unless something moved it since.
    if (!sought_ || torzsszam != *sought_ || dolgozo_->recno() != soughtRecno_) {
        dolgozo_->seek(xb::Value(torzsszam));
        sought_ = torzsszam;
        soughtRecno_ = dolgozo_->recno();
    }
    const std::string number = dolgozoText(number_, "torzsszam");
    const bool pension =
        dolgozoText(nyj_, "nyj") == "I" && dolgozoText(ebj_, "ebj") == "I" && !fundMember() && nyjalap > 0;
    if (pension && !sameAs(number, elozo_)) ++f13_;
    if (szochozalp > 0 && !sameAs(number, elozo_)) ++f18_;
    elozo_ = number;
    jar_.select();
}

bool jarbev(ListRun& run, OpenTable& jar, OpenTable& dolgozo) {
    dolgozo.order("dolgozo");
    jar.select();
    jar->setFilter(kRanges);
    Headcounts counts(jar, dolgozo, shared::who.value());
    xb::Table& j = *jar;
    for (j.goTop(); !j.eof(); j.skip()) counts.add();
    jar.select();
    return jarbev(run, counts);
}

bool jarbev(ListRun& run, const Headcounts& counts) {
    // A count too wide for its four positions ends at column 49 over its label's last blank.
    return run.pageBreak(54) && run.line(1, 0, std::string(41, ' ') + "Fö") &&
           payday::totalsRow(run, {{0, " Nyugdíjjárulék köteles létszám               "}},
                             {{46, counts.pension(), "9999"}}) &&
           payday::totalsRow(run, {{0, " Szociális hozzájárulási adó                  "}},
                             {{46, counts.tax(), "9999"}});
}

}  // namespace quorvel::summary
