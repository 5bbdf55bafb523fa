// The producers' forms of the monthly return file: the golden of the forms after an open form
// (a company and a private-person declarant), the count mode, a count the write disagrees
// with, a register another workstation holds, a template missing with the company's table, and
// the whole 2208 export through the hook: the header's count, the employees' forms confirmed
// read back by the round-trip reader, and a ticket stored between the two calls giving no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/memvar/memvar.h"
#include "src/monthly_return/monthly_return.h"
#include "src/producers/producers.h"
#include "src/ui/export_file.h"
#include "src/ui/open_table.h"
#include "support/golden.h"
#include "support/return_reader.h"
#include "support/temp_dir.h"
#include "support/xml_check.h"
#include "tests/src/monthly_return/xml/xml_return_fixture.h"
#include "tests/src/producers/producers_fixture.h"

using namespace producerstest;
using namespace quorvel;

namespace {

const char* const kProducers =
    "FELIR\tNEV\tADOSZAM\tNEME\tALLAMPOLG\tTEVAZON\tCSALADI_UJ\tLEANY\tANYJA\tSZULHELY\tSZULDATE\tTAJ\n"
    "B00000002\tNagy Béla\t8000000002\t1\tHUN\t\tCSG-99\t\tKiss Ilona\tEger\t\t\n"
    "A00000001\tKovács Ödön & Társa\t8000000001\t1\tHUN\tTEV01\t1234-12345678\tKovács Ödön\tSzűcs Júlia\tGyőr\t"
    "19600101\t111222333\n"
    "C00000003\tHarmadik Tóni\t8000000003\t\t\t\t\t\t\t\t\t\n"
    "D00000004\tNegyedik Pál\t8000000004\t1\tHUN\t\t\t\t\t\t\t\n"
    "E00000005\tÖtödik Ede\t8000000005\t1\tHUN\t\t\t\t\t\t\t\n";
const char* const kTickets =
    "FELIR\tIDOSZAK\tDATUM\tALLAT\tNOVENY\n"
    "A00000001\t3\t20220320\t0\t234\n"
    "B00000002\t3\t20220310\t500\t0\n"
    "A00000001\t3\t20220305\t1000\t0\n"
    "B00000002\t3\t20220311\t9999\t0\n"
    "C00000003\t4\t20220401\t800\t0\n"
    "D00000004\t3\t20220302\t0\t0\n"
    "E00000005\t3\t20220303\t700\t0\n"
    "A00000001\t4\t20220401\t5555\t0\n";

class ProducerForms : public ProducersTest {
protected:
    void SetUp() override {
        ProducersTest::SetUp();
        tsv(company("osterm.dbf"), "osterm", kProducers);
        tsv(company("felvas.dbf"), "felvas", kTickets);
        markDeleted(company("osterm.dbf"), 5);
        markDeleted(company("felvas.dbf"), 4);
        xb::os::setDefaultDirectory("1");
    }
    void TearDown() override {
        xb::os::setDefaultDirectory("");
        ProducersTest::TearDown();
    }
    void header(const std::string& row) {
        tsv(company("hav00.dbf"), "hav00", "ADOSZAM\tADOAZON\tNEV\tTITULUS\tVEZETEKNEV\tUTONEV\tTOL\tIG\tHELYESBIT\n" + row);
    }
    // The document: the employer's head, the producers' forms, the end.
    std::string document(const XmlDeclarant& d) {
        OpenTable hav00 = openTable("hav00", {.directory = "1"});
        EXPECT_TRUE(hav00);
        hav00->goTop();
        const std::string path = company("r.xml");
        {
            ExportFile file(path, {.codePage = CodePage::Windows1250, .lineEnd = "\r\n"});
            XmlReturnOut out(file);
            xmlFirstFormHead(out, kForm2208A, d, returnxml::periodOf(hav00));
            EXPECT_EQ(producerForms('N', &out, &hav00), 0);
            xmlDocumentEnd(out);
            file.commit();
        }
        return fixture::readFile(path);
    }
    int usedAreas() const {
        int n = 0;
        for (int a = 1; a <= 60; ++a) n += wa.used(a);
        return n;
    }
};

}  // namespace

TEST_F(ProducerForms, TheFormsOfACompanyDeclarantMatchTheGolden) {
    header("12345678213\t\tKovács & Társa Kft.\t\t\t\t20220301\t20220331\t\n");
    xb::setVar("who", xb::Value("03"));
    const std::string bytes = document({"Kovács & Társa Kft.", "12345678213", ""});
    EXPECT_TRUE(golden::sameAs(bytes, golden::load("producers/producer_forms.golden")["company"], "WINDOWS-1250", "\r\n"));
    EXPECT_EQ(xmlcheck::schemaProblems(bytes), "");
    EXPECT_EQ(usedAreas(), 0);  // both tables closed again
}

TEST_F(ProducerForms, TheFormsOfAPrivatePersonDeclarantMatchTheGolden) {
    header("12345678213\t8123456789\t\tDr\tKiss\tAnna\t20220401\t20220430\tH\n");
    xb::setVar("who", xb::Value(" 4"));  // the payroll's form of the month reads the same
    const std::string bytes = document({"Dr Kiss Anna", "12345678213", "8123456789"});
    EXPECT_TRUE(golden::sameAs(bytes, golden::load("producers/producer_forms.golden")["person"], "WINDOWS-1250", "\r\n"));
    EXPECT_EQ(xmlcheck::schemaProblems(bytes), "");
}

// An identifier not above 1234567890 is no identifier of the head, but sheet 0E takes it.
TEST_F(ProducerForms, AShortDeclarantIdentifierStillGivesTheLineOfSheet0E) {
    header("12345678213\t1234567890\tCég\t\t\t\t20220301\t20220331\t\n");
    xb::setVar("who", xb::Value("03"));
    const std::string bytes = document({"Cég", "12345678213", ""});
    EXPECT_EQ(bytes.find("0A0001C002A"), std::string::npos);
    EXPECT_NE(bytes.find("<mezo eazon=\"0E0001B003A\">1234567890</mezo>"), std::string::npos);
    EXPECT_EQ(xmlcheck::problems(bytes), "");
}

TEST_F(ProducerForms, CountModeCountsAndWritesNothing) {
    const struct {
        const char* who;
        int count;
    } cases[] = {{"03", 2}, {"3 ", 2}, {" 4", 2}, {"05", 0}, {"  ", 0}};
    for (const auto& c : cases) {
        xb::setVar("who", xb::Value(c.who));
        EXPECT_EQ(producerForms('I', nullptr, nullptr), c.count) << c.who;
        EXPECT_EQ(usedAreas(), 0) << c.who;
    }
    // With no qualifying producer the write mode writes nothing: the open form stays open.
    xb::setVar("who", xb::Value("05"));
    header("12345678213\t\tCég\t\t\t\t20220501\t20220531\t\n");
    const std::string bytes = document({"Cég", "12345678213", ""});
    EXPECT_EQ(bytes.find("2208M"), std::string::npos);
    EXPECT_EQ(xmlcheck::problems(bytes), "");
}

// A ticket stored between the two calls: the header's count (osdb) and the forms disagree,
// so the write fails with its reason and the file is not made.
TEST_F(ProducerForms, AWriteThatDisagreesWithTheCountFails) {
    header("12345678213\t\tCég\t\t\t\t20220301\t20220331\t\n");
    xb::setVar("who", xb::Value("03"));
    xb::Private own;
    own.declare("osdb", xb::Value(static_cast<double>(producerForms('I', nullptr, nullptr))));
    fixture::appendTsv(company("felvas.dbf"), "FELIR\tIDOSZAK\tDATUM\tALLAT\nC00000003\t3\t20220331\t1\n");
    OpenTable hav00 = openTable("hav00", {.directory = "1"});
    hav00->goTop();
    const std::string path = company("r.xml");
    try {
        ExportFile file(path, {.codePage = CodePage::Windows1250, .lineEnd = "\r\n"});
        XmlReturnOut out(file);
        xmlFirstFormHead(out, kForm2208A, returnxml::declarantOf(hav00), returnxml::periodOf(hav00));
        producerForms('N', &out, &hav00);
        ADD_FAILURE() << "no error";
    } catch (const xb::Error& e) {
        EXPECT_NE(e.message().find("a felvásárlási jegyek közben változtak"), std::string::npos) << e.message();
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    // The same count passes.
    const XmlDeclarant declarant = returnxml::declarantOf(hav00);
    hav00.close();
    xb::setVar("osdb", xb::Value(3.0));
    EXPECT_NO_THROW(document(declarant));
}

// The register held by another workstation: "File foglalt " with its key, then a failure in
// either mode (before, a count of 0 and a return without the producers' forms).
TEST_F(ProducerForms, ABusyRegisterIsAFailureInBothModes) {
    xb::setVar("who", xb::Value("03"));
    fixture::Peer peer(fixture::holding(company("osterm.dbf"), true));
    ASSERT_EQ(peer.receive(), '.');
    play(term, "xxxxxxxxxxxx");
    EXPECT_THROW(producerForms('I', nullptr, nullptr), xb::Error);
    EXPECT_TRUE(sawText("File foglalt"));
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_EQ(usedAreas(), 0);
}

// A company without the ticket table gets it from the template; without the template as well,
// the failure names the table.
TEST_F(ProducerForms, AMissingTableComesFromTheTemplateOrTheFailureNamesIt) {
    xb::setVar("who", xb::Value("03"));
    std::filesystem::remove(company("felvas.dbf"));
    EXPECT_EQ(producerForms('I', nullptr, nullptr), 0);
    EXPECT_TRUE(std::filesystem::exists(company("felvas.dbf")));
    std::filesystem::remove(company("felvas.dbf"));
    std::filesystem::remove(inst.dir("2022/felvas.dbf"));
    try {
        producerForms('I', nullptr, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const xb::Error& e) {
        EXPECT_NE(e.message().find("felvas"), std::string::npos) << e.message();
    }
}

namespace {

void deleteRecord(const std::string& path, uint32_t rec) {
    auto t = xb::Table::open(path, {true, false});
    t->goTo(rec);
    t->deleteRecord();
    t->close();
}

// The whole 2208 export of the small return, with the producers' forms from the hook.
class ReturnWithProducers : public correction_test::XmlReturnTest {
protected:
    void SetUp() override {
        XmlReturnTest::SetUp();
        writeSmallReturn("Kovács & Társa", "TARTC2\tTBKIFH\tTARSAS\tEVAZON\nNI\tN\tN\t\n");
        fixture::makeTableTsv(year("1/osterm.dbf"), "osterm", xb::cp852::toUtf8(kProducers));
        fixture::makeTableTsv(year("1/felvas.dbf"), "felvas", xb::cp852::toUtf8(kTickets));
        deleteRecord(year("1/osterm.dbf"), 5);
        deleteRecord(year("1/felvas.dbf"), 4);
        setProducerFormsHook(producerForms);
        xb::os::setDefaultDirectory("");
    }
    void TearDown() override {
        setProducerFormsHook(nullptr);
        xb::os::setDefaultDirectory("");
        XmlReturnTest::TearDown();
    }
    // Month 3, kind E, the proposed code, the header form left with Esc, the confirmation,
    // a key for the window.
    void dialogue() {
        term.type("3").key(xb::K_ENTER).type("e").key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ESC);
        term.key(xb::K_ENTER).key('x');
    }
};

}  // namespace

TEST_F(ReturnWithProducers, TheFileHoldsTheProducersFormsAfterTheEmployeesAndCountsThem) {
    dialogue();
    hav_xml();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const std::string bytes = fixture::readFile(year("apeh/1_3E.xml"));
    EXPECT_EQ(xmlcheck::schemaProblems(bytes), "");
    std::string problem;
    const std::vector<returnread::Form> forms = returnread::readForms(bytes, &problem);
    EXPECT_EQ(problem, "");
    ASSERT_EQ(forms.size(), 5u);
    EXPECT_EQ(forms[0].kind, "2208A");
    EXPECT_EQ(forms[1].personId, "8222222222");
    EXPECT_EQ(forms[2].personId, "8111111111");
    EXPECT_EQ(forms[3].personId, "8000000001");
    EXPECT_EQ(forms[3].personName, "Kovács Ödön & Társa");
    EXPECT_EQ(forms[4].personId, "8000000002");
    // The header counts the two producers beside the two employees.
    EXPECT_EQ(rows("hav00").front().num("DB"), 4);
    EXPECT_TRUE(sawText("Az adatszolgáltatás fájl elkészült."));
}

// A ticket stored by another workstation while the header editor runs: no file, an earlier
// one of the name intact, the reason on the screen; the next run gives a consistent file.
TEST_F(ReturnWithProducers, ATicketStoredBetweenTheTwoCallsGivesNoFile) {
    std::filesystem::create_directories(year("apeh"));
    fixture::writeFile(year("apeh/1_3E.xml"), "earlier");
    bool stored = false;
    back.onWait = [&] {
        if (stored || !fixture::shown({xb::screen().save()}, "Indulhat az adatszolgáltatás?")) return;
        fixture::appendTsv(year("1/felvas.dbf"), "FELIR\tIDOSZAK\tDATUM\tALLAT\nC00000003\t3\t20220331\t1\n");
        stored = true;
    };
    term.type("3").key(xb::K_ENTER).type("e").key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ESC);
    term.key(xb::K_ENTER).key('x');
    hav_xml();
    back.onWait = nullptr;
    EXPECT_TRUE(stored);
    EXPECT_TRUE(sawText("Az adatszolgáltatás fájl nem készült el!"));
    EXPECT_TRUE(sawText("a felvásárlási jegyek közben változtak"));
    EXPECT_FALSE(sawText("Az adatszolgáltatás fájl elkészült."));
    EXPECT_EQ(fixture::readFile(year("apeh/1_3E.xml")), "earlier");

    dialogue();
    hav_xml();
    const std::string bytes = fixture::readFile(year("apeh/1_3E.xml"));
    EXPECT_EQ(returnread::readForms(bytes).size(), 6u);
    EXPECT_EQ(rows("hav00").front().num("DB"), 5);
}

// The producer register held by another workstation: the message before the header editor,
// and no file.
TEST_F(ReturnWithProducers, ABusyRegisterStopsTheExportBeforeTheHeader) {
    fixture::Peer peer(fixture::holding(year("1/osterm.dbf"), true));
    ASSERT_EQ(peer.receive(), '.');
    term.type("3").key(xb::K_ENTER).type("e").key(xb::K_ENTER).key(xb::K_ENTER).type("xxxxxxxxxxxx");
    hav_xml();
    EXPECT_TRUE(sawText("File foglalt"));
    EXPECT_TRUE(sawText("Az adatszolgáltatás fájl nem készült el!"));
    EXPECT_FALSE(sawText("Indulhat az adatszolgáltatás?"));
    EXPECT_FALSE(std::filesystem::exists(year("apeh/1_3E.xml")));
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
}
