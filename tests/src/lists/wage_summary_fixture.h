// The small company of the wage summary tests, its tables written directly: four pay codes
// (wage type "I", "i" and "N") and a code the pay-code table lacks (150), two work places,
// three employees; results of month 3 paid on 2022.04.08 with a brought-in result as the
// physically last record; items of month 3 in two work places, units and job numbers, one
// paid on 2022.03.25, one of month 2 and one of month 0, a brought-in item as the physically
// last, and, with bulk(), fifty-one items of month 4 that fill more than a page.
#pragma once

#include <string>

#include "tests/src/lists/payday_fixture.h"

namespace wagesumtest {

class WageSummaryTest : public paydaytest::PaydayTest {
protected:
    void SetUp() override {
        PaydayTest::SetUp();
        tsv(company("kparam.dbf"), "kparam", "CEG1\tTARGYEV\nMinta Kft.\t2022\n");
        tsv(company("mhely.dbf"), "mhely", "MHELY\tNEV\nM1\tIroda\nM2\tMűhely\n");
        tsv(company("jogcim.dbf"), "jogcim",
            "JOGCIM\tNEV\tTABLA\n"
            "100\tAlapbér\tI\n"
            "110\tTúlóra\ti\n"
            "200\tJutalom\tN\n"
            "300\tSzabadság\tI\n");
        tsv(company("dolgozo.dbf"), "dolgozo",
            "TORZSSZAM\tNEV\n"
            "00001\tKovács Ödön\n"
            "00002\tSzűcs Éva Margit Mária\n"
            "00003\tŐri Tamás\n");
        tsv(company("jar.dbf"), "jar",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\n"
            "00001\tKovács Ödön\t 3\t20220408\tM1\n"
            "00002\tSzűcs Éva Margit Mária\t 3\t20220408\tM2\n"
            "00003\tŐri Tamás\t 3\t20220408\tM1\n"
            "00002\tSzűcs Éva Margit Mária\t  \t\tM2\n");
        writeItems("");
    }

    static constexpr const char* kItemHeader =
        "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tMHELY\tMUNKASZAM\tGYUJTO\tOSSZEG\tNAP\tORA\tSZJAALAP\n";

    // The items of month 3 and the others, with `more` before the brought-in item.
    void writeItems(const std::string& more) {
        tsv(company("ber.dbf"), "ber",
            std::string(kItemHeader) +
                "00001\tKovács Ödön\t 3\t20220408\t100\tM1\tMS1\tGY1\t200000\t20\t160\t200000\n"
                "00001\tKovács Ödön\t 3\t20220408\t110\tM1\tMS1\tGY1\t15000\t0\t10\t15000\n"
                "00001\tKovács Ödön\t 3\t20220408\t200\tM1\tMS2\tGY1\t50000\t0\t0\t0\n"
                "00002\tSzűcs Éva Margit Mária\t 3\t20220408\t100\tM2\tMS2\tGY2\t150000\t20\t160\t150000\n"
                "00002\tSzűcs Éva Margit Mária\t 3\t20220408\t150\tM2\tMS2\tGY2\t3000\t0\t0\t3000\n"
                "00002\tSzűcs Éva Margit Mária\t 3\t20220325\t300\tM2\tMS2\tGY2\t12000\t2\t16\t12000\n"
                "00003\tŐri Tamás\t 3\t20220408\t100\tM1\tMS1\tGY2\t100000\t10\t80\t100000\n"
                "00001\tKovács Ödön\t 2\t20220308\t100\tM1\tMS1\tGY1\t190000\t20\t160\t190000\n"
                "00003\tŐri Tamás\t 0\t20220408\t200\tM1\tMS1\tGY2\t1000\t0\t0\t0\n" +
                more + "00002\tSzűcs Éva Margit Mária\t  \t\t100\tM2\tMS1\tGY1\t70000\t0\t0\t70000\n");
    }

    // Fifty items of month 4 of 00001 in M1, MS1 (the first forty-six in GY1, the last four in
    // GY2), each 1000 with 1 day and 8 hours, and one of 00002 in M2, MS2, GY2 of 2000.
    void bulk() {
        std::string more;
        for (int i = 1; i <= 50; ++i)
            more += std::string("00001\tKovács Ödön\t 4\t20220408\t300\tM1\tMS1\t") + (i <= 46 ? "GY1" : "GY2") +
                    "\t1000\t1\t8\t1000\n";
        more += "00002\tSzűcs Éva Margit Mária\t 4\t20220408\t300\tM2\tMS2\tGY2\t2000\t0\t0\t2000\n";
        writeItems(more);
    }
};

}  // namespace wagesumtest
