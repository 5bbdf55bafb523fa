// The sole-proprietor test over the codes and over the current employee record.
#include <gtest/gtest.h>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/expr/datactx.h"
#include "platform/os/path.h"
#include "src/payroll/payroll.h"
#include "support/temp_dir.h"

TEST(EgyVall, CodesComparedOnTheirFirstTwoCharacters) {
    struct Case {
        const char* amin_ny;
        bool sole;
    };
    const Case cases[] = {
        {"21 ", true}, {"26 ", true}, {"38 ", true}, {"78 ", true}, {"79 ", true}, {"36 ", true},
        {"213", true},  // a longer code that begins with one of the six matches too
        {"20 ", false}, {"25 ", false}, {"37 ", false}, {"   ", false}, {"2  ", false},
        {"", false},    {"2", false},   {" 21", false},
    };
    for (const Case& c : cases) EXPECT_EQ(quorvel::egy_vall(c.amin_ny), c.sole) << '"' << c.amin_ny << '"';
}

TEST(EgyVall, ReadsTheCurrentEmployeeAndMovesNothing) {
    fixture::TempDir dir("egyvall");
    xb::os::setWorkingDirectory(dir.path());
    xb::Table::create(dir / "dolgozo.dbf", {{"TORZSSZAM", 'C', 11, 0}, {"AMIN_NY", 'C', 3, 0}});
    xb::Table::create(dir / "other.dbf", {{"X", 'C', 1, 0}});
    xb::WorkAreas wa;
    wa.install();
    EXPECT_FALSE(quorvel::egy_vall());  // dolgozo not open

    wa.select(3);
    ASSERT_TRUE(wa.use("dolgozo", {.exclusive = 1, .alias = {}, .readOnly = false}));
    for (const char* code : {"20 ", "21 "}) {
        wa.appendBlank();
        wa.current().put("amin_ny", xb::Value(code));
    }
    wa.select(1);
    ASSERT_TRUE(wa.use("other", {.exclusive = 1, .alias = {}, .readOnly = false}));
    xb::Table& dolgozo = *wa.table(3);

    dolgozo.goTo(2);
    EXPECT_TRUE(quorvel::egy_vall());
    EXPECT_EQ(dolgozo.recno(), 2u);
    EXPECT_EQ(wa.selected(), 1);
    dolgozo.goTo(1);
    EXPECT_FALSE(quorvel::egy_vall());
    dolgozo.goBottom();
    dolgozo.skip();  // the employee was not found: the field reads blank
    ASSERT_TRUE(dolgozo.eof());
    EXPECT_FALSE(quorvel::egy_vall());
    wa.closeAll();
    xb::setDataContext(nullptr);
}
