// The export's run over the tables a test opened by alias in the active work areas, with the
// month and kind the variables who and wjelleg hold, as the export builds it over its own.
#pragma once

#include <functional>
#include <string>

#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "src/monthly_return/return_tables.h"
#include "src/monthly_return/xml/xml_export.h"
#include "src/monthly_return/xml/xml_util.h"

namespace xmlrun {

inline std::string textVar(const char* name) {
    const xb::Var* v = xb::findVar(name);
    return v && v->value.isChar() ? v->value.str() : std::string();
}

inline quorvel::XmlRun ofOpenTables() {
    quorvel::XmlRun r;
    r.who = textVar("who");
    r.wjelleg = textVar("wjelleg");
    xb::WorkAreas& wa = *xb::WorkAreas::active();
    auto bind = [&](quorvel::RecordView& view, const std::string& alias) {
        if (const int a = wa.areaOf(alias); a && wa.table(a)) view.bind(*wa.table(a));
    };
    bind(r.kparam, "kparam");
    bind(r.hav, "hav");
    bind(r.hav00, "hav00");
    bind(r.hav01, "hav01");
    bind(r.hav02, "hav02");
    bind(r.hav0103, "hav0103");
    bind(r.dolgozo, "dolgozo");
    const auto& sheets = quorvel::sheetTables();
    for (size_t i = 0; i < sheets.size(); ++i) bind(r.sheets[i], sheets[i]);
    return r;
}

// writeReturnXml over the tables open now.
inline int writeOnOpenTables(const std::string& hostPath, const std::function<void(int)>& progress = {}) {
    quorvel::XmlRun r = ofOpenTables();
    return quorvel::writeReturnXml(r, hostPath, progress);
}

}  // namespace xmlrun
