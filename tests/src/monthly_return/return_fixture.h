// A company for the monthly return tests: the year's templates, the payroll tables written
// straight from text (no payroll run), the return tables held as the preparation holds them,
// and the live records of a sheet read back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/headless.h"
#include "platform/text/cp852.h"
#include "src/monthly_return/monthly_return.h"
#include "src/monthly_return/preparation/prepare.h"
#include "src/monthly_return/return_run.h"
#include "src/ui/toolkit_hooks.h"
#include "support/fixture_install.h"
#include "support/screen_vars.h"

namespace quorvel::test {

class ReturnFixture : public ::testing::Test {
protected:
    void SetUp() override {
        xb::tableSettings() = {};
        xb::tableSettings().deletedHidden = true;
        wa.install();
        wa.setExclusiveDefault(false);
        resetToolkitHooks();
        fixture::declareScreenVariables();
        fixture::declarePublics({{"terminal", "1"}, {"path", "1"}, {"who", "  "}});
        inst.buildYear("2022", {"hav", "hav00", "hav01", "hav0103", "hav02", "hav04", "hav05", "hav06", "hav07",
                                "hav08", "hav09", "hav10", "hav11", "hav12", "dolgozo", "jar", "ber", "jogcim",
                                "hoz_tart", "kparam", "ido", "jc_2022"});
        fixture::makeTableTsv(path("kparam.dbf"), "kparam", "TARGYEV\tMINBER\tTARTC2\n2022\t200000\t" + kparamTartc2 + "\n");
        for (const char* t : {"dolgozo", "jar", "ber", "hoz_tart", "ido"}) fixture::makeTable(path(std::string(t) + ".dbf"), t);
        fixture::makeTable(path("jogcim.dbf"), "jogcim");
        xb::os::setDefaultDirectory("1");
    }
    void TearDown() override {
        run.reset();
        hold.reset();
        xb::os::setDefaultDirectory("");
        resetToolkitHooks();
    }

    std::string path(const std::string& file) const { return inst.dir("2022/1/" + file); }
    // Records in the text form of schema/data (tab-separated, first line the field names).
    void add(const std::string& table, const std::string& tsv) { fixture::appendTsv(path(table + ".dbf"), xb::cp852::toUtf8(tsv)); }

    // The tables held and bound as the preparation leaves them before the take-over.
    ReturnRun& open(const std::string& who = "03", const std::string& kind = "E ", std::string dg1 = "",
                    std::string dg2 = "") {
        hold = std::make_unique<PreparationHold>();
        bool reset = false;
        EXPECT_TRUE(holdReturnTables(*hold, reset));
        EXPECT_TRUE(openPayrollTables(*hold));
        run = std::make_unique<ReturnRun>();
        bindRun(*hold, *run);
        run->who = who;
        run->wjelleg = kind;
        run->dg1 = dg1.empty() ? std::string(11, ' ') : (dg1 + std::string(11, ' ')).substr(0, 11);
        run->dg2 = dg2.empty() ? std::string(11, '9') : (dg2 + std::string(11, ' ')).substr(0, 11);
        return *run;
    }
    void close() {
        run.reset();
        hold.reset();
    }
    // A whole preparation of the month, kind and range; the tables closed afterwards.
    std::vector<std::string> prepare(const std::string& who = "03", const std::string& kind = "E ", std::string dg1 = "",
                                     std::string dg2 = "") {
        ReturnRun& r = open(who, kind, dg1, dg2);
        prepareReturn(r);
        std::vector<std::string> notices = r.notices;
        close();
        return notices;
    }
    // The live records of a return table in record order.
    std::vector<fixture::Row> live(const std::string& table) const {
        std::vector<fixture::Row> out;
        for (auto& row : fixture::readTable(path(table + ".dbf")))
            if (!row.deleted) out.push_back(row);
        return out;
    }
    // A new page of a sheet table of the held return, with its identification and cells.
    void page(Fields& s, const std::string& ado, const std::map<std::string, xb::Value>& cells, const std::string& honap = "03",
              const std::string& jelleg = "E ") {
        ASSERT_TRUE(s->appendBlank());
        s.setText("adoszam", ado);
        s.setText("honap", honap);
        s.setText("jelleg", jelleg);
        for (const auto& [name, v] : cells) s.set(name, v);
        s->flush();
    }

    std::string kparamTartc2 = "  ";
    fixture::Installation inst;
    xb::WorkAreas wa;
    xb::HeadlessBackend term;
    std::unique_ptr<PreparationHold> hold;
    std::unique_ptr<ReturnRun> run;
};

inline xb::Value D(int y, int m, int d) { return xb::Value(xb::Date::fromYmd(y, m, d)); }
inline xb::Value N(double n) { return xb::Value(n); }
inline xb::Value T(const char* s) { return xb::Value(s); }

}  // namespace quorvel::test
