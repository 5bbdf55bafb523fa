// The company of the survey tests: employees born on the 5th, 15th, 25th and 6th and one
// without a birth date, with occupation codes of several major groups and leaving dates
// around the survey year; pay items of several months; the survey templates in the year
// directory; helpers to read the company's survey tables.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/path.h"
#include "platform/text/cp852.h"
#include "tests/support/screens_fixture.h"

namespace surveytest {

class SurveyTest : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        inst.buildYear("2022", {"cegek", "ksh1405f", "ksh1405", "ksh_bor", "ksh_adat"});
        xb::setVar("cegadoszam", xb::Value("12345678-2-42"));
        std::filesystem::create_directories(company(""));
        // Personnel number, name, birth date, occupation, entry, leaving, wage form.
        tsv("dolgozo",
            "TORZSSZAM\tNEV\tSZUL_DAT\tFEOR\tBELEPES\tKILEPES\tBFOR\n"
            "00000000001\tÖt Március\t19800305\t2131\t20150710\t\t1\n"
            "00000000002\tTizenöt Július\t19850715\t7221\t20200101\t\t2\n"
            "00000000003\tHuszonöt Kettes\t19900525\t2511\t20210601\t\t1\n"
            "00000000004\tHuszonöt Hetes\t19900525\t7221\t20220315\t\t1\n"
            "00000000005\tHuszonöt Üres\t19900525\t\t20221004\t\t1\n"
            "00000000006\tHat Június\t19910606\t3111\t20221005\t\t1\n"
            "00000000007\tNincs Születés\t\t4111\t\t\t1\n"
            "00000000008\tÖt Kilépett 2021\t19800405\t2131\t20150710\t20211231\t1\n"
            "00000000009\tÖt Kilépett Június\t19800405\t2131\t20150710\t20220630\t1\n"
            "00000000010\tÖt Kilépett 2023\t19800405\t2131\t20150710\t20230115\t1\n"
            "00000000011\tTizenöt Törölt\t19800415\t2131\t20150710\t\t1\n");
        deleteRecord(company("dolgozo.dbf"), 11);
        // Pay items: regular October items, a code standing in several lists, March and
        // October items of 11G and 120, a May item, a deleted item and another employee's.
        tsv("ber",
            "TORZSSZAM\tNEV\tHONAP\tJOGCIM\tORA\tOSSZEG\n"
            "00000000001\tÖt Március\t10\t100\t8\t300000\n"
            "00000000001\tÖt Március\t10\t110\t2\t15000\n"
            "00000000001\tÖt Március\t 3\t11G\t0\t40000\n"
            "00000000001\tÖt Március\t10\t11G\t0\t50000\n"
            "00000000001\tÖt Március\t 3\t120\t0\t7000\n"
            "00000000001\tÖt Március\t10\t120\t0\t9000\n"
            "00000000001\tÖt Március\t 5\t108\t4\t20000\n"
            "00000000001\tÖt Március\t10\t115\t0\t1000\n"
            "00000000001\tÖt Március\t10\t100\t8\t999999\n"
            "00000000002\tTizenöt Július\t10\t100\t160\t250000\n"
            "00000000002\tTizenöt Július\t05\t100\t168\t240000\n");
        deleteRecord(company("ber.dbf"), 9);
        fixture::makeTable(company("jar.dbf"), "jar");
    }
    void TearDown() override {
        xb::os::setDefaultDirectory("");
        ScreensTest::TearDown();
    }
    // Fixture text in code page 852, as the sources hold it; the TSV form is UTF-8.
    void tsv(const char* table, const std::string& text) const {
        fixture::makeTableTsv(company(std::string(table) + ".dbf"), table, xb::cp852::toUtf8(text));
    }
    static void deleteRecord(const std::string& hostPath, uint32_t rec) {
        auto t = xb::Table::open(hostPath, {true, false});
        t->goTo(rec);
        t->deleteRecord();
        t->close();
    }
    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
    std::string companyFile(const std::string& name) const { return xb::os::findExisting(company(name)); }
    std::vector<fixture::Row> rowsOf(const std::string& name) const { return fixture::readTable(companyFile(name)); }
};

}  // namespace surveytest
