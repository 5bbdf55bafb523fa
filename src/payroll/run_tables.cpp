// The run's tables lent from the work areas' aliases, and the run's work file.
#include "src/payroll/run_tables.h"

#include <string_view>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/value/error.h"
#include "src/ui/prelude.h"

namespace quorvel {

std::string workAlias() {
    std::string alias = varText("KB_file");
    return alias.empty() ? "KISBER" : alias;
}

xb::Table& PayrollRun::workFile() const {
    if (!work) throw xb::Error("A munkafájl nincs megnyitva", "szamit", workAlias());
    return *work;
}

BorrowedRun::BorrowedRun() {
    run.kparam = lentTable("kparam");
    run.mhely = lentTable("mhely");
    run.dolgozo = lentTable("dolgozo");
    run.hoz_tart = lentTable("HOZ_tart");
    run.jogcim = lentTable("jogcim");
    run.teljes = lentTable("teljes");
    run.havijc = lentTable("havijc");
    run.ido = lentTable("ido");
    run.ber = lentTable("ber");
    run.jar = lentTable("jar");
    run.hozcsjk = lentTable("hozcsjk");
    run.work = lentTable(workAlias());
}

BorrowedRun::~BorrowedRun() {
    for (OpenTable* t : {&run.kparam, &run.mhely, &run.dolgozo, &run.dolgozo2, &run.hoz_tart, &run.help, &run.jogcim,
                         &run.teljes, &run.havijc, &run.ido, &run.ber, &run.jar, &run.hozcsjk, &run.work})
        if (*t) t->release();
}

}  // namespace quorvel
