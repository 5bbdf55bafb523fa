// The small company of the leaving-certificate tests, its tables written directly: employees
// with and without a title and a birth name, one of class 6, leaving on several days (one past
// the reference-period table, 2023/05/01); pay
// codes with and without a contribution base, an absence code, the sick-leave code 103, the
// non-regular 29A, maintenance codes flagged "I", "N" and blank; standing codes with and
// without an order number and one the catalogue lacks; last year's items under a number
// whose name matches and under one whose name does not; brought-in items with a blank month.
#pragma once

#include <string>

#include "tests/src/lists/payday_fixture.h"

namespace leavingtest {

class LeavingTest : public paydaytest::PaydayTest {
protected:
    void SetUp() override {
        PaydayTest::SetUp();
        xb::setVar("cegnev", xb::Value("Minta Kereskedelmi Kft."));
        tsv(company("kparam.dbf"), "kparam",
            "CEG1\tCIRSZ\tCCIM\tCUTCA\tTARGYEV\tTEAOR\n"
            "Minta Kft.\t1011\tBudapest\tFő utca 1.\t2022\t4711\n");
        tsv(company("mhely.dbf"), "mhely", "MHELY\tNEV\nM1\tIroda\nM2\tMűhely\n");
        tsv(company("jogcim.dbf"), "jogcim",
            "JOGCIM\tNEV\tTB_MV\tJARULKO\tTARTAS\n"
            "100\tAlapbér\tI\t\t\n"
            "103\tBetegszabadság\tI\t\t\n"
            "150\tTáppénz\tN\t11\t\n"
            "200\tPrémium\tI\t\t\n"
            "29A\tJutalom\tI\t\t\n"
            "300\tGyermektartás\t\t\tI\n"
            "301\tLetiltás\t\t\tN\n"
            "302\tTartásdíj\t\t\t\n"
            "310\tTartás más\t\t\tI\n");
        tsv(company("dolgozo.dbf"), "dolgozo",
            "TORZSSZAM\tNEV\tTITULUS\tLEANY\tANYJANEVE\tSZULHELY\tSZUL_DAT\tTAJ\tADOSZAM\tIRSZ\tLAKHELY\tUTCA\t"
            "KOZTERJEL\tHAZSZAM\tMUNKAKOR\tMEGSZ_MOD\tBELEPES\tKILEPES\tMHELY\tALAPBER\tBFOR\tAMIN\tFEOR\tUTOLSO_MK\n"
            "00001\tKovács Ödön\tdr.\tKovács Ödön\tNagy Mária\tBudapest\t19700304\t123456789\t8123456789\t1011\t"
            "Budapest\tFő\tutca\t1.\tkönyvelő\tközös megegyezés\t20210515\t20220520\tM1\t300000\t1\t1\t3611\t"
            "könyvelő\n"
            "00002\tSzűcs Éva\t\t\tKiss Ilona\tPécs\t19800102\t987654321\t8987654321\t7621\tPécs\tKirály\tutca\t3.\t"
            "raktáros\tfelmondás\t20200101\t20220630\tM2\t1500\t2\t6\t9331\traktáros\n"
            "00003\tŐri Tamás\t\tŐri Tamás\tTóth Éva\tGyőr\t19751231\t111222333\t8111222333\t9021\tGyőr\tBaross\tút\t"
            "7.\tsofőr\tfelmondás\t20190301\t20220630\tM2\t250000\t1\t1\t8416\tsofőr\n"
            "00004\tNagy Ilona\t\t\tFehér Anna\tSzeged\t19900505\t444555666\t8444555666\t6720\tSzeged\tKárász\tutca\t"
            "5.\tügyintéző\t\t20200101\t\tM1\t200000\t1\t1\t4190\tügyintéző\n"
            "00005\tTóth Béla\t\t\tTóth Anna\tEger\t19850606\t777888999\t8777888999\t3300\tEger\tDobó\ttér\t"
            "1.\tportás\tfelmondás\t20200101\t20230501\tM1\t100000\t1\t1\t9310\tportás\n");
        tsv(company("jar.dbf"), "jar",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\tEBJALAP\n"
            "00001\tKovács Ödön\t 3\t20220408\tM1\t300000\n"
            "00002\tSzűcs Éva\t 3\t20220408\tM2\t180000\n"
            "00002\tSzűcs Éva\t 3\t20220420\tM2\t260000\n"
            "00002\tSzűcs Éva\t 4\t20220508\tM2\t260000\n"
            "00002\tSzűcs Éva\t  \t\tM2\t900000\n"
            "00003\tŐri Tamás\t 3\t20220408\tM2\t250000\n");
        tsv(company("ber.dbf"), "ber",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tJCN\tOSSZEG\tNAP\tTOL\tIG\tRENDSZERES\n"
            "00001\tKovács Ödön\t 1\t20220208\t100\tAlapbér\t300000\t20\t\t\tI\n"
            "00001\tKovács Ödön\t 2\t20220308\t100\tAlapbér\t300000\t20\t\t\tI\n"
            "00001\tKovács Ödön\t 3\t20220408\t100\tAlapbér\t300000\t20\t\t\tI\n"
            "00001\tKovács Ödön\t 4\t20220508\t100\tAlapbér\t300000\t20\t\t\tI\n"
            "00001\tKovács Ödön\t 2\t20220308\t103\tBetegszabadság\t30000\t3\t20220214\t20220216\tI\n"
            "00001\tKovács Ödön\t 4\t20220508\t103\tBetegszabadság\t20000\t2\t20220411\t20220412\tI\n"
            "00001\tKovács Ödön\t 3\t20220408\t150\tTáppénz\t0\t10\t20220311\t20220320\tI\n"
            "00001\tKovács Ödön\t 3\t20220408\t29A\tJutalom\t50000\t0\t\t\tN\n"
            "00001\tKovács Ödön\t 3\t20220408\t200\tPrémium\t40000\t0\t\t\tN\n"
            "00001\tKovács Ödön\t  \t\t100\tAlapbér\t70000\t0\t\t\tI\n"
            "00002\tSzűcs Éva\t 3\t20220408\t100\tAlapbér\t200000\t20\t\t\tI\n"
            "00003\tŐri Tamás\t 3\t20220408\t100\tAlapbér\t250000\t20\t\t\tI\n"
            "00005\tTóth Béla\t 3\t20220408\t100\tAlapbér\t100000\t20\t\t\tI\n");
        tsv(company("ber21.dbf"), "ber21",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tJCN\tOSSZEG\tNAP\tTOL\tIG\tRENDSZERES\n"
            "00001\tKovács Ödön\t03\t20210408\t100\tAlapbér\t280000\t20\t\t\tI\n"
            "00001\tKovács Ödön\t06\t20210708\t100\tAlapbér\t280000\t20\t\t\tI\n"
            "00001\tKovács Ödön\t12\t20220108\t100\tAlapbér\t280000\t20\t\t\tI\n"
            "00001\tKovács Ödön\t11\t20211208\t150\tTáppénz\t0\t10\t20211111\t20211120\tI\n"
            "00001\tKovács Ödön\t12\t20220108\t29A\tJutalom\t60000\t0\t\t\tN\n"
            "00002\tSzűcs Éva\t03\t20210408\t100\tAlapbér\t101\t20\t\t\tI\n"
            "00003\tBéres Gábor\t05\t20210608\t100\tAlapbér\t190000\t20\t\t\tI\n"
            "00003\tBéres Gábor\t09\t20211008\t100\tAlapbér\t190000\t20\t\t\tI\n");
        tsv(company("havijc.dbf"), "havijc",
            "TORZSSZAM\tJOGCIM\tHATAROZAT\tTELJ_OSSZ\tMIN\tSZAZALEK\tHATRALEK\tKEDVEZM\tK_IRSZ\tK_VAROS\tK_UTCA\t"
            "SZAMLA\tBANK\tB_IRSZ\tB_VAROS\tB_UTCA\n"
            "00003\t310\t5.P.100/2020\t100000\t10000\t12.5\t0\tŐri Anna\t9021\tGyőr\tFő tér 2.\t111\tOTP\t9021\tGyőr\t"
            "Baross út 1.\n"
            "00003\t300\t6.P.200/2021\t500000\t20000\t12.5\t15000\tŐri Béla\t9022\tGyőr\tKút u. 3.\t222\tK&H\t9022\t"
            "Győr\tSzent u. 4.\n"
            "00003\t302\t7.P.300/2021\t1000\t100\t0\t0\tValaki\t\t\t\t\t\t\t\t\n"
            "00003\t100\t\t0\t0\t0\t0\t\t\t\t\t\t\t\t\t\n"
            "00003\t301\t8.P.400/2021\t300000\t15000\t0\t5000\tBank Zrt.\t1051\tBudapest\tNádor u. 5.\t333\tMKB\t1051\t"
            "Budapest\tNádor u. 5.\n"
            "00001\t100\t\t0\t0\t0\t0\t\t\t\t\t\t\t\t\t\n");
    }
};

}  // namespace leavingtest
