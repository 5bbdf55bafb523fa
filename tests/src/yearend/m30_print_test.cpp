// The print of the annual certificates: two certificates against their hand-written golden
// text (both variants, the page header rows, the d column as b - c), which certificates a run
// prints (one name chosen, the four totals, sole proprietors, a missing employee, long names),
// a bad form row stopping the run before any output, and the tables another workstation holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/print/channel.h"
#include "platform/term/keys.h"
#include "platform/text/cp852.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/ui/report.h"
#include "src/yearend/yearend.h"
#include "support/golden.h"
#include "support/print_setup.h"
#include "tests/support/screens_fixture.h"
#include "tests/src/yearend/range_screen_picture.h"

using namespace screens_test;
using xb::Value;

namespace {

// An input table of the golden print, in the source's code page: the form (f_m30), the people
// (dolgozo), the certificates (m30), kparam and mhely.
std::string input(const char* table) {
    return xb::cp852::fromUtf8(golden::load("yearend/m30_print.txt")[table]);
}

class CertificatePrint : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::declarePublics({{"lNemIrt", true},      {"nBm", 3},           {"wsorszam", 1},
                                 {"terminal", "3"},      {"cNyTipus", "EPSON-ESC/P"},
                                 {"cNyKimenet", "LPT1"}, {"WIN_NYOM", ""},     {"pdffile", ""},
                                 {"nyom_mod", "MAX"},    {"who", "  "},        {"spulfi", ""},
                                 {"lKepernyore", true},  {"MostNyomtat", false}});
        xb::setVar("path", Value("1"));
        xb::setVar("cegnev", Value("Minta Kft."));
        xb::setVar("cegadoszam", Value("12345678-2-13"));
        std::filesystem::create_directories(inst.dir("spool"));
        fixture::spoolToScreen(inst.dir("spool"), "3");
        std::filesystem::create_directories(company(""));
        tsv(company("kparam.dbf"), "kparam", input("kparam"));
        tsv(company("mhely.dbf"), "mhely", input("mhely"));
        tsv(company("dolgozo.dbf"), "dolgozo", input("dolgozo"));
        tsv(company("m30.dbf"), "m30", input("m30"));
        tsv(year("f_m30.dbf"), "f_m30", input("f_m30"));
    }
    void TearDown() override {
        try {
            xb::printChannel().closePrinter();
        } catch (...) {
        }
        xb::os::setDefaultDirectory("");
        xb::setCentury(true);
        ScreensTest::TearDown();
    }
    static void tsv(const std::string& path, const char* schema, const std::string& text) {
        fixture::makeTableTsv(path, schema, xb::cp852::toUtf8(text));
    }
    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
    std::string workFile() const { return fixture::readFile(inst.dir("2022/" + quorvel::listWorkFile())); }
    bool workFileExists() const { return std::filesystem::exists(inst.dir("2022/" + quorvel::listWorkFile())); }
    // The dialog's four fields as they stand, the question's yes, the viewer left unprinted.
    void acceptAll() {
        term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
        term.keys({xb::K_ESC, 'N'});
    }
    int count(const std::string& text) const {
        const std::string out = workFile();
        int n = 0;
        for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
        return n;
    }
};

TEST_F(CertificatePrint, TwoCertificatesInTheEmployersAndThePayersVariant) {
    acceptAll();
    quorvel::m30_nyom();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(golden::sameAs(workFile(), golden::load("yearend/m30_print.txt")["expected"], "CP852", "\r\n"));
    EXPECT_EQ(xb::getVar("pdffile").str(), "M30_list");
    EXPECT_EQ(xb::getVar("nyom_mod").str(), "MIN");
}

// Every year the certificates name is the installation's tax year, in each variant's page
// header and first page; no earlier year's form mark or year is left.
TEST_F(CertificatePrint, EveryYearTheCertificatesNameIsTheTaxYear) {
    acceptAll();
    quorvel::m30_nyom();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const struct {
        const char* text;
        int times;
    } cases[] = {
        {"22M30", 3},  // both first pages and the employer's page header
        {"A Munkáltató, kifizető összesített igazolása a 2022. évi", 2},
        {"a korábbi munkáltató által a 2022. évre Adatlapon", 2},
        {"A Munkáltatói igazolás a 2022. évi  személyi jövedelemadó bevallásához", 1},
        {"Kifiz. ig - 2022", 1},
        {"A Kifizetői igazolás a 2022. évi  személyi jövedelemadó bevallásához", 1},
        {"19M30", 0},
        {"18M30", 0},
        {"2020", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(count(c.text), c.times) << c.text;
}

struct SelectCase {
    const char* what;
    const char* people;        // dolgozo with these replacements, "from|to" pairs parted by ";"
    const char* certificates;  // m30 likewise, then these records appended
    const char* more;
    const char* dg1;           // typed over the first name bound; "" leaves it
    std::vector<std::string> printed;  // the tax numbers of the first-page block, in order
    int missing;                       // certificates whose employee is gone
};

std::string replaced(std::string text, const char* edits) {
    std::string e = edits;
    for (size_t at = 0; at < e.size();) {
        size_t nl = e.find(';', at);
        if (nl == std::string::npos) nl = e.size();
        const std::string pair = e.substr(at, nl - at);
        at = nl + 1;
        const size_t bar = pair.find('|');
        if (bar == std::string::npos) continue;
        const size_t where = text.find(pair.substr(0, bar));
        if (where != std::string::npos) text.replace(where, bar, pair.substr(bar + 1));
    }
    return text;
}

// Which certificates a run prints: one name chosen prints it whatever its totals; otherwise
// the four totals must be above 0; sole proprietors and the codes 96 and 60 never print; a
// gone employee's number is shown and his certificate printed with blank data; the name
// bounds hold 25 characters.
TEST_F(CertificatePrint, WhichCertificatesARunPrints) {
    const SelectCase cases[] = {
        {"both", "", "", "", "", {"8111111111 ", "8222222222 "}, 0},
        {"zero totals", "", "\t0\t100\n|\t0\t0\n", "", "", {"8111111111 "}, 0},
        {"negative totals", "", "\t77\t50\t500\t0\n|\t77\t50\t-5\t0\n;\t0\t100\n|\t0\t0\n", "", "", {}, 0},
        {"one name, zero totals", "", "\t0\t100\n|\t0\t0\n", "", "NAGY BÉLA", {"8222222222 "}, 0},
        {"sole proprietor", "\t1\t20\tM1|\t1\t21\tM1", "", "", "", {"8222222222 "}, 0},
        {"code 96", "\t \t20\tM1|\t \t96\tM1", "", "", "", {"8111111111 "}, 0},
        {"code 60, chosen by name", "\t \t20\tM1|\t \t60\tM1", "", "", "NAGY BÉLA", {}, 0},
        {"a gone employee", "", "", "8999999999\t00009\tKOVACS ZOE\tM1\tN\t0\t0\t0\t0\t0\t0\t0\t0\t10\t0\n", "",
         {"8111111111 ", "           ", "8222222222 "}, 1},
        // The bound holds the first 25 characters: a name that differs only later is inside.
        {"a long name", "NAGY BÉLA|NAGYNÉ KOVÁCS ERZSÉBET ANNA", "NAGY BÉLA|NAGYNÉ KOVÁCS ERZSÉBET ANNZ", "", "",
         {"8111111111 ", "8222222222 "}, 0},
    };
    for (const SelectCase& c : cases) {
        SCOPED_TRACE(c.what);
        back.shots.clear();
        // The tables are made anew: so are their index files.
        for (const auto& f : std::filesystem::directory_iterator(company("")))
            if (xb::lower(f.path().extension().string()) == ".ntx") std::filesystem::remove(f.path());
        tsv(company("dolgozo.dbf"), "dolgozo", replaced(input("dolgozo"), c.people));
        tsv(company("m30.dbf"), "m30", replaced(input("m30"), c.certificates) + c.more);
        term.keys({xb::K_ENTER, xb::K_ENTER});
        if (*c.dg1) term.type(c.dg1);
        term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
        for (int i = 0; i < c.missing; ++i) term.key(' ');
        term.keys({xb::K_ESC, 'N'});
        quorvel::m30_nyom();
        wa.closeAll();
        EXPECT_EQ(term.scriptLeft(), 0u);
        std::vector<std::string> printed;
        const std::string out = workFile();
        const std::string label = "azonosító jele  : ";
        for (size_t at = out.find(label); at != std::string::npos; at = out.find(label, at + 1))
            printed.push_back(out.substr(at + label.size(), 11));
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(sawText("00009"), c.missing > 0);
        // The closing comes in any case.
        EXPECT_NE(out.find("-- Vége --"), std::string::npos);
    }
}

// A form row that does not compile or names an unknown name stops the run before anything
// is printed, naming the row.
TEST_F(CertificatePrint, ABadFormRowStopsTheRunBeforeAnyOutput) {
    for (const char* bad : {"s2b +", "s999b"}) {
        SCOPED_TRACE(bad);
        tsv(year("f_m30.dbf"), "f_m30", input("f_m30") + "12\t9.\tRossz\t\t" + bad + "\t\t\t\t\n");
        term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
        std::string message;
        try {
            quorvel::m30_nyom();
        } catch (const xb::Error& e) {
            message = e.what();
        }
        wa.closeAll();
        EXPECT_NE(message.find("Hibás elrendezés tábla: f_m30 (ssz 12)"), std::string::npos) << message;
        EXPECT_FALSE(workFileExists());
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
}

// Another workstation holding dolgozo or m30: "File foglalt ", a key, and nothing printed.
TEST_F(CertificatePrint, ATableHeldElsewhereGivesFileFoglaltAndPrintsNothing) {
    for (const char* held : {"dolgozo.dbf", "m30.dbf"}) {
        SCOPED_TRACE(held);
        back.shots.clear();
        Peer peer(fixture::holding(company(held), false));
        ASSERT_EQ(peer.receive(), '.');
        term.timeout(5).key(' ');
        quorvel::m30_nyom();
        wa.closeAll();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_TRUE(sawText("File foglalt"));
        EXPECT_FALSE(workFileExists());
    }
}

// Esc in the dialog or the answer no prints nothing.
// The whole dialog as it waits in each field: the frame, the four labels and bounds and
// nothing else inside, a work place's name beside its bound once it is checked; the cursor in
// each field in turn; one name typed as both bounds prints that employee's certificate alone.
TEST_F(CertificatePrint, TheDialogWholeInEachFieldAndTheRangeItGives) {
    std::vector<range_screen::Cursor> at;
    back.onWait = [&] { at.push_back(range_screen::cursorNow()); };
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.type("KISS ANNA").key(xb::K_ENTER);
    term.key(xb::K_ENTER);  // Igen
    term.keys({xb::K_ESC, 'N'});
    quorvel::m30_nyom();
    wa.closeAll();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const std::string anna = xb::padr("KISS ANNA", 30), bela = xb::padr("NAGY BÉLA", 30);
    const auto picture = [&](std::vector<range_screen::Placed> more) {
        range_screen::Picture p{6, 10, 14, 75,
                                {{7, 11, "Munkahelytől    (\x19) :"},
                                 {7, 33, "M1    "},
                                 {8, 11, "         -ig        :"},
                                 {8, 33, "M1    "},
                                 {9, 11, "Dolgozótól      (\x19) :"},
                                 {9, 33, anna},
                                 {10, 11, "       -ig          :"},
                                 {10, 33, bela}}};
        p.texts.insert(p.texts.end(), more.begin(), more.end());
        return p;
    };
    const std::vector<range_screen::Cursor> fields = {{7, 33, 1}, {8, 33, 1}, {9, 33, 1}, {10, 33, 1}};
    const std::vector<size_t> first = range_screen::firstWaits(at, fields);
    ASSERT_EQ(first.size(), fields.size());
    EXPECT_EQ(first.front(), 0u);
    range_screen::expectPicture(back.shots[first[0]], picture({}));
    range_screen::expectPicture(back.shots[first[1]], picture({{7, 45, "Iroda"}}));
    range_screen::expectPicture(back.shots[first[2]], picture({{7, 45, "Iroda"}, {8, 45, "Iroda"}}));
    range_screen::expectPicture(back.shots[first[3]], picture({{7, 45, "Iroda"}, {8, 45, "Iroda"}}));
    EXPECT_TRUE(sawText("  Listázás indulhat  ?  "));
    EXPECT_NE(workFile().find("8111111111"), std::string::npos);
    EXPECT_EQ(workFile().find("8222222222"), std::string::npos);
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_DOWN));
}

TEST_F(CertificatePrint, EscOrNoPrintsNothing) {
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        if (way == 0) {
            term.key(xb::K_ESC);
        } else {
            term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_RIGHT, xb::K_ENTER});
        }
        quorvel::m30_nyom();
        wa.closeAll();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_FALSE(workFileExists());
    }
}

}  // namespace
