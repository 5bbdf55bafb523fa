// The small company of the leaving-certificate tests, its tables read from a golden file: employees
// with and without a title and a birth name, one of class 6, leaving on several days (one past
// the reference-period table, 2023/05/01); pay
// codes with and without a contribution base, an absence code, the sick-leave code 103, the
// non-regular 29A, maintenance codes flagged "I", "N" and blank; standing codes with and
// without an order number and one the catalogue lacks; last year's items under a number
// whose name matches and under one whose name does not; brought-in items with a blank month.
#pragma once

#include <string>

#include "support/golden.h"
#include "tests/src/lists/payday_fixture.h"

namespace leavingtest {

class LeavingTest : public paydaytest::PaydayTest {
protected:
    void SetUp() override {
        PaydayTest::SetUp();
        xb::setVar("cegnev", xb::Value("Minta Kereskedelmi Kft."));
        // The company's tables as tests/golden/certificates/leaving_sheets.txt holds them.
        golden::makeTables(golden::load("certificates/leaving_sheets.txt"), company(""),
                           {"kparam", "mhely", "jogcim", "dolgozo", "jar", "ber", "ber21", "havijc"});
    }
};

}  // namespace leavingtest
