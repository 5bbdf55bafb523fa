// The code lists the installation ships for the employee pages: every employment class, the
// relief types of the guidance and the values a new employee starts with pass their checks
// against the shipped code table; codes outside the lists are refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/numbers.h"
#include "src/lookup/lookup.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

// Runs every case the same way: the value goes into a private variable named by the case, the
// lookup function named beside it is run through lookupCall, and its answer is compared with the
// case's accepted flag. SetUp makes the year's tables anew for each test and leaves help indexed
// in work area 1 and dolgozo in area 2. The lookup functions are registered once for the suite,
// before any of them is called by name.
class ShippedCodes : public ScreensTest {
protected:
    static void SetUpTestSuite() { quorvel::registerLookupFunctions(); }
    void SetUp() override {
        ScreensTest::SetUp();
        inst.buildYear("2022", {"help"});
        fixture::makeTable(year("dolgozo.dbf"), "dolgozo");
        wa.select(1);
        ASSERT_TRUE(wa.use("help"));
        // The key joins type and code, so equal codes in different lists stay apart by their type.
        wa.indexOn("tipus + kod", "help");
        wa.select(2);
        ASSERT_TRUE(wa.use("dolgozo"));
    }
};

TEST_F(ShippedCodes, ThePagesChecksAcceptTheShippedCodes) {
    struct Case {
        const char* member;
        const char* var;
        Value value;
        bool accepted;
    };
    std::vector<Case> cases;
    for (char c = '0'; c <= '9'; ++c) {
        cases.push_back({"amhlp2", "wamin", Value(std::string(1, c)), true});
        // The blank pads the code to two characters: '7' is tried as "7 ".
        cases.push_back({"ishlp2", "wiskola", Value(std::string(1, c) + " "), true});
    }
    for (const char* z : {"17 ", "18 ", "19 ", "20 ", "21 ", "22 ", "23 ", "24 ", "06 ", "09 ", "10 ", "11 "})
        cases.push_back({"SZhlp2", "wszhaktip", Value(z), true});
    const Case more[] = {
        {"amhlp2", "wamin", Value("A"), false},
        {"amhlp2", "wamin", Value(" "), false},
        {"ishlp2", "wiskola", Value("A "), false},
        {"GYEhlp2", "wGYEmellett", Value("1"), true},
        {"GYEhlp2", "wGYEmellett", Value("2"), true},
        {"GYEhlp2", "wGYEmellett", Value("3"), false},
        {"SZhlp2", "wszhaktip", Value("25 "), false},
        {"ktghlp2", "wktghanyad", Value(1.0), true},
        {"ktghlp2", "wktghanyad", Value(3.0), false},
        // What a new employee starts with.
        {"GYEhlp2", "wGYEmellett", Value(" "), true},
        {"SZhlp2", "wszhaktip", Value("   "), true},
        {"ktghlp2", "wktghanyad", Value(2.0), true},
        {"ktghlpK2", "wktg_kulf", Value(" "), true},
        {"NYUGhlp2", "wnyszerell", Value(0.0), true},
        {"NYUGhlp2", "wnyszerell", Value(5.0), false},
    };
    // Twenty digit cases, twelve relief types and these fifteen make 47 in all.
    cases.insert(cases.end(), std::begin(more), std::end(more));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " [" + (c.value.isChar() ? c.value.str() : xb::str(c.value.num())) + "]");
        xb::Private vars;
        vars.declare(c.var, c.value);
        // Work area and cursor are set again for each case, so no check depends on where the one
        // before it left them.
        wa.select("dolgozo");
        xb::screen().setPos(5, 20);
        EXPECT_EQ(quorvel::lookupCall(c.member), c.accepted);
    }
}

}  // namespace
