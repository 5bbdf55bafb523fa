// The annual leave entitlement: the days by the age reached in 2022, the classes without
// leave read from the employee record or given by the caller, and the WHEN clause of the
// employee screen's field, which takes the class being typed.
#include <gtest/gtest.h>

#include "src/company/leave.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

class Leave : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::makeTable(year("dolgozo.dbf"), "dolgozo", {{{"amin", Value("1")}}, {{"amin", Value("7")}}, {{"amin", Value("6")}}});
        wa.select(3);
        ASSERT_TRUE(wa.use("dolgozo"));
        onRecord(1);
    }
    void onRecord(uint32_t r) { wa.table(3)->goTo(r); }
    static xb::Date born(int y) { return xb::Date::fromYmd(y, 6, 15); }
};

TEST_F(Leave, DaysByTheAgeReached) {
    const struct {
        int year;
        double days;
    } cases[] = {{2004, 20}, {1998, 20}, {1997, 21}, {1995, 21}, {1994, 22}, {1992, 22}, {1991, 23},
                 {1990, 23}, {1989, 24}, {1987, 25}, {1985, 26}, {1983, 27}, {1981, 28}, {1979, 29},
                 {1978, 29}, {1977, 30}, {1950, 30}};
    for (const auto& c : cases) EXPECT_EQ(quorvel::szab_szam(born(c.year)), c.days) << c.year;
    // An empty birth date counts as year 0.
    EXPECT_EQ(quorvel::szab_szam(xb::Date()), 30);
}

TEST_F(Leave, TheEmployeeScreensFieldGetsTheDays) {
    xb::Private p;
    p.declare("weviszabi", Value(0));
    p.declare("wbszabi", Value(5));
    p.declare("wamin", Value("1"));
    p.declare("wszul_dat", Value(born(1997)));
    EXPECT_TRUE(quorvel::szab_szam2());
    EXPECT_EQ(val("weviszabi").num(), 21);
    EXPECT_EQ(val("wbszabi").num(), 5);
    // A field that holds days keeps them, whatever the class.
    xb::setVar("weviszabi", Value(12));
    xb::setVar("wamin", Value("0"));
    EXPECT_TRUE(quorvel::szab_szam2());
    EXPECT_EQ(val("weviszabi").num(), 12);
    // No days and a class without leave: both fields 0.
    xb::setVar("weviszabi", Value(0));
    EXPECT_TRUE(quorvel::szab_szam2());
    EXPECT_EQ(val("weviszabi").num(), 0);
    EXPECT_EQ(val("wbszabi").num(), 0);
}

TEST_F(Leave, TheScreenCountsTheClassBeingTypedNotTheStoredOne) {
    EXPECT_EQ(quorvel::szab_szam(born(1960)), 30);
    onRecord(2);  // class "7"
    EXPECT_EQ(quorvel::szab_szam(born(1960)), 0);
    // The caller's class, whatever the record says.
    EXPECT_EQ(quorvel::szab_szam(born(1960), "1"), 30);
    onRecord(1);
    EXPECT_EQ(quorvel::szab_szam(born(1960), "7"), 0);

    xb::Private p;
    p.declare("weviszabi", Value(0));
    p.declare("wbszabi", Value(5));
    p.declare("wszul_dat", Value(born(1990)));
    // Stored "6", on the screen "1": the days of the age, the sick-leave days stay.
    onRecord(3);
    p.declare("wamin", Value("1"));
    quorvel::szab_szam2();
    EXPECT_EQ(val("weviszabi").num(), 23);
    EXPECT_EQ(val("wbszabi").num(), 5);
    // Stored "1", on the screen "6": both become 0.
    onRecord(1);
    xb::setVar("weviszabi", Value(0));
    xb::setVar("wamin", Value("6"));
    quorvel::szab_szam2();
    EXPECT_EQ(val("weviszabi").num(), 0);
    EXPECT_EQ(val("wbszabi").num(), 0);
}

TEST_F(Leave, OutsideTheEmployeeScreenTheAssignmentDoesNotLast) {
    EXPECT_EQ(quorvel::szab_szam(born(1990)), 23);
    EXPECT_FALSE(xb::varExists("weviszabi"));
}

}  // namespace
