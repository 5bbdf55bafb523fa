// Day counts of the month: the health-service days and the absence days of the result record.
#include "src/engine/engine.h"

#include <algorithm>

namespace quorvel {

void Kieg_Tag_EUszolg(EngineRun& run) {
    int m = run.month();
    double count = m ? ho_vege(m).day() : 0;
    for (const PayItem& it : run.in.items()) {
        if (!run.inPayment(it) || it.jogcim != "155") continue;
        // An item without its period leaves the month's length; an empty start date would
        // otherwise count from the first day of the calendar.
        if (it.ig.empty() || it.tol.empty()) continue;
        count = static_cast<double>(it.ig - it.tol) + 1;
    }
    count = std::clamp(wholeFebruaryAs30(m, count), 0.0, 30.0);
    if (flag(run.d.amin) != '8' && !healthServiceCode(run.d.amin_ny)) count = 0;
    run.r.euszolgnap = count;
}

void jalap(EngineRun& run) {
    run.r.havi_kieso_nap = 0;
    for (const PayItem& it : run.in.items()) {
        if (!run.inMonth(it)) continue;
        if (val(run.code(it).jarulko) == 0) continue;
        run.r.havi_kieso_nap += periodDays(it.tol, it.ig);
    }
}

}  // namespace quorvel
