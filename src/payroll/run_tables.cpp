// The tables of a payroll run, from the run's handles or from the work areas' aliases.
#include "src/payroll/run_tables.h"

#include <string_view>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/value/error.h"
#include "src/payroll/payroll_run.h"
#include "src/ui/prelude.h"

namespace quorvel {

namespace {

xb::Table* handle(const OpenTable& t) { return t ? &*t : nullptr; }

xb::Table* byAlias(xb::WorkAreas& wa, std::string_view alias) {
    const int area = wa.areaOf(alias);
    return area ? wa.table(area) : nullptr;
}

}  // namespace

std::string workAlias() {
    std::string alias = varText("KB_file");
    return alias.empty() ? "KISBER" : alias;
}

xb::Table& PayrollTables::workFile() const {
    if (!work) throw xb::Error("A munkafájl nincs megnyitva", "szamit", workAlias());
    return *work;
}

PayrollTables tablesOf(const PayrollRun& run) {
    PayrollTables t;
    t.kparam = handle(run.kparam);
    t.mhely = handle(run.mhely);
    t.dolgozo = handle(run.dolgozo);
    t.hoz_tart = handle(run.hoz_tart);
    t.jogcim = handle(run.jogcim);
    t.teljes = handle(run.teljes);
    t.havijc = handle(run.havijc);
    t.ido = handle(run.ido);
    t.ber = handle(run.ber);
    t.jar = handle(run.jar);
    t.hozcsjk = handle(run.hozcsjk);
    t.work = handle(run.work);
    return t;
}

PayrollTables tablesInWorkAreas() {
    PayrollTables t;
    xb::WorkAreas* wa = xb::WorkAreas::active();
    if (!wa) return t;
    t.kparam = byAlias(*wa, "kparam");
    t.mhely = byAlias(*wa, "mhely");
    t.dolgozo = byAlias(*wa, "dolgozo");
    t.hoz_tart = byAlias(*wa, "HOZ_tart");
    t.jogcim = byAlias(*wa, "jogcim");
    t.teljes = byAlias(*wa, "teljes");
    t.havijc = byAlias(*wa, "havijc");
    t.ido = byAlias(*wa, "ido");
    t.ber = byAlias(*wa, "ber");
    t.jar = byAlias(*wa, "jar");
    t.hozcsjk = byAlias(*wa, "hozcsjk");
    t.work = byAlias(*wa, workAlias());
    return t;
}

}  // namespace quorvel
