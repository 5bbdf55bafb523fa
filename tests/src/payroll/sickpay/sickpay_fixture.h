// The company of the sick-pay tests: its parameters (minimum wage 200,000), two employees,
// this year's return sheets of January and February 2022 and, in the 2021 installation
// beside it, the company's directory 2 (the register's second record) with the sheets of
// every month of 2021: 300,000 a month without lost days.
#pragma once

#include <filesystem>
#include <string>

#include "platform/os/path.h"
#include "platform/text/cp852.h"
#include "src/payroll/payroll.h"
#include "tests/support/screens_fixture.h"

namespace sickpay_test {

class SickPayScreens : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        xb::setVar("ProcName", xb::Value("TB"));
        inst.buildYear("2022", {"cegek", "tb_ellat"});
        std::filesystem::create_directories(company(""));
        tsv("2022/1/kparam", "kparam",
            "TARGYEV\tCEG1\tADOSZAM\tMINBER\tASZOLGTEL\n2022\tMinta Kft.\t12345678-2-13\t200000\t06-1-234-5678\n");
        tsv("2022/1/dolgozo", "dolgozo",
            "TORZSSZAM\tNEV\tADOSZAM\tTAJ\tSZUL_DAT\tBELEPES\tMHELY\tAMIN\tBFOR\tALAPBER\tKOTORA\n"
            "00000000009\tAdorján Béla\t8111111111\t111111111\t19700101\t20200301\t01\t1\t1\t250000\t8\n"
            "00000000007\tKovács Éva\t8222222222\t123456789\t19800215\t20200301\t02\t1\t1\t300000\t8\n");
        std::string a08 = "TORZSSZAM\tHONAP\tJELLEG\n", a09 = "TORZSSZAM\tHONAP\tJELLEG\tS568C\n";
        std::string b08 = a08, b09 = a09;
        for (int m = 1; m <= 2; ++m) a08 += row(m) + "\n", a09 += row(m) + "\t300000\n";
        for (int m = 1; m <= 12; ++m) b08 += row(m) + "\n", b09 += row(m) + "\t300000\n";
        fixture::makeTableTsv(company("hav08.dbf"), "hav08", a08);
        fixture::makeTableTsv(company("hav09.dbf"), "hav09", a09);
        std::filesystem::create_directories(inst.dir("2021/2"));
        tsv("2021/cegek", "cegek",
                              "SORSZAM\tD_CEGNEV\tD_ADOSZAM\n    1\tMás Kft.\t87654321-2-13\n"
                              "    2\tMinta Kft.\t12345678-2-41\n");
        fixture::makeTableTsv(inst.dir("2021/2/hav08.dbf"), "hav08", b08);
        fixture::makeTableTsv(inst.dir("2021/2/hav09.dbf"), "hav09", b09);
    }
    void TearDown() override {
        xb::os::setDefaultDirectory("");
        ScreensTest::TearDown();
    }
    static std::string row(int m) { return std::string("00000000007\t") + (m < 10 ? "0" : "") + std::to_string(m) + "\tE"; }
    // Fixture text in code page 852, as the sources hold it.
    void tsv(const std::string& rel, const char* table, const std::string& text) const {
        fixture::makeTableTsv(inst.dir(rel + ".dbf"), table, xb::cp852::toUtf8(text));
    }
    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
};

}  // namespace sickpay_test
