// The employer form 2208A: head, main sheet, sheets 01, 01-03 and 02 on a small return with
// layouts of its own, against a hand-written golden file and the schema.
#include <gtest/gtest.h>

#include "platform/text/cp852.h"
#include "src/monthly_return/xml/xml_employer.h"
#include "src/ui/tax_number.h"
#include "tests/src/monthly_return/xml/xml_run_of.h"
#include "support/golden.h"
#include "support/return_reader.h"
#include "support/temp_dir.h"
#include "tests/src/monthly_return/correction_fixture.h"
#include "xml_schema_helper.h"

using namespace correction_test;
using namespace quorvel;
using xb::Value;

namespace {

// Accented literals reach the program as code page 852 bytes, while the table builder is given
// UTF-8 text, so each row with an accent goes through here. Plain ASCII rows are passed as they
// are.
std::string utf8(const char* cp852) { return xb::cp852::toUtf8(cp852); }

// Has no line break at its end, so a test can add a column of its own: sheet 01 appends only the
// newline, sheet 02 first appends KORONOV. Each row must keep the same number of tabs as the head,
// or its values slide into the wrong columns.
const char* kLayoutHead = "SSZ\tPARANCS\tTEXT1\tSOR\tTX\tADAT_A\tADAT_B\tADAT_C\tADAT_D\tADAT_E\tADAT_F\tLAPOK\tBLOKK";

class XmlEmployer : public CorrectionTest {};

}  // namespace

TEST_F(XmlEmployer, HeadMainSheetAndSheetsOneToTwo) {
    fixture::makeTableTsv(year("1/hav00.dbf"), "hav00",
                          utf8("ADOSZAM\tADOAZON\tNEV\tVEZETEKNEV\tTOL\tIG\tIRSZ\tVAROS\tKOZTER\tJELLEG\tHSZ\tUGYTEL1\t"
                               "UGYTEL2\tDB\tDB2\tKIVA\tTBJ56\tAJBEV\n"
                               "12345678213\t8123456789\tKovács & Társa Kft.\t\t20220301\t20220331\t1011\tBudapest\tFő\t"
                               "utca\t1.\t06 1\t2345678\t2\t0\tI\tX\tY\n"));
    fixture::makeTableTsv(year("1/kparam.dbf"), "kparam", "TARTC2\tTBKIFH\nNI\tN\n");
    // The February row holds 1 in each cell, so a writer that took the wrong record would show 1
    // where March has 5. The 8 in S3C belongs to row 23 of the layout below and would appear only
    // if the walk ran past its end.
    fixture::makeTableTsv(year("1/hav01.dbf"), "hav01", "HONAP\tJELLEG\tS1C\tS2C\tS3C\n02\tE \t1\t1\t1\n03\tE \t5\t0\t8\n");
    fixture::makeTableTsv(year("1/hav02.dbf"), "hav02",
                          "HONAP\tJELLEG\tS74C\tS74D\tS74E\tS99C\tS99D\tS100C\tS150C\tS165C\tS165D\n"
                          "03\tE \t120\t0\t0\t0\t0\t7\t9\t0\t0\n");
    fixture::makeTableTsv(year("1/hav0103.dbf"), "hav0103",
                          utf8("ADOAZON\tTITULUS\tNEV\tSZUL_DAT\tKERELEM\n"
                               "8111111111\t dr.\tKISS ÉVA\t\tX\n"
                               // Two blanks after the family name: the given name is cut at both ends.
                               "8222222222\t\tNAGY  PÉTER PÁL\t\t\n"
                               "8333333333\t\tTÓTH ANNA\t\t\n"
                               "8444444444\t\tSZABÓ ŐRS\t19900101\t\n"));
    // Sheet 01: the walk ends at the first row above 22.
    fixture::makeTableTsv(year("f_hab01.dbf"), "f_hab01",
                          std::string(kLayoutHead) + "\n"
                                                     "10\tC\tCaption\t1\t\t\t\t\t\t\t\t0B\t\n"
                                                     "20\tNN\t\t1\t\t\t\tS1C\t\t\t\t0B\tC\n"
                                                     "30\tNN\t\t2\t\t\t\tS2C\t\t\t\t0B\tC\n"
                                                     "40\tNN\t\t23\t\t\t\tS3C\t\t\t\t0B\tC\n");
    // Sheet 02: a zero D cell written beside its C cell, a zero e cell left out in pass 1,
    // rows 97-143 after the header fields, and koronov writing the zeros of row 165.
    fixture::makeTableTsv(year("f_hab02.dbf"), "f_hab02",
                          std::string(kLayoutHead) + "\tKORONOV\n"
                                                     "10\tC\tCaption\t46\t\t\t\t\t\t\t\t0F\t\t\n"
                                                     "20\tNN\t\t74\t\t\t\tS74C\tS74D\tS74E\t\t0F\tC\t\n"
                                                     "30\tNN\t\t99\t\t\t\tS99C\tS99D\t\t\t0F\tC\t\n"
                                                     "40\tNN\t\t100\t\t\t\tS100C\t\t\t\t0F\tC\t\n"
                                                     "50\tNN\t\t150\t\t\t\tS150C\t\t\t\t0F\tC\t\n"
                                                     "60\tNN\t\t165\t\t\t\tS165C\tS165D\t\t\t0F\tC\tI\n");
    // The tables are opened below by bare name, so the default directory must already be the one
    // they were made in.
    xb::os::setDefaultDirectory("1");
    const char* tables[] = {"hav00", "kparam", "hav01", "hav02", "hav0103"};
    for (int i = 0; i < 5; ++i) {
        wa.select(40 + i);
        ASSERT_TRUE(wa.use(tables[i], {.exclusive = 1, .alias = "", .readOnly = false}));
        // Only hav01 and hav02 are indexed, on month and kind; the other three stay in record
        // order.
        if (i == 2 || i == 3) wa.indexOn("honap+jelleg", tables[i]);
    }
    // The loop leaves area 44 selected, so the header's area is made current again before the
    // writers run.
    wa.select(40);
    // With wjelleg this spells the index key of the month's record: "03" and "E " give "03E ". The
    // kind keeps its trailing blank because the field is two characters wide.
    xb::setVar("who", Value("03"));
    xb::setVar("wjelleg", Value("E "));
    xb::setVar("path", Value("1"));

    fixture::TempDir dir("qrvxmle");
    ExportFile file(dir / "r.xml", {.codePage = CodePage::Windows1250, .lineEnd = "\r\n"});
    XmlReturnOut out(file);
    // One state object serves both sheet 01 and sheet 02, so whatever the first leaves in it is
    // there for the second.
    EmitterState state;
    xmlrun::OpenRun opened;
    // Refers into opened, which therefore has to outlive all the writer calls.
    XmlRun& run = opened.run;
    fe90908(run, out);
    N90908A(run, out);
    N9090801(run, out, state, loadLayout("f_hab01"));
    N909080103(run, out);
    N9090802(run, out, state, loadLayout("f_hab02"));
    xmlDocumentEnd(out);
    // The file is read back under its own name, so it must be committed first.
    file.commit();

    const std::string bytes = fixture::readFile(dir / "r.xml");
    EXPECT_TRUE(golden::sameAs(bytes, golden::load("xml/employer_form.golden")["expected"], "WINDOWS-1250", "\r\n"));
    EXPECT_EQ(xmltest::schemaProblems(bytes), "");
    // The comparison is given nothing but the bytes, so the tables opened above are left open
    // until it has run.
    EXPECT_EQ(returnread::compareWithTables(bytes), std::vector<std::string>{});
}

TEST(XmlEmployerTaxId, TheTaxIdentifierTest) {
    // Length alone does not decide: 1234567890 and 0000000000 have ten digits and are refused,
    // while 1234567891 passes. A leading blank is tolerated, a leading letter is not.
    for (const char* no : {"", "          ", "0000000000", "1234567890", "12345678", "x123456789"})
        EXPECT_FALSE(filledTaxId(no)) << no;
    for (const char* yes : {"8123456789", "1234567891", " 8123456789"}) EXPECT_TRUE(filledTaxId(yes)) << yes;
}
