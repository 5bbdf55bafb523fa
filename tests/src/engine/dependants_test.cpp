// The dependants check: the reminders for each shortfall, in order, and the records of
// hoz_tart read through its order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/expr/datactx.h"
#include "platform/os/path.h"
#include "src/engine/dependants.h"
#include "src/engine/jar_eredmeny.h"
#include "src/payroll/table_inputs.h"
#include "support/fixture_install.h"
#include "support/temp_dir.h"

namespace {

// The tests compare these texts whole and in order with what the sink collected, so a change of
// one letter or exclamation mark in the engine's reminders has to be made here as well.
const char* const kChildren = "A bevallás elkészítéséig a kedvezményezett eltartottakat rögzítse!!!";
const char* const kCounted = "A bevallás elkészítéséig a beszámító eltartottakat rögzítse!!!";
const char* const kSpouseOrPartner = "A bevallás elkészítéséig a házastársat/élettársat rögzítse!!!";
const char* const kSpouse = "A bevallás elkészítéséig a házastársat rögzítse!!!";

}  // namespace

TEST(DependantsCheck, RemindersForEachShortfall) {
    struct Case {
        const char* name;
        double csalkedv, csalkedvsz, ehazkedv, gyermek, fogyatekos;
        std::vector<quorvel::Dependant> records;
        std::vector<std::string> expected;
    };
    // Reminders are expected in the order of the four constants above. A family allowance equal to
    // the full amount (20000 of 20000) asks for no spouse or partner, while 10000 of 20000 does.
    // In the first row gyermek and fogyatekos are both 2, yet nothing is asked because both
    // allowances are 0.
    const std::vector<Case> cases = {
        {"no allowance: nothing asked", 0, 20000, 0, 2, 2, {}, {}},
        {"two children recorded", 20000, 20000, 0, 2, 0, {{"1", "3"}, {"1", "3"}}, {}},
        {"one child of two", 20000, 20000, 0, 2, 0, {{"1", "3"}}, {kChildren}},
        {"full amount, no spouse needed", 20000, 20000, 0, 0, 0, {}, {}},
        {"shared amount without a spouse", 10000, 20000, 0, 0, 0, {}, {kSpouseOrPartner}},
        {"a partner recorded", 10000, 20000, 0, 0, 0, {{" ", "2"}}, {}},
        {"first marriage without a spouse", 0, 0, 5000, 0, 0, {}, {kSpouse}},
        {"a spouse with status 1 counts as a child", 0, 0, 5000, 0, 0, {{"1", "1"}}, {kSpouse}},
        {"all four", 10000, 20000, 5000, 1, 1, {{"3", "3"}}, {kChildren, kCounted, kSpouseOrPartner, kSpouse}},
    };
    for (const Case& c : cases) {
        quorvel::EmployeeData d;
        d.csalkedv = c.csalkedv;
        d.csalkedvsz = c.csalkedvsz;
        d.ehazkedv = c.ehazkedv;
        d.gyermek = c.gyermek;
        d.fogyatekos = c.fogyatekos;
        // Set by the callback alone, so it shows whether the check fetched the records at all.
        bool asked = false;
        quorvel::CollectingNotices sink;
        // The check returns true even when it gives reminders; the shortfalls are reported through
        // the sink and not through the return value.
        EXPECT_TRUE(quorvel::HOZ_TART_ELL(d, [&] { asked = true; return c.records; }, sink));
        EXPECT_EQ(sink.texts, c.expected) << c.name;
        for (auto colour : sink.colours) EXPECT_EQ(colour, quorvel::NoticeSink::Colour::Red);
        // The records are to be fetched exactly when one of the two allowances is above 0: the row
        // with all zeros must leave the flag false, and the one with ehazkedv 5000 must set it.
        EXPECT_EQ(asked, c.csalkedv > 0 || c.ehazkedv > 0) << c.name;
    }
}

TEST(DependantsCheck, TheEmployeesRecordsThroughTheOrder) {
    fixture::TempDir dir("hoztart");
    // The settings outlive a test, so they are reset first. Deleted records are then hidden, which
    // the count of two below relies on.
    xb::tableSettings() = {};
    xb::tableSettings().deletedHidden = true;
    xb::os::setWorkingDirectory(dir.path());
    // Numbers ending in 70 and 06 lie beside the wanted 07, so a loose match or a read past the
    // key's range would change the count.
    fixture::makeTable(dir / "hoz_tart.dbf", "hoz_tart",
                       {{{"dolgozo", xb::Value("00000000007")}, {"eltmin", xb::Value("1")}, {"kapcsolat", xb::Value("3")}},
                        {{"dolgozo", xb::Value("00000000070")}, {"eltmin", xb::Value("1")}, {"kapcsolat", xb::Value("3")}},
                        {{"dolgozo", xb::Value("00000000007")}, {"eltmin", xb::Value(" ")}, {"kapcsolat", xb::Value("1")}},
                        {{"dolgozo", xb::Value("00000000006")}, {"eltmin", xb::Value("2")}, {"kapcsolat", xb::Value("3")}},
                        {{"dolgozo", xb::Value("00000000007")}, {"eltmin", xb::Value("2")}, {"kapcsolat", xb::Value("3")}}});
    xb::WorkAreas wa;
    wa.install();
    wa.select(1);
    ASSERT_TRUE(wa.use("hoz_tart", {.exclusive = 1, .alias = "HOZ_tart", .readOnly = false}));
    // Record 5 belongs to the employee too; once it is deleted, records 1 and 3 are what remains.
    wa.current().goTo(5);
    wa.current().deleteRecord();
    wa.current().goTo(1);
    // The first pass reads the table in record order, the second through the index, and both must
    // find the same records.
    for (bool indexed : {false, true}) {
        if (indexed) wa.indexOn("dolgozo+kapcsolat+nev", "hoz_tart");
        const auto got = quorvel::dependantsOf(wa.current(), "00000000007");
        ASSERT_EQ(got.size(), 2u) << indexed;
        std::vector<std::string> kinds;
        for (const auto& h : got) kinds.push_back(h.eltmin + h.kapcsolat);
        // Record order gives "13" before " 1", the index the reverse, since kapcsolat 1 sorts
        // before 3. Sorting makes the comparison independent of that; a blank sorts before a
        // digit.
        std::sort(kinds.begin(), kinds.end());
        EXPECT_EQ(kinds, (std::vector<std::string>{" 1", "13"})) << indexed;
    }
    wa.closeAll();
    // Cleared while wa still exists, so that the context cannot be left pointing to destroyed work
    // areas.
    xb::setDataContext(nullptr);
}
