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
        tsv(company("kparam.dbf"), "kparam",
            "TARGYEV\tCIRSZ\tCCIM\tCUTCA\tBANK\tASZOLGNEV\tASZOLGTEL\tASZOLG_ASZ\n"
            "2022\t1011\tBudapest\tFő utca 1.\t11773016-11111111\tBér Iroda Kft.\t06-1-111-2222\t87654321243\n");
        tsv(company("dolgozo.dbf"), "dolgozo",
            "TORZSSZAM\tNEV\tTAJ\tMNYP\tAMIN\tAMIN_NY\tMNYP_JOG\tMNYP_FORG\tBELEPES\tKILEPES\tMNYPDAT\tMNYP_KI\tSEVA\n"
            "00001\tKovács Ödön\t111111111\t0005\t1\t30 \t01\t10\t20220303\t\t20220310\t\t0\n"
            "00002\tSzűcs Éva\t222222222\t0005\t1\t30 \t02\t20\t20200101\t20220320\t20150101\t20220325\t0\n"
            "00003\tVida Pál\t333333333\t0012\t0\t30 \t03\t30\t20210101\t\t\t\t0\n"
            "00004\tNagy Ilona\t444444444\t0012\t1\t21 \t04\t40\t20220310\t\t20220315\t\t0\n"
            "00005\tTóth Béla\t555555555\t\t1\t30 \t\t\t20200101\t\t\t\t0\n"
            "00006\tKiss Rita\t666666666\t0005\t1\t38 \t06\t60\t20200101\t\t20200101\t\t0\n");
        tsv(company("jar.dbf"), "jar",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tMNYP\tNYJALAP\tMNYPN\tSZJAALAP\n"
            "00001\tKovács Ödön\t 2\t20220308\t0005\t300000\t24000\t300000\n"
            "00001\tKovács Ödön\t 3\t20220408\t0005\t300000\t24000\t300000\n"
            "00002\tSzűcs Éva\t 3\t20220408\t0005\t200000\t16000\t200000\n"
            "00002\tSzűcs Éva\t 3\t20220415\t0012\t100000\t8000\t100000\n"
            "00003\tVida Pál\t 3\t20220408\t0012\t150000\t12000\t150000\n"
            "00003\tVida Pál\t 3\t20220422\t0012\t50000\t4000\t50000\n"
            "00004\tNagy Ilona\t 3\t20220408\t0012\t40000\t3200\t30000\n"
            "00006\tKiss Rita\t 3\t20220408\t0005\t62501\t5000\t40000\n"
            "00004\tNagy Ilona\t 3\t20220422\t0012\t22500\t1800\t10000\n"
            "00005\tTóth Béla\t 3\t20220408\t0000\t180000\t0\t180000\n");
        tsv(company("jogcim.dbf"), "jogcim", "JOGCIM\tNEV\tTIPUS\n100\tAlapbér\t1\n");
        tsv(company("ber.dbf"), "ber",
            "TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tTIPUS\tTOL\tIG\tOSSZEG\n"
            "00003\t 3\t20220408\t050\t2\t20220301\t20220331\t1000\n"
            "00003\t 3\t20220408\t100\t1\t20220305\t20220331\t150000\n"
            "00003\t 3\t20220422\t100\t1\t20220220\t20220228\t50000\n");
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
