// The pay-slip run and the slip against hand-written golden text, the denomination split as
// a table of cases, and the parameter screen through key scripts.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/text.h"
#include "src/lists/lists.h"
#include "src/lists/payday/payday.h"
#include "tests/src/lists/payday_fixture.h"

using paydaytest::PaydayTest;
using quorvel::payday::Tally;

namespace {

TEST(Cimletez, SplitsGreedilyTruncatingTowardZero) {
    struct Case {
        std::vector<double> amounts;
        double total;
        std::array<double, 12> counts;
    };
    const Case cases[] = {
        {{27645}, 27645, {1, 0, 1, 1, 0, 1, 0, 1, 0, 2, 0, 1}},
        {{123456}, 123456, {6, 0, 0, 1, 1, 0, 2, 0, 1, 0, 0, 1}},  // the 1 forint dropped
        {{38885}, 38885, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {{40000}, 40000, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{4}, 4, {}},
        {{0}, 0, {}},
        {{-25000}, -25000, {-1, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{-7}, -7, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1}},
        {{15, 20}, 35, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1}},
        {{15, 15}, 30, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2}},
    };
    for (const Case& c : cases) {
        Tally t;
        for (double a : c.amounts) quorvel::payday::cimletez(t, a);
        EXPECT_EQ(t.wkif1, c.total) << c.amounts.front();
        EXPECT_EQ(t.ft, c.counts) << c.amounts.front();
    }
}

class PaySlips : public PaydayTest {
protected:
    // The form taken as shown (dg2 typed when given), Igen, the viewer left without printing.
    void runSlips(const std::string& dg2 = {}, const std::string& szabli = {}) {
        term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
        if (!dg2.empty()) term.type(dg2);
        term.key(xb::K_ENTER);
        if (!szabli.empty()) term.type(szabli);
        term.key(xb::K_ENTER).key(xb::K_ENTER);
        term.key(xb::K_ESC).key('N');
        quorvel::bela();
    }
    // The slips of the work file, one text each, split at the page headers.
    std::vector<std::string> slips() const {
        std::vector<std::string> out;
        const std::string all = workFile();
        size_t from = 0;
        for (size_t at; (at = all.find("Felhaszn", from + 1)) != std::string::npos; from = at)
            if (from) out.push_back(all.substr(from, at - from));
        if (from) out.push_back(all.substr(from));
        return out;
    }
    static bool hasLine(const std::string& slip, const std::string& line) {
        return slip.find("\r\n" + line + "\r\n") != std::string::npos;
    }
};

TEST_F(PaySlips, ARangeOnItsBoundsTwoMonthsOfOneDateAndTheFundMember) {
    runSlips("Nagy Ilona");
    EXPECT_TRUE(golden::sameAs(workFile(), expected("berlap.txt", "range"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    // The month of the last slip printed.
    EXPECT_EQ(var("who"), " 3");
    EXPECT_TRUE(std::filesystem::exists(company("tempj_3.ntx")));
    EXPECT_TRUE(std::filesystem::exists(company("jarn_3.ntx")));
}

}  // namespace
