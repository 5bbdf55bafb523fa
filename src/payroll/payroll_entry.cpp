// The engine on the program's open tables, as the payroll entry runs it, and the
// sole-proprietor test of the current employee.
#include <memory>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "src/engine/engine.h"
#include "src/payroll/entry.h"
#include "src/payroll/payroll.h"
#include "src/payroll/result_panel.h"
#include "src/payroll/run_tables.h"
#include "src/payroll/table_inputs.h"

namespace quorvel {

namespace {

// One cache per pay-code table, kept across runs: it reads the table again only when the
// file has changed.
PayCodeCache& codeCache(const std::string& path) {
    static std::unique_ptr<PayCodeCache> cache;
    if (!cache || cache->path() != path) cache = std::make_unique<PayCodeCache>(path);
    return *cache;
}

}  // namespace

bool computePayment(const PayrollTables& tables, JarEredmeny& r, NoticeSink& notices, const std::string& who,
                    xb::Date wkida, bool draw) {
    xb::WorkAreas* wa = xb::WorkAreas::active();
    if (!wa) return false;
    xb::Table* work = tables.work;
    xb::Table* jar = tables.jar;
    xb::Table* jogcim = tables.jogcim;
    xb::Table* dolgozo = tables.dolgozo;
    xb::Table* kparam = tables.kparam;
    if (!work || !jar || !jogcim || !dolgozo || !kparam || dolgozo->eof()) return false;

    TableInputs::Tables t;
    t.workFile = work;
    t.jar = jar;
    t.hozcsjk = tables.hozcsjk;
    t.codes = &codeCache(jogcim->path());
    TableInputs inputs(t, TableInputs::employeeOf(*dolgozo), TableInputs::companyOf(*kparam));
    RunKey key{inputs.dolgozo().torzsszam, who, wkida};
    JARadki(r, inputs, notices, key, draw ? drawPanel : nullptr);
    wa->select(wa->areaOf(workAlias()));
    return true;
}

// Callers in other folders open the run's tables by alias and hold no run: the tables are
// taken from the work areas here, once.
bool computePayment(JarEredmeny& r, NoticeSink& notices, const std::string& who, xb::Date wkida,
                    bool draw) {
    return computePayment(tablesInWorkAreas(), r, notices, who, wkida, draw);
}

bool egy_vall() {
    xb::WorkAreas* wa = xb::WorkAreas::active();
    const int area = wa ? wa->areaOf("dolgozo") : 0;
    xb::Table* dolgozo = area ? wa->table(area) : nullptr;
    if (!dolgozo || dolgozo->eof()) return false;
    const int pos = dolgozo->fieldPos("amin_ny");
    if (pos < 0) return false;
    const xb::Value v = dolgozo->get(pos);
    return v.isChar() && egy_vall(v.strUnchecked());
}

}  // namespace quorvel
