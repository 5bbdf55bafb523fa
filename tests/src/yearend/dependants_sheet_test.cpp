// The dependants sheet register with key scripts: the page number proposed for a new line,
// the employee's own lines only, Esc before any lookup, a change that keeps the carried
// fields, the delete screen, and the tables held while it runs.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/entry/settings.h"
#include "platform/os/path.h"
#include "platform/text/cp852.h"
#include "src/yearend/yearend.h"
#include "tests/support/screens_fixture.h"

namespace {

constexpr int kLineFields = 24;

class DependantsSheet : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        inst.buildYear("2022", {"m29", "m293"});
        std::filesystem::create_directories(company(""));
        tsv("dolgozo",
            "TORZSSZAM\tNEV\tADOSZAM\tMHELY\n"
            "00000000001\tKiss Anna\t8111111111\tM1\n"
            "00000000002\tNagy Béla\t8222222222\tM2\n");
        confirmWas = xb::setConfirm(true);
    }
    void TearDown() override {
        xb::setConfirm(confirmWas);
        xb::os::setDefaultDirectory("");
        ScreensTest::TearDown();
    }
    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
    void tsv(const char* table, const std::string& text) const {
        fixture::makeTableTsv(company(std::string(table) + ".dbf"), table, xb::cp852::toUtf8(text));
    }
    std::vector<fixture::Row> lines() const { return fixture::readTable(company("m293.dbf")); }
    // A new line for `number` with `typed` in the first form's page field, the line's screen
    // left as offered and confirmed.
    void newLine(const char* number, const char* typed) {
        term.type(number).key(xb::K_ENTER);
        if (*typed) term.type(typed);
        term.key(xb::K_ENTER);
        for (int i = 0; i < kLineFields; ++i) term.key(xb::K_ENTER);
        term.key(xb::K_ENTER);
    }
    bool confirmWas = false;
};

TEST_F(DependantsSheet, TheFirstLineOfAnEmployeeGetsTheNumberTypedPlusOne) {
    for (const char* typed : {"", "3"}) {
        SCOPED_TRACE(typed);
        std::filesystem::remove(company("m293.dbf"));
        // The empty register opens the new-line screen at once.
        newLine("00000000001", typed);
        term.key(xb::K_ESC);
        quorvel::tm293();
        const auto rows = lines();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].num("LAPSZAM"), *typed ? 4 : 1);
        EXPECT_EQ(rows[0].text("NEV"), "Kiss Anna");
        EXPECT_EQ(rows[0].text("ADOSZAM"), "8111111111");
        EXPECT_EQ(rows[0].text("TORZSSZAM"), "00000000001");
        EXPECT_EQ(rows[0].text("MHELY"), "M1");
        EXPECT_EQ(rows[0].text("GYEAT"), "");
        EXPECT_EQ(rows[0].num("SD"), 0);
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
    EXPECT_TRUE(std::filesystem::exists(company("m29.dbf")));
}

TEST_F(DependantsSheet, ALaterLineFollowsTheEmployeesLastPageAndIgnoresTheOthers) {
    tsv("m293",
        "NEV\tADOSZAM\tLAPSZAM\tTORZSSZAM\n"
        "Kiss Anna\t8111111111\t1\t00000000001\n"
        "Kiss Anna\t8111111111\t5\t00000000001\n"
        "Nagy Béla\t8222222222\t9\t00000000002\n"
        "Kiss Anna\t8111111111\t2\t00000000001\n");
    term.key(xb::K_INS);
    newLine("00000000001", "7");
    term.key(xb::K_ESC);
    quorvel::tm293();
    auto rows = lines();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[4].num("LAPSZAM"), 6);
    // Pages 1, 2 and 5 again, and page 5 deleted (the browse in key order: 1, 2, 5 of Kiss
    // Anna, then Nagy Béla): page 3 is proposed.
    tsv("m293",
        "NEV\tADOSZAM\tLAPSZAM\tTORZSSZAM\n"
        "Kiss Anna\t8111111111\t1\t00000000001\n"
        "Kiss Anna\t8111111111\t5\t00000000001\n"
        "Nagy Béla\t8222222222\t9\t00000000002\n"
        "Kiss Anna\t8111111111\t2\t00000000001\n");
    term.key(xb::K_DOWN).key(xb::K_DOWN).key(xb::K_DEL).key(xb::K_ENTER);
    term.key(xb::K_INS);
    newLine("00000000001", "");
    term.key(xb::K_ESC);
    quorvel::tm293();
    rows = lines();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_TRUE(rows[1].deleted);
    EXPECT_EQ(rows[4].num("LAPSZAM"), 3);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(DependantsSheet, EscBeforeAnyLookupAddsNoLine) {
    term.key(xb::K_ESC).key(xb::K_ESC);
    quorvel::tm293();
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(DependantsSheet, AChangeKeepsTheCarriedFieldsAndTheDeleteOnlyShows) {
    tsv("m293",
        "NEV\tADOSZAM\tMHELY\tLAPSZAM\tGYEAT\tTELEP\tSD\tCSALADI\tTORZSSZAM\n"
        "Kiss Anna\t8111111111\tM1\t1\tX\tSzeged\t12\tKiss\t00000000001\n");
    // A change of the family name; every other field as it stands.
    term.key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ENTER).type("Kovács");
    for (int i = 3; i < kLineFields; ++i) term.key(xb::K_ENTER);
    term.key(xb::K_ENTER).key(xb::K_ESC);
    quorvel::tm293();
    auto rows = lines();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("CSALADI"), "Kovács");
    EXPECT_EQ(rows[0].text("GYEAT"), "X");
    EXPECT_EQ(rows[0].text("TELEP"), "Szeged");
    EXPECT_EQ(rows[0].num("SD"), 12);
    EXPECT_EQ(rows[0].text("TORZSSZAM"), "00000000001");
    EXPECT_TRUE(sawText("Tsz:00000000001"));
    // The delete screen reads nothing: its question comes at once; "  Nem  " keeps the line.
    term.key(xb::K_DEL).key(xb::K_RIGHT).key(xb::K_ENTER).key(xb::K_ESC);
    quorvel::tm293();
    rows = lines();
    EXPECT_FALSE(rows[0].deleted);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(DependantsSheet, AnotherWorkstationHoldingTheLinesKeepsTheRegisterShut) {
    tsv("m293", "NEV\tADOSZAM\tLAPSZAM\n");
    screens_test::Peer peer(fixture::holding(company("m293.dbf"), false));
    ASSERT_EQ(peer.receive(), '.');
    term.timeout(5);
    term.key(' ');
    quorvel::tm293();
    wa.closeAll();
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_TRUE(sawText("File foglalt"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

}  // namespace
