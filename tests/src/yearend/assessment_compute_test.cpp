// The annual tax computation: the record steps as a table of cases worked out by hand, under
// the tax year's rules (no tax credit, no special tax) and under the earlier year's; the
// numbering by kind, the pack, an empty table, a declined question and a busy table.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/entry/settings.h"
#include "platform/os/path.h"
#include "platform/text/cp852.h"
#include "src/ui/open_table.h"
#include "src/yearend/assessment.h"
#include "src/yearend/yearend.h"
#include "tests/support/screens_fixture.h"
#include "tests/src/yearend/range_screen_picture.h"

namespace {

using Cells = std::map<std::string, double>;

struct Case {
    const char* what;
    const char* nev;        // sets the order of computation and numbering
    const char* torzsszam;
    std::optional<const char*> s620;  // none: the employee has no declaration record
    Cells in;
    Cells out;              // under both rules
    Cells out2022;          // the credit and the special tax as the tax year has them
    Cells out2009;          // the same under the earlier year's rules
    bool message = false;   // the row 68 message is shown for it
};

// Taxes at 15 %: s26c = 15 % of s24d. Every case has s24a = s1d unless it sets s5d, and
// s25d = s24d unless its allowances say otherwise.
const std::vector<Case> kCases = {
    {"the credit in full at 1 250 000, capped by the rounded 18 % (maxaj 90 000)", "A01", "00000000001", "N",
     {{"S1D", 500000}, {"S5D", 750000}, {"S29A", 12}},
     {{"S24D", 1250000}, {"S24A", 500000}, {"S25D", 1250000}, {"S26C", 187500}},
     {{"S29B", 0}, {"S32C", 0}, {"S33C", 187500}, {"S35C", 187500}, {"S51C", 187500}, {"S69C", 187500}},
     {{"S29B", 90000}, {"S32C", 90000}, {"S33C", 97500}, {"S35C", 97500}}},
    {"one forint above 1 250 000: reduced by 0.09, stored unrounded", "A02", "00000000002", "N",
     {{"S1D", 500000}, {"S5D", 750001}, {"S29A", 12}},
     {{"S24D", 1250001}, {"S25D", 1250001}, {"S26C", 187500}},
     {{"S29B", 0}},
     {{"S29B", 89999.91}, {"S32C", 89999.91}, {"S33C", 97500.09}}},
    {"2 762 000 still takes the middle rule: 147 420 less 136 080", "A03", "00000000003", "N",
     {{"S1D", 2762000}, {"S29A", 13}},
     {{"S24D", 2762000}, {"S25D", 2762000}, {"S26C", 414300}},
     {{"S29B", 0}},
     {{"S29B", 11340}, {"S33C", 402960}}},
    {"above 2 762 000 the credit is 0", "A04", "00000000004", "N",
     {{"S1D", 2762001}, {"S29A", 13}},
     {{"S25D", 2762001}, {"S26C", 414300}, {"S29B", 0}, {"S33C", 414300}},
     {},
     {}},
    {"s184b of exactly 50 000 is not added; with s185a 0 s25d stays s24d", "B01", "00000000005", "N",
     {{"S1D", 100000}, {"S164B", 50000}, {"S164C", 1000}},
     {{"S184B", 50000}, {"S184C", 1000}, {"S185B", 50000}, {"S185C", 1000}, {"S25D", 100000},
      {"S51C", 15000}, {"S51A", 1000}, {"S57A", 1000}, {"S57B", 1000}, {"S66C", 1000}, {"S69C", 14000}},
     {},
     {}},
    {"s184b of 50 001 is added (first test and s185b above 50 000)", "B02", "00000000006", "N",
     {{"S1D", 100000}, {"S164B", 30000}, {"S177B", 20001}, {"S165C", 700}, {"S51A", 11}, {"S57A", 12}},
     {{"S184B", 50001}, {"S185B", 50001}, {"S25D", 150001}, {"S51C", 15700}, {"S51A", 11}, {"S57A", 12},
      {"S57B", 700}, {"S66C", 700}, {"S69C", 15000}},
     {},
     {}},
    {"s185b above 50 000 with s185a: s24d + s185b, and the message", "B03", "00000000007", "N",
     {{"S1D", 100000}, {"S164B", 40000}, {"S185A", 20000}},
     {{"S185B", 60000}, {"S25D", 160000}},
     {},
     {},
     true},
    {"s185a with s185a + s185b below 50 000: s24d - s185a, no message", "B04", "00000000008", "N",
     {{"S1D", 100000}, {"S164B", 10000}, {"S185A", 5000}},
     {{"S185B", 15000}, {"S25D", 95000}},
     {},
     {}},
    {"s185a with s185a + s185b at 60 000 but s185b 40 000: the first test, and the message", "B05", "00000000009", "N",
     {{"S1D", 100000}, {"S164B", 20000}, {"S185A", 20000}},
     {{"S185B", 40000}, {"S25D", 100000}},
     {},
     {},
     true},
    {"s185a of 30 000 alone: the message, as the test reads 60 000", "B06", "00000000010", "N",
     {{"S1D", 100000}, {"S185A", 30000}},
     {{"S184B", 0}, {"S185B", 30000}, {"S25D", 100000}},
     {},
     {},
     true},
    {"3 400 000 with s620 blank: capped at 120 000, no reduction", "C01", "00000000011", "",
     {{"S1D", 3400000}, {"S82B", 100000}, {"S83B", 50000}},
     {{"S84D", 120000}, {"S103C", 0}, {"S104D", 0}, {"S106D", 120000}, {"S34C", 120000}, {"S35C", 390000}},
     {},
     {}},
    {"below 3 400 000 s84d is s82b + s83b even above 120 000", "C02", "00000000012", "N",
     {{"S1D", 3399999}, {"S82B", 100000}, {"S83B", 50000}},
     {{"S84D", 150000}},
     {},
     {}},
    {"with s620 I the cap begins only at 4 400 000", "C03", "00000000013", "I",
     {{"S1D", 3400000}, {"S82B", 100000}, {"S83B", 50000}},
     {{"S84D", 150000}},
     {},
     {}},
    {"with s620 X at 4 400 000: capped", "C04", "00000000014", "X",
     {{"S1D", 4400000}, {"S82B", 100000}, {"S83B", 50000}},
     {{"S84D", 120000}},
     {},
     {}},
    {"no declaration counts as blank; both phase-outs at 3 500 000, unrounded", "C05", "00000000015", std::nullopt,
     {{"S1D", 3500000.5}, {"S82B", 100000}, {"S83B", 50000}, {"S88C", 60000}, {"S101C", 90000}},
     {{"S25D", 3500000.5}, {"S26C", 525000}, {"S84D", 99999.9}, {"S103C", 100000}, {"S104D", 79999.9},
      {"S106D", 179999.8}, {"S35C", 345000.2}},
     {},
     {}},
    {"s24d of 7 137 000: no special tax", "D01", "00000000016", "N",
     {{"S1D", 7137000}, {"S244C", 500}},
     {{"S24D", 7137000}},
     {{"S241B", 0}, {"S241C", 0}, {"S251C", 0}, {"S252C", 500}},
     {{"S241B", 0}, {"S241C", 0}, {"S251C", 0}, {"S252C", 500}}},
    {"s24d above 7 137 000: 4 % of 13, rounded, only in the earlier year", "D02", "00000000017", "N",
     {{"S1D", 7137013}},
     {{"S24D", 7137013}},
     {{"S241B", 0}, {"S241C", 0}, {"S251C", 0}, {"S252C", 0}},
     {{"S241B", 13}, {"S241C", 1}, {"S251C", 1}, {"S252C", 0}}},
    {"a negative s33c - s34c gives s35c 0; the rows' differences and 90 %", "E01", "00000000018", "N",
     {{"S1D", 100000}, {"S2B", 500}, {"S2C", 200}, {"S3B", 50}, {"S6B", 10}, {"S6C", 30}, {"S9B", 15},
      {"S12B", 1}, {"S17B", 2}, {"S20B", 9}, {"S20C", 4}, {"S81D", 20000}, {"S55B", 16000}},
     {{"S2D", 300}, {"S3D", 50}, {"S6D", -20}, {"S9D", 14}, {"S18D", 3}, {"S20D", 5}, {"S24D", 100352},
      {"S24A", 100350}, {"S26C", 15053}, {"S30B", 0}, {"S33C", 15053}, {"S34C", 20000}, {"S35C", 0},
      {"S51C", 0}, {"S66C", 16000}, {"S69C", 0}, {"S70C", 16000}},
     {},
     {}},
};

class AssessmentCompute : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        inst.buildYear("2022", {"m29", "m293", "nyilat", "f_m29"});
        std::filesystem::create_directories(company(""));
        tsv("kparam", "SZAM\n1\n");
        tsv("ber", "TORZSSZAM\n");
        tsv("m293", "ADOSZAM\tLAPSZAM\n8111111111\t1\n");
        std::string dolgozo = "TORZSSZAM\tNEV\n", nyilat = "TORZSSZAM\tS620\n";
        for (const Case& c : kCases) {
            dolgozo += std::string(c.torzsszam) + "\t" + c.nev + "\n";
            if (c.s620) nyilat += std::string(c.torzsszam) + "\t" + *c.s620 + "\n";
        }
        tsv("dolgozo", dolgozo);
        tsv("nyilat", nyilat);
        xb::os::setDefaultDirectory("");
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
    // Every case as one settlement record, in reverse name order, so the order is the index's.
    void casesInM29(const char* jelleg = "E") const {
        std::vector<fixture::Record> rows;
        for (auto it = kCases.rbegin(); it != kCases.rend(); ++it) {
            fixture::Record r = {{"TORZSSZAM", xb::Value(it->torzsszam)}, {"NEV", xb::Value(it->nev)},
                                 {"JELLEG", xb::Value(jelleg)}, {"M29SOR", xb::Value(77.0)}};
            for (const auto& [cell, v] : it->in) r.push_back({cell, xb::Value(v)});
            rows.push_back(r);
        }
        fixture::makeTable(company("m29.dbf"), "m29", rows);
    }
    std::vector<fixture::Row> sheets() const {
        std::vector<fixture::Row> out;
        for (const auto& r : fixture::readTable(company("m29.dbf"))) out.push_back(r);
        return out;
    }
    static void expectCells(const fixture::Row& r, const Cells& cells, const char* what) {
        for (const auto& [cell, v] : cells) EXPECT_NEAR(r.num(cell), v, 1e-6) << what << ": " << cell;
    }
};

const fixture::Row* sheetOf(const std::vector<fixture::Row>& rows, const std::string& number) {
    for (const auto& r : rows)
        if (r.text("TORZSSZAM") == number) return &r;
    return nullptr;
}

TEST_F(AssessmentCompute, EveryCaseComesOutAsWorkedByHandUnderTheTaxYearsRules) {
    casesInM29();
    // Esc leaves the range; Enter on "  Igen  "; a key for each of the three messages.
    term.key(xb::K_ESC).key(xb::K_ENTER).key(' ').key(' ').key(' ');
    quorvel::m29_aszam();
    EXPECT_TRUE(sawText("Dolgozó tól-ig    (v)   :"));
    EXPECT_TRUE(sawText(" Indulhat az adó kiszámitása  ?  "));
    EXPECT_TRUE(sawText("00000000007 - A magámszemély adóbevallásra kötelezett (68.sor)"));
    EXPECT_TRUE(sawText("00000000010 - A magámszemély adóbevallásra kötelezett (68.sor)"));
    EXPECT_FALSE(sawText("00000000008 - A magámszemély"));
    const auto rows = sheets();
    ASSERT_EQ(rows.size(), kCases.size());
    double number = 0;
    for (const Case& c : kCases) {
        const fixture::Row* r = sheetOf(rows, c.torzsszam);
        ASSERT_NE(r, nullptr) << c.what;
        expectCells(*r, c.out, c.what);
        expectCells(*r, c.out2022, c.what);
        // A first filing: numbered in name order, which is the cases' order.
        EXPECT_EQ(r->num("M29SOR"), ++number) << c.what;
    }
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(AssessmentCompute, TheEarlierYearsCreditAndSpecialTaxFollowTheirOwnRules) {
    casesInM29();
    quorvel::OpenTable m29 = quorvel::openTable("m29", {.exclusive = true, .noIndexes = true});
    quorvel::OpenTable nyilat = quorvel::openTable("nyilat", {.exclusive = true, .operation = "assessment"});
    ASSERT_TRUE(m29 && nyilat);
    std::vector<std::string> messages;
    for (m29->goTop(); !m29->eof(); m29->skip(1)) {
        const std::string number = m29.text("torzsszam");
        const std::string s620 = nyilat->seek(xb::Value(number)) ? nyilat.trimmed("s620") : std::string();
        quorvel::assessment::computeSheet(m29, s620, quorvel::assessment::rulesOf(2009),
                                          [&](const std::string& m) { messages.push_back(m); });
    }
    m29.close();
    nyilat.close();
    const auto rows = sheets();
    std::vector<std::string> expected;
    for (auto it = kCases.rbegin(); it != kCases.rend(); ++it) {
        const fixture::Row* r = sheetOf(rows, it->torzsszam);
        ASSERT_NE(r, nullptr) << it->what;
        expectCells(*r, it->out, it->what);
        expectCells(*r, it->out2009, it->what);
        if (it->message)
            expected.push_back(std::string(it->torzsszam) + " - A magámszemély adóbevallásra kötelezett (68.sor)");
    }
    EXPECT_EQ(messages, expected);
    // The tax year has neither rule.
    EXPECT_FALSE(quorvel::assessment::rulesOf(2022).taxCredit);
    EXPECT_FALSE(quorvel::assessment::rulesOf(2022).specialTax);
}

TEST_F(AssessmentCompute, OnlyAFirstFilingIsNumberedAndDeletedSheetsAreGone) {
    struct Kind {
        const char* typed;  // the kind typed on the screen
        bool numbered;
    } kinds[] = {{"P", false}, {"h", false}, {"E", true}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.typed);
        fixture::makeTable(company("m29.dbf"), "m29",
                           {{{"TORZSSZAM", xb::Value("00000000002")}, {"NEV", xb::Value("Béla")},
                             {"M29SOR", xb::Value(5.0)}, {"S1D", xb::Value(1000.0)}},
                            {{"TORZSSZAM", xb::Value("00000000001")}, {"NEV", xb::Value("Anna")},
                             {"M29SOR", xb::Value(9.0)}, {"S1D", xb::Value(2000.0)}},
                            {{"TORZSSZAM", xb::Value("00000000003")}, {"NEV", xb::Value("Aba")},
                             {"M29SOR", xb::Value(1.0)}}});
        {
            quorvel::OpenTable m29 = quorvel::openTable("m29", {.exclusive = true, .noIndexes = true});
            m29->goTo(3);
            m29->deleteRecord();
        }
        // Both range fields left as offered, the kind typed over "E ".
        term.key(xb::K_ENTER).key(xb::K_ENTER).type(k.typed).key(xb::K_ENTER).key(xb::K_ENTER);
        quorvel::m29_aszam();
        const auto rows = sheets();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(sheetOf(rows, "00000000003"), nullptr);
        EXPECT_EQ(sheetOf(rows, "00000000001")->num("S24D"), 2000);
        EXPECT_EQ(sheetOf(rows, "00000000002")->num("S26C"), 150);
        EXPECT_EQ(sheetOf(rows, "00000000001")->num("M29SOR"), k.numbered ? 1 : 9);
        EXPECT_EQ(sheetOf(rows, "00000000002")->num("M29SOR"), k.numbered ? 2 : 5);
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
}

// The whole range screen as it waits in each field: the frame, the two labels, both bounds
// on row 8 and the kind below them, nothing else inside; the cursor in each field in turn;
// the kind typed is the run's: a correction is not numbered.
TEST_F(AssessmentCompute, TheRangeScreenWholeInEachFieldAndTheKindItGives) {
    casesInM29();
    std::vector<range_screen::Cursor> at;
    back.onWait = [&] { at.push_back(range_screen::cursorNow()); };
    term.key(xb::K_ENTER).key(xb::K_ENTER).type("P").key(xb::K_ENTER);
    term.key(xb::K_ENTER).key(' ').key(' ').key(' ');  // Igen, a key for each message
    quorvel::m29_aszam();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const auto picture = [](const char* kind) {
        return range_screen::Picture{6, 15, 10, 66,
                                     {{8, 16, "Dolgozó tól-ig    (v)   :"},
                                      {8, 42, "00000000001"},
                                      {8, 55, "00000000018"},
                                      {9, 16, "Adatszolgáltatás jellege:"},
                                      {9, 42, kind}}};
    };
    const std::vector<range_screen::Cursor> fields = {{8, 42, 1}, {8, 55, 1}, {9, 42, 1}};
    const std::vector<size_t> first = range_screen::firstWaits(at, fields);
    ASSERT_EQ(first.size(), fields.size());
    EXPECT_EQ(first.front(), 0u);
    for (size_t k = 0; k < fields.size(); ++k) {
        SCOPED_TRACE(k);
        range_screen::expectPicture(back.shots[first[k]], picture("E "));
    }
    EXPECT_TRUE(sawText(" Indulhat az adó kiszámitása  ?  "));
    const auto rows = sheets();
    ASSERT_EQ(rows.size(), kCases.size());
    for (const auto& r : rows) EXPECT_EQ(r.num("M29SOR"), 77) << r.text("TORZSSZAM");
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_DOWN));
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_F6));
}

TEST_F(AssessmentCompute, ADeclinedQuestionChangesNothingAndAnEmptyTableIsAskedOnly) {
    casesInM29();
    const std::string before = fixture::readFile(company("m29.dbf"));
    for (int answer : {int(xb::K_ESC), int('N')}) {
        term.key(xb::K_ESC).key(answer);
        quorvel::m29_aszam();
        EXPECT_EQ(fixture::readFile(company("m29.dbf")), before);
    }
    fixture::makeTable(company("m29.dbf"), "m29", {});
    term.key(xb::K_ESC).key(xb::K_ENTER);
    quorvel::m29_aszam();
    EXPECT_TRUE(sheets().empty());
    EXPECT_TRUE(sawText(" Indulhat az adó kiszámitása  ?  "));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(AssessmentCompute, ABusyTableEndsTheRunBeforeTheScreenWithNothingChanged) {
    casesInM29();
    const std::string before = fixture::readFile(company("m29.dbf"));
    for (const char* table : {"nyilat", "m29"}) {
        SCOPED_TRACE(table);
        screens_test::Peer peer(fixture::holding(company(std::string(table) + ".dbf"), true));
        ASSERT_EQ(peer.receive(), '.');
        term.timeout(5);
        term.key(xb::K_ENTER);  // the key after "File foglalt "
        quorvel::m29_aszam();
        EXPECT_TRUE(sawText("File foglalt"));
        EXPECT_FALSE(sawText("Dolgozó tól-ig"));
        EXPECT_EQ(fixture::readFile(company("m29.dbf")), before);
        EXPECT_EQ(term.scriptLeft(), 0u);
        peer.send();
        EXPECT_EQ(peer.finish(), 0);
    }
}

TEST_F(AssessmentCompute, AMissingFormDescriptionIsNamedAndNothingIsComputed) {
    casesInM29();
    const std::string before = fixture::readFile(company("m29.dbf"));
    std::filesystem::remove(year("f_m29.dbf"));
    EXPECT_THROW(quorvel::m29_aszam(), xb::Error);
    EXPECT_EQ(fixture::readFile(company("m29.dbf")), before);
}

}  // namespace
