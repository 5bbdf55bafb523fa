// The insurance-period walk over an employee's pay items: it changes nothing and leaves the
// pay-item table selected past its last record.
#include <gtest/gtest.h>

#include "../../platform/dbf/dbf_test_util.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "src/ui/dates.h"

TEST(NyeIdo, WalksToTheEndAndLeavesBerSelected) {
    dbftest::TempDir dir;
    xb::os::setWorkingDirectory(dir.path());
    xb::Table::create(dir / "ber.dbf", {{"TORZSSZAM", 'C', 5, 0}, {"JOGCIM", 'C', 3, 0}, {"TOL", 'D', 8, 0}});
    xb::Table::create(dir / "jogcim.dbf", {{"JOGCIM", 'C', 3, 0}});
    xb::WorkAreas wa;
    wa.install();
    // The two tables go into separate work areas, jogcim in 2 and ber in 1.
    wa.select(2);
    ASSERT_TRUE(wa.use("jogcim", {.exclusive = 1, .alias = {}, .readOnly = false}));
    wa.appendBlank();
    wa.current().put("jogcim", xb::Value("100"));
    wa.indexOn("jogcim", "jogcim");
    wa.select(1);
    ASSERT_TRUE(wa.use("ber", {.exclusive = 1, .alias = {}, .readOnly = false}));
    // Employee 00002 has two items with 00003 behind them, so ending at eof means going past the
    // employee's own records. Code 200 has no record in jogcim.
    const char* items[][2] = {{"00001", "100"}, {"00002", "100"}, {"00002", "200"}, {"00003", "100"}};
    for (auto& it : items) {
        wa.appendBlank();
        wa.current().put("torzsszam", xb::Value(it[0]));
        wa.current().put("jogcim", xb::Value(it[1]));
        wa.current().put("tol", xb::Value(xb::Date::fromYmd(2022, 3, 1)));
    }
    wa.indexOn("torzsszam", "ber");
    // Area 2 is selected before the call, so the alias check below passes only if nye_ido itself
    // moves to BER.
    wa.select(2);

    xb::Routine r("teszt");
    xb::Private p;
    // nye_ido takes no arguments, so the employee number is set up as a memory variable.
    p.declare("wtorzs", xb::Value("00002"));
    quorvel::nye_ido();

    EXPECT_EQ(wa.alias(), "BER");
    EXPECT_TRUE(wa.current().eof());
    EXPECT_EQ(wa.current().recCount(), 4u);
    wa.closeAll();
    // Clears the data context while wa, a local of this test, still exists.
    xb::setDataContext(nullptr);
}

TEST(NyeIdo, WithoutBerItIsAnError) {
    xb::WorkAreas wa;
    wa.install();
    // No table has been opened in these work areas.
    EXPECT_THROW(quorvel::nye_ido(), xb::Error);
    xb::setDataContext(nullptr);
}
