// The certificate table's cell names by row and column, the admissible rows and columns with
// the check's messages, and the company copy made, kept or replaced from the template.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "src/yearend/certificate_table.h"
#include "support/fixture_install.h"
#include "support/screens_fixture.h"

namespace {

using namespace quorvel::certificate;

TEST(CertificateCells, RowAndColumnNameTheCell) {
    struct Case {
        double row, column;
        const char* cell;
    };
    const Case cases[] = {
        {610, 2, "S610B"}, {1, 4, "S1D"},   {20, 1, "S20A"},  {165, 5, "S165E"}, {2, 3, "S2C"},
        {56, 1, "S56A"},   {17, 2, "S17B"}, {2, 0, "S2A"},    // column 0 sorts below "1": A
        {2, 6, "S26"},     {3, 9, "S39"},   // any other column stays its digit
        {0, 3, "S0A"},     // no row: the column stays A
    };
    for (const Case& c : cases) EXPECT_EQ(cellName(c.row, c.column), c.cell) << c.row << "/" << c.column;
    EXPECT_EQ(rowText(7), "7");
    EXPECT_EQ(rowText(654), "654");
}

TEST(CertificateCells, MonthCellsWithoutALeadingZero) {
    EXPECT_EQ(monthCell(1, 'a'), "C1A");
    EXPECT_EQ(monthCell(5, 'c'), "C5C");
    EXPECT_EQ(monthCell(12, 'b'), "C12B");
}

TEST(CertificateCells, AdmissibleCombinations) {
    struct Case {
        double row, column;
        bool ok;
    };
    const Case cases[] = {
        {0, 0, true},    {0, 2, false},   {1, 4, true},    {1, 2, false},   {65, 4, true},   {18, 3, false},
        {2, 2, true},    {8, 4, true},    {17, 1, false},  {14, 5, false},  {165, 2, true},  {175, 5, true},
        {173, 1, false}, {20, 1, true},   {56, 2, true},   {56, 3, false},  {610, 2, true},  {654, 2, true},
        {611, 4, false}, {3, 1, false},   {16, 1, false},  {9, 2, false},   {45, 2, false},  {655, 1, false},
        {1000, 4, false}, {2.5, 2, false},
    };
    for (const Case& c : cases) EXPECT_EQ(admissible(c.row, c.column), c.ok) << c.row << "/" << c.column;
}

TEST(CertificateCells, CheckMessages) {
    EXPECT_EQ(inadmissibleMessage("160", 16), "Hibás a jogcimben az adoelsz mezö értéke! Jogcim:160; Adoelsz1:  16");
    EXPECT_EQ(missingCellMessage("BAD", 2, "S2A"),
              "Hibás a jogcimben az adoelsz mezö értéke! Jogcim:BAD; Adoelsz1:   2; cella: S2A nincs az M30-ban");
}

// The company copy through the one helper.
class CertificateCopy : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        inst.buildYear("2022", {"cegek", "m30"});
        std::filesystem::create_directories(inst.dir("2022/1"));
    }
    std::string copy() const { return inst.dir("2022/1/m30.dbf"); }
};

TEST_F(CertificateCopy, MissingOutdatedAndWhole) {
    // Missing: made from the template.
    ASSERT_TRUE(renewCertificateTable("1", Renewal::IfMissing));
    ASSERT_TRUE(std::filesystem::exists(copy()));
    fixture::appendRecords(copy(), {{{"adoszam", xb::Value("8111111111")}, {"snyil", xb::Value("....")}}});
    // Current: kept with its records, by both the missing and the outdated case.
    ASSERT_TRUE(renewCertificateTable("1", Renewal::IfMissing));
    ASSERT_TRUE(renewCertificateTable("1", Renewal::IfOutdated));
    EXPECT_EQ(fixture::readTable(copy()).size(), 1u);
    // The whole table: an empty copy of the template.
    ASSERT_TRUE(renewCertificateTable("1", Renewal::Always));
    EXPECT_TRUE(fixture::readTable(copy()).empty());
    // An older layout without SNYIL: replaced, its records gone, no temporary left.
    fixture::makeTableTsv(copy(), "jc_2020", "JOGCIM\tADOELSZ1\n100\t1\n");
    ASSERT_TRUE(renewCertificateTable("1", Renewal::IfOutdated));
    const auto rows = fixture::readTable(copy());
    EXPECT_TRUE(rows.empty());
    const auto files = fixture::snapshot(inst.dir("2022/1"));
    EXPECT_EQ(files.size(), 1u) << files.begin()->first;
    quorvel::OpenTable t = quorvel::openTable("m30", {.noIndexes = true, .directory = "1"});
    ASSERT_TRUE(t);
    EXPECT_TRUE(t.has("SNYIL"));
    EXPECT_TRUE(t.has("C12D"));
}

TEST_F(CertificateCopy, AHolderElsewhereKeepsTheOldTable) {
    ASSERT_TRUE(renewCertificateTable("1", Renewal::IfMissing));
    fixture::appendRecords(copy(), {{{"adoszam", xb::Value("8111111111")}}});
    fixture::Peer peer(fixture::lockingFile(copy()));
    ASSERT_EQ(peer.receive(), '.');
    term.timeout(5).key(' ');  // NET_USE's five tries, then "File foglalt "
    EXPECT_FALSE(renewCertificateTable("1", Renewal::Always));
    EXPECT_TRUE(sawText("File foglalt"));
    EXPECT_EQ(fixture::readTable(copy()).size(), 1u);
}

}  // namespace
