// The small company of the insurance-period certificate's collection tests, its tables written
// directly: the year directory's template of the certificate rows, the company parameters of
// 2022 (a company tax number, so the rows carry it as adoszam), and employees for each path of
// the run: ordinary ones, one of category "41", pensioners (of category "26", whose working
// time and job rows cover the period asked), two records sharing one TAJ number,
// and the ones the skip rule leaves out (a blank pensioner flag, category blank and "00", a
// leaving date in 2021); leaving dates in 2022, none and in 1990 are collected.
#pragma once

#include <string>
#include <vector>

#include "src/certificates/insurance_period.h"
#include "tests/src/lists/payday_fixture.h"

namespace bike_test {

class CollectionTest : public paydaytest::PaydayTest {
protected:
    void SetUp() override {
        PaydayTest::SetUp();
        inst.buildYear("2022", {"nye11"});
        xb::setVar("cegtbtorzsszam", xb::Value("7654321098"));
        xb::setVar("cegadoszam", xb::Value("12345678-2-42"));
        tsv(company("kparam.dbf"), "kparam",
            "CEG1\tCEG3\tTARGYEV\tMINBER\tTEAOR\tFOTEV\n"
            "Minta Kft.\t12345678\t2022\t200000\t4711\tKiskereskedelem\n");
        tsv(company("jogcim.dbf"), "jogcim",
            "JOGCIM\tNEV\tNYJ\tTBJ\tJARULEK\tJARULKO\n"
            "100\tAlapbér\tI\tI\t1\t\n"
            "200\tJutalom\tI\tI\t2\t\n"
            "250\tUtalvány\tN\tN\t0\t\n");
        tsv(company("dolgozo.dbf"), "dolgozo",
            "TORZSSZAM\tNEV\tTAJ\tNYUGDIJAS\tAMIN_NY\tBELEPES\tKILEPES\tSZEMSZAM\tMHELY\tNYJVSOR\n"
            "00001\tKovács Ödön\t111111111\tN\t21 \t20200101\t\t1\tM1\t0\n"
            "00002\tSzűcs Éva\t222222222\tN\t21 \t20200101\t20220630\t2\tM2\t0\n"
            "00003\tŐri Tamás\t333333333\t \t21 \t20200101\t\t1\tM1\t0\n"
            "00004\tNagy Ilona\t444444444\tN\t   \t20200101\t\t2\tM1\t0\n"
            "00005\tTóth Béla\t555555555\tN\t00 \t20200101\t\t1\tM1\t0\n"
            "00006\tKiss Anna\t666666666\tN\t21 \t20200101\t20211231\t2\tM1\t0\n"
            "00007\tFehér Béla\t777777777\tN\t21 \t19800101\t19900630\t1\tM1\t0\n"
            "00008\tPál Pál\t888888888\tN\t41 \t20200101\t\t1\tM1\t0\n"
            "00009\tVarga Ida\t999999999\tI\t26 \t20220315\t\t2\tM1\t0\n"
            "00010\tBíró Bea\t101010101\tI\t26 \t20190101\t20220630\t2\tM1\t0\n"
            "00011\tKovács Ödön\t111111111\tN\t21 \t20220301\t\t1\tM2\t0\n");
        tsv(company("dolgozo2.dbf"), "dolgozo2", "TORZSSZAM\tORA\tKKMK\n00001\t0\t\n");
        tsv(company("jar.dbf"), "jar", "TORZSSZAM\tHONAP\tKIDA\tNYJ\tTB_MV_A\tTB_MV\n");
        tsv(company("ber.dbf"), "ber", "TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\tTOL\tIG\n");
    }

    // A section of a golden file of tests/golden/certificates/, today's date put for "{ma}".
    static std::string goldenText(const std::string& file, const std::string& section) {
        std::string text = golden::load("certificates/" + file)[section];
        const std::string today = xb::dtoc(xb::Date::today());
        for (size_t at; (at = text.find("{ma}")) != std::string::npos;) text.replace(at, 4, today);
        return text;
    }

    // The company's rows in record order, deleted ones included.
    std::vector<fixture::Row> rows() const { return fixture::readTable(company("nye11.dbf")); }
    // The personnel numbers of the rows not marked deleted, in record order, each followed by
    // its type ("00001/4").
    std::vector<std::string> liveRows() const {
        std::vector<std::string> out;
        for (const fixture::Row& r : rows())
            if (!r.deleted) out.push_back(r.text("TORZSSZAM") + "/" + std::to_string(static_cast<int>(r.num("SORSZAM"))));
        return out;
    }
};

}  // namespace bike_test
