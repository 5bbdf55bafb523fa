// The small company of the summary tests, its tables written as the payroll store leaves them:
// two work places; the categories 1, 2 and 5, the last missing from the code table; pay codes
// of the item types 1 to 4, a base-wage code of type 1 and one of type 2, the item type 4
// missing from the code table and one code missing from jogcim, with 29A, 28A, 28B, 510, 40I
// and 40H; five employees (00001 paying pension and health contribution, 00002 pension without
// health, 00003 a private-fund member from March, 00004 paid on two dates in March, 00007
// paid in both work places) and results of 00006, who is missing from dolgozo (numbered
// inside the range, since the screen keeps the cursor on a bound dolgozo lacks); results of
// months 2 and 3, allowances in both, a negative health service contribution, 00001 without a
// pension base in February; a brought-in item and result as the physically last records.
//
// The worked figures of months 2 and 3 (records 1 to 11 of jar):
//   szja 36450; nyjalap 203000, nyj 15485 + mnypn 3800 = 19285; ebjalap 222000, ebj 8880,
//   ebj2 600; szochozalp 241000, szochozado 31330; euszolgjar -50; kif 1234567890 (00007's
//   two net amounts of 617206677 and 617206678 beside 154535); szhak27 500 in February and
//   750 in March.
// In work place and name order: M1 Kovács (2, 3), Nagy (2, 3), Vass; M2 Bakos (two dates),
// Kiss, Szűcs (2, 3), Vass.
#pragma once

#include <string>

#include "tests/src/lists/payday_fixture.h"

namespace summarytest {

class SummaryTest : public paydaytest::PaydayTest {
protected:
    void SetUp() override {
        PaydayTest::SetUp();
        tsv(inst.dir("2022/help.dbf"), "help",
            "TIPUS\tKOD\tNEV\n"
            "2\t0\tMegbízási jogv.\n"
            "2\t1\tTeljes munkaidős\n"
            "2\t2\tRészmunkaidős\n"
            "2\t9\tMegbízás kifizetés\n"
            "3\t1\tMunkabér jellegű\n"
            "3\t2\tEgyéb juttatás\n"
            "3\t3\tLevonás\n");
        tsv(company("kparam.dbf"), "kparam",
            "CEG1\tTARGYEV\tTB_MV\tNYJ\tMNYP\tEBJ\tEBJ2\tMVJ\tSZOCHOZADO\tKORJAR\n"
            "Minta Kft.\t2022\t0.185\t0.015\t0.08\t0.04\t0.03\t0.015\t0.13\tI\n");
        tsv(company("mhely.dbf"), "mhely", "MHELY\tNEV\tKIFHELY\nM1\tIroda\tK1\nM2\tMűhely\tK1\n");
        tsv(company("jogcim.dbf"), "jogcim",
            "JOGCIM\tNEV\tTIPUS\tKIFIZ\tTABLA\n"
            "100\tAlapbér\t1\tI\tI\n"
            "110\tPótlék\t1\tI\t\n"
            "200\tJutalom\t2\tI\ti\n"
            "250\tÉtkezési utalvány\t2\tN\t\n"
            "29A\tTöbbletjuttatás\t1\tI\t\n"
            "28A\tKülföldi napidíj\t2\tI\t\n"
            "28B\tElőleg\t4\tI\t\n"
            "510\tTartozás\t3\tI\t\n"
            "40I\tSzakszervezet\t3\tN\t\n"
            "40H\tÖnkéntes pénztár\t3\tN\t\n"
            "600\tLetiltás\t4\tI\t\n");
        tsv(company("dolgozo.dbf"), "dolgozo",
            "TORZSSZAM\tNEV\tNYJ\tEBJ\tEBJ2\tMNYP\tMNYPDAT\tMHELY\tAMIN\n"
            "00001\tKovács Ödön\tI\tI\tI\t\t\tM1\t1\n"
            "00002\tSzűcs Éva\tI\tN\tN\t\t\tM2\t2\n"
            "00003\tNagy Ilona\tI\tI\tI\t0101\t20220301\tM1\t1\n"
            "00004\tBakos Péter\tI\tI\tN\t\t\tM2\t5\n"
            "00007\tVass Anna\tI\tI\tI\t\t\tM1\t1\n");
        tsv(company("jar.dbf"), "jar",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\tAMIN\tSZJA\tNYJALAP\tNYJ\tMNYPN\tEBJALAP\tEBJ\tEBJ2\t"
            "SZOCHOZALP\tSZOCHOZADO\tKIF\tSZHAK27\tEUSZOLGJAR\n"
            "00001\tKovács Ödön\t 2\t20220308\tM1\t1\t6000\t0\t0\t0\t40000\t1600\t0\t40000\t5200\t30000\t300\t0\n"
            "00003\tNagy Ilona\t 2\t20220308\tM1\t1\t5250\t35000\t3325\t0\t35000\t1400\t0\t35000\t4550\t25025\t0\t0\n"
            "00002\tSzűcs Éva\t 2\t20220308\tM2\t2\t1500\t10000\t950\t0\t0\t0\t0\t10000\t1300\t7550\t200\t0\n"
            "00001\tKovács Ödön\t 3\t20220408\tM1\t1\t6750\t45000\t4275\t0\t45000\t1800\t0\t45000\t5850\t32175\t500\t0\n"
            "00003\tNagy Ilona\t 3\t20220408\tM1\t1\t6000\t40000\t0\t3800\t40000\t1600\t0\t40000\t5200\t28600\t0\t0\n"
            "00007\tVass Anna\t 3\t20220408\tM1\t1\t3000\t20000\t1900\t0\t20000\t800\t600\t20000\t2600\t617206677\t0\t0\n"
            "00007\tVass Anna\t 3\t20220408\tM2\t1\t1500\t10000\t950\t0\t10000\t400\t0\t10000\t1300\t617206678\t0\t0\n"
            "00004\tBakos Péter\t 3\t20220325\tM2\t5\t1500\t10000\t950\t0\t10000\t400\t0\t10000\t1300\t7150\t0\t0\n"
            "00004\tBakos Péter\t 3\t20220408\tM2\t5\t3000\t20000\t1900\t0\t20000\t800\t0\t20000\t2600\t14300\t0\t0\n"
            "00002\tSzűcs Éva\t 3\t20220408\tM2\t2\t1650\t11000\t1045\t0\t0\t0\t0\t11000\t1430\t8305\t250\t-50\n"
            "00006\tKiss Pál\t 3\t20220408\tM2\t1\t300\t2000\t190\t0\t2000\t80\t0\t0\t0\t1430\t0\t0\n"
            "00002\tSzűcs Éva\t  \t\tM2\t2\t777\t0\t0\t0\t0\t0\t0\t0\t0\t999\t111\t0\n");
        tsv(company("ber.dbf"), "ber",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\tAMIN\tTIPUS\tJOGCIM\tOSSZEG\tMUNKASZAM\n"
            "00001\tKovács Ödön\t 2\t20220308\tM1\t1\t1\t100\t40000\tA100\n"
            "00003\tNagy Ilona\t 2\t20220308\tM1\t1\t1\t100\t35000\tA100\n"
            "00002\tSzűcs Éva\t 2\t20220308\tM2\t2\t1\t100\t10000\tB200\n"
            "00001\tKovács Ödön\t 3\t20220408\tM1\t1\t1\t100\t40000\tA100\n"
            "00001\tKovács Ödön\t 3\t20220408\tM1\t1\t2\t200\t5000\tA100\n"
            "00001\tKovács Ödön\t 3\t20220408\tM1\t1\t1\t29A\t13\tA100\n"
            "00003\tNagy Ilona\t 3\t20220408\tM1\t1\t1\t100\t40000\tA100\n"
            "00003\tNagy Ilona\t 3\t20220408\tM1\t1\t3\t40H\t1000\t\n"
            "00007\tVass Anna\t 3\t20220408\tM1\t1\t1\t110\t20000\tA100\n"
            "00007\tVass Anna\t 3\t20220408\tM2\t1\t1\t100\t10000\tB200\n"
            "00004\tBakos Péter\t 3\t20220325\tM2\t5\t1\t100\t10000\tB200\n"
            "00004\tBakos Péter\t 3\t20220408\tM2\t5\t2\t28A\t20000\tB200\n"
            "00004\tBakos Péter\t 3\t20220408\tM2\t5\t4\t28B\t2500\t\n"
            "00002\tSzűcs Éva\t 3\t20220408\tM2\t2\t1\t100\t11000\tB200\n"
            "00002\tSzűcs Éva\t 3\t20220408\tM2\t2\t3\t510\t700\t\n"
            "00002\tSzűcs Éva\t 3\t20220408\tM2\t2\t3\t40I\t300\t\n"
            "00002\tSzűcs Éva\t 3\t20220408\tM2\t2\t4\t600\t1500\t\n"
            "00006\tKiss Pál\t 3\t20220408\tM2\t1\t1\t999\t2000\tB200\n"
            "00002\tSzűcs Éva\t  \t\tM2\t2\t1\t100\t999\t\n");
    }

    // The contribution summary over months 2 and 3, from the screen's first field; the viewer
    // left without printing.
    void contributionMonthsTwoAndThree(bool itemised) {
        term.type("2").key(xb::K_ENTER);
        for (int i = 0; i < 9; ++i) term.key(xb::K_ENTER);
        // "i" fills the one-character field and leaves it.
        if (itemised)
            term.type("i");
        else
            term.key(xb::K_ENTER);
        term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    }
};

}  // namespace summarytest
