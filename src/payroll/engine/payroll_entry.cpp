// The engine on the program's open tables, as the payroll entry runs it.
#include <memory>

#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "src/payroll/engine/engine.h"
#include "src/payroll/engine/table_inputs.h"
#include "src/payroll/payroll.h"

namespace quorvel {

namespace {

xb::Table* byAlias(xb::WorkAreas& wa, std::string_view alias) {
    int area = wa.areaOf(alias);
    return area ? wa.table(area) : nullptr;
}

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
    std::string workAlias = "KISBER";
    if (const xb::Var* v = xb::findVar("KB_file"); v && v->value.isChar()) workAlias = v->value.str();
    xb::Table* work = byAlias(*wa, workAlias);
    xb::Table* jar = byAlias(*wa, "jar");
    xb::Table* jogcim = byAlias(*wa, "jogcim");
    xb::Table* dolgozo = byAlias(*wa, "dolgozo");
    xb::Table* kparam = byAlias(*wa, "kparam");
    if (!work || !jar || !jogcim || !dolgozo || !kparam || dolgozo->eof()) return false;

    TableInputs::Tables t;
    t.workFile = work;
    t.jar = jar;
    t.hozcsjk = byAlias(*wa, "hozcsjk");
    t.codes = &codeCache(jogcim->path());
    TableInputs inputs(t, TableInputs::employeeOf(*dolgozo), TableInputs::companyOf(*kparam));
    RunKey key{inputs.dolgozo().torzsszam, who, wkida};
    JARadki(r, inputs, notices, key, drawPanel);
    wa->select(wa->areaOf(workAlias));
    return true;
}

}  // namespace quorvel
