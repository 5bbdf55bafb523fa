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
#include "src/ui/open_table.h"
#include "src/yearend/yearend.h"
#include "tests/support/screens_fixture.h"
#include "tests/src/yearend/range_screen_picture.h"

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
            "00000000001\tI\t1000000\t1001\t1000000\t12\t5000\t2000\t999999\t100000\t110000\t10000\t777\t5\t300\t"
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

// Employee 1's certificate, by the table of writes: 1,000,000 + 900.9 of income (the
// certificate's row 18, its total, is not counted again), the tax of 15 %, the allowances of
// the certificate on row 105 as the tax they took off (145,135 less s651b 100,000), so that the
// tax left is s651b less the sheet's own row 81; the tax withheld from s652b (not s55d), the
// quarter of s43b rounded up from 2.5.
const std::map<std::string, double> kSheetOfOne = {
    {"S1D", 1000000}, {"S9B", 1001},     {"S9D", 900.9},     {"S18D", 0},        {"S24D", 1000900.9},
    {"S24A", 1000000}, {"S26C", 150135}, {"S29A", 12},       {"S29B", 5000},     {"S30B", 0},
    {"S32C", 5000},    {"S33C", 145135}, {"S81D", 2000},     {"S84D", 0},        {"S103C", 0},
    {"S104D", 0},      {"S105D", 45135}, {"S106D", 47135},   {"S34C", 47135},    {"S35C", 98000},
    {"S164B", 5},      {"S164C", 300},   {"S184B", 5},       {"S184C", 300},     {"S185B", 5},
    {"S185C", 300},    {"S51C", 98300},  {"S55B", 110000},   {"S57B", 300},      {"S66C", 110300},
    {"S42C", 12},      {"S43B", 3},      {"S43C", 10},       {"S651C", 100000},  {"S652C", 110000},
    {"S653C", 10000},  {"S244C", 7},     {"S2D", 0},         {"S20D", 0},        {"S21D", 0},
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

// Certificates of the tax year's rules (15 %): the income on rows 1 and 18 and in the base 650,
// the tax after the allowances (s651b) and the tax withheld (s652b); after the build and the
// computation a sheet nobody corrected owes what its certificate says.
struct Owed {
    const char* what;
    const char* torzsszam;
    double income, s651b, s652b;
    double s105d, s35c, s69c, s70c;
};
const Owed kOwed[] = {
    {"three children all year at 800,000: 1,440,000 less 0.15 x 7,920,000", "00000000001", 9600000, 252000, 252000,
     1188000, 252000, 0, 0},
    {"under 25 all year at 250,000: no tax due, none withheld", "00000000002", 3000000, 0, 0, 450000, 0, 0, 0},
    {"under 25 all year at 500,000: the tax on what the exempt 5,204,400 leaves, 0.15 x 795,600", "00000000007",
     6000000, 119340, 119340, 780660, 119340, 0, 0},
    {"no allowance, withheld 1,000 short", "00000000003", 2400000, 360000, 359000, 0, 360000, 1000, 0},
    {"an allowance worth 60,000, withheld 10,000 over", "00000000004", 2400000, 300000, 310000, 60000, 300000, 0,
     10000},
    {"1,000,010: the half forint rounded as the certificate rounds it", "00000000005", 1000010, 150002, 150002, 0,
     150002, 0, 0},
    {"1,000,002: the certificate's total of row 18 not counted twice", "00000000006", 1000002, 150000, 150000, 0,
     150000, 0, 0},
};

TEST_F(SettlementBuild, ASheetNobodyCorrectedOwesWhatItsCertificateSays) {
    inst.buildYear("2022", {"f_m29"});
    tsv("kparam", "SZAM\n1\n");
    std::string dolgozo = "TORZSSZAM\tNEV\tADOSZAM\n", nyilat = "TORZSSZAM\tONADOZO\n",
                m30 = "TORZSSZAM\tS1D\tS18D\tS650B\tS651B\tS652B\tS653B\n";
    for (const Owed& c : kOwed) {
        const std::string n = c.torzsszam, income = std::to_string(static_cast<long>(c.income));
        dolgozo += n + "\tDolgozó " + n.substr(10) + "\t8" + n.substr(2) + "\n";
        nyilat += n + "\tN\n";
        m30 += n + "\t" + income + "\t" + income + "\t" + income + "\t" + std::to_string(long(c.s651b)) + "\t" +
               std::to_string(long(c.s652b)) + "\t" + std::to_string(long(c.s652b - c.s651b)) + "\n";
    }
    tsv("dolgozo", dolgozo);
    tsv("nyilat", nyilat);
    tsv("m30", m30);
    const auto sheet = [&](const char* number) {
        const auto rows = sheets();
        const fixture::Row* r = sheetOf(rows, number);
        return r ? *r : fixture::Row{};
    };
    const auto computed = [&] {
        term.key(xb::K_ESC).key(xb::K_ENTER);  // the range as offered, "Igen" to the computation
        quorvel::m29_aszam();
    };
    term.key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ENTER);
    quorvel::bemas29();
    computed();
    for (const Owed& c : kOwed) {
        SCOPED_TRACE(c.what);
        const fixture::Row r = sheet(c.torzsszam);
        EXPECT_EQ(r.num("S105D"), c.s105d);
        EXPECT_EQ(r.num("S35C"), c.s35c);
        EXPECT_EQ(r.num("S51C"), c.s35c);
        EXPECT_EQ(r.num("S69C"), c.s69c);
        EXPECT_EQ(r.num("S70C"), c.s70c);
    }
    // Row 105 corrected by hand: every later computation keeps it.
    {
        quorvel::OpenTable m29 = quorvel::openTable("m29", {.exclusive = true, .noIndexes = true});
        ASSERT_TRUE(m29);
        for (m29->goTop(); !m29->eof() && m29.text("torzsszam") != "00000000003"; m29->skip(1)) {
        }
        ASSERT_FALSE(m29->eof());
        m29.setNum("s105d", 10000);
    }
    computed();
    computed();
    EXPECT_EQ(sheet("00000000003").num("S105D"), 10000);
    EXPECT_EQ(sheet("00000000003").num("S35C"), 350000);
    EXPECT_EQ(sheet("00000000003").num("S69C"), 0);
    EXPECT_EQ(sheet("00000000003").num("S70C"), 9000);
    // A new build of the whole range makes the sheet again (the warning's key, then "Igen").
    term.key(xb::K_ENTER).key(xb::K_ENTER).key(' ').key(xb::K_LEFT).key(xb::K_LEFT).key(xb::K_ENTER);
    quorvel::bemas29();
    EXPECT_EQ(sheet("00000000003").num("S105D"), 0);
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
    EXPECT_EQ(one->num("S106D"), 48635);
    EXPECT_EQ(one->num("S34C"), 48635);
    EXPECT_EQ(one->num("S35C"), 96500);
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

// The whole range screen as it waits in each bound: the frame and its title, the two labels
// and bounds and nothing else inside, the employee's name past a bound once it is checked;
// the cursor in the lower bound, then in the upper one; the build takes the range as typed.
TEST_F(SettlementBuild, TheRangeScreenWholeInEachBoundAndTheRangeItGives) {
    std::vector<range_screen::Cursor> at;
    back.onWait = [&] { at.push_back(range_screen::cursorNow()); };
    term.key(xb::K_ENTER).type("00000000001").key(xb::K_ENTER);
    term.key(xb::K_ENTER);  // the empty table's question on "  Igen  "
    quorvel::bemas29();
    EXPECT_EQ(term.scriptLeft(), 0u);
    ASSERT_FALSE(at.empty());
    EXPECT_EQ(at.front(), (range_screen::Cursor{8, 33, 1}));
    const auto picture = [](std::vector<range_screen::Placed> more) {
        range_screen::Picture p{5, 10, 22, 70,
                                {{5, 20, " M29 másolás "},
                                 {8, 11, "Dolgozótól       (v):"},
                                 {8, 33, "00000000001"},
                                 {9, 11, "      -ig        (v):"},
                                 {9, 33, "00000000010"}}};
        p.texts.insert(p.texts.end(), more.begin(), more.end());
        return p;
    };
    range_screen::expectPicture(back.shots.front(), picture({}));
    EXPECT_EQ(fixture::shotAttr(back.shots.front(), 5, 20), xb::screen().standardOf(quorvel::colours::CIAN.str()));
    size_t upper = 0;
    while (upper < at.size() && !(at[upper] == range_screen::Cursor{9, 33, 1})) ++upper;
    ASSERT_LT(upper, at.size());
    range_screen::expectPicture(back.shots[upper], picture({{8, 45, "Kiss Anna"}}));
    const auto rows = sheets();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("TORZSSZAM"), "00000000001");
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_DOWN));
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_F6));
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
