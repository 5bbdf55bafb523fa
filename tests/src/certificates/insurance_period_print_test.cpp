// The insurance-period certificate print: a run of two certificates against its hand-written
// golden text (rows of every printed type, an employee without rows, the eject between them),
// the range and its confirmation, and the tables another workstation holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/print/channel.h"
#include "platform/term/keys.h"
#include "platform/text/cp852.h"
#include "platform/text/text.h"
#include "src/certificates/certificates.h"
#include "src/ui/report.h"
#include "support/golden.h"
#include "support/print_setup.h"
#include "tests/platform/print/fixtures.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

const char* const kPeople =
    "TORZSSZAM\tNEV\tTAJ\tAMIN_NY\n"
    "00001\tKISS ANNA\t111222333\t21\n"
    "00002\tNAGY BÉLA\t444555666\t41\n"
    "00003\tANTAL ÉVA\t777888999\t\n"
    "00004\tTÓTH IMRE\t123123123\t96\n";

// A certificate row of 00001 dr. KISS ANNA: the identification and the type's own fields.
fixture::Record annasRow(int type, fixture::Record own) {
    fixture::Record r = {{"TAJ", Value("111222333")}, {"TORZSSZAM", Value("00001")}, {"SORSZAM", Value(type)},
                         {"TARGYEV", Value("2022")},  {"TB_TORZS", Value("1234567890")}, {"ADOSZAM", Value("12345678213")},
                         {"TITULUS", Value("dr.")},   {"NEV", Value("KISS ANNA")},       {"JOGVISZONY", Value(1)}};
    r.insert(r.end(), own.begin(), own.end());
    return r;
}

std::vector<fixture::Record> annasRows() {
    return {
        annasRow(4, {{"LEANYKORI", Value("SZABÓ ANNA")}, {"ANYJA_NEVE", Value("KOVÁCS ÉVA")}, {"SZUL_HELY", Value("Pécs")},
                     {"SZUL_IDO", Value(19800315)}, {"NEME", Value("N")}, {"ALLAMPOLG", Value("HUN")}}),
        annasRow(5, {{"IRSZ", Value("7621")}, {"HELYSEG", Value("Pécs")}, {"KOZTERNEV", Value("Kossuth Lajos")},
                     {"KOZTERJEL", Value("utca")}, {"HAZSZAM", Value("2.")}}),
        annasRow(7, {{"ALK_MIN", Value("21")}, {"ADOAZON", Value("8111111111")}}),
        annasRow(9, {{"BIZ_ELSO", Value("0101")}, {"BIZ_UTOL", Value("0314")}, {"NAP", Value(73)},
                     {"TBJ_K_JOV", Value(1200000)}, {"TBJ_K_JUT", Value(0)}, {"TBJ", Value(222000)}}),
        annasRow(9, {{"BIZ_ELSO", Value("0315")}, {"BIZ_UTOL", Value("0414")}, {"NAP", Value(31)},
                     {"TBJ_K_JOV", Value(250000)}, {"TBJ_K_JUT", Value(50000)}, {"TBJ", Value(55500)}}),
        annasRow(10, {{"SZUN_ELSO", Value("0501")}, {"SZUN_UTOL", Value("0510")}, {"SZUN_JOGC", Value("22")}}),
        annasRow(10, {{"SZUN_UTOL", Value("0610")}, {"SZUN_JOGC", Value("22")}}),
        annasRow(11, {{"M_IDO_TIP", Value("T")}, {"HETI_ORA", Value(40)}, {"M_I_TOL", Value("0101")}, {"M_I_IG", Value("0630")}}),
        annasRow(11, {{"M_IDO_TIP", Value("R")}, {"HETI_ORA", Value(39)}, {"M_I_TOL", Value("0701")}, {"M_I_IG", Value("1231")}}),
        annasRow(11, {{"M_IDO_TIP", Value("R")}, {"HETI_ORA", Value(0)}, {"M_I_TOL", Value("0101")}}),
        annasRow(12, {{"FEOR", Value("2512")}, {"MUNKAKOR", Value("programozó")}, {"M_K_TOL", Value("0101")},
                      {"M_K_IG", Value("1231")}}),
        annasRow(12, {{"MUNKAKOR", Value("nincs kódja")}, {"M_K_TOL", Value("0101")}}),
        annasRow(14, {{"MEGJEGY", Value("Részmunkaidő júliustól")}}),
        annasRow(14, {{"MEGJEGY", Value(std::string(17, ' ') + "a 18. helytől")}}),
        annasRow(15, {{"TEV_KEZD", Value("0101")}, {"TEV_VEG", Value("1231")}, {"TEAOR", Value("6201")},
                      {"TEVEK", Value("Számítógépes programozás")}}),
        annasRow(16, {{"ORA", Value(120)}}),
        annasRow(16, {{"ORA", Value(0)}}),
        annasRow(8, {{"PENZTAR", Value("0012")}, {"TAG_KEZD", Value(20100101)}}),
        annasRow(9, {{"BIZ_ELSO", Value("0601")}, {"BIZ_UTOL", Value("0630")}, {"NAP", Value(30)}, {"TBJ", Value(99999)}}),
        {{"TAJ", Value("999888777")}, {"TORZSSZAM", Value("00009")}, {"SORSZAM", Value(9)}, {"TARGYEV", Value("2022")},
         {"NEV", Value("MÁS VALAKI")}, {"BIZ_ELSO", Value("0101")}, {"BIZ_UTOL", Value("1231")}, {"NAP", Value(365)}},
    };
}

class InsurancePeriodPrint : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::declarePublics({{"lNemIrt", true},      {"nBm", 3},           {"wsorszam", 1},
                                 {"terminal", "3"},      {"cNyTipus", "EPSON-ESC/P"},
                                 {"cNyKimenet", "LPT1"}, {"WIN_NYOM", ""},     {"pdffile", ""},
                                 {"nyom_mod", "MAX"},    {"who", "  "},        {"spulfi", ""},
                                 {"lKepernyore", true},  {"MostNyomtat", false}});
        xb::setVar("path", Value("1"));
        xb::setVar("cegnevc", Value("Minta Kft."));
        xb::setVar("cegtbtorzsszam", Value("1234567890"));
        std::filesystem::create_directories(inst.dir("spool"));
        fixture::spoolToScreen(inst.dir("spool"), "3");
        std::filesystem::create_directories(company(""));
        tsv(company("kparam.dbf"), "kparam",
            "TARGYEV\tCCIM\tCUTCA\tCIRSZ\tTBKIFH\n2022\tBudapest\tFő utca 1.\t1011\tI\n");
        tsv(company("dolgozo.dbf"), "dolgozo", kPeople);
        fixture::makeTable(company("nye11.dbf"), "nye11", annasRows());
        auto rows = xb::Table::open(company("nye11.dbf"), {true, false});
        rows->goTo(19);  // the last of Anna's type-9 rows
        rows->deleteRecord();
    }
    void TearDown() override {
        try {
            xb::printChannel().closePrinter();
        } catch (...) {
        }
        xb::os::setDefaultDirectory("");
        ScreensTest::TearDown();
    }
    static void tsv(const std::string& path, const char* schema, const std::string& text) {
        fixture::makeTableTsv(path, schema, xb::cp852::toUtf8(text));
    }
    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
    std::string workPath() const { return inst.dir("2022/" + quorvel::listWorkFile()); }
    std::string workFile() const { return fixture::readFile(workPath()); }
    // The range as it stands, the question's yes, the viewer left unprinted.
    void acceptAll() { term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ESC, 'N'}); }
    // The TAJ numbers of the certificates printed, in order.
    std::vector<std::string> printedTaj() const {
        std::vector<std::string> found;
        const std::string out = workFile(), label = "|     TAJ            :";
        for (size_t at = out.find(label); at != std::string::npos; at = out.find(label, at + 1))
            found.push_back(xb::rtrim(out.substr(at + label.size(), 11)));
        return found;
    }
};

TEST_F(InsurancePeriodPrint, TwoCertificatesOfARun) {
    acceptAll();
    quorvel::cnylis();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(golden::sameAs(workFile(), golden::load("certificates/insurance_period_print.txt")["expected"], "CP852",
                               "\r\n"));
    EXPECT_EQ(xb::getVar("pdffile").str(), "BIKE");
    EXPECT_EQ(xb::getVar("nyom_mod").str(), "MIN");
    EXPECT_TRUE(sawText(" BIKE   lista "));
    EXPECT_TRUE(sawText("A Szerviz / BIKE   összesítés menüpont "));
    EXPECT_TRUE(sawText("vérehajtása után futtatandó"));
    EXPECT_TRUE(sawText("Dolgozótól       (v):"));
    EXPECT_TRUE(sawText("      -ig        (v):"));
    EXPECT_TRUE(sawText("       A válogatás indulhat ? "));
    // The print only reads: the deleted row is still there, marked.
    const auto rows = fixture::readTable(company("nye11.dbf"));
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_TRUE(rows[18].deleted);
}

// The range as typed: both bounds included, none when the first lies after the second (the
// list then holds only its end), and the categories outside 1 to 95 never printed.
TEST_F(InsurancePeriodPrint, TheRangeOfEmployees) {
    struct Range {
        const char* from;
        const char* to;
        std::vector<std::string> printed;
    };
    const Range ranges[] = {
        {"00001", "00004", {"111-222-333", "444-555-666"}},
        {"00002", "00002", {"444-555-666"}},
        {"00003", "00004", {}},
        {"00002", "00001", {}},
    };
    // NAGY BÉLA gets a personal row, so that his certificate shows his TAJ.
    fixture::appendRecords(company("nye11.dbf"), {{{"TAJ", Value("444555666")}, {"TORZSSZAM", Value("00002")},
                                                   {"SORSZAM", Value(4)}, {"NEV", Value("NAGY BÉLA")}}});
    for (const Range& c : ranges) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to);
        back.shots.clear();
        term.type(c.from);
        term.key(xb::K_ENTER);
        term.type(c.to);
        term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ESC, 'N'});
        quorvel::cnylis();
        wa.closeAll();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(printedTaj(), c.printed);
        EXPECT_NE(workFile().find("-- Vége --"), std::string::npos);
        if (c.printed.empty()) {
            EXPECT_EQ(golden::readable(workFile(), "CP852", "\r\n"),
                      xb::cp852::toUtf8("\n \n    -- Vége --  \n <no line end>\n"));
        }
    }
}

// A bound that is no employee's number is refused and its entry stays open with what was
// typed; the name of a known one shows beside it.
TEST_F(InsurancePeriodPrint, ABoundThatIsNoEmployeeIsRefused) {
    term.type("00077");
    term.key(xb::K_ENTER);
    term.key(xb::K_HOME);  // the entry is still open, its cursor where it was
    term.type("00002");
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ESC, 'N'});
    quorvel::cnylis();
    EXPECT_EQ(term.scriptLeft(), 0u);
    // One certificate, NAGY BÉLA's, who has no rows.
    EXPECT_EQ(printedTaj(), (std::vector<std::string>{""}));
    EXPECT_TRUE(sawText("00077"));
    EXPECT_TRUE(sawText("NAGY BÉLA"));
}

// F6 in the first bound lists the employees in name order (the print opens the name index as
// the second order of dolgozo): ANTAL ÉVA, 00003, comes first and is taken.
TEST_F(InsurancePeriodPrint, F6ListsTheEmployeesByName) {
    term.keys({xb::K_F6, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ESC, 'N'});
    quorvel::cnylis();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText(" Dolgozó (NÉV szerint)"));
    bool taken = false;
    for (const std::string& shot : back.shots) taken = taken || fixture::shotText(shot, 10, 33, 5) == "00003";
    EXPECT_TRUE(taken);
    // 00003 to 00004: both outside the categories printed.
    EXPECT_TRUE(printedTaj().empty());
}

// Esc in the range window and "  Nem  " at the question print nothing.
TEST_F(InsurancePeriodPrint, EscAndNoPrintNothing) {
    const std::vector<std::vector<int>> scripts = {{xb::K_ESC}, {xb::K_ENTER, xb::K_ENTER, xb::K_RIGHT, xb::K_ENTER}};
    for (const auto& keys : scripts) {
        std::filesystem::remove(workPath());
        for (int k : keys) term.key(k);
        quorvel::cnylis();
        wa.closeAll();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_FALSE(std::filesystem::exists(workPath()));
        EXPECT_EQ(xb::getVar("nyom_mod").str(), "MAX");
    }
}

// Straight to the printer: one job with the two certificates, a form feed before the second
// one's head and the bells and eject at the end; a printer given up at the start prints nothing.
TEST_F(InsurancePeriodPrint, ToThePrinter) {
    xb::setVar("lKepernyore", Value(false));
    printtest::FakeSpooler lp;
    printtest::PathOverride pathOverride{lp.path()};
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    quorvel::cnylis();
    EXPECT_EQ(term.scriptLeft(), 0u);
    ASSERT_EQ(lp.calls(), 1);
    const std::string job = lp.data(1);
    size_t heads = 0, feeds = 0;
    for (size_t at = job.find("Lapszám:  1/1 "); at != std::string::npos; at = job.find("Lapszám:  1/1 ", at + 1)) ++heads;
    for (char c : job) feeds += c == '\f';
    EXPECT_EQ(heads, 2u);
    EXPECT_EQ(feeds, 2u);
    EXPECT_LT(job.find("KISS ANNA"), job.find('\f'));
    const size_t end = job.find("-- Vége --");
    ASSERT_NE(end, std::string::npos);
    EXPECT_NE(job.find("\a\a\f", end), std::string::npos);

    lp.noDefault();
    back.shots.clear();
    wa.closeAll();
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ESC, xb::K_ESC});  // the printer wait given up
    quorvel::cnylis();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("A nyomtatás megszakadt!"));
    EXPECT_EQ(lp.calls(), 1);  // no second job
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
}

// A table another workstation holds: "File foglalt ", a key, and the print ends before its
// window; the certificate rows are wanted exclusively, so even a shared holder refuses them.
TEST_F(InsurancePeriodPrint, ATableHeldElsewhereEndsThePrintBeforeItsWindow) {
    struct Case {
        const char* table;
        bool exclusive;
        int tries;  // the one-second waits of NET_USE
    };
    const Case cases[] = {{"kparam", true, 0}, {"dolgozo", true, 5}, {"nye11", false, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        back.shots.clear();
        const std::string path = company(std::string(c.table) + ".dbf");
        Peer peer([path, exclusive = c.exclusive](int in, int out) -> int {
            auto t = xb::Table::open(path, {.exclusive = exclusive, .readOnly = false});
            Peer::sendOn(out);
            Peer::receiveOn(in, 60000);
            return 0;
        });
        ASSERT_EQ(peer.receive(), '.');
        if (c.tries > 0) term.timeout(c.tries);
        term.key(' ');
        quorvel::cnylis();
        peer.send();
        EXPECT_EQ(peer.finish(), 0);
        wa.closeAll();
        EXPECT_TRUE(sawText("File foglalt "));
        EXPECT_FALSE(sawText("Dolgozótól"));
        EXPECT_FALSE(std::filesystem::exists(workPath()));
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
}

}  // namespace
