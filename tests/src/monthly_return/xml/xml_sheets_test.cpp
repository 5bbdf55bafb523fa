// The employee's form head and sheets 04 to 07 through the layout walk, on a small return
// with layouts of its own, against a hand-written golden file and the schema.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/expr/functions.h"
#include "platform/memvar/memvar.h"
#include "platform/text/cp852.h"
#include "src/monthly_return/monthly_return.h"
#include "src/monthly_return/xml/xml_sheets.h"
#include "tests/src/monthly_return/xml/xml_run_of.h"
#include "support/golden.h"
#include "support/return_reader.h"
#include "support/temp_dir.h"
#include "support/xml_check.h"
#include "tests/src/monthly_return/correction_fixture.h"
#include "xml_schema_helper.h"

using namespace correction_test;
using namespace quorvel;
using xb::Value;

namespace {

std::string utf8(const char* cp852) { return xb::cp852::toUtf8(cp852); }

const char* kLayoutHead = "SSZ\tPARANCS\tTEXT1\tSOR\tTX\tADAT_A\tADAT_B\tADAT_C\tADAT_D\tADAT_E\tADAT_F\tLAPOK\tBLOKK\n";

class XmlSheets : public CorrectionTest {
protected:
    void SetUp() override {
        CorrectionTest::SetUp();
        fixture::makeTableTsv(year("1/dolgozo.dbf"), "dolgozo",
                              utf8("ADOSZAM\tNEV\tTORZSSZAM\tAMIN_NY\tNYJ\tTARTC2\tTITULUS\tFOGLALK\tSZEMSZAM\t"
                                   "ALLAMPOLG\tKULFOLD\tANYJANEVE\tSZULHELY\tSZUL_DAT\tTAJ\tTBJ56\n"
                                   "8111111111\tKOVÁCS ANNA & MÁRIA\t1\t10\tN\tN\tdr.\tI\t28005151234\t"
                                   "HUN\t  \tNAGY ILONA\tPécs\t19800515\t123456789\t1\n"));
        fixture::makeTableTsv(year("1/hav00.dbf"), "hav00",
                              utf8("ADOSZAM\tADOAZON\tNEV\tVEZETEKNEV\tTOL\tIG\n"
                                   "12345678213\t\tKovács & Társa Kft.\t\t20220301\t20220331\n"));
        // Sheet 04: a caption, a d cell, a row of codes, a row naming a field only in column f,
        // a row of another sheet code.
        fixture::makeTableTsv(year("f_hab04.dbf"), "f_hab04",
                              std::string(kLayoutHead) +
                                  "10\tC\tCaption\t\t\t\t\t\t\t\t\t0B\t\n"
                                  "30\tNN\t\t300\t\t\t\t\tS300D\t\t\t0B\tC\n"
                                  "40\tOKA\t\t301\t\tS301A\tS301B\tS301C\tS301D\t\t\t0B\tC\n"
                                  "50\tNN\t\t300\t\t\t\t\t\t\tS300F\t0B\tC\n"
                                  "60\tNN\t\t300\t\tS300E\t\t\t\t\t\t0C\tC\n");
        fixture::makeTableTsv(year("f_hab05.dbf"), "f_hab05",
                              std::string(kLayoutHead) + "10\tNN\t\t320\t\tS320A\tS320B\t\t\t\t\t0C\tC\n");
        // Sheet 06: the column letter is the entry's own; column d is never written; a row with
        // a blank block is passed over.
        fixture::makeTableTsv(year("f_hab06.dbf"), "f_hab06",
                              std::string(kLayoutHead) +
                                  "10\tNN\t\t343\t\tS343A\t\t\t\t\t\t0D\tC\n"
                                  "20\tE3\t\t350\t\tS350B\tS350F\tS350D\t\t\t\t0D\tC\n"
                                  "30\tE4\t\t350\t\tS350E\t\t\tS350H\t\t\t0D\tC\n"
                                  "40\tNN\t\t343\t\tS343A\t\t\t\t\t\t0D\t\n");
        fixture::makeTableTsv(year("f_hab07.dbf"), "f_hab07",
                              std::string(kLayoutHead) + "10\tNN\t\t385\t\tS385A\t\t\t\t\t\t0E\tC\n");
    }

    std::string page(const std::string& jelleg, const std::string& tol, const std::string& cells) {
        return "8111111111\tKOVACS ANNA\t03\t" + jelleg + "\t" + tol + "\t\t1\t" + cells;
    }

    // The employee's form of the month and kind, with its main sheet when asked and the
    // sheets in the order given, under a head of its own: the file's bytes.
    void employeeForm(const std::string& jelleg, const std::vector<int>& sheets, bool mainSheet, std::string& bytes) {
        openReturn();
        wa.select(5);
        ASSERT_TRUE(wa.use("hav00", {.exclusive = 1, .alias = "", .readOnly = false}));
        xb::setVar("who", Value("03"));
        xb::setVar("wjelleg", Value(jelleg));
        xb::setVar("path", Value("1"));
        if (std::filesystem::exists(year("1/kparam.dbf"))) {
            wa.select(6);
            ASSERT_TRUE(wa.use("kparam", {.exclusive = 1, .alias = "", .readOnly = false}));
        }
        onEmployee("8111111111", "03", jelleg);
        wa.select(4);
        wa.current().seek(Value("8111111111"));

        fixture::TempDir dir("qrvxmls");
        ExportFile file(dir / "r.xml", {.codePage = CodePage::Windows1250, .lineEnd = "\r\n"});
        XmlReturnOut out(file);
        EmitterState state;
        xmlFirstFormHead(out, kForm2208A, {"Ceg", "1", ""}, {});
        xmlrun::OpenRun opened;
        XmlRun& run = opened.run;
        fe90908M(run, out, state);
        if (mainSheet) N90908M(run, out);
        EmployeeXml x{run, out, state, employeeFacts(run)};
        for (int sheet : sheets) {
            const SheetWalk& walk = sheetWalk(sheet);
            const PreparedLayout layout =
                prepareLayout(walk, loadLayout(walk.layout), *wa.table(wa.areaOf(walk.table)));
            writeSheet(x, sheet, layout);
        }
        xmlDocumentEnd(out);
        file.commit();
        bytes = fixture::readFile(dir / "r.xml");
    }
};

// The field lines whose identifier begins with `code`, as "identifier=value", in file order.
std::vector<std::string> fieldsOf(const std::string& bytes, const std::string& code) {
    std::vector<std::string> v;
    const std::string open = "<mezo eazon=\"" + code;
    for (size_t p = bytes.find(open); p != std::string::npos; p = bytes.find(open, p + 1)) {
        const size_t id = p + 13, close = bytes.find('"', id), end = bytes.find("</mezo>", close);
        v.push_back(bytes.substr(id, close - id) + "=" + bytes.substr(close + 2, end - close - 2));
    }
    return v;
}

}  // namespace

TEST_F(XmlSheets, EmployeeFormHeadMainSheetAndSheetsFourToSeven) {
    // Sheet 04: the first record is of another kind; the page of the return's kind is 0001.
    pages("hav04", "S300D\tS301A\tS301B\tS301C\tS301D",
          {page("E ", "20220301", "700\t\t0\t0\t0"), page("H ", "20220301", "1000\t1\t5\t0\t0")});
    pages("hav06", "S343A\tS350B\tS350E",
          {page("H ", "20220301", "A1\t8444444444\t"), page("H ", "20220302", "\t\tX")});
    std::string bytes;
    ASSERT_NO_FATAL_FAILURE(employeeForm("H ", {4, 5, 6, 7}, true, bytes));
    EXPECT_TRUE(golden::sameAs(bytes, golden::load("xml/employee_sheets.golden")["expected"], "WINDOWS-1250", "\r\n"));
    EXPECT_EQ(xmltest::schemaProblems(bytes), "");
    EXPECT_EQ(returnread::compareWithTables(bytes, {.wholeReturn = false, .sheets = {4, 5, 6, 7}}),
              std::vector<std::string>{});
}

TEST_F(XmlSheets, ALayoutRowNamingAFieldTheSheetLacksStopsBeforeWriting) {
    fixture::makeTableTsv(year("f_hab04.dbf"), "f_hab04",
                          std::string(kLayoutHead) + "30\tNN\t\t300\t\t\t\t\tS300D\t\t\t0B\tC\n"
                                                     "12\tNN\t\t399\t\tS399A\t\t\t\t\t\t0B\tC\n");
    openReturn();
    const SheetWalk& walk = sheetWalk(4);
    try {
        prepareLayout(walk, loadLayout(walk.layout), *wa.table(wa.areaOf("hav04")));
        FAIL() << "no error";
    } catch (const xb::Error& e) {
        EXPECT_EQ(e.message(), "Hibás elrendezés tábla: f_hab04 (ssz 12)");
    }
}

// Sheets 08 to 12: a sheet 08 page dropped by the page filter, sheet 09 and 09-01 for
// amin_ny "46" with TB_mv "N", the absence code of the sheet 08 page of the same start
// writing the zero of S634C, a blank block passed over, column a of a row above 582 left out,
// sheet 10's header, no sheet 11, and two sheet 12 pages each with its own cells.
TEST_F(XmlSheets, SheetsEightToTwelve) {
    fixture::makeTableTsv(year("1/dolgozo.dbf"), "dolgozo",
                          utf8("ADOSZAM\tNEV\tTORZSSZAM\tAMIN_NY\tNYJ\tTARTC2\tTITULUS\tTB_MV\n"
                               "8111111111\tKOVÁCS ANNA & MÁRIA\t1\t46\tN\tN\tdr.\tN\n"));
    fixture::makeTableTsv(year("f_hab08.dbf"), "f_hab08",
                          std::string(kLayoutHead) + "10\tNN\t\t526\t\tS526A\tS523A\tS539B\t\t\t\t0F\tC\n");
    fixture::makeTableTsv(year("f_hab09.dbf"), "f_hab09",
                          std::string(kLayoutHead) +
                              "10\tNN\t\t560\t\t\t\tS560C\t\t\t\t0G\tC\n"
                              "20\tNN\t\t626\t\tS603A\t\tS626C\tS634C\t\t\t0G\tC\n"
                              "30\tNN\t\t604\t\t\t\tS604C\t\t\t\t0H\tC\n"
                              "40\tNN\t\t615\t\tS615A\t\tS615C\t\t\t\t0I\tC\n"
                              "50\tNN\t\t560\t\t\t\tS560C\t\t\t\t0G\t\n");
    fixture::makeTableTsv(year("f_hab10.dbf"), "f_hab10",
                          std::string(kLayoutHead) + "10\tNN\t\t650\t\t\t\tS650C\t\t\t\t0J\tC\n");
    fixture::makeTableTsv(year("f_hab11.dbf"), "f_hab11",
                          std::string(kLayoutHead) + "10\tNN\t\t673\t\t\t\tS673C\t\t\t\t0K\tC\n");
    fixture::makeTableTsv(year("f_hab12.dbf"), "f_hab12",
                          std::string(kLayoutHead) + "10\tNN\t\t716\t\t\t\t\t\tS716E\t\t0L\tC\n");
    pages("hav08", "ALKMIN\tBIZTOL\tBIZIG\tNEMBIZT\tALHAT\tS526A\tS523A\tS539B",
          {page("E ", "20220301", "1 46 123456789\t20220301\t20220331\t1\t2\t11\t160\t0"),
           page("E ", "20220315", "1 41 000000000\t\t\t\t\t\t0\t5")});
    pages("hav09", "ALKMIN\tBIZTOL\tBIZIG\tS560C\tS566C\tS604C\tS626C\tS634C\tS603A",
          {page("E ", "20220301", "1 46 123456789\t20220301\t20220331\t5000\t1000\t200\t0\t0\t7")});
    pages("hav10", "ALKMIN\tERTHAT\tTIPUS\tSPORTOLO\tS650C",
          {page("E ", "20220301", "2 10 000001001\tA\tB\tN\t1000")});
    pages("hav12", "ALKMIN\tS716E", {page("E ", "20220301", "3 20 000002002\t3"),
                                        page("E ", "20220302", "3 20 000003003\t4")});
    std::string bytes;
    ASSERT_NO_FATAL_FAILURE(employeeForm("E ", {8, 9, 91, 10, 11, 12}, false, bytes));
    EXPECT_TRUE(golden::sameAs(bytes, golden::load("xml/employee_sheets_08_12.golden")["expected"], "WINDOWS-1250",
                               "\r\n"));
    EXPECT_EQ(xmltest::schemaProblems(bytes), "");
    EXPECT_EQ(returnread::compareWithTables(bytes, {.wholeReturn = false, .sheets = {8, 9, 91, 10, 11, 12}}),
              std::vector<std::string>{});
    // The filter stays on hav08 for the rest of the export.
    EXPECT_EQ(wa.table(wa.areaOf("hav08"))->filterText(), "lap_08_ki() = .T.");
}

// The page filter of sheet 08 is a text, evaluated through the registered function: the
// page without relationship data, hours or a code other than 34 and 41 is left out.
TEST_F(XmlSheets, ThePageFilterTextReachesTheRegisteredFunction) {
    registerReturnFunctions();
    ASSERT_NE(xb::functions().find("lap_08_ki"), nullptr);
    pages("hav08", "ALKMIN\tS520A\tS523A\tS524A",
          {page("E ", "20220301", "1 34 000000000\t\t0\t0"), page("E ", "20220302", "1 35 000000000\t\t0\t0"),
           page("E ", "20220303", "1 34 000000000\t\t8\t0"), page("E ", "20220304", "1 41 000000000\t1234\t0\t0"),
           page("E ", "20220305", "1 41 000000000\t\t0\t0")});
    openReturn();
    xb::Table& t = *wa.table(wa.areaOf("hav08"));
    t.setFilter("lap_08_ki() = .T.");
    std::vector<std::string> seen;
    for (t.goTop(); !t.eof(); t.skip(1)) seen.push_back(t.get("tol").date().dtos());
    EXPECT_EQ(seen, (std::vector<std::string>{"20220302", "20220303", "20220304"}));
}

// The counts stored before an employee's form: sheet 12 pages void his sheet 09 count.
TEST_F(XmlSheets, TheCountsBeforeAnEmployeesForm) {
    auto on = [](const std::string& id, const char* tol, const std::string& cells) {
        return id + "\tX\t03\tE \t" + tol + "\t\t1\t" + cells;
    };
    pages("hav04", "S300D", {on("8111111111", "20220301", "100"), on("8222222222", "20220301", "100"),
                             on("8222222222", "20220302", "200")});
    pages("hav09", "ALKMIN\tS560C", {on("8111111111", "20220301", "1 46 000000000\t5000"),
                                     on("8222222222", "20220301", "1 46 000000000\t5000")});
    pages("hav12", "ALKMIN\tS716E", {on("8111111111", "20220301", "3 20 000002002\t3")});
    openReturn();
    xb::setVar("who", Value("03"));
    xb::setVar("wjelleg", Value("E "));
    xb::setVar("path", Value("1"));
    struct Case {
        const char* id;
        double had04, had09, had12;
    } cases[] = {{"8111111111", 1, 0, 1}, {"8222222222", 2, 1, 0}};
    for (const Case& c : cases) {
        onEmployee(c.id, "03", "E ");
        xmlrun::OpenRun opened;
        hav_DB(opened.run);
        EXPECT_EQ(xb::getVar("had04").num(), c.had04) << c.id;
        EXPECT_EQ(xb::getVar("had09").num(), c.had09) << c.id;
        EXPECT_EQ(xb::getVar("had12").num(), c.had12) << c.id;
        EXPECT_EQ(xb::getVar("had091").num(), 0) << c.id;
    }
}

// A correction (kind "H") of an employee without a title: sheet 05's two pages of the
// kind, column by column and page by page; sheet 07's header with the foreign-resident mark,
// s386d under the letter D in column a and under its own letter elsewhere, the zero S386C
// of a filled S386D, and the flags of the page written. Mended: the flags were read from the
// employee's first record of the month whatever its kind, so the correction carried those of
// the original return.
TEST_F(XmlSheets, SheetsFiveAndSevenOfACorrection) {
    fixture::makeTableTsv(year("1/dolgozo.dbf"), "dolgozo",
                          "ADOSZAM\tNEV\tTORZSSZAM\tAMIN_NY\tNYJ\tTARTC2\tKULFOLDI\n"
                          "8111111111\tKOVACS ANNA\t1\t10\tN\tN\tI\n");
    fixture::makeTableTsv(year("f_hab07.dbf"), "f_hab07",
                          std::string(kLayoutHead) +
                              "10\tNN\t\t386\t\tS386D\t\tS386C\t\t\t\t0E\tC\n"
                              "20\tXX1\t\t402\t\tS402A\t\t\t\t\t\t0E\tC\n"
                              "30\tNN\t\t386\t\t\tS386D\t\t\t\t\t0E\tC\n");
    pages("hav05", "S318B\tS320A\tS320B",
          {page("E ", "20220301", "1\t10\t20"), page("H ", "20220301", "1\t11\t21"),
           page("H ", "20220302", "1\t12\t22")});
    pages("hav07", "S396A\tS386D\tS402A",
          {page("E ", "20220301", "5\t3\tXXXXXXX"), page("H ", "20220301", "5\t7\tX  X")});
    std::string bytes;
    ASSERT_NO_FATAL_FAILURE(employeeForm("H ", {5, 7}, false, bytes));
    EXPECT_EQ(fieldsOf(bytes, "0C"),
              (std::vector<std::string>{"0C0001B001A=12345678213", "0C0001B003A=8111111111", "0C0001B006A=KOVACS",
                                        "0C0001B007A=ANNA", "0C0001C0320AA=11", "0C0002C0320AA=12", "0C0001C0320BA=21",
                                        "0C0002C0320BA=22"}));
    EXPECT_EQ(fieldsOf(bytes, "0E"),
              (std::vector<std::string>{"0E0001B001A=12345678213", "0E0001B003A=8111111111", "0E0001B006A=KOVACS",
                                        "0E0001B007A=ANNA", "0E0001C001A=X", "0E0001C0386DA=7", "0E0001C0386CA=0", "0E0001E0402AA=X",
                                        "0E0001E0402DA=X", "0E0001C0386BA=7"}));
    EXPECT_EQ(xmltest::schemaProblems(bytes), "");
    EXPECT_EQ(returnread::compareWithTables(bytes, {.wholeReturn = false, .sheets = {5, 7}}),
              std::vector<std::string>{});
}

// Pages follow their start dates, an undated page first, whatever order they were stored in;
// a sheet 09 page's zero S634C follows the absence code of the sheet 08 page of the same
// start (none on March 1, 11 on March 15) and, without such a page (March 20), the last one
// written for the employee.
TEST_F(XmlSheets, PagesByStartDateAndTheAbsenceCodeOfTheSameStart) {
    fixture::makeTableTsv(year("1/dolgozo.dbf"), "dolgozo",
                          "ADOSZAM\tNEV\tTORZSSZAM\tAMIN_NY\tNYJ\tTARTC2\tTB_MV\n"
                          "8111111111\tKOVACS ANNA\t1\t46\tN\tN\tN\n");
    fixture::makeTableTsv(year("f_hab08.dbf"), "f_hab08",
                          std::string(kLayoutHead) + "10\tNN\t\t526\t\tS526A\tS523A\t\t\t\t\t0F\tC\n");
    fixture::makeTableTsv(year("f_hab09.dbf"), "f_hab09",
                          std::string(kLayoutHead) + "10\tNN\t\t626\t\t\t\tS626C\tS634C\t\t\t0G\tC\n");
    pages("hav08", "ALKMIN\tS526A\tS523A",
          {page("E ", "20220315", "1 20 000000000\t11\t3"), page("E ", "20220301", "1 20 000000000\t\t2"),
           page("E ", "", "1 20 000000000\t\t1")});
    pages("hav09", "ALKMIN\tS560C\tS626C",
          {page("E ", "20220320", "1 46 000000000\t5000\t0"), page("E ", "20220315", "1 46 000000000\t5000\t0"),
           page("E ", "20220301", "1 46 000000000\t5000\t0")});
    std::string bytes;
    ASSERT_NO_FATAL_FAILURE(employeeForm("E ", {8, 9}, false, bytes));
    auto cells = [&](const char* code) {
        std::vector<std::string> v;
        for (const std::string& f : fieldsOf(bytes, code))
            if (f.find('=') == 13) v.push_back(f);
        return v;
    };
    EXPECT_EQ(cells("0F"), (std::vector<std::string>{"0F0003C0526AA=11", "0F0001C0523BA=1", "0F0002C0523BA=2",
                                                      "0F0003C0523BA=3"}));
    EXPECT_EQ(cells("0G"), (std::vector<std::string>{"0G0001C0626CA=0", "0G0002C0626CA=0", "0G0003C0626CA=0",
                                                      "0G0002C0634DA=0", "0G0003C0634DA=0"}));
    EXPECT_EQ(xmltest::schemaProblems(bytes), "");
    EXPECT_EQ(returnread::compareWithTables(bytes, {.wholeReturn = false, .sheets = {8, 9}}),
              std::vector<std::string>{});
}

// The page headers' own fields: sheet 08's "120" for kind 46 beside TB_mv "I" and the petrol
// station mark of March; sheet 09-02 (amin_ny 20) with "N" for a zero s620c and only its rows
// from 615 on; sheet 09-01's "1" of a payment office; sheet 10's six passes over two pages;
// sheet 11's allowance code and the zero S678A of a filled S673A.
TEST_F(XmlSheets, PageHeadersOfSheetsEightToEleven) {
    fixture::makeTableTsv(year("1/dolgozo.dbf"), "dolgozo",
                          "ADOSZAM\tNEV\tTORZSSZAM\tAMIN_NY\tNYJ\tTARTC2\tTB_MV\n"
                          "8111111111\tKOVACS ANNA\t1\t20\tN\tI\tI\n");
    fixture::makeTableTsv(year("1/kparam.dbf"), "kparam", "TARTC2\tTBKIFH\nNN\tI\n");
    fixture::makeTableTsv(year("f_hab08.dbf"), "f_hab08", kLayoutHead);
    fixture::makeTableTsv(year("f_hab09.dbf"), "f_hab09",
                          std::string(kLayoutHead) +
                              "10\tNN\t\t557\t\tS557A\t\tS557C\t\t\t\t0I\tC\n"
                              "20\tNN\t\t615\t\tS615A\t\tS615C\t\t\t\t0I\tC\n"
                              "30\tNN\t\t604\t\t\t\tS604C\t\t\t\t0H\tC\n");
    fixture::makeTableTsv(year("f_hab10.dbf"), "f_hab10",
                          std::string(kLayoutHead) + "10\tNN\t\t650\t\t\t\tS650C\t\t\t\t0J\tC\n");
    fixture::makeTableTsv(year("f_hab11.dbf"), "f_hab11",
                          std::string(kLayoutHead) + "10\tNN\t\t678\t\tS678A\t\tS673C\t\t\t\t0K\tC\n");
    pages("hav08", "ALKMIN\tS523A", {page("E ", "20220301", "1 46 123456789\t160")});
    pages("hav09", "ALKMIN\tS557A\tS557C\tS615A\tS615C\tS604C",
          {page("E ", "20220301", "1 46 000000000\t5\t6\t7\t100\t200")});
    pages("hav10", "ALKMIN\tBIZTOL\tBIZIG\tERTHAT\tTIPUS\tSPORTOLO\tS650C",
          {page("E ", "20220301", "2 10 000001001\t20220301\t\tA\t1\tN\t1000"),
           page("E ", "20220302", "2 11 000002002\t\t20220331\t\t2\tI\t2000")});
    pages("hav11", "ALKMIN\tAKJC\tS673A\tS673C", {page("E ", "20220301", "3 20 000003003\t07\t5\t10")});
    std::string bytes;
    ASSERT_NO_FATAL_FAILURE(employeeForm("E ", {8, 92, 91, 10, 11}, false, bytes));
    using V = std::vector<std::string>;
    EXPECT_EQ(fieldsOf(bytes, "0F"),
              (V{"0F0001B001A=1", "0F0001B002A=12345678213", "0F0001B004A=8111111111", "0F0001B007A=KOVACS",
                 "0F0001B008A=ANNA", "0F0001C003A=1", "0F0001C004A=120", "0F0001C005A=123456", "0F0001C006A=789",
                 "0F0001C00532A=X"}));
    const V i = fieldsOf(bytes, "0I");
    EXPECT_EQ(V(i.end() - 3, i.end()), (V{"0I0001C007A=N", "0I0001C0615AA=7", "0I0001C0615CA=100"}));
    const V h = fieldsOf(bytes, "0H");
    EXPECT_EQ(V(h.end() - 3, h.end()), (V{"0H0001C007A=1", "0H0001C008A=I", "0H0001C0604CA=200"}));
    EXPECT_EQ(fieldsOf(bytes, "0J"),
              (V{"0J0001B001A=1",       "0J0002B001A=2",       "0J0001B002A=12345678213", "0J0002B002A=12345678213",
                 "0J0001B004A=8111111111", "0J0002B004A=8111111111", "0J0001B007A=KOVACS", "0J0001B008A=ANNA",
                 "0J0002B007A=KOVACS",  "0J0002B008A=ANNA",    "0J0001C001A=20220301", "0J0002C002A=20220331",
                 "0J0001C003A=2",       "0J0001C004A=10",      "0J0001C005A=000001",  "0J0001C006A=001",
                 "0J0001C007A=A",       "0J0001C008A=1",       "0J0001C009A=N",       "0J0002C003A=2",
                 "0J0002C004A=11",      "0J0002C005A=000002",  "0J0002C006A=002",     "0J0002C008A=2",
                 "0J0002C009A=I",       "0J0001C0650CA=1000",  "0J0002C0650CA=2000"}));
    const V k = fieldsOf(bytes, "0K");
    EXPECT_EQ(V(k.end() - 3, k.end()), (V{"0K0001C007A=07", "0K0001C0678AA=0", "0K0001C0673CA=10"}));
    EXPECT_EQ(xmltest::schemaProblems(bytes), "");
    EXPECT_EQ(returnread::compareWithTables(bytes, {.wholeReturn = false, .sheets = {8, 92, 91, 10, 11}}),
              std::vector<std::string>{});
}
