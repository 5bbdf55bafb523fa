// The export's run over the tables a test opened by alias in the active work areas, with the
// month and kind the variables who and wjelleg hold, as the export builds it over its own.
#pragma once

#include <functional>
#include <string>

#include "platform/memvar/memvar.h"
#include "src/monthly_return/return_tables.h"
#include "src/monthly_return/xml/xml_export.h"
#include "src/monthly_return/xml/xml_util.h"
#include "support/held_by_alias.h"

namespace xmlrun {

inline std::string textVar(const char* name) {
    const xb::Var* v = xb::findVar(name);
    return v && v->value.isChar() ? v->value.str() : std::string();
}

// The run and the handles it points to, let go when it ends.
struct OpenRun {
    returntest::HeldByAlias held;
    quorvel::XmlRun run;

    OpenRun() {
        run.who = textVar("who");
        run.wjelleg = textVar("wjelleg");
        run.kparam = held.of("kparam");
        run.hav = held.of("hav");
        run.hav00 = held.of("hav00");
        run.hav01 = held.of("hav01");
        run.hav02 = held.of("hav02");
        run.hav0103 = held.of("hav0103");
        run.dolgozo = held.of("dolgozo");
        const auto& sheets = quorvel::sheetTables();
        for (size_t i = 0; i < sheets.size(); ++i) run.sheets[i] = held.of(sheets[i]);
    }
};

// writeReturnXml over the tables open now.
inline int writeOnOpenTables(const std::string& hostPath, const std::function<void(int)>& progress = {}) {
    OpenRun open;
    return quorvel::writeReturnXml(open.run, hostPath, progress);
}

}  // namespace xmlrun
