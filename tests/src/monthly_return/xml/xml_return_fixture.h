// The small return that the tests of the whole return file export: the header record,
// sheets 01 and 02, one request, the layouts of sheets 01, 02, 08 and 09 (those of 10 to 12
// empty), two employees' sheet 04 pages and one sheet 08 page.
#pragma once

#include <string>

#include "platform/text/cp852.h"
#include "tests/src/monthly_return/correction_fixture.h"

namespace correction_test {

inline const char* const kLayoutHead =
    "SSZ\tPARANCS\tTEXT1\tSOR\tTX\tADAT_A\tADAT_B\tADAT_C\tADAT_D\tADAT_E\tADAT_F\tLAPOK\tBLOKK\n";

class XmlReturnTest : public CorrectionTest {
protected:
    // The company's name as the header holds it; kparam given whole, as its tab-separated rows.
    void writeSmallReturn(const std::string& companyName, const std::string& kparam) {
        fixture::makeTableTsv(year("1/hav00.dbf"), "hav00",
                              xb::cp852::toUtf8("ADOSZAM\tNEV\tTOL\tIG\n12345678213\t" + companyName +
                                                "\t20220301\t20220331\n"));
        fixture::makeTableTsv(year("1/kparam.dbf"), "kparam", kparam);
        fixture::makeTableTsv(year("1/hav01.dbf"), "hav01", "HONAP\tJELLEG\tS1C\n03\tE \t5\n");
        fixture::makeTableTsv(year("1/hav02.dbf"), "hav02", "HONAP\tJELLEG\tS74C\tS74D\n03\tE \t120\t0\n");
        fixture::makeTableTsv(year("1/hav0103.dbf"), "hav0103", "ADOAZON\tNEV\n8111111111\tKISS EVA\n");
        layout("f_hab01", "10\tNN\t\t1\t\t\t\tS1C\t\t\t\t0B\tC\n");
        layout("f_hab02", "10\tNN\t\t74\t\t\t\tS74C\tS74D\t\t\t0F\tC\n");
        layout("f_hab08", "10\tNN\t\t523\t\tS523A\t\t\t\t\t\t0F\tC\n");
        layout("f_hab09", "10\tNN\t\t560\t\t\t\tS560C\t\t\t\t0G\tC\n");
        for (const char* t : {"f_hab10", "f_hab11", "f_hab12"}) layout(t, "");
        pages("hav04", "S300D", {"8111111111\tKOVACS ANNA\t03\tE \t20220301\t\t0\t1000",
                                 "8222222222\tSZABO BELA\t03\tE \t20220301\t\t0\t2000"});
        pages("hav08", "ALKMIN\tS523A", {"8111111111\tKOVACS ANNA\t03\tE \t20220301\t\t1\t1 20 000000000\t160"});
    }

    void layout(const char* table, const std::string& rows) {
        fixture::makeTableTsv(year(std::string(table) + ".dbf"), table, std::string(kLayoutHead) + rows);
    }
};

}  // namespace correction_test
