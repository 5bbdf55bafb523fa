// The small company of the return helper sheet, the working-time allowance statement and the
// SZHA allowance list tests, its tables written directly as the payroll store leaves them:
// work places M1 and M2 (both paid through K1) and a result with a blank one; a sole
// proprietor (his tax number in evazon) and an employee whose tax number only begins with it;
// citizenships "HUN", "hun", blank and "ROU", and items of an employee dolgozo lacks;
// results of January to April, two payments of 00002 in February, a brought-in record as
// the physically last one; allowance types 17, 07 and blank, an szhak27 of 0 beside an
// szhak07, an allowance above its tax; szh_mkalap positive, negative and 0; the SZHA rate
// 0.13 and the vocational-training rate 0.
#pragma once

#include <filesystem>
#include <string>

#include "tests/src/lists/payday_fixture.h"

namespace returntest {

class ReturnCheckTest : public paydaytest::PaydayTest {
protected:
    void SetUp() override {
        PaydayTest::SetUp();
        inst.buildYear("2022", {"help"});
        writeTables();
    }
    // The tables as the fixture holds them, written again (a table of cases starts each case
    // from them).
    void writeTables() {
        // An index an earlier case built would stand for the old records.
        for (const auto& f : std::filesystem::directory_iterator(company("")))
            if (f.path().extension() == ".ntx") std::filesystem::remove(f.path());
        tsv(year("help.dbf"), "help",
            "TIPUS\tKOD\tNEV\n"
            "Z\t17\tFriss diplomás\n"
            "Z\t07\tMunkaerőpiacra lépő\n"
            "2\t1\tTeljes munkaidős\n");
        tsv(company("kparam.dbf"), "kparam",
            "CEG1\tTARGYEV\tCIRSZ\tCCIM\tCUTCA\tBANK\tSZHA_MUNK\tSZAKKEP\tEVAZON\n"
            "Minta Kft.\t2022\t1011\tBudapest\tFő utca 1.\t11773016-11111111\t0.13\t0\t8123456789\n");
        tsv(company("kifhely.dbf"), "kifhely", "KIFHELY\tNEV\nK1\tKözponti pénztár\n");
        tsv(company("mhely.dbf"), "mhely", "MHELY\tNEV\tKIFHELY\nM1\tIroda\tK1\nM2\tMűhely\tK1\n");
        tsv(company("dolgozo.dbf"), "dolgozo",
            "TORZSSZAM\tNEV\tTITULUS\tALLAMPOLG\tADOSZAM\tMHELY\n"
            "00001\tKovács Ödön\tdr.\tHUN\t8123456789\tM1\n"
            "00002\tSzűcs Éva\t\thun\t81234567891\tM2\n"
            "00003\tŐri Tamás\t\t\t8333333333\tM2\n"
            "00004\tNagy Ilona\t\tROU\t8444444444\tM1\n");
        tsv(company("jar.dbf"), "jar",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\tSZJA\tLINADO\tTERMADO\tTERMADONK\tSZHA_DOLG\tSZHA_MUNK\tSZHA_MKNK\t"
            "TB_MV\tTB_KIEG\tSZOCHOZALP\tSZOCHOZADO\tNYJ\tMNYPN\tEBJ\tEBJ2\tEUSZOLGJAR\tSZHAK27\tSZHAK07\tSZHAK135\t"
            "SZHAKTIP\tSZHA_KSZAZ\tSZH_MKALAP\tSZAKKEP\n"
            // January.
            "00001\tKovács Ödön\t 1\t20220210\tM1\t10000\t0\t0\t0\t0\t0\t0\t"
            "0\t0\t100000\t13000\t10000\t0\t4000\t3000\t0\t0\t0\t0\t\t0\t100\t10\n"
            // February, two payments of 00002: the second with szhak07 alone.
            "00002\tSzűcs Éva\t 2\t20220310\tM2\t5000\t0\t0\t0\t0\t0\t0\t"
            "0\t0\t50000\t6500\t0\t0\t0\t0\t0\t2000\t0\t0\t17\t50\t-50\t5\n"
            "00002\tSzűcs Éva\t 2\t20220325\tM2\t1000\t0\t0\t0\t0\t0\t0\t"
            "0\t0\t10000\t1300\t0\t0\t0\t0\t0\t0\t500\t0\t07\t100\t0\t0\n"
            // April, after the month asked.
            "00001\tKovács Ödön\t 4\t20220510\tM1\t9999\t0\t0\t0\t0\t0\t0\t"
            "0\t0\t7692\t1000\t0\t0\t0\t0\t0\t500\t0\t0\t17\t50\t200\t0\n"
            // March: M1, M2 (an allowance above its tax), and a blank work place with a blank type.
            "00001\tKovács Ödön\t 3\t20220408\tM1\t20000\t1000\t1500\t200\t300\t400\t50\t"
            "18500\t100\t100000\t13000\t10000\t500\t4000\t3000\t7710\t6500\t0\t0\t17\t50\t100\t20\n"
            "00003\tŐri Tamás\t 3\t20220408\tM2\t3000\t0\t0\t0\t0\t0\t0\t"
            "0\t0\t20000\t2600\t2000\t0\t800\t600\t0\t3000\t0\t0\t07\t100\t100\t0\n"
            "00004\tNagy Ilona\t 3\t20220408\t\t7000\t0\t0\t0\t0\t0\t0\t"
            "0\t0\t70000\t9100\t0\t0\t0\t0\t0\t1000\t0\t0\t\t0\t0\t0\n"
            // Brought in: no month, no payment date, a working-time base of 40.
            "00002\tSzűcs Éva\t  \t\tM2\t0\t0\t0\t0\t0\t0\t0\t"
            "0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t\t0\t40\t0\n");
        tsv(company("ber.dbf"), "ber",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tMHELY\tOSSZEG\n"
            "00001\tKovács Ödön\t 3\t20220408\t150\tM1\t10000\n"
            "00002\tSzűcs Éva\t 3\t20220408\t152\tM1\t1000\n"
            "00003\tŐri Tamás\t 3\t20220408\t152\tM2\t2000\n"
            "00009\tKiss Béla\t 3\t20220408\t152\tM2\t4000\n"
            "00004\tNagy Ilona\t 3\t20220408\t152\tM1\t3000\n"
            "00001\tKovács Ödön\t 3\t20220408\t205\tM1\t1234\n"
            "00002\tSzűcs Éva\t 3\t20220408\t210\tM2\t3456\n"
            "00001\tKovács Ödön\t 3\t20220408\t28B\tM1\t5000\n"
            "00004\tNagy Ilona\t 3\t20220408\t28B\t\t7000\n"
            "00001\tKovács Ödön\t 4\t20220510\t28B\tM1\t9000\n"
            "00001\tKovács Ödön\t 3\t20220408\t40H\tM1\t100\n"
            "00001\tKovács Ödön\t 3\t20220408\t40J\tM1\t200\n"
            "00001\tKovács Ödön\t 3\t20220408\t40A\tM1\t300\n"
            "00002\tSzűcs Éva\t 2\t20220310\t152\tM2\t500\n");
    }
};

}  // namespace returntest
