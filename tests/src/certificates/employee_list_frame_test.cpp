// The frame the employee lists share: text comparison as the selections make it, a table
// that cannot be had, a printer given up, the switches, the employee pick list by name and
// the bindings the window leaves behind.
#include <functional>
#include <string>
#include <vector>

#include "platform/os/path.h"
#include "platform/print/channel.h"
#include "src/certificates/certificates.h"
#include "src/certificates/employee_list_frame.h"
#include "tests/platform/print/fixtures.h"
#include "tests/src/certificates/employee_list_frame_fixture.h"
#include "tests/support/peer.h"

using employee_lists_test::EmployeeListTest;
namespace el = quorvel::employee_lists;

namespace {

TEST(EmployeeListComparison, TextsCompareOverTheRightHandLength) {
    struct Case {
        const char* left;
        const char* right;
        bool equal;
    };
    const Case cases[] = {
        {"M1    ", "M1    ", true}, {"M1    ", "   ", false}, {"   M1 ", "   ", true},
        {"M15   ", "M1", true},     {"M1", "M15", false},     {"M2    ", "M1    ", false},
    };
    for (const Case& c : cases) EXPECT_EQ(el::textEquals(c.left, c.right), c.equal) << c.left << "|" << c.right;
}

TEST(EmployeeListComparison, RangesHoldTheirBoundsAsText) {
    struct Case {
        const char* value;
        const char* first;
        const char* last;
        bool in;
    };
    const Case cases[] = {
        {"10         ", "1          ", "5          ", true},   // "10" sorts between "1" and "5"
        {"2          ", "1          ", "15         ", false},  // a bound no employee has
        {"1          ", "1          ", "1          ", true},   // both bounds included
        {"M15   ", "M1    ", "M3    ", true},                   // a code missing from mhely
        {"A", "1", "9", false},                                 // a letter above the digits
        {"0", "1", "9", false},
    };
    for (const Case& c : cases) EXPECT_EQ(el::inRange(c.value, c.first, c.last), c.in) << c.value;
}

class EmployeeListFrame : public EmployeeListTest {};

TEST_F(EmployeeListFrame, ATableThatCannotBeHadEndsTheListAsEsc) {
    struct Case {
        const char* table;
        std::string file;
        int tries;  // NET_USE's seconds; kparam is opened once, without retry
    };
    const std::vector<Case> cases = {{"kparam", company("kparam.dbf"), 0},
                                     {"help", year("help.dbf"), 5},
                                     {"dolgozo", company("dolgozo.dbf"), 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        screens_test::Peer peer(fixture::holding(c.file, true));
        ASSERT_EQ(peer.receive(), '.');
        if (c.tries) term.timeout(c.tries);
        term.key(xb::K_ENTER);  // the key after "File foglalt "
        quorvel::doltoli();
        wa.closeAll();
        EXPECT_TRUE(sawText("File foglalt"));
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_FALSE(workFileExists());
        EXPECT_EQ(xb::os::defaultDirectory(), "");
        peer.send();
        EXPECT_EQ(peer.finish(), 0);
    }
}

class EmployeeListPrinted : public EmployeeListTest {
protected:
    void SetUp() override {
        EmployeeListTest::SetUp();
        xb::setVar("lKepernyore", xb::Value(false));
    }
    printtest::FakeSpooler lp;
    printtest::PathOverride pathOverride{lp.path()};
};

TEST_F(EmployeeListPrinted, APrinterGivenUpEndsTheListAtOnce) {
    struct Case {
        const char* list;
        void (*run)();
        int fields;
    };
    const Case cases[] = {{"doltoli", quorvel::doltoli, 7}, {"doltola", quorvel::doltola, 7}, {"szabli", quorvel::szabli, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        lp.noDefault();
        for (int i = 0; i < c.fields; ++i) term.key(xb::K_ENTER);
        term.key(xb::K_ENTER);                  // yes to the question
        term.key(xb::K_ESC).key(xb::K_ESC);     // the printer wait given up, the message taken
        c.run();
        EXPECT_TRUE(sawText("A nyomtatás megszakadt!"));
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
        EXPECT_EQ(lp.calls(), 0);
        EXPECT_EQ(xb::os::defaultDirectory(), "");
    }
}

TEST_F(EmployeeListFrame, TheFormSwitchTakesOnlyLOrK) {
    // "X" is refused where it was typed; "K" over it gives the cards.
    for (int i = 0; i < 6; ++i) term.key(xb::K_ENTER);
    term.type("x").key(xb::K_ENTER).key(xb::K_HOME).type("k");
    term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::szabli();
    EXPECT_NE(workFile().find("Szabadságnyilvántartás"), std::string::npos);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(EmployeeListFrame, F6PicksAnEmployeeByNameAndTheWindowUnbindsIt) {
    // The pick list by name opens on the first employee (Kovács); one down is Nagy ("3"),
    // whose number becomes the lower bound: of "3" to "5" only Fehér ("5") is printed ("3"
    // has no entitlement, "4" leaves today).
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_F6, xb::K_DOWN, xb::K_ENTER});
    for (int i = 0; i < 5; ++i) term.key(xb::K_ENTER);
    term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::szabli();
    const std::string out = workFile();
    EXPECT_NE(out.find(" 5            Fehér Anna"), std::string::npos);
    EXPECT_EQ(out.find("Kovács"), std::string::npos);
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_F6));
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_DOWN));
}

TEST_F(EmployeeListFrame, WindowOfTheLeaveListShowsItsDefaults) {
    term.key(xb::K_ESC);
    quorvel::szabli();
    EXPECT_EQ(term.text(5, 20, 20), " Szabadság lista    ");
    const std::pair<int, const char*> fields[] = {
        {7, "Munkahelytől     (v): M1    "},  {8, "        -ig      (v): M3    "},
        {9, "Dolgozótól       (v): 1          "}, {10, "      -ig        (v): 5          "},
        {11, "Munkahelyi bontásban: I"},       {12, "Kilépettek nélkül   : I"},
        {13, "Szabadság lista(L) vagy Szabadság karton(K): L"}};
    for (const auto& [row, text] : fields) EXPECT_EQ(term.text(row, 11, xb::len(text)), text) << term.dump();
    EXPECT_FALSE(workFileExists());
}

TEST_F(EmployeeListFrame, OneEmployeesItemsBySeekInRecordOrder) {
    // The items of "1" and not those of "10", whose number begins the same; in record order.
    quorvel::OpenTable ber = quorvel::openStoredPayroll("ber", {"ber"});
    quorvel::OpenTable jar = quorvel::openStoredPayroll("jar");
    ASSERT_TRUE(ber && jar);
    std::vector<quorvel::RecordImage> items;
    ASSERT_TRUE(quorvel::employeeItems(ber, jar, "1", items));
    std::vector<std::string> got;
    for (const auto& item : items) got.push_back(item.text("jogcim") + item.text("honap"));
    EXPECT_EQ(got, (std::vector<std::string>{"300 4", "100 3", "300 1", "310 3", "300 3", "320 2"}));
    ASSERT_TRUE(quorvel::employeeItems(ber, jar, "10", items));
    EXPECT_EQ(items.size(), 4u);
    ASSERT_TRUE(quorvel::employeeItems(ber, jar, "7", items));
    EXPECT_TRUE(items.empty());
}

}  // namespace
