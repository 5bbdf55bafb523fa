// The tables of a payroll run by the alias they were opened under.
#include "src/payroll/run_tables.h"

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/value/error.h"
#include "src/ui/prelude.h"

namespace quorvel {

std::string workAlias() {
    std::string alias = varText("KB_file");
    return alias.empty() ? "KISBER" : alias;
}

xb::Table* tableOf(std::string_view alias) {
    xb::WorkAreas& wa = areas();
    int area = wa.areaOf(alias);
    return area ? wa.table(area) : nullptr;
}

xb::Table& workFile() {
    xb::Table* t = tableOf(workAlias());
    if (!t) throw xb::Error("A munkafájl nincs megnyitva", "szamit", workAlias());
    return *t;
}

}  // namespace quorvel
