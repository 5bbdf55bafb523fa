// The employee master list and the master sheets against hand-written golden text, their
// selection windows and their ends.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>
#include <string>

#include "platform/os/path.h"
#include "platform/text/text.h"
#include "src/certificates/certificates.h"
#include "tests/src/certificates/employee_list_frame_fixture.h"
#include "tests/support/peer.h"

using employee_lists_test::EmployeeListTest;

namespace {

class EmployeeMaster : public EmployeeListTest {
protected:
    // The window's fields taken as they stand, the question answered yes, the viewer left.
    void acceptAll(int fields) {
        for (int i = 0; i < fields; ++i) term.key(xb::K_ENTER);
        term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    }
};

struct MasterCase {
    const char* section;
    std::function<void(xb::HeadlessBackend&)> keys;
};

TEST_F(EmployeeMaster, ListsAgainstTheirGoldens) {
    const MasterCase cases[] = {
        {"grouped", [](xb::HeadlessBackend& t) { t.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}); }},
        // A switch and a one-character code fill their fields and move on.
        {"byname", [](xb::HeadlessBackend& t) { t.keys({xb::K_ENTER, xb::K_ENTER}).type("0").key(xb::K_ENTER).type("nnn"); }},
        {"empty", [](xb::HeadlessBackend& t) {
             t.type("M3").keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("8").keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
         }},
    };
    for (const MasterCase& c : cases) {
        SCOPED_TRACE(c.section);
        c.keys(term);
        term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
        quorvel::doltoli();
        EXPECT_TRUE(golden::sameAs(workFile(), expected("doltoli.txt", c.section), "CP852", "\r\n"));
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(var("pdffile"), "Dolgozo");
        EXPECT_EQ(var("nyom_mod"), "MIN");
        EXPECT_EQ(xb::os::defaultDirectory(), "");
    }
}

TEST_F(EmployeeMaster, WindowShowsTheDefaultsFromTheData) {
    term.key(xb::K_ESC);
    quorvel::doltoli();
    EXPECT_EQ(term.text(5, 20, 20), " Dolgozó törzslista ");
    const std::pair<int, const char*> fields[] = {{7, "Munkahelytől     (v): M1    "}, {8, "        -ig      (v): M3    "},
                                                  {9, "Alk. min.-től    (v): 1"},      {10, "         -ig     (v): 9"},
                                                  {11, "Munkahelyi bontásban: I"},     {12, "Alapbérrel          : I"},
                                                  {13, "Kilépettek nélkül   : I"}};
    for (const auto& [row, text] : fields) EXPECT_EQ(term.text(row, 11, xb::len(text)), text) << term.dump();
}

TEST_F(EmployeeMaster, EscOrNoPrintsNothingAndKeepsTheWorkFile) {
    const std::string marker = "the list printed before\r\n";
    struct Case {
        const char* what;
        std::function<void(xb::HeadlessBackend&)> keys;
    };
    const Case cases[] = {
        {"Esc in the window", [](xb::HeadlessBackend& t) { t.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ESC}); }},
        {"Nem", [](xb::HeadlessBackend& t) {
             for (int i = 0; i < 7; ++i) t.key(xb::K_ENTER);
             t.keys({xb::K_RIGHT, xb::K_ENTER});
         }},
        {"Esc at the question", [](xb::HeadlessBackend& t) {
             for (int i = 0; i < 7; ++i) t.key(xb::K_ENTER);
             t.key(xb::K_ESC);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::writeFile(inst.dir("2022/" + quorvel::listWorkFile()), marker);
        c.keys(term);
        quorvel::doltoli();
        EXPECT_EQ(workFile(), marker);
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(xb::os::defaultDirectory(), "");
        EXPECT_FALSE(std::filesystem::exists(company("dolgozmn_3.ntx")));
    }
}

TEST_F(EmployeeMaster, AMissingWorkPlaceKeepsTheCursorSilently) {
    // M9 is refused where it was typed; the code typed over it then starts the list at M2.
    term.type("M9").key(xb::K_ENTER).key(xb::K_HOME).type("M2").key(xb::K_ENTER);
    for (int i = 0; i < 7; ++i) term.key(xb::K_ENTER);
    term.key(xb::K_ESC).key('N');
    quorvel::doltoli();
    const std::string out = workFile();
    EXPECT_EQ(out.find("Munkahely: M1 "), std::string::npos);
    EXPECT_NE(out.find("Munkahely: M2 "), std::string::npos);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(EmployeeMaster, TheGroupedOrderIsAWorkIndexOfTheWorkstation) {
    for (int i = 0; i < 8; ++i) term.key(xb::K_ENTER);
    term.key(xb::K_ESC).key('N');
    quorvel::doltoli();
    EXPECT_TRUE(std::filesystem::exists(company("dolgozmn_3.ntx")));
    EXPECT_FALSE(std::filesystem::exists(company("dolgozmn.ntx")));
}

TEST_F(EmployeeMaster, AnEntryThatPassesRow59EndsThePage) {
    std::string rows =
        "TORZSSZAM\tNEV\tMHELY\tAMIN\tBELEPES\n";
    for (int i = 1; i <= 30; ++i) {
        const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        rows += "E" + n + "\tDolgozó " + n + "\tM1\t1\t20220101\n";
    }
    tsv(company("dolgozo.dbf"), "dolgozo", rows);
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::doltoli();
    const std::string out = workFile();
    const size_t feed = out.find('\f');
    ASSERT_NE(feed, std::string::npos);
    // Rows 0 to 7 the header and the list head, the heading on row 9, two rows per entry from
    // row 10: the 26th entry ends on row 61, past 59, and the 27th begins page 2.
    const std::string page1 = out.substr(0, feed), page2 = out.substr(feed);
    EXPECT_NE(page1.find(" E26 "), std::string::npos);
    EXPECT_EQ(page1.find(" E27 "), std::string::npos);
    EXPECT_NE(page2.find("Lapszám: 2"), std::string::npos);
    EXPECT_LT(page2.find("Dolgozó törzslista"), page2.find(" E27 "));
    EXPECT_EQ(page2.find("Munkahely: M1"), std::string::npos);
    // The 26th entry's second line is the page's last.
    const std::string tail = page1.substr(page1.find(" E26 "));
    EXPECT_EQ(std::count(tail.begin(), tail.end(), '\n'), 1);
}

TEST_F(EmployeeMaster, SheetsAgainstTheirGolden) {
    term.key(xb::K_ENTER).type("M2");
    for (int i = 0; i < 7; ++i) term.key(xb::K_ENTER);
    term.key(xb::K_ESC).key('N');
    quorvel::doltola();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("doltola.txt", "three"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(var("pdffile"), "D_Torzslap");
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(EmployeeMaster, SheetWindowAcceptsATypedNumberNoEmployeeHas) {
    // The employee check looks up wtorzs, so "15", which no employee has, bounds the range as
    // text: "1" and "10" come in, "2" to "5" stay out; by name, Kovács before Szűcs.
    for (int i = 0; i < 5; ++i) term.key(xb::K_ENTER);
    term.type("15").key(xb::K_ENTER).type("N").key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::doltola();
    const std::string out = workFile();
    EXPECT_NE(out.find("Törzsszám       : 1 "), std::string::npos);
    EXPECT_LT(out.find("Kovács Ödön"), out.find("Szűcs Éva"));
    EXPECT_NE(out.find("Lapszám: 2"), std::string::npos);
    EXPECT_EQ(out.find("Lapszám: 3"), std::string::npos);
    for (const char* left : {"Törzsszám       : 2 ", "Törzsszám       : 3 ", "Törzsszám       : 5 "})
        EXPECT_EQ(out.find(left), std::string::npos) << left;
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(EmployeeMaster, SheetNamesIgnoreThePickListsFilter) {
    // The category pick list opened on Down leaves help filtered to kind "2"; the wage form's
    // name of kind "1" is still printed.
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_DOWN, xb::K_ENTER});
    for (int i = 0; i < 5; ++i) term.key(xb::K_ENTER);
    term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::doltola();
    EXPECT_NE(workFile().find("Bérforma        : 1      Havibér"), std::string::npos);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(EmployeeMaster, TwoWorkstationsPrintTheGroupedListAtOnce) {
    // Each builds the work index of its own workstation and gets the list it gets alone.
    auto script = [](xb::HeadlessBackend& t) {
        for (int i = 0; i < 8; ++i) t.key(xb::K_ENTER);
        t.key(xb::K_ESC).key('N');
    };
    screens_test::Peer other([this, script](int in, int out) -> int {
        xb::setVar("terminal", xb::Value("4"));
        script(term);
        screens_test::Peer::sendOn(out);
        screens_test::Peer::receiveOn(in, 20000);
        quorvel::doltoli();
        return golden::sameAs(workFile(), expected("doltoli.txt", "grouped"), "CP852", "\r\n") ? 0 : 1;
    });
    ASSERT_EQ(other.receive(), '.');
    script(term);
    other.send();
    quorvel::doltoli();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("doltoli.txt", "grouped"), "CP852", "\r\n"));
    EXPECT_EQ(other.finish(), 0);
    EXPECT_TRUE(std::filesystem::exists(company("dolgozmn_3.ntx")));
    EXPECT_TRUE(std::filesystem::exists(company("dolgozmn_4.ntx")));
}

}  // namespace
