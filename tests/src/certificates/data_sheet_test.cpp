// The annual data sheet run against hand-written golden pages: a leaver's sheet and one of an
// employee of amin_ny "60" with the payment date typed or left empty, from a test template;
// the refill of the pay codes' data-sheet rows with its answers, a missing list, a code twice,
// a row 0 and a code another workstation holds; a template line that cannot be prepared; and
// Esc or no printing nothing.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/os/path.h"
#include "platform/print/channel.h"
#include "platform/text/cp852.h"
#include "src/certificates/certificates.h"
#include "src/payroll/payroll_store.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/report.h"
#include "support/golden.h"
#include "support/print_setup.h"
#include "tests/platform/print/fixtures.h"
#include "tests/support/screens_fixture.h"

namespace {

class DataSheet : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        quorvel::registerCertificateFunctions();
        fixture::declarePublics({{"lNemIrt", true},      {"nBm", 3},           {"wsorszam", 1},
                                 {"terminal", "3"},      {"cNyTipus", "EPSON-ESC/P"},
                                 {"cNyKimenet", "LPT1"}, {"WIN_NYOM", ""},     {"pdffile", ""},
                                 {"nyom_mod", "MAX"},    {"spulfi", ""},       {"who", "05"},
                                 {"RENDSZER", "QUORVEL BÉR 2022"},             {"GYARTO", "QUORVEL"},
                                 {"wdfnev", "Minta Szövetkezet"},              {"lKepernyore", true},
                                 {"MostNyomtat", false}});
        xb::setVar("cegadoszam", xb::Value("12345678-2-42"));
        std::filesystem::create_directories(inst.dir("spool"));
        fixture::spoolToScreen(inst.dir("spool"), "3");
        std::filesystem::create_directories(company(""));
        // The template, the year's pay codes and the company's tables as the golden file holds them.
        const golden::Case input = golden::load("certificates/data_sheet.txt");
        golden::makeTables(input, year(""), {"adatlap", "jc_2022"});
        golden::makeTables(input, company(""),
                           {"kparam", "mhely", "dolgozo", "jogcim", "ber", "jar", "hozcsjk"});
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
    std::string workFilePath() const { return inst.dir("2022/" + quorvel::listWorkFile()); }
    std::string workFile() const { return fixture::readFile(workFilePath()); }
    ::testing::AssertionResult sameAsGolden(const std::string& section) const {
        return golden::sameAs(workFile(), golden::load("certificates/data_sheet.txt")[section], "CP852", "\r\n");
    }
    // The data-sheet rows of the company's pay codes, "101 1/4 102 2/3 ...".
    std::string rows() const {
        std::string out;
        for (const fixture::Row& r : fixture::readTable(company("jogcim.dbf")))
            out += (out.empty() ? "" : " ") + r.text("JOGCIM") + " " + xb::ltrim(xb::str(r.num("ADATLAP1"))) + "/" +
                   xb::ltrim(xb::str(r.num("ADATLAP2")));
        return out;
    }
    static constexpr const char* kUnchanged = "101 1/4 102 2/3 103 9/2 104 0/0 777 100/3";
    // The refill declined, the defaults taken, the start confirmed.
    void defaultRun() {
        term.key(xb::K_RIGHT).key(xb::K_ENTER);
        term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    }
};

TEST_F(DataSheet, ALeaverAndAnEmployeeOf60WithTheDateTyped) {
    defaultRun();
    term.type("20220506");
    term.key(xb::K_ESC).key('N');  // the viewer
    term.key(xb::K_ENTER);         // the notice of the code without a cell
    quorvel::adlap();
    EXPECT_TRUE(sameAsGolden("typed"));
    EXPECT_TRUE(sawText(" Kéri a jogcímek adatlap sorának"));
    EXPECT_TRUE(sawText(" Adatlap nyomtatása "));
    EXPECT_TRUE(sawText("Kiss Éva - Kifizetés dátuma:    "));
    EXPECT_TRUE(sawText("Adatlapon nem létező sorú jogcím, kimaradt: 777"));
    EXPECT_EQ(var("pdffile"), "Adatlap");
    EXPECT_EQ(var("nyom_mod"), "MIN");
    EXPECT_EQ(rows(), kUnchanged);
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

// Taxable codes with no row: those of the employees whose sheets print are named in a box
// (a list too long for it at the end of the printout), the sheets hold the rest; a code that
// is not taxable, or that only an employee without a sheet was paid, is not named.
TEST_F(DataSheet, TaxableCodesWithoutARowAreNamedAfterTheSheets) {
    struct Case {
        const char* name;
        std::vector<std::string> leftOut;
        const char* boxLine;
        const char* printedList;
    };
    const Case cases[] = {
        {"one code", {"110"}, "adóköteles összegük kimaradt: 110", nullptr},
        {"more than the box holds",
         {"A01", "A02", "A03", "A04", "A05", "A06", "A07", "A08", "A09", "A10", "A11", "A12"},
         "adóköteles összegük kimaradt: A01, A02, A03, A04, A05, A06, A07, ...",
         "Adatlap sor nélküli adóköteles jogcímek: A01 A02 A03 A04 A05 A06 A07\r\n  A08 A09 A10 A11 A12\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string codes = "JOGCIM\tNEV\tSZJA\tADATLAP1\tADATLAP2\n101\tAlapbér\tI\t1\t4\n102\tPrémium\tI\t2\t3\n"
                            "120\tNem adózó\tN\t0\t0\n130\tMásé\tI\t0\t0\n777\tRossz sor\tI\t100\t3\n";
        std::string items = "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tOSSZEG\tIG\n"
                            "00001\tO'Brien Anna\t 3\t20220408\t101\t100000\t\n"
                            "00001\tO'Brien Anna\t 3\t20220408\t777\t500\t\n"
                            "00001\tO'Brien Anna\t  \t\t600\t3000\t\n"
                            "00001\tO'Brien Anna\t 3\t20220408\t102\t20000\t\n"
                            "00001\tO'Brien Anna\t 3\t20220408\t120\t4000\t\n"
                            "00002\tNagy Béla\t 3\t20220408\t101\t90000\t\n"
                            "00002\tNagy Béla\t 3\t20220408\t130\t9000\t\n"
                            "00003\tKiss Éva\t 4\t20220506\t101\t50000\t\n"
                            "00003\tKiss Éva\t 5\t20220608\t101\t60000\t\n"
                            "00003\tKiss Éva\t 4\t20220506\t10B\t0\t20220531\n"
                            "00003\tKiss Éva\t  \t\t101\t7000\t\n";
        for (const std::string& code : c.leftOut) {
            codes += code + "\tTúlóra\tI\t0\t0\n";
            items += "00001\tO'Brien Anna\t 3\t20220408\t" + code + "\t30000\t\n";
        }
        tsv(company("jogcim.dbf"), "jogcim", codes);
        tsv(company("ber.dbf"), "ber", items);
        for (const char* index : {"jogcim.ntx", "ber.ntx"}) std::filesystem::remove(company(index));
        defaultRun();
        term.type("20220506");
        term.key(xb::K_ENTER);         // the box
        term.key(xb::K_ESC).key('N');  // the viewer
        term.key(xb::K_ENTER);         // the notice of the code without a cell
        quorvel::adlap();
        EXPECT_TRUE(sawText("Adatlap sor nélküli jogcímek (Törzskezelés / Jogcimek definiálása)"));
        EXPECT_TRUE(sawText(c.boxLine)) << c.boxLine;
        if (c.printedList) {
            const std::string out = workFile();
            EXPECT_NE(out.find(c.printedList), std::string::npos);
            EXPECT_LT(out.find(c.printedList), out.find("-- Vége --"));
        } else {
            EXPECT_TRUE(sameAsGolden("typed"));
        }
        EXPECT_EQ(term.scriptLeft(), 0u);
        wa.closeAll();
    }
}

TEST_F(DataSheet, AnEmptyPaymentDateTakesTheItemsWithoutOne) {
    term.key(xb::K_RIGHT).key(xb::K_ENTER);
    term.keys({xb::K_ENTER, xb::K_ENTER}).type("00003").keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.key(xb::K_ENTER);  // the date left empty
    term.key(xb::K_ESC).key('N');
    quorvel::adlap();
    EXPECT_TRUE(sameAsGolden("empty_date"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(DataSheet, TheRefill) {
    // 102 twice: the last wins; 103 of row 0 keeps its hand-set row; 999 the company lacks.
    const struct {
        const char* what;
        std::vector<int> answer;
        bool listMissing;
        const char* rows;
        const char* shown;
    } cases[] = {
        {"Nem", {xb::K_RIGHT, xb::K_ENTER}, false, kUnchanged, nullptr},
        {"Visszavon", {xb::K_RIGHT, xb::K_RIGHT, xb::K_ENTER}, false, kUnchanged, nullptr},
        {"Esc", {xb::K_ESC}, false, kUnchanged, nullptr},
        {"missing list", {xb::K_ENTER, ' '}, true, kUnchanged, "jc_2022.dbf hiányzik"},
        {"Igen", {xb::K_ENTER}, false, "101 1/4 102 2/3 103 9/2 104 3/4 777 100/3", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // 102 hand-set elsewhere first, so that the refill shows.
        tsv(company("jogcim.dbf"), "jogcim",
            "JOGCIM\tNEV\tADATLAP1\tADATLAP2\n101\tA\t1\t4\n102\tP\t2\t3\n103\tK\t9\t2\n104\tF\t0\t0\n777\tR\t100\t3\n");
        if (c.listMissing) std::filesystem::rename(year("jc_2022.dbf"), year("jc_2022.old"));
        for (int k : c.answer) term.key(k);
        term.key(xb::K_ESC);  // the form
        quorvel::adlap();
        if (c.listMissing) std::filesystem::rename(year("jc_2022.old"), year("jc_2022.dbf"));
        EXPECT_EQ(rows(), c.rows);
        if (c.shown) {
            EXPECT_TRUE(sawText(c.shown));
        }
        EXPECT_FALSE(std::filesystem::exists(workFilePath()));
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
}

TEST_F(DataSheet, ACodeHeldElsewhereIsSkippedAndNamed) {
    // Another holder of 104's record lock, as a second workstation's.
    quorvel::OpenTable other = [&] {
        quorvel::DefaultDirectory inCompany("1");
        // Its index built first, as a workstation that had the table open leaves it.
        quorvel::openTable("jogcim", {.indexes = {"jogcim"}}).close();
        return quorvel::openTable("jogcim", {.noIndexes = true, .outsideWorkAreas = true});
    }();
    ASSERT_TRUE(other);
    other->goTo(4);
    ASSERT_TRUE(other->rlock());
    term.key(xb::K_ENTER);
    term.key(xb::K_ENTER);  // the notice
    term.key(xb::K_ESC);    // the form
    quorvel::adlap();
    EXPECT_TRUE(sawText("Foglalt jogcím, az adatlap sora nem változott: 104"));
    other->unlock();
    other.close();
    EXPECT_EQ(rows(), "101 1/4 102 2/3 103 9/2 104 0/0 777 100/3");
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(DataSheet, ALineThatCannotBePreparedStopsTheRunBeforeTheForm) {
    tsv(year("adatlap.dbf"), "adatlap", "SSZ\tSOROK\tPARAM\n10\tJó\t\n20\tRossz'+(+'\t\n");
    term.key(xb::K_RIGHT).key(xb::K_ENTER);
    term.key(xb::K_ENTER);  // the message
    quorvel::adlap();
    EXPECT_TRUE(sawText("Hibás adatlap sablon sor: 20"));
    EXPECT_FALSE(sawText(" Adatlap nyomtatása "));
    EXPECT_FALSE(std::filesystem::exists(workFilePath()));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(DataSheet, ALineThatFailsEndsTheListWithoutTheEndLine) {
    tsv(year("adatlap.dbf"), "adatlap", "SSZ\tSOROK\tPARAM\n10\tElső\t\n20\tHiba'+nincsilyen+'\t\n");
    defaultRun();
    term.key(xb::K_ENTER);  // the message
    quorvel::adlap();
    EXPECT_TRUE(sawText("Adatlap sablon 20. sora, 00001 O'Brien Anna"));
    EXPECT_TRUE(sawText("Nem létező változó vagy mező: nincsilyen"));
    EXPECT_EQ(workFile().find("-- Vége --"), std::string::npos);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(DataSheet, EscOrNoPrintsNothing) {
    for (int answer : {0, 1}) {
        term.key(xb::K_RIGHT).key(xb::K_ENTER);
        if (answer == 0)
            term.key(xb::K_ESC);
        else
            term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_RIGHT, xb::K_ENTER});
        quorvel::adlap();
        EXPECT_FALSE(std::filesystem::exists(workFilePath()));
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
}

TEST_F(DataSheet, TheShippedTemplatePrintsAWholeSheet) {
    inst.buildYear("2022", {"adatlap"});
    term.key(xb::K_RIGHT).key(xb::K_ENTER);
    term.keys({xb::K_ENTER, xb::K_ENTER}).type("00001").key(xb::K_ENTER).type("00001");
    term.keys({xb::K_ENTER, xb::K_ENTER});
    term.key(xb::K_ESC).key('N');
    term.key(xb::K_ENTER);  // the notice of code 777
    quorvel::adlap();
    EXPECT_TRUE(golden::sameAs(workFile(), golden::load("certificates/data_sheet_shipped.txt")["shipped"], "CP852",
                               "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(DataSheet, TwoWorkstationsPrintingAtOnceGetWhatEachAloneGets) {
    // Three runs, each compared with the pages of a run alone.
    const auto threeRuns = [this] {
        bool ok = true;
        for (int i = 0; i < 3; ++i) {
            defaultRun();
            term.type("20220506");
            term.key(xb::K_ESC).key('N');
            term.key(xb::K_ENTER);
            quorvel::adlap();
            ok = ok && bool(sameAsGolden("typed"));
        }
        return ok && term.scriptLeft() == 0;
    };
    screens_test::Peer peer([&](int in, int out) {
        xb::setVar("terminal", xb::Value("4"));
        screens_test::Peer::sendOn(out);
        const bool ok = threeRuns();
        screens_test::Peer::sendOn(out, ok ? 'y' : 'n');
        screens_test::Peer::receiveOn(in);
    });
    ASSERT_EQ(peer.receive(), '.');
    EXPECT_TRUE(threeRuns());
    EXPECT_EQ(peer.receive(30000), 'y');
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_TRUE(std::filesystem::exists(inst.dir("2022/wrk1_3.txt")));
    EXPECT_TRUE(std::filesystem::exists(inst.dir("2022/wrk1_4.txt")));
}

TEST_F(DataSheet, APrinterGivenUpAtTheSetUpEndsTheRunAndSaysSo) {
    xb::setVar("lKepernyore", xb::Value(false));
    printtest::FakeSpooler lp;
    printtest::PathOverride pathOverride{lp.path()};
    lp.noDefault();
    defaultRun();
    term.key(xb::K_ESC).key(xb::K_ESC);  // the printer wait given up, the message taken
    quorvel::adlap();
    EXPECT_TRUE(sawText("A nyomtatás megszakadt!"));
    EXPECT_EQ(lp.calls(), 0);
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(DataSheet, AStoreInProgressStopsTheRunBeforeItAsksOrPrints) {
    quorvel::StoredPayment p;
    p.key = {"00003", " 4", xb::Date::fromYmd(2022, 5, 6)};
    p.result.torzsszam = "00003";
    p.result.honap = " 4";
    p.result.kida = p.key.kida;
    const std::string journal = company(quorvel::journalName("2"));
    fixture::writeFile(journal, quorvel::encodeJournal(p, 0));
    const std::string dir = company("");
    screens_test::Peer storing([dir, key = p.key](int in, int out) -> int {
        auto lock = quorvel::EmployeeLock::tryTake(dir, key);
        screens_test::Peer::sendOn(out, lock ? 'L' : 'X');
        screens_test::Peer::receiveOn(in, 20000);
        return 0;
    });
    ASSERT_EQ(storing.receive(), 'L');
    term.key(xb::K_ENTER);  // the message
    quorvel::adlap();
    EXPECT_TRUE(sawText("A bérek tárolása folyik, a lista leállt!"));
    EXPECT_FALSE(sawText(" Kéri a jogcímek adatlap sorának"));
    EXPECT_FALSE(std::filesystem::exists(workFilePath()));
    EXPECT_EQ(rows(), kUnchanged);
    storing.send();
    EXPECT_EQ(storing.finish(), 0);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(DataSheet, ATableHeldElsewhereEndsTheRunWithoutOutput) {
    const struct {
        const char* file;
        int tries;      // the one-second waits of NET_USE
        bool asked;     // whether the refill question came before
    } cases[] = {
        {"adatlap.dbf", 5, false},
        {"1/kparam.dbf", 0, false},
        {"1/hozcsjk.dbf", 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        back.shots.clear();
        const std::string path = year(c.file);
        screens_test::Peer peer([path](int in, int out) -> int {
            auto t = xb::Table::open(path, {.exclusive = true, .readOnly = false});
            screens_test::Peer::sendOn(out);
            screens_test::Peer::receiveOn(in, 60000);
            return 0;
        });
        ASSERT_EQ(peer.receive(), '.');
        if (c.asked) term.key(xb::K_RIGHT).key(xb::K_ENTER);
        if (c.tries > 0) term.timeout(c.tries);
        term.key(xb::K_ENTER);
        quorvel::adlap();
        peer.send();
        EXPECT_EQ(peer.finish(), 0);
        EXPECT_TRUE(sawText("File foglalt"));
        EXPECT_EQ(sawText(" Kéri a jogcímek adatlap sorának"), c.asked);
        EXPECT_FALSE(sawText(" Adatlap nyomtatása "));
        EXPECT_FALSE(std::filesystem::exists(workFilePath()));
        EXPECT_EQ(rows(), kUnchanged);
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(xb::os::defaultDirectory(), "");
    }
}

}  // namespace
