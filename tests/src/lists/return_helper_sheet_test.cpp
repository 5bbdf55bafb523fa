// The monthly return helper sheet against hand-written golden text, its figures case by case,
// its three pay-code screens and its selection screen.
#include <string>
#include <vector>

#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/print/channel.h"
#include "platform/text/cp852.h"
#include "platform/text/text.h"
#include "src/lists/lists.h"
#include "src/ui/report.h"
#include "support/print_setup.h"
#include "tests/src/lists/return_check_fixture.h"

using returntest::ReturnCheckTest;

namespace {

class HelperSheet : public ReturnCheckTest {
protected:
    // Enter through the three pay-code screens: their own defaults.
    void defaultCodes() {
        for (int i = 0; i < 3 + 3 + 5; ++i) term.key(xb::K_ENTER);
    }
    void viewerLeft() { term.key(xb::K_ESC).key('N'); }
    // The amount printed beside a label of the sheet, blanks trimmed.
    std::string amountOf(const std::string& label) {
        const std::string text = workFile();
        const size_t at = text.find(label);
        if (at == std::string::npos) return "<none>";
        const std::string line = xb::rtrim(text.substr(at, text.find_first_of("\r\n", at) - at));
        return line.substr(line.find_last_of(' ') + 1);
    }
};

TEST_F(HelperSheet, TheDefaultMonthOverBothWorkPlaces) {
    for (int i = 0; i < 4; ++i) term.key(xb::K_ENTER);
    term.key(xb::K_ENTER);
    defaultCodes();
    viewerLeft();
    quorvel::bevall();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("bevall.txt", "march"), "CP852", "\r\n"));
    EXPECT_EQ(var("pdffile"), "Bevall");
    // The allowance loop leaves the payroll month on the range's last month.
    EXPECT_EQ(var("who"), " 3");
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(HelperSheet, AFirstMonthAfterItsLastGivesZerosAndLeavesTheMonthAlone) {
    term.type("4").key(xb::K_ENTER).type("3").key(xb::K_ENTER);
    term.key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ENTER);
    defaultCodes();
    viewerLeft();
    quorvel::bevall();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("bevall.txt", "backwards"), "CP852", "\r\n"));
    EXPECT_EQ(var("who"), "05");
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(HelperSheet, AnEmptyPayrollProposesMonthZero) {
    tsv(company("jar.dbf"), "jar", "TORZSSZAM\tHONAP\n");
    for (int i = 0; i < 5; ++i) term.key(xb::K_ENTER);
    defaultCodes();
    viewerLeft();
    quorvel::bevall();
    EXPECT_NE(workFile().find("Bevallási időszak : 2022. 0- 0.ho"), std::string::npos);
    EXPECT_EQ(amountOf("Munkáltatói személyi jövedelemadó"), "0");
    EXPECT_EQ(amountOf("Osztalékelőleg adója"), "0");
    EXPECT_EQ(var("who"), " 0");
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(HelperSheet, TypedMonthsAreTheStoredOnes) {
    // "3" and "03" both name the month stored as " 3".
    term.type("3").key(xb::K_ENTER).type("03");
    term.key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ENTER);
    defaultCodes();
    viewerLeft();
    quorvel::bevall();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("bevall.txt", "march"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(HelperSheet, AWorkPlaceMissingIsRefusedAndTheCursorStays) {
    term.key(xb::K_ENTER).key(xb::K_ENTER);
    term.type("M9").key(xb::K_ENTER).key(xb::K_HOME).type("M1").key(xb::K_ENTER);
    term.key(xb::K_ENTER).key(xb::K_ENTER);
    defaultCodes();
    viewerLeft();
    quorvel::bevall();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("bevall.txt", "march"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(HelperSheet, EachPayCodeScreenStartsFromItsOwnDefaults) {
    // "152" typed into the first screen's second place: the dividends count in the advance
    // too (10000 + 10000 of code 152, x 0.15); the second screen still proposes "152" alone
    // and the third "205" and "210".
    for (int i = 0; i < 5; ++i) term.key(xb::K_ENTER);
    term.key(xb::K_ENTER).type("152").key(xb::K_ENTER);
    for (int i = 0; i < 3 + 5; ++i) term.key(xb::K_ENTER);
    viewerLeft();
    quorvel::bevall();
    EXPECT_EQ(amountOf("Osztalékelőleg adója"), "3,000");
    EXPECT_EQ(amountOf("Magánszemély osztaléka utáni adó"), "1,500");
    EXPECT_EQ(amountOf("GYED, GYES, GYET nyugdíjjáruléka"), "469");
    EXPECT_EQ(xb::findVar("w1"), nullptr);  // the run's codes are gone with it
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(HelperSheet, FiguresCaseByCase) {
    struct Case {
        const char* what;
        const char* items;  // ber records added to the fixture's
        const char* label;
        const char* amount;
        const char* results = "";  // jar records added
    };
    const std::vector<Case> cases = {
        // A blank code position matches only items with a blank pay code.
        {"blank code", "00001\tKovács Ödön\t 3\t20220408\t\tM1\t1000\n", "Osztalékelőleg adója", "1,650"},
        // "Hun" in mixed case is domestic: 0.15 x (1000 + 2000).
        {"citizenship", "00002\tSzűcs Éva\t 3\t20220408\t152\tM2\t2000\n", "15%-os forrásadó", "450"},
        // Fractions summed first, then printed: 0.15 x 10003 = 1500.45 with the advance.
        {"fraction", "00001\tKovács Ödön\t 3\t20220408\t150\tM1\t3\n", "Osztalékelőleg adója", "1,500"},
        // A half forint rounds away from zero: 0.15 x (10000 + 10) = 1501.5.
        {"half", "00001\tKovács Ödön\t 3\t20220408\t150\tM1\t10\n", "Osztalékelőleg adója", "1,502"},
        // Childcare above the pensions: the pension line prints negative. 0.10 x 200000 more.
        {"childcare", "00002\tSzűcs Éva\t 3\t20220408\t205\tM2\t200000\n", "Nyugdíjjárulék", "-7,969"},
        // A sum that does not fit its picture is printed whole.
        {"whole",
         "00001\tKovács Ödön\t 3\t20220408\t28B\tM1\t600000000\n"
         "00002\tSzűcs Éva\t 3\t20220408\t28B\tM2\t600000000\n",
         "Egyszerűsitett foglalkoztatott közterhe", "1,200,005,000"},
        // The allowances of the range with their sign reversed: 9500 + 2845.
        {"allowance", "", "SzHA kedvezmények", "-12,345", "00002\tSzűcs Éva\t 3\t20220408\tM2\t2845\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeTables();
        if (std::string(c.what) == "citizenship")
            tsv(company("dolgozo.dbf"), "dolgozo",
                "TORZSSZAM\tNEV\tALLAMPOLG\n00002\tSzűcs Éva\tHun\n00003\tŐri Tamás\t\n");
        fixture::appendTsv(company("ber.dbf"),
                           xb::cp852::toUtf8(std::string("TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tMHELY\tOSSZEG\n") + c.items));
        fixture::appendTsv(company("jar.dbf"),
                           xb::cp852::toUtf8(std::string("TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\tSZHAK27\n") + c.results));
        for (int i = 0; i < 5; ++i) term.key(xb::K_ENTER);
        defaultCodes();
        viewerLeft();
        quorvel::bevall();
        EXPECT_EQ(amountOf(c.label), c.amount);
        if (std::string(c.what) == "allowance") {
            EXPECT_NE(workFile().find("    -12,345\r\n"), std::string::npos);
        }
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
}

}  // namespace
