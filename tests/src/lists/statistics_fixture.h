// The small company of the statistics and cost-allocation tests, its tables written directly:
// pay codes with one statistical reference, two ("05 54"), none, one out of range ("99"), a
// 13th-month code (havibev 575) and the charge flags; employees white-collar ("41", blank) and
// manual ("52", "61"), full-time, part-time with 4 daily hours and class 5, men, women and a
// third sex digit, one entering on 31 March, one leaving on 1 March, one whose leaving date
// 1999-12-31 stands for none, one with items of February only; items of March with one whose
// employee is missing and one of a code jogcim lacks, a February item, and a brought-in item
// and result as the physically last records, February's result before March's; a result with base 200000, SZHA 26000 and
// allowance 6000 over items of 150000 and 50000 flagged for it.
#pragma once

#include <filesystem>
#include <string>

#include "tests/src/lists/payday_fixture.h"

namespace statstest {

class StatisticsTest : public paydaytest::PaydayTest {
protected:
    void SetUp() override {
        PaydayTest::SetUp();
        inst.buildYear("2022", {"kparam", "statiszt", "jc_2022", "jc_2021", "mszbont"});
        tsv(company("kparam.dbf"), "kparam", "CEG1\tTARGYEV\tTARSAS\nMinta Kft.\t2022\tN\n");
        tsv(company("jogcim.dbf"), "jogcim",
            "JOGCIM\tNEV\tSTATISZT\tHAVIBEV\tTERMADO\tSZAKKEP\tSZOCHOZ\tTABLA\n"
            "100\tAlapbér\t01\t0\tN\tI\tI\tI\n"
            "101\tMozgóbér\t02\t0\tN\tN\tN\tI\n"
            "105\tÁllásidő\t05 54\t0\tN\tN\tI\tI\n"
            "120\tKülönfélék\t\t0\tN\tN\tN\tN\n"
            "125\tKészenlét\t03\t0\tN\tN\tN\tI\n"
            "200\tJutalom\t14\t575\tI\tN\tI\tN\n"
            "250\tEgyéb\t99\t0\tN\tN\tN\tN\n");
        tsv(company("dolgozo.dbf"), "dolgozo",
            "TORZSSZAM\tNEV\tFEOR\tAMIN\tSZEMSZAM\tKOTORA\tKOTORAHETI\tBELEPES\tKILEPES\tSZUL_DAT\tALLAMPOLG\n"
            "00001\tKovács Ödön\t41\t1\t18005101234\t8\t40\t20200101\t\t19800510\tHUN\n"
            "00002\tSzűcs Éva\t52\t2\t29807011234\t4\t20\t20220331\t\t19980701\t\n"
            "00003\tŐri Tamás\t\t5\t36602021234\t8\t19.99\t20150101\t20220301\t19660202\tHUN\n"
            "00005\tVass Anna\t61\t1\t27001011234\t8\t40\t20100101\t19991231\t\tSRB\n"
            "00006\tNagy Ilona\t42\t1\t27505051234\t8\t40\t20100101\t\t19750505\tHUN\n");
        tsv(company("ber.dbf"), "ber",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tJCN\tAMIN\tMHELY\tMUNKASZAM\tNAP\tORA\tOSSZEG\n"
            "00001\tKovács Ödön\t 3\t20220408\t100\tAlapbér\t1\tM1\tA1\t20\t160\t150000\n"
            "00001\tKovács Ödön\t 3\t20220408\t200\tJutalom\t1\tM1\tA1\t0\t0\t50000\n"
            "00002\tSzűcs Éva\t 3\t20220408\t105\tÁllásidő\t2\tM2\tB2\t2\t16\t10000\n"
            "00003\tŐri Tamás\t 3\t20220408\t125\tKészenlét\t5\tM2\tB2\t0\t8\t4000\n"
            "00009\tVándor Vilmos\t 3\t20220408\t100\tAlapbér\t1\tM1\tA1\t1\t8\t3000\n"
            "00005\tVass Anna\t 3\t20220408\t101\tMozgóbér\t1\tM3\tC3\t1\t10\t1500\n"
            "00005\tVass Anna\t 3\t20220408\t120\tKülönfélék\t1\tM3\tC3\t5\t40\t20000\n"
            "00005\tVass Anna\t 3\t20220408\t250\tEgyéb\t1\tM3\tC3\t0\t0\t7000\n"
            "00005\tVass Anna\t 3\t20220408\t999\tIsmeretlen\t1\tM3\tC3\t0\t0\t1000\n"
            "00006\tNagy Ilona\t 2\t20220308\t100\tAlapbér\t1\tM1\tA1\t20\t160\t90000\n"
            "00001\tKovács Ödön\t  \t\t100\tAlapbér\t1\tM1\tA1\t20\t160\t70000\n");
        tsv(company("jar.dbf"), "jar",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\tEBJ\tEBJ2\tNYJ\tSZOCHOZALP\tSZOCHOZADO\tSZHAK27\tSZAKKEPAL\tSZAKKEP\t"
            "TERMALAP\tTERMADO\n"
            "00006\tNagy Ilona\t 2\t20220308\tM1\t999\t0\t999\t90000\t11700\t0\t0\t0\t0\t0\n"
            "00001\tKovács Ödön\t 3\t20220408\tM1\t3000\t1000\t20000\t200000\t26000\t6000\t150000\t2250\t50000\t7500\n"
            "00002\tSzűcs Éva\t 3\t20220408\tM2\t200\t0\t1000\t0\t0\t0\t0\t0\t0\t0\n"
            "00009\tVándor Vilmos\t 3\t20220408\tM1\t100\t0\t300\t3000\t390\t0\t0\t0\t0\t0\n"
            "00001\tKovács Ödön\t  \t\tM1\t5000\t0\t5000\t70000\t9100\t0\t0\t0\t0\t0\n");
    }

    // The company's index files, after a test has rewritten a table under them (the payroll
    // keeps them in step; a table written directly does not).
    void dropIndexes() const {
        for (const auto& e : std::filesystem::directory_iterator(company("")))
            if (e.path().extension() == ".ntx") std::filesystem::remove(e.path());
    }

    // Temporaries left in the company directory.
    size_t temporaries() const {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(company("")))
            if (e.path().extension() == ".tmp") ++n;
        return n;
    }

    // The printed line of the work file that begins with `start`; "" when none does.
    std::string workLine(const std::string& start) const {
        const std::string text = xb::cp852::toUtf8(workFile());
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind(start, 0) == 0) return line;
            at = end + 1;
        }
        return {};
    }
};

}  // namespace statstest
