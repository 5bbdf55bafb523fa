// The declaration register with key scripts: a company without the table, a new declaration
// over a stored one, self-assessment ending the entry screen, the flag checks, Esc on a page
// and on the last one, a change that keeps the master's fields, and a delete.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/entry/settings.h"
#include "platform/os/path.h"
#include "platform/text/cp852.h"
#include "src/yearend/yearend.h"
#include "tests/support/screens_fixture.h"

namespace {

// The reads of the entry screen after the self-assessment flag: page 1's rest, pages 2 to 4.
constexpr int kPage1 = 11, kPage2 = 12, kPage3 = 16, kPage4 = 37;

class DeclarationRegister : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        inst.buildYear("2022", {"nyilat"});
        std::filesystem::create_directories(company(""));
        tsv("kparam", "CEG1\nMinta Kft.\n");
        tsv("dolgozo",
            "TORZSSZAM\tNEV\tADOSZAM\n"
            "00000000001\tKiss Anna\t8111111111\n"
            "00000000002\tNagy Béla\t8222222222\n");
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
    std::vector<fixture::Row> records() const { return fixture::readTable(company("nyilat.dbf")); }
    void enters(int n) {
        for (int i = 0; i < n; ++i) term.key(xb::K_ENTER);
    }
    // A new declaration of `number` with every field as offered, confirmed.
    void insertAsOffered(const char* number) {
        term.type(number).key(xb::K_ENTER);
        enters(1 + kPage1 + kPage2 + kPage3 + kPage4);
        term.key(xb::K_ENTER);  // "  Igen  "
    }
    bool confirmWas = false;
};

TEST_F(DeclarationRegister, ACompanyWithoutTheTableGetsItAndTheNewScreenAtOnce) {
    // The new-declaration screen opens on the empty browse; Esc on the number, then Esc leaves.
    term.key(xb::K_ESC).key(xb::K_ESC);
    quorvel::nyilrogz();
    EXPECT_TRUE(std::filesystem::exists(company("nyilat.dbf")));
    EXPECT_TRUE(records().empty());
    EXPECT_TRUE(sawText("/Ins-Tétel felvitel/Enter-Módositás/Del-Törlés/"));
    EXPECT_TRUE(sawText("Törszszám (v) : "));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(DeclarationRegister, ANewDeclarationOverwritesTheStoredOneFromTheEmptyValues) {
    tsv("nyilat",
        "TORZSSZAM\tNEV\tONADOZO\tADOSZAM\tS629\tS132C\n"
        "00000000001\tRégi Név\tI\t1\tI\t500\n");
    term.key(xb::K_INS).type("00000000001").key(xb::K_ENTER);
    enters(1 + kPage1);
    term.type("123");
    enters(kPage2 + kPage3 + kPage4);
    term.key(xb::K_ENTER).key(xb::K_ESC);
    quorvel::nyilrogz();
    const auto rows = records();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("NEV"), "Kiss Anna");
    EXPECT_EQ(rows[0].text("ADOSZAM"), "8111111111");
    EXPECT_EQ(rows[0].text("ONADOZO"), "N");
    EXPECT_EQ(rows[0].text("S629"), "");
    EXPECT_EQ(rows[0].num("S132C"), 123);
    // The pregnancy that began in the tax year.
    EXPECT_TRUE(sawText("     Várandóság kezdete (2022-ben)  "));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(DeclarationRegister, SelfAssessmentEndsTheEntryScreenAfterItsFlag) {
    // The empty table opens the new screen at once; a lower-case "i" is taken as "I".
    term.type("00000000002").key(xb::K_ENTER).type("i").key(xb::K_ENTER);
    term.key(xb::K_ENTER).key(xb::K_ESC);
    quorvel::nyilrogz();
    const auto rows = records();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("ONADOZO"), "I");
    EXPECT_EQ(rows[0].text("NEV"), "Nagy Béla");
    EXPECT_FALSE(sawText("Nyilatkozat az ÖKP tagságról: "));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(DeclarationRegister, TheFlagsTakeOnlyTheirLetters) {
    term.type("00000000001").key(xb::K_ENTER);
    enters(1 + kPage1 + 10);
    // 144 refuses "I" and keeps the cursor; "X" passes.
    term.type("I").key(xb::K_ENTER).key(xb::K_HOME).type("X").key(xb::K_ENTER);
    enters(1 + kPage3 + kPage4);
    term.key(xb::K_ENTER).key(xb::K_ESC);
    quorvel::nyilrogz();
    const auto rows = records();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("S144"), "X");
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(DeclarationRegister, EscOnAnEarlierPageGoesOnAndOnTheLastOneDropsEverything) {
    // Esc on page 2 brings page 3; Esc on page 4 asks nothing and stores nothing.
    term.type("00000000001").key(xb::K_ENTER);
    enters(1 + kPage1);
    term.key(xb::K_ESC);
    enters(kPage3);
    term.key(xb::K_ESC);
    // The browse, empty again, waits: Esc leaves.
    term.key(xb::K_ESC);
    quorvel::nyilrogz();
    EXPECT_TRUE(sawText("Nyilatkozat alakáscélú hiteltörlesztésről: "));
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(DeclarationRegister, AChangeKeepsTheNameTaxNumberAndPersonnelNumber) {
    tsv("nyilat",
        "TORZSSZAM\tNEV\tONADOZO\tADOSZAM\tS154TOL\tS682NEV\tS3B\n"
        "00000000001\tRégi Név\tN\t8000000000\t20090301\tMaradó\t0\n");
    term.key(xb::K_ENTER);
    enters(1 + kPage1 + kPage2 + kPage3);
    term.type("2");
    enters(kPage4);
    term.key(xb::K_ENTER).key(xb::K_ESC);
    quorvel::nyilrogz();
    const auto rows = records();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("NEV"), "Régi Név");
    EXPECT_EQ(rows[0].text("ADOSZAM"), "8000000000");
    EXPECT_EQ(rows[0].num("S3B"), 2);
    // The fields no page offers keep their values.
    EXPECT_EQ(rows[0].text("S682NEV"), "Maradó");
    EXPECT_EQ(rows[0]["S154TOL"].date(), xb::Date::fromYmd(2009, 3, 1));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(DeclarationRegister, ADeleteShowsTheDeclarationAndMarksIt) {
    tsv("nyilat",
        "TORZSSZAM\tNEV\tONADOZO\n"
        "00000000001\tKiss Anna\tN\n"
        "00000000002\tNagy Béla\tN\n");
    term.key(xb::K_DEL).key(xb::K_ENTER).key(xb::K_ESC);
    quorvel::nyilrogz();
    // The question stands over the last page drawn, as nothing is read.
    EXPECT_TRUE(sawText("12. December   "));
    EXPECT_TRUE(sawText("    Törölhetem ?     "));
    const auto rows = records();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].deleted);
    EXPECT_FALSE(rows[1].deleted);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(DeclarationRegister, AnOlderTableIsBroughtToThisYearsLayoutWithItsDeclarations) {
    // A table without S629 (here in another table's layout that shares the identity fields).
    fixture::makeTableTsv(company("nyilat.dbf"), "m29", "TORZSSZAM\tNEV\n00000000001\tKiss Anna\n");
    term.key(xb::K_ESC);
    quorvel::nyilrogz();
    const auto rows = records();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("NEV"), "Kiss Anna");
    EXPECT_EQ(rows[0].fields.count("S629"), 1u);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(DeclarationRegister, AnOlderTableAnotherWorkstationHasOpenIsNotReplaced) {
    fixture::makeTableTsv(company("nyilat.dbf"), "m29", "TORZSSZAM\tNEV\n00000000001\tKiss Anna\n");
    const std::string before = fixture::readFile(company("nyilat.dbf"));
    screens_test::Peer peer(fixture::holding(company("nyilat.dbf"), false));
    ASSERT_EQ(peer.receive(), '.');
    term.timeout(5);
    term.key(' ');  // the key after "File foglalt "
    quorvel::nyilrogz();
    wa.closeAll();
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_TRUE(sawText("File foglalt"));
    EXPECT_EQ(fixture::readFile(company("nyilat.dbf")), before);
}

}  // namespace
