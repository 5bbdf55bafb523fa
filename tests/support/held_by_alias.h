// Handles on the return tables a test opened by alias in the active work areas, for the
// routines that take their caller's tables by handle; let go, not closed, when it ends, so
// the test closes its tables as it opened them.
#pragma once

#include <deque>
#include <string>

#include "platform/dbf/workareas.h"
#include "src/monthly_return/return_tables.h"
#include "src/monthly_return/sheets/pages.h"
#include "src/ui/open_table.h"

namespace returntest {

class HeldByAlias {
public:
    HeldByAlias() = default;
    HeldByAlias(const HeldByAlias&) = delete;
    HeldByAlias& operator=(const HeldByAlias&) = delete;
    ~HeldByAlias() {
        for (quorvel::OpenTable& h : held_)
            if (h) h.release();
    }

    // The table open under that alias now; nullptr when none is.
    quorvel::OpenTable* of(const std::string& alias) {
        xb::WorkAreas& wa = *xb::WorkAreas::active();
        const int a = wa.areaOf(alias);
        if (!a || !wa.table(a)) return nullptr;
        return &held_.emplace_back(wa, a);
    }

    // The page counter's tables as they are open now.
    quorvel::PageTables pages() {
        quorvel::PageTables p;
        p.hav = of("hav");
        p.dolgozo = of("dolgozo");
        const auto& sheets = quorvel::sheetTables();
        for (size_t i = 0; i < sheets.size(); ++i) p.sheets[i] = of(sheets[i]);
        return p;
    }

private:
    std::deque<quorvel::OpenTable> held_;
};

}  // namespace returntest
