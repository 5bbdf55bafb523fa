// The company of the fee return tests on the pension fixture: month 3 of 2022 with funds 0005
// and 0012; Kovács Ödön entered on the 3rd and joined on the 10th; Szűcs Éva paid under both
// funds, left on the 20th and the fund on the 25th; Vida Pál a contract member of class "0"
// paid twice, his items of type "1" from the 5th and from the month before (an item of type
// "2" ahead of the first); Nagy Ilona and Kiss Rita sole proprietors ("21", "38"); Tóth Béla
// of no fund; a result of month 2.
#pragma once

#include <string>

#include "tests/src/pension/pension_fixture.h"

namespace pensiontest {

class ReturnTest : public PensionTest {
protected:
    void SetUp() override {
        PensionTest::SetUp();
        // The tables of the return as tests/golden/pension/mnypbe_employer.txt holds them.
        golden::makeTables(golden::load("pension/mnypbe_employer.txt"), company(""),
                           {"kparam", "dolgozo", "jar", "jogcim", "ber"});
    }
    // The return's screen with its defaults, the question answered yes, the viewer left.
    void confirmDefaults(const char* foglalk = nullptr) {
        term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
        if (foglalk) term.type(foglalk);
        else term.key(xb::K_ENTER);
        term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).key(xb::K_ESC).key('N');
    }
};

}  // namespace pensiontest
