// The certificate build run on the screen: the table made or replaced, the range and the two
// questions, and the certificates worked out by hand from a small company's year, every field
// of every record compared.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/dbf/table.h"
#include "platform/text/numbers.h"
#include "src/ui/report.h"
#include "support/print_setup.h"

#include "tests/src/yearend/m30_build_fixture.h"
#include "tests/src/yearend/range_screen_picture.h"

namespace m30test {
namespace {

std::string shownAs(const xb::Value& v) { return v.isChar() ? v.str() : xb::str(v.num(), 20, 2); }

// The company of writeYear().
class Certificates : public BuildTest {
protected:
    void SetUp() override {
        BuildTest::SetUp();
        writeYear();
    }

    // Kiss Anna and Kiss Elek on one record, which carries Elek's number, name and work place.
    // Rows 2 and 7: b takes in c, d is b − c (112's 7777 overwritten), row 7 first takes row
    // 8; 165 B 1000 gives c 1000, d and e 150; s1d loses s55b; s610b is what was used (50000
    // + 10000) less the January contribution allowance 1500 / 0.15; the tax is
    // (613000 − 50000) × 0.15. Only the record's number (Elek's) brings in hozcsjk: April.
    static Expected shared() {
        return {{{"S1D", 399000},  {"S2B", 250000},    {"S2C", 50000},  {"S2D", 200000},  {"S7B", 14000},
                 {"S7C", 1000},    {"S7D", 13000},     {"S8B", 4000},   {"S8C", 1000},    {"S8D", 3000},
                 {"S16A", 400},    {"S18D", 612000},   {"S55B", 1000},  {"S65D", 55450},  {"S67E", 150},
                 {"S165B", 1000},  {"S165C", 1000},    {"S165D", 150},  {"S165E", 150},   {"S176C", 1000},
                 {"S610B", 50000}, {"S650B", 613000},  {"S651B", 84450}, {"S652B", 55600}, {"S653B", -28850},
                 {"CHOZOTT", 5000}, {"C1A", 300000},   {"C1B", 21000},  {"C1C", 1500},    {"C4A", 100500},
                 {"C4B", 7035},    {"C4C", 35}},
                {{"ADOSZAM", "8111111111"}, {"TORZSSZAM", "00000000007"}, {"NEV", "Kiss Elek"}, {"MHELY", "02"},
                 {"S0A", "I"}, {"S655A", "X"}, {"SNYIL", "...."}}};
    }
    // Category 7 with ebj2 "I": cell a from the items of szja100 0 other than 154 (A01 has
    // szja100 100), b = a × 0.17. Under 25: row 612 holds the exempt 200000 of 250000, which
    // the tax leaves out. Her letter code A01 sorts above "600", but she brought nothing in.
    static Expected under25() {
        return {{{"S1D", 250000}, {"S18D", 250000}, {"S612B", 200000}, {"S650B", 250000}, {"S651B", 7500},
                 {"S65D", 7500}, {"S652B", 7500}, {"S653B", 0}, {"C5A", 250000}, {"C5B", 42500}},
                {{"ADOSZAM", "8222222222"}, {"TORZSSZAM", "00000000002"}, {"NEV", "Nagy Béla"}, {"MHELY", "01"},
                 {"S0A", "N"}, {"S655A", "X"}, {"SNYIL", "...."}}};
    }
    // Category 7 with ebj2 "N": b = a × 0.14. The disability allowance reduces the base:
    // (100000 − 5000) × 0.15.
    static Expected disabled() {
        return {{{"S1D", 100000}, {"S18D", 100000}, {"S45B", 5000}, {"S650B", 100000}, {"S651B", 14250},
                 {"S65D", 10000}, {"S652B", 10000}, {"S653B", -4250}, {"C6A", 100000}, {"C6B", 14000}},
                {{"ADOSZAM", "8333333333"}, {"TORZSSZAM", "00000000003"}, {"NEV", "Tóth Cili"}, {"MHELY", "01"},
                 {"S0A", "N"}, {"S655A", "X"}, {"SNYIL", "...."}}};
    }
    // Left on 2020.12.31: selected; nothing marks her, so 655 b gets the mark.
    static Expected leftOnTheLastDay() {
        return {{{"S1D", 1000}, {"S18D", 1000}, {"S650B", 1000}, {"S651B", 150}, {"S65D", 150}, {"S652B", 150},
                 {"C1A", 1000}, {"C1B", 70}},
                {{"ADOSZAM", "8555555555"}, {"TORZSSZAM", "00000000005"}, {"NEV", "Fehér Dóra"}, {"MHELY", "03"},
                 {"S0A", "N"}, {"S655B", "X"}, {"SNYIL", "...."}}};
    }
    // Kiss Anna alone, on a record of her own beside the shared one outside the range; she
    // brought in the family contribution allowance of March.
    static Expected annaAlone() {
        return {{{"S1D", 299000},  {"S2B", 250000},   {"S2C", 50000},   {"S2D", 200000},  {"S7B", 14000},
                 {"S7C", 1000},    {"S7D", 13000},    {"S8B", 4000},    {"S8C", 1000},    {"S8D", 3000},
                 {"S16A", 400},    {"S18D", 512000},  {"S55B", 1000},   {"S65D", 40350},  {"S67E", 150},
                 {"S165B", 1000},  {"S165C", 1000},   {"S165D", 150},   {"S165E", 150},   {"S176C", 1000},
                 {"S610B", 50000}, {"S650B", 513000}, {"S651B", 69450}, {"S652B", 40500}, {"S653B", -28950},
                 {"CHOZOTT", 5000}, {"C1A", 300000},  {"C1B", 21000},   {"C1C", 1500},    {"C3A", 1000},
                 {"C3B", 70},      {"C3C", 70}},
                {{"ADOSZAM", "8111111111"}, {"TORZSSZAM", "00000000001"}, {"NEV", "Kiss Anna"}, {"MHELY", "01"},
                 {"S0A", "I"}, {"S655A", "X"}, {"SNYIL", "...."}}};
    }

    void expectWholeYear(const std::vector<fixture::Row>& rows) {
        EXPECT_EQ(rows.size(), 4u);
        expectRecord(find(rows, "00000000007"), shared(), "shared");
        expectRecord(find(rows, "00000000002"), under25(), "under 25");
        expectRecord(find(rows, "00000000003"), disabled(), "disabled");
        expectRecord(find(rows, "00000000005"), leftOnTheLastDay(), "left 2020.12.31");
    }
};

TEST_F(Certificates, TheWholeYearWorkedByHand) {
    // No m30 yet: made from the template, then built. The two pay codes of the check each
    // wait for a key.
    ASSERT_FALSE(std::filesystem::exists(company("m30.dbf")));
    script(false, "", 2);
    quorvel::bemas();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText("Hibás a jogcimben az adoelsz mezö értéke! Jogcim:160"));
    EXPECT_TRUE(sawText("Hibás a jogcimben az adoelsz mezö értéke! Jogcim:BAD"));
    EXPECT_TRUE(sawText("cella: S2A nincs az M30-ban"));
    EXPECT_TRUE(sawText("Dolgozótól (\x19):"));
    const auto rows = m30();
    expectWholeYear(rows);
    for (const auto& r : rows) EXPECT_FALSE(r.deleted);
    // "Nem" left the pay codes as they were.
    const auto codes = fixture::readTable(company("jogcim.dbf"));
    for (const auto& c : codes) {
        if (c.text("JOGCIM") == "12K") {
            EXPECT_EQ(c.num("ADOELSZ2"), 2);
        }
    }
}

TEST_F(Certificates, APartialRangeThenTheWholeTableAgain) {
    script(false, "", 2);
    quorvel::bemas();
    const auto whole = live();
    // Kiss Anna to Tóth Cili: their records rebuilt; the shared record carries Kiss Elek's
    // number, outside the range, so it stays, and Kiss Anna gets a record of her own.
    script(false, "00000000003", 2);
    quorvel::bemas();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    const auto all = m30();
    size_t deleted = 0;
    for (const auto& r : all) deleted += r.deleted;
    EXPECT_EQ(deleted, 2u);
    const auto rows = live();
    ASSERT_EQ(rows.size(), 5u);
    expectRecord(find(rows, "00000000007"), shared(), "shared, outside the range");
    expectRecord(find(rows, "00000000001"), annaAlone(), "Kiss Anna's own");
    expectRecord(find(rows, "00000000002"), under25(), "under 25, rebuilt");
    expectRecord(find(rows, "00000000003"), disabled(), "disabled, rebuilt");
    expectRecord(find(rows, "00000000005"), leftOnTheLastDay(), "outside the range");
    // The whole range again: the table re-created, the deleted and the extra record gone, the
    // same certificates as the first time.
    script(false, "", 2);
    quorvel::bemas();
    const auto again = m30();
    expectWholeYear(again);
    ASSERT_EQ(again.size(), whole.size());
    for (size_t i = 0; i < again.size(); ++i)
        for (const auto& [name, value] : again[i].fields)
            EXPECT_EQ(shownAs(value), shownAs(whole[i].fields.at(name))) << i << " " << name;
}

TEST_F(Certificates, TheRangeChangedAndSetBackIsTheWholeTable) {
    // An employee no longer in dolgozo keeps a record until a whole-table build.
    fixture::makeTable(company("m30.dbf"), "m30",
                       {{{"adoszam", xb::Value("8999999999")}, {"torzsszam", xb::Value("00000000099")},
                         {"snyil", xb::Value("....")}}});
    struct Case {
        const char* what;
        std::function<void()> range;
        bool kept;
    };
    const Case cases[] = {
        {"the last bound changed", [&] { term.key(xb::K_ENTER).type("00000000003").key(xb::K_ENTER); }, true},
        {"the first bound changed and set back",
         [&] {
             term.type("00000000002").key(xb::K_ENTER).key(xb::K_UP);
             term.type("00000000001").key(xb::K_ENTER).key(xb::K_ENTER);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.range();
        term.keys({xb::K_RIGHT, xb::K_ENTER, xb::K_ENTER, ' ', ' '});
        quorvel::bemas();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        const auto rows = live();
        EXPECT_EQ(rows.size(), 4u);
        EXPECT_EQ(find(rows, "00000000099") != nullptr, c.kept);
        EXPECT_EQ(find(rows, "00000000005") != nullptr, !c.kept);
    }
}

// A company copy of this layout made before the exempt income under 25 had its cell: brought
// up to the template with its records kept, so a narrowed build keeps the certificates outside
// its range and fills the new cell.
TEST_F(Certificates, ACopyWithoutTheExemptCellIsUpgradedWithItsRecords) {
    const std::string host = company("m30.dbf");
    fixture::makeTable(host, "m30");
    std::vector<xb::FieldDef> fields;
    const std::vector<xb::FieldDef> all = xb::Table::open(host, {false, true})->fields();
    for (const xb::FieldDef& f : all)
        if (f.name != "S612B") fields.push_back(f);
    xb::Table::create(host, fields);
    fixture::appendTsv(host, "ADOSZAM\tTORZSSZAM\tS1D\tSNYIL\n8999999999\t00000000099\t1234\t....\n");
    term.key(xb::K_ENTER).type("00000000003").key(xb::K_ENTER);
    term.keys({xb::K_RIGHT, xb::K_ENTER, xb::K_ENTER, ' ', ' '});
    quorvel::bemas();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    const auto rows = live();
    const fixture::Row* kept = find(rows, "00000000099");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->num("S1D"), 1234);
    EXPECT_EQ(kept->num("S612B"), 0);
    expectRecord(find(rows, "00000000002"), under25(), "under 25");
}

TEST_F(Certificates, YesOnThePayCodesTakesTheReferenceList) {
    script(true, "", 2);
    quorvel::bemas();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    std::map<std::string, std::pair<double, double>> rows;
    for (const auto& c : fixture::readTable(company("jogcim.dbf")))
        rows[c.text("JOGCIM")] = {c.num("ADOELSZ1"), c.num("ADOELSZ2")};
    // The listed codes take the list's row and column, 12K over what was set by hand.
    EXPECT_EQ(rows["12M"], std::make_pair(2.0, 3.0));
    EXPECT_EQ(rows["12K"], std::make_pair(2.0, 4.0));
    // The others keep theirs.
    EXPECT_EQ(rows["100"], std::make_pair(1.0, 4.0));
    EXPECT_EQ(rows["BAD"], std::make_pair(2.0, 1.0));
}

TEST_F(Certificates, EscOnThePayCodeQuestionBuildsNothing) {
    // An older copy without SNYIL: replaced by an empty one before the questions.
    fixture::makeTableTsv(company("m30.dbf"), "jc_2020", "JOGCIM\tADOELSZ1\n100\t1\n");
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ESC});
    quorvel::bemas();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_FALSE(sawText(" összesit     ?     "));
    EXPECT_TRUE(m30().empty());
    // M30 was opened again with its index on adoszam.
    EXPECT_FALSE(xb::os::findExisting(company("m30.ntx")).empty());
    const auto codes = fixture::readTable(company("jogcim.dbf"));
    for (const auto& c : codes) {
        if (c.text("JOGCIM") == "12K") {
            EXPECT_EQ(c.num("ADOELSZ2"), 2);
        }
    }
}

TEST_F(Certificates, EscInTheDialogStillAsksAndNoToTheBuildChangesNothing) {
    script(false, "", 2);
    quorvel::bemas();
    const auto before = fixture::readFile(company("m30.dbf"));
    term.keys({xb::K_ESC, xb::K_RIGHT, xb::K_ENTER, xb::K_RIGHT, xb::K_ENTER});
    quorvel::bemas();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText(" Kéri a jogcimek összesitési kódjainak "));
    EXPECT_TRUE(sawText(" összesit     ?     "));
    EXPECT_EQ(fixture::readFile(company("m30.dbf")), before);
}

// The whole range dialog as it waits in each bound: the frame, the two labels and bounds and
// nothing else inside, the employee's name past a bound once it is checked; the cursor in
// the lower bound, then in the upper one; the build then takes the range as typed.
TEST_F(Certificates, TheRangeDialogWholeInEachBoundAndTheRangeItGives) {
    script(false, "", 2);
    quorvel::bemas();
    std::vector<range_screen::Cursor> at;
    back.shots.clear();
    back.onWait = [&] { at.push_back(range_screen::cursorNow()); };
    script(false, "00000000003", 2);
    quorvel::bemas();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    ASSERT_FALSE(at.empty());
    EXPECT_EQ(at.front(), (range_screen::Cursor{8, 27, 1}));
    range_screen::expectPicture(back.shots.front(), {5, 10, 12, 70,
                                                     {{8, 11, "Dolgozótól (\x19):"},
                                                      {8, 27, "00000000001"},
                                                      {9, 11, "      -ig  (\x19):"},
                                                      {9, 27, "00000000007"}}});
    size_t upper = 0;
    while (upper < at.size() && !(at[upper] == range_screen::Cursor{9, 27, 1})) ++upper;
    ASSERT_LT(upper, at.size());
    range_screen::expectPicture(back.shots[upper], {5, 10, 12, 70,
                                                    {{8, 11, "Dolgozótól (\x19):"},
                                                     {8, 27, "00000000001"},
                                                     {8, 39, "Kiss Anna"},
                                                     {9, 11, "      -ig  (\x19):"},
                                                     {9, 27, "00000000007"}}});
    const auto rows = live();
    EXPECT_NE(find(rows, "00000000001"), nullptr);
    EXPECT_NE(find(rows, "00000000007"), nullptr);
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_DOWN));
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_F6));
}

// A taxable pay code without a certificate row: its items reach no cell, and a box that a key
// closes names it and where its row is set; the certificate holds the other codes' items. An
// untaxed code without a row, or a taxable one whose employee had no item, is not named.
class LeftOutCodes : public BuildTest {};

TEST_F(LeftOutCodes, ATaxableCodeWithoutARowIsNamed) {
    const struct {
        const char* what;
        const char* szja110;
        const char* items110;
        const char* named;  // the box's second line, "" for no box
    } cases[] = {
        {"taxable, no row", "I", "00000000001\t 2\t110\t200000\n", "(igazolási sor 0): 110"},
        {"untaxed, no row", "N", "00000000001\t 2\t110\t200000\n", ""},
        {"taxable, no item", "I", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        back.shots.clear();
        for (const auto& e : std::filesystem::directory_iterator(company("")))
            if (e.path().extension() == ".ntx" || e.path().filename() == "m30.dbf") std::filesystem::remove(e.path());
        tsv("dolgozo", "TORZSSZAM\tNEV\tADOSZAM\tAMIN\tALLAMPOLG\n00000000001\tKiss Anna\t8111111111\t1\tHU\n");
        tsv("jogcim", std::string("JOGCIM\tSZJA\tADOELSZ1\tADOELSZ2\n100\tI\t1\t4\n110\t") + c.szja110 + "\t0\t0\n");
        tsv("ber", std::string("TORZSSZAM\tHONAP\tJOGCIM\tOSSZEG\n00000000001\t 1\t100\t300000\n") + c.items110);
        tsv("jar", "TORZSSZAM\tHONAP\tNEV\tSZJA\n00000000001\t 1\tKiss Anna\t45000\n");
        tsv("hozcsjk", "TORZSSZAM\tHONAP\n");
        script();
        if (*c.named) term.keys({' ', ' '});  // the box and the one saying where the row is set
        quorvel::bemas();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_EQ(sawText("A következő jogcímek adóköteles összege nem került az igazolásba"), *c.named != 0);
        if (*c.named) {
            EXPECT_TRUE(sawText(c.named));
            EXPECT_TRUE(sawText("Az igazolási sor és oszlop a jogcím Adoelsz sor/oszl mezője:"));
            EXPECT_TRUE(sawText("1. Törzskezelés / 7. Jogcimek definiálása menüpont"));
        }
        const auto rows = live();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].num("S1D"), 300000);
        EXPECT_EQ(rows[0].num("S18D"), 300000);
        EXPECT_EQ(rows[0].num("S65D"), 45000);
    }
}

// A list too long for the box is shown whole after it, with where the rows are set.
TEST_F(LeftOutCodes, AListTooLongForTheBoxIsShownWhole) {
    fixture::declarePublics({{"lNemIrt", true}, {"nBm", 3}, {"wsorszam", 1}, {"terminal", "3"},
                             {"cNyTipus", "EPSON-ESC/P"}, {"cNyKimenet", "LPT1"}, {"WIN_NYOM", ""}, {"pdffile", ""},
                             {"nyom_mod", "MAX"}, {"spulfi", ""}, {"lKepernyore", true}, {"lHang", false}});
    fixture::spoolToScreen(inst.dir("spool"), "3");
    std::string codes = "JOGCIM\tSZJA\n", items = "TORZSSZAM\tHONAP\tJOGCIM\tOSSZEG\n";
    for (int i = 1; i <= 25; ++i) {
        const std::string c = (i < 10 ? "B0" : "B") + std::to_string(i);
        codes += c + "\tI\n";
        items += "00000000001\t 1\t" + c + "\t10\n";
    }
    tsv("dolgozo", "TORZSSZAM\tNEV\tADOSZAM\tAMIN\n00000000001\tKiss Anna\t8111111111\t1\n");
    tsv("jogcim", codes);
    tsv("ber", items);
    tsv("jar", "TORZSSZAM\tHONAP\tNEV\n");
    tsv("hozcsjk", "TORZSSZAM\tHONAP\n");
    script();
    term.keys({' ', ' '});           // the box and the one saying where the row is set
    term.key(xb::K_ESC).key('N');    // the viewer, and no print of what it showed
    quorvel::bemas();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText(", ..."));
    const std::string list = fixture::readFile(inst.dir("2022/" + quorvel::listWorkFile()));
    EXPECT_NE(list.find("Igazolási sor nélküli adóköteles jogcímek: B01 B02"), std::string::npos) << list;
    for (const char* c : {"B13", "B24", "B25", "1. Törzskezelés / 7. Jogcimek definiálása menüpont"})
        EXPECT_NE(list.find(c), std::string::npos) << c << list;
}

// The marks of row 655, one employee at a time.
class Marks : public BuildTest {};

TEST_F(Marks, Row655) {
    struct Case {
        const char* what;
        const char* allampolg;
        std::string items;  // JOGCIM, OSSZEG
        std::string results;  // SZJA, FOGYKEDV
        bool a;
        double s653b;
    };
    const Case cases[] = {
        {"s653b exactly 1000", "HU", "", "1000\t0", false, 1000},
        // 13 on row 56 B takes 1.95 off s65d: 1000.05, the nearest above 1000 whole amounts give.
        {"s653b above 1000", "HU", "560\t13\n", "1002\t0", true, 1000.05},
        {"s653b exactly -1000", "HU", "100\t6667\n", "0\t0", false, -1000},
        {"s2c above 0.9 of s2b", "HU", "110\t100\n111\t1000\n", "15\t0", true, 0},
        {"foreign", "DE", "", "0\t0", true, 0},
        {"blank citizenship", "", "", "0\t0", true, 0},
        {"EKHO item", "HU", "29E\t1\n", "0\t0", true, 0},
        {"disability allowance", "HU", "", "0\t1", true, 0},
        {"row 16 b", "HU", "161\t1\n", "0\t0", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case's tables afresh, their indexes dropped so that the build makes them anew.
        for (const auto& e : std::filesystem::directory_iterator(company("")))
            if (e.path().extension() == ".ntx" || e.path().filename() == "m30.dbf") std::filesystem::remove(e.path());
        tsv("dolgozo", std::string("TORZSSZAM\tNEV\tADOSZAM\tAMIN\tALLAMPOLG\n00000000001\tKiss Anna\t8111111111\t1\t") +
                           c.allampolg + "\n");
        tsv("jogcim",
            "JOGCIM\tADOELSZ1\tADOELSZ2\n100\t1\t4\n110\t2\t2\n111\t2\t3\n161\t16\t2\n29E\t0\t0\n560\t56\t2\n");
        std::string items = "TORZSSZAM\tHONAP\tJOGCIM\tOSSZEG\n";
        for (size_t at = 0, e; (e = c.items.find('\n', at)) != std::string::npos; at = e + 1)
            items += "00000000001\t 1\t" + c.items.substr(at, e - at) + "\n";
        tsv("ber", items);
        tsv("jar", "TORZSSZAM\tHONAP\tNEV\tSZJA\tFOGYKEDV\n00000000001\t 1\tKiss Anna\t" + c.results + "\n");
        tsv("hozcsjk", "TORZSSZAM\tHONAP\n");
        script();
        quorvel::bemas();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        const auto rows = live();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_NEAR(rows[0].num("S653B"), c.s653b, 0.001);
        EXPECT_EQ(rows[0].text("S655A"), c.a ? "X" : "");
        EXPECT_EQ(rows[0].text("S655B"), c.a ? "" : "X");
    }
}

// The 2022 computed tax: max(0, round((s650b − the exempt income under 25 (s612b, the results'
// ak_25) − s45b − s611b − s610b) × 0.15)), s610b being the family allowance used (csak + csjk) less the monthly
// contribution allowance / 0.15. One employee at a time, all in January.
class ComputedTax : public BuildTest {};

TEST_F(ComputedTax, Cases) {
    struct Case {
        const char* what;
        double wage;
        std::string results;  // CSALKEDV, CSAK, CSJK, AK_25, FOGYKEDV, TB_MV_A, SZAMTB_MV, TB_MV per payment
        double s610b, s612b, s651b, c1c;
    };
    const Case cases[] = {
        // All of it exempt: no tax (the earlier rule taxed the whole 100000).
        {"under 25 below the cap", 100000, "0\t0\t0\t100000\t0\t0\t0\t0\n", 0, 100000, 0, 0},
        // Exempt up to the monthly cap the engine applied: (700000 − 433700) × 0.15.
        {"under 25 above the cap", 700000, "0\t0\t0\t433700\t0\t0\t0\t0\n", 0, 433700, 39945, 0},
        // Three children: 300000 used against the tax base, 30000 through the contributions
        // (4500 of the health-service contribution): s610b 330000 − 4500 / 0.15.
        {"three children with the contribution allowance", 300000,
         "330000\t300000\t30000\t0\t0\t300000\t21000\t16500\n", 300000, 0, 0, 4500},
        // The second payment is offered the month's remainder and uses it: 50000 + 16670, not
        // 66670 + 16670; (300000 − 66670) × 0.15 = 34999.5, rounded half away from zero.
        {"two payments in one month", 300000,
         "66670\t50000\t0\t0\t0\t0\t0\t0\n16670\t16670\t0\t0\t0\t0\t0\t0\n", 66670, 0, 35000, 0},
        // The disability allowance reduces the base: (200000 − 10000) × 0.15, not 30000 − 10000.
        {"disabled", 200000, "0\t0\t0\t0\t10000\t0\t0\t0\n", 0, 0, 28500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : std::filesystem::directory_iterator(company("")))
            if (e.path().extension() == ".ntx" || e.path().filename() == "m30.dbf") std::filesystem::remove(e.path());
        tsv("dolgozo", "TORZSSZAM\tNEV\tADOSZAM\tAMIN\tALLAMPOLG\tCSJK\n00000000001\tKiss Anna\t8111111111\t1\tHU\tI\n");
        tsv("jogcim", "JOGCIM\tADOELSZ1\tADOELSZ2\n100\t1\t4\n");
        tsv("ber", "TORZSSZAM\tHONAP\tJOGCIM\tOSSZEG\n00000000001\t 1\t100\t" + std::to_string(static_cast<long>(c.wage)) + "\n");
        std::string jar = "TORZSSZAM\tHONAP\tNEV\tCSALKEDV\tCSAK\tCSJK\tAK_25\tFOGYKEDV\tTB_MV_A\tSZAMTB_MV\tTB_MV\n";
        for (size_t at = 0, e; (e = c.results.find('\n', at)) != std::string::npos; at = e + 1)
            jar += "00000000001\t 1\tKiss Anna\t" + c.results.substr(at, e - at) + "\n";
        tsv("jar", jar);
        tsv("hozcsjk", "TORZSSZAM\tHONAP\n");
        script();
        quorvel::bemas();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        const auto rows = live();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].num("S650B"), c.wage);
        EXPECT_NEAR(rows[0].num("S610B"), c.s610b, 0.001);
        EXPECT_EQ(rows[0].num("S612B"), c.s612b);
        EXPECT_EQ(rows[0].num("S651B"), c.s651b);
        EXPECT_EQ(rows[0].num("C1C"), c.c1c);
    }
}

// Under 25 all year at 500,000 a month, above the monthly cap of 433,700: row 612 holds the
// year's exempt 12 x 433,700 = 5,204,400, and 651 is the tax on the rest, (6,000,000 −
// 5,204,400) x 0.15 = 119,340, which is what the payments withheld (12 x 9,945): 653 is 0,
// so 655 (b) is marked.
TEST_F(ComputedTax, UnderTwentyFiveAboveTheCapAllYear) {
    tsv("dolgozo", "TORZSSZAM\tNEV\tADOSZAM\tAMIN\tALLAMPOLG\n00000000001\tKiss Anna\t8111111111\t1\tHU\n");
    tsv("jogcim", "JOGCIM\tADOELSZ1\tADOELSZ2\n100\t1\t4\n");
    std::string ber = "TORZSSZAM\tHONAP\tJOGCIM\tOSSZEG\tKIDA\n", jar = "TORZSSZAM\tHONAP\tNEV\tSZJA\tAK_25\tKIDA\n";
    for (int m = 1; m <= 12; ++m) {
        const std::string month = xb::str(m, 2, 0), paid = "2022" + std::string(m < 10 ? "0" : "") + std::to_string(m) + "10";
        ber += "00000000001\t" + month + "\t100\t500000\t" + paid + "\n";
        jar += "00000000001\t" + month + "\tKiss Anna\t9945\t433700\t" + paid + "\n";
    }
    tsv("ber", ber);
    tsv("jar", jar);
    tsv("hozcsjk", "TORZSSZAM\tHONAP\n");
    script();
    quorvel::bemas();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    const auto rows = live();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].num("S1D"), 6000000);
    EXPECT_EQ(rows[0].num("S650B"), 6000000);
    EXPECT_EQ(rows[0].num("S612B"), 5204400);
    EXPECT_EQ(rows[0].num("S651B"), 119340);
    EXPECT_EQ(rows[0].num("S652B"), 119340);
    EXPECT_EQ(rows[0].num("S653B"), 0);
    EXPECT_EQ(rows[0].text("S655A"), "");
    EXPECT_EQ(rows[0].text("S655B"), "X");
}

// Row 0 says whether the certificate holds an earlier employer's data of the year: what the
// brought-in data screen stores (an item without a payment date, a month of the brought-in
// family contribution allowance) with an amount, never a payment's code that sorts above
// "600" (the net pay's transfer 900, the union fee L10). Two employees of one tax identifier
// share the mark of either.
class RowZero : public BuildTest {};

TEST_F(RowZero, MarksOnlyBroughtInData) {
    tsv("dolgozo", "TORZSSZAM\tNEV\tADOSZAM\tAMIN\tALLAMPOLG\n"
                   "00000000001\tKiss Anna\t8111111111\t1\tHU\n"
                   "00000000002\tNagy Béla\t8222222222\t1\tHU\n"
                   "00000000003\tTóth Cili\t8333333333\t1\tHU\n"
                   "00000000004\tVarga Ede\t8444444444\t1\tHU\n"
                   "00000000005\tFehér Dóra\t8555555555\t1\tHU\n"
                   "00000000006\tFehér Ida\t8555555555\t1\tHU\n");
    tsv("jogcim", "JOGCIM\tADOELSZ1\tADOELSZ2\n100\t1\t4\n600\t0\t0\n900\t0\t0\nL10\t0\t0\n");
    tsv("ber", "TORZSSZAM\tHONAP\tJOGCIM\tOSSZEG\tKIDA\n"
               // payments only, their codes above "600"
               "00000000001\t 3\t100\t300000\t20220310\n"
               "00000000001\t 3\t900\t200000\t20220310\n"
               "00000000001\t 3\tL10\t3000\t20220310\n"
               // an earlier employer's wage brought in
               "00000000002\t  \t600\t400000\t\n"
               "00000000002\t 3\t100\t300000\t20220310\n"
               // a brought-in item of nothing
               "00000000003\t  \t600\t0\t\n"
               "00000000003\t 3\t100\t300000\t20220310\n"
               "00000000004\t 3\t100\t300000\t20220310\n"
               // the first of one tax identifier brought an item in, the second did not
               "00000000005\t  \t600\t100000\t\n"
               "00000000006\t 3\t100\t300000\t20220310\n");
    tsv("jar", "TORZSSZAM\tHONAP\tNEV\n");
    // Varga Ede brought the family contribution allowance of February; Tóth Cili's months
    // are the empty ones the allowance screen leaves.
    tsv("hozcsjk", "TORZSSZAM\tHONAP\tJALAP\tJARUL\tERV\n"
                   "00000000003\t1\t0\t0\t0\n00000000003\t2\t0\t0\t0\n00000000004\t2\t0\t0\t500\n");
    script();
    quorvel::bemas();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    const auto rows = live();
    ASSERT_EQ(rows.size(), 5u);
    const struct {
        const char* torzsszam;
        const char* s0a;
    } cases[] = {{"00000000001", "N"}, {"00000000002", "I"}, {"00000000003", "N"}, {"00000000004", "I"},
                 {"00000000006", "I"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.torzsszam);
        const fixture::Row* r = find(rows, c.torzsszam);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->text("S0A"), c.s0a);
    }
}

}  // namespace
}  // namespace m30test
