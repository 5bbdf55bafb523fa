// The run's tables lent from the work areas' aliases, and the run's work file.
#include "src/payroll/run_tables.h"

#include <string_view>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/value/error.h"
#include "src/ui/prelude.h"

namespace quorvel {

namespace {

OpenTable lent(xb::WorkAreas& wa, std::string_view alias) {
    const int area = wa.areaOf(alias);
    return area && wa.table(area) ? OpenTable(wa, area) : OpenTable();
}

}  // namespace

std::string workAlias() {
    std::string alias = varText("KB_file");
    return alias.empty() ? "KISBER" : alias;
}

xb::Table& PayrollRun::workFile() const {
    if (!work) throw xb::Error("A munkafájl nincs megnyitva", "szamit", workAlias());
    return *work;
}

BorrowedRun::BorrowedRun() {
    xb::WorkAreas* wa = xb::WorkAreas::active();
    if (!wa) return;
    run.kparam = lent(*wa, "kparam");
    run.mhely = lent(*wa, "mhely");
    run.dolgozo = lent(*wa, "dolgozo");
    run.hoz_tart = lent(*wa, "HOZ_tart");
    run.jogcim = lent(*wa, "jogcim");
    run.teljes = lent(*wa, "teljes");
    run.havijc = lent(*wa, "havijc");
    run.ido = lent(*wa, "ido");
    run.ber = lent(*wa, "ber");
    run.jar = lent(*wa, "jar");
    run.hozcsjk = lent(*wa, "hozcsjk");
    run.work = lent(*wa, workAlias());
}

BorrowedRun::~BorrowedRun() {
    for (OpenTable* t : {&run.kparam, &run.mhely, &run.dolgozo, &run.dolgozo2, &run.hoz_tart, &run.help, &run.jogcim,
                         &run.teljes, &run.havijc, &run.ido, &run.ber, &run.jar, &run.hozcsjk, &run.work})
        if (*t) t->release();
}

}  // namespace quorvel
