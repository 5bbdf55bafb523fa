// A company with a prepared return for the correction screens' tests: the year's templates
// with the shipped layouts, the company's hav, hav04 ... hav12 and dolgozo made from small
// text tables, and the tables opened as the employee browser holds them.
#pragma once

#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/text/text.h"
#include "src/lookup/lookup.h"
#include "tests/support/screens_fixture.h"

namespace correction_test {

inline const std::vector<std::string> kSheetTables = {"hav04", "hav05", "hav06", "hav07", "hav08",
                                                      "hav09", "hav10", "hav11", "hav12"};

// Three employees of the master, two of them in March's return of kind E, one of them also
// in February's and in March's of kind H.
inline const char* kDolgozo =
    "ADOSZAM\tNEV\tTORZSSZAM\tAMIN_NY\tNYJ\tTARTC2\n"
    "8111111111\tKOVACS ANNA\t1\t10\tN\tN\n"
    "8222222222\tSZABO BELA\t2\t10\tN\tN\n"
    "8333333333\tKOLOSI EVA\t3\t10\tN\tN\n";

inline const char* kHav =
    "ADOSZAM\tNEV\tTORZSSZAM\tHONAP\tJELLEG\tTOL\tIG\n"
    "8222222222\tSZABO BELA\t2\t03\tE \t20220301\t20220331\n"
    "8111111111\tKOVACS ANNA\t1\t03\tE \t20220301\t20220331\n"
    "8111111111\tKOVACS ANNA\t1\t02\tE \t20220201\t20220228\n"
    "8111111111\tKOVACS ANNA\t1\t03\tH \t20220301\t20220331\n";

// One line of CorrectionTest::pages: `who` is adoszam and nev, then the month, kind, start,
// an empty end, the page number and the further cells.
inline std::string pageOf(const char* who, const std::string& honap, const std::string& jelleg, const std::string& tol,
                          int lap, const std::string& cells = "") {
    return std::string(who) + "\t" + honap + "\t" + jelleg + "\t" + tol + "\t\t" + std::to_string(lap) +
           (cells.empty() ? "" : "\t" + cells);
}

class CorrectionTest : public screens_test::ScreensTest {
protected:
    static void SetUpTestSuite() { quorvel::registerLookupFunctions(); }

    void SetUp() override {
        ScreensTest::SetUp();
        std::vector<std::string> only = kSheetTables;
        for (const char* t : {"hav", "dolgozo", "f_hab04", "f_hab05", "f_hab06", "f_hab07"}) only.push_back(t);
        inst.buildYear("2022", only);
        xb::declarePublic("who", xb::Value("  "));
        fixture::makeTableTsv(year("1/dolgozo.dbf"), "dolgozo", kDolgozo);
        fixture::makeTableTsv(year("1/hav.dbf"), "hav", kHav);
        for (const std::string& t : kSheetTables) fixture::makeTable(year("1/" + t + ".dbf"), t);
    }

    // Pages of a sheet: the header line names the fields beyond the identity, which every
    // line begins with (adoszam, honap, jelleg, tol).
    void pages(const std::string& table, const std::string& more, const std::vector<std::string>& lines) {
        std::string tsv = "ADOSZAM\tNEV\tHONAP\tJELLEG\tTOL\tIG\tLAP" + (more.empty() ? "" : "\t" + more) + "\n";
        for (const std::string& l : lines) tsv += l + "\n";
        fixture::appendTsv(year("1/" + table + ".dbf"), tsv);
    }

    // The tables as the browser holds them, in its work areas and orders.
    void openReturn() {
        xb::os::setDefaultDirectory("1");
        for (size_t i = 0; i < kSheetTables.size(); ++i) {
            wa.select(16 + static_cast<int>(i));
            ASSERT_TRUE(wa.use(kSheetTables[i], {.exclusive = 1, .alias = "", .readOnly = false}));
            wa.indexOn(i < 3 ? "adoszam +honap+ jelleg+dtoc(tol)" : "adoszam +honap+ jelleg+dtoc(tol)+str(lap,2)",
                       kSheetTables[i]);
        }
        wa.select(4);
        ASSERT_TRUE(wa.use("dolgozo", {.exclusive = 1, .alias = "", .readOnly = false}));
        wa.indexOn("adoszam", "temp");
        wa.select(3);
        ASSERT_TRUE(wa.use("hav", {.exclusive = 1, .alias = "", .readOnly = false}));
        wa.indexOn("upper(nev)", "havn");
    }

    // hav on the employee's record of that month and kind.
    void onEmployee(const std::string& adoszam, const std::string& honap, const std::string& jelleg) {
        wa.select(3);
        xb::Table& h = wa.current();
        for (h.goTop(); !h.eof(); h.skip(1))
            if (h.get("adoszam").str().rfind(adoszam, 0) == 0 && h.get("honap").str() == honap &&
                h.get("jelleg").str() == jelleg)
                return;
        FAIL() << "no hav record " << adoszam;
    }

    std::vector<fixture::Row> rows(const std::string& table) { return fixture::readTable(year("1/" + table + ".dbf")); }
    std::vector<fixture::Row> live(const std::string& table) {
        std::vector<fixture::Row> v;
        for (auto& r : rows(table))
            if (!r.deleted) v.push_back(r);
        return v;
    }
};

}  // namespace correction_test
