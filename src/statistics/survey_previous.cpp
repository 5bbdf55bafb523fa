// The previous year's October survey (reference year 2021): the October survey's run on the
// 2021 dates, its completion window and its name of the pay sums.
#include "src/statistics/october_items.h"
#include "src/statistics/statistics.h"

namespace quorvel {

void KSH_okt_old() { survey::octoberSurvey(2021); }

bool KSH_inf10_old() { return survey::completionWindow(); }

bool ber_su_old(OpenTable& dolgozo, OpenTable& ber, OpenTable& jar) { return ber_su(dolgozo, ber, jar); }

}  // namespace quorvel
