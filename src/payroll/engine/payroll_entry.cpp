// The engine on the program's open tables, as the payroll entry runs it.
#include <memory>

#include "platform/dbf/workareas.h"
#include "src/payroll/engine/engine.h"
#include "src/payroll/engine/table_inputs.h"
#include "src/payroll/item_amount.h"
#include "src/payroll/payroll.h"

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

bool computePayment(JarEredmeny& r, NoticeSink& notices, const std::string& who, xb::Date wkida,
                    bool drawPanel) {
    xb::WorkAreas* wa = xb::WorkAreas::active();
    if (!wa) return false;
    const std::string alias = workAlias();
    xb::Table* work = tableOf(alias);
    xb::Table* jar = tableOf("jar");
    xb::Table* jogcim = tableOf("jogcim");
    xb::Table* dolgozo = tableOf("dolgozo");
    xb::Table* kparam = tableOf("kparam");
    if (!work || !jar || !jogcim || !dolgozo || !kparam || dolgozo->eof()) return false;

    TableInputs::Tables t;
    t.workFile = work;
    t.jar = jar;
    t.hozcsjk = tableOf("hozcsjk");
    t.codes = &codeCache(jogcim->path());
    TableInputs inputs(t, TableInputs::employeeOf(*dolgozo), TableInputs::companyOf(*kparam));
    RunKey key{inputs.dolgozo().torzsszam, who, wkida};
    JARadki(r, inputs, notices, key, drawPanel);
    wa->select(wa->areaOf(alias));
    return true;
}

}  // namespace quorvel
