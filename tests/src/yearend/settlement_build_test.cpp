// The settlement sheet build: one certificate's cells and the sheet's fields written out by
// hand, the whole range made afresh and a narrowed one over a corrected sheet, the question
// by the table's contents, the declarations that give no sheet, and a busy table.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/entry/settings.h"
#include "platform/os/path.h"
#include "platform/text/cp852.h"
#include "src/yearend/yearend.h"
#include "tests/support/screens_fixture.h"

namespace {

class SettlementBuild : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        inst.buildYear("2022", {"m29", "m293", "m30", "nyilat"});
        std::filesystem::create_directories(company(""));
        tsv("dolgozo",
            "TORZSSZAM\tNEV\tADOSZAM\n"
            "00000000001\tKiss Anna\t8111111111\n"
            "00000000002\tNagy Béla\t8222222222\n"
            "00000000003\tTóth Cili\t8333333333\n"
            "00000000010\tZöld Zoltán\t8100000000\n");
        // 1 twice with "N", 2 files his own return, 3 has an empty certificate, 9 is no employee.
        tsv("nyilat",
            "TORZSSZAM\tONADOZO\n"
            "00000000001\tN\n"
            "00000000002\tI\n"
            "00000000003\tN\n"
            "00000000009\tN\n"
            "00000000001\tN\n");
        tsv("m30",
            "TORZSSZAM\tS0A\tS1D\tS9B\tS18D\tS29A\tS29B\tS81B\tS650B\tS651B\tS652B\tS653B\tS55D\tS164A\tS164C\t"
            "S184C\tS42B\tS43B\tS244B\n"
            "00000000001\tI\t1000000\t1001\t100000\t12\t5000\t2000\t999999\t150000\t140000\t-10000\t777\t5\t300\t"
            "300\t12\t10\t7\n"
            "00000000002\tN\t500000\t0\t0\t12\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
            "00000000003\tN\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
            "00000000009\tN\t300000\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n");
        tsv("ber", "TORZSSZAM\n");
        tsv("jogcim", "JOGCIM\n");
        xb::os::setDefaultDirectory("");
        // As the program starts: a full field is left by Enter, not by its last character.
        confirmWas = xb::setConfirm(true);
    }
    void TearDown() override {
        xb::setConfirm(confirmWas);
        xb::os::setDefaultDirectory("");
        ScreensTest::TearDown();
    }
    bool confirmWas = false;
    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
    void tsv(const char* table, const std::string& text) const {
        fixture::makeTableTsv(company(std::string(table) + ".dbf"), table, xb::cp852::toUtf8(text));
    }
    std::vector<fixture::Row> sheets() const {
        std::vector<fixture::Row> out;
        for (const auto& r : fixture::readTable(company("m29.dbf")))
            if (!r.deleted) out.push_back(r);
        return out;
    }
    static const fixture::Row* sheetOf(const std::vector<fixture::Row>& rows, const std::string& number) {
        for (const auto& r : rows)
            if (r.text("TORZSSZAM") == number) return &r;
        return nullptr;
    }
};

// Employee 1's certificate, by the table of writes: 1,000,000 + 900.9 + 100,000 of income,
// the taxes of 15 %, the allowance of row 81 alone (the tax base s650b is no allowance), the
// tax withheld from s652b (not s55d), the quarter of s43b rounded up from 2.5.
const std::map<std::string, double> kSheetOfOne = {
    {"S1D", 1000000}, {"S9B", 1001},     {"S9D", 900.9},     {"S18D", 100000},   {"S24D", 1100900.9},
    {"S24A", 1000000}, {"S26C", 165135}, {"S29A", 12},       {"S29B", 5000},     {"S30B", 15000},
    {"S32C", 20000},   {"S33C", 145135}, {"S81D", 2000},     {"S84D", 0},        {"S103C", 0},
    {"S104D", 0},      {"S105D", 0},     {"S106D", 2000},    {"S34C", 2000},     {"S35C", 143135},
    {"S164B", 5},      {"S164C", 300},   {"S184B", 5},       {"S184C", 300},     {"S185B", 5},
    {"S185C", 300},    {"S51C", 143435}, {"S55B", 140000},   {"S57B", 300},      {"S66C", 140300},
    {"S42C", 12},      {"S43B", 3},      {"S43C", 10},       {"S651C", 150000},  {"S652C", 140000},
    {"S653C", -10000}, {"S244C", 7},     {"S2D", 0},         {"S20D", 0},        {"S21D", 0},
};

TEST_F(SettlementBuild, TheWholeRangeGivesOneSheetPerDeclarationLeftToTheEmployer) {
    // Both bounds as offered; the empty table's question starts on "  Igen  "; a key for the
    // message on the certificate without an employee.
    term.key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ENTER).key(' ');
    quorvel::bemas29();
    EXPECT_TRUE(std::filesystem::exists(company("m293.dbf")));
    const auto rows = sheets();
    ASSERT_EQ(rows.size(), 2u);
    const fixture::Row* one = sheetOf(rows, "00000000001");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->text("NEV"), "Kiss Anna");
    EXPECT_EQ(one->text("ADOSZAM"), "8111111111");
    EXPECT_EQ(one->text("JELLEG"), "E");
    EXPECT_EQ(one->text("S0A"), "I");
    for (const auto& [field, value] : kSheetOfOne) EXPECT_NEAR(one->num(field), value, 1e-6) << field;
    // An empty certificate: every sum and tax 0.
    const fixture::Row* three = sheetOf(rows, "00000000003");
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->num("S26C"), 0);
    EXPECT_EQ(three->num("S35C"), 0);
    EXPECT_TRUE(sawText("1 dolgozó kimaradt: nincs a dolgozói törzsben"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(SettlementBuild, ANarrowedRangeOverwritesOnlyItsSheetsAndKeepsTheirCorrections) {
    // A corrected sheet of 1 and a sheet of 2 outside the range.
    tsv("m29",
        "TORZSSZAM\tNEV\tJELLEG\tS82B\tS83B\tS1D\n"
        "00000000001\tRégi név\tH\t1000\t500\t1\n"
        "00000000002\tNagy Béla\tE\t0\t0\t42\n");
    term.type("00000000001").key(xb::K_ENTER).type("00000000001").key(xb::K_ENTER);
    // The warning box waits for a key; the question starts on " Visszavon ".
    term.key(' ').key(xb::K_LEFT).key(xb::K_LEFT).key(xb::K_ENTER);
    quorvel::bemas29();
    const auto rows = sheets();
    ASSERT_EQ(rows.size(), 2u);
    const fixture::Row* one = sheetOf(rows, "00000000001");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->text("NEV"), "Kiss Anna");
    EXPECT_EQ(one->text("JELLEG"), "E");
    EXPECT_EQ(one->num("S84D"), 1500);
    EXPECT_EQ(one->num("S106D"), 3500);
    EXPECT_EQ(one->num("S34C"), 3500);
    EXPECT_EQ(one->num("S35C"), 141635);
    EXPECT_EQ(sheetOf(rows, "00000000002")->num("S1D"), 42);
    EXPECT_TRUE(sawText("     adatai törlődnek az M29 táblából.                   "));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(SettlementBuild, EnterAloneOnAFilledTableAnswersNo) {
    tsv("m29", "TORZSSZAM\tS1D\n00000000002\t42\n");
    const std::string before = fixture::readFile(company("m29.dbf"));
    term.key(xb::K_ENTER).key(xb::K_ENTER).key(' ').key(xb::K_ENTER).key(' ');
    quorvel::bemas29();
    EXPECT_TRUE(sawText("Ön a NEM választ adta"));
    const auto rows = sheets();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].num("S1D"), 42);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(SettlementBuild, EscAtTheRangeStillAsksAndAReversedRangeWritesNothing) {
    // Esc leaves the range as offered and the question follows; Esc there too answers no.
    term.key(xb::K_ESC).key(xb::K_ESC);
    quorvel::bemas29();
    EXPECT_TRUE(sawText(" összesit     ?     "));
    EXPECT_TRUE(sheets().empty());
    term.type("00000000003").key(xb::K_ENTER).type("00000000001").key(xb::K_ENTER).key(xb::K_ENTER);
    quorvel::bemas29();
    EXPECT_TRUE(sheets().empty());
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(SettlementBuild, ABusyCertificateTableWritesNoSheet) {
    screens_test::Peer peer(fixture::holding(company("m30.dbf"), true));
    ASSERT_EQ(peer.receive(), '.');
    term.timeout(5);
    term.key(xb::K_ENTER);  // the key after "File foglalt "
    quorvel::bemas29();
    wa.closeAll();
    EXPECT_TRUE(sawText("File foglalt"));
    EXPECT_TRUE(sheets().empty());
    EXPECT_EQ(term.scriptLeft(), 0u);
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
}

}  // namespace
