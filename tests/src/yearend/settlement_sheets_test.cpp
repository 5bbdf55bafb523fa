// The settlement sheet register and its data screen on the headless screen: a sheet added by
// hand or not, the data screen's lines, cells, pictures and pages over small layouts of the
// tests' own, a sheet gone through with Enter on every field, Esc on a page, the delete
// question, a missing form description, and the one field list of the three copies.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/entry/settings.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/text/cp852.h"
#include "platform/text/dates.h"
#include "platform/text/text.h"
#include "src/yearend/settlement_screen.h"
#include "src/yearend/yearend.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using quorvel::LayoutRow;
using xb::Value;
namespace st = quorvel::settlement;

namespace {

LayoutRow line(const char* parancs, const char* sor, const char* tx, std::vector<std::string> adat,
               const char* text1 = "") {
    LayoutRow r;
    r.parancs = parancs;
    r.sor = sor;
    r.tx = tx;
    r.text1 = text1;
    for (size_t i = 0; i < adat.size(); ++i) r.adat[i] = adat[i];
    return r;
}

class SheetRegister : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        inst.buildYear("2022", {"m29", "nyilat", "f_m29"});
        std::filesystem::create_directories(company(""));
        tsv("dolgozo",
            "TORZSSZAM\tNEV\tADOSZAM\n"
            "00000000001\tKiss Anna\t8111111111\n"
            "00000000002\tNagy Béla\t8222222222\n"
            "123\tRövid Szám\t8444444444\n");
        // Kiss Anna's sheet as the build left it, s9d unrounded.
        tsv("m29",
            "NEV\tADOSZAM\tTORZSSZAM\tM29SOR\tJELLEG\tS0A\tS1D\tS9B\tS9D\tS29A\tS24A\tS106D\n"
            "Kiss Anna\t8111111111\t00000000001\t7\tE\tI\t1000000\t1001\t900.9\t12\t5\t2000\n");
        xb::os::setDefaultDirectory("");
        // As the program starts: a full field is left by Enter, not by its last character.
        confirmWas = xb::setConfirm(true);
    }
    void TearDown() override {
        xb::setConfirm(confirmWas);
        xb::setCentury(true);
        xb::os::setDefaultDirectory("");
        ScreensTest::TearDown();
    }
    bool confirmWas = false;
    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
    void tsv(const char* table, const std::string& text) const {
        fixture::makeTableTsv(company(std::string(table) + ".dbf"), table, xb::cp852::toUtf8(text));
    }
    void layout(const std::string& text) const {
        fixture::makeTableTsv(year("f_m29.dbf"), "f_m29", xb::cp852::toUtf8(text));
    }
    // Every record of m29, deleted ones included, once the menu has closed the tables.
    std::vector<fixture::Row> sheets() {
        wa.closeAll();
        return fixture::readTable(company("m29.dbf"));
    }
    std::string shotWith(int row, int col, const std::string& text) const {
        for (const std::string& s : back.shots)
            if (shotText(s, row, col, static_cast<int>(text.size())) == text) return s;
        return {};
    }
    static void sameFields(const fixture::Row& a, const fixture::Row& b) {
        ASSERT_EQ(a.fields.size(), b.fields.size());
        for (const auto& [name, v] : a.fields) {
            const Value& w = b[name];
            if (v.isNum())
                EXPECT_EQ(v.num(), w.num()) << name;
            else
                EXPECT_EQ(v.str(), w.str()) << name;
        }
    }
};

struct InsertCase {
    const char* what;
    const char* typed;        // nullptr: Esc in the field
    bool yes;                 // the answer to "O.k. ?"
    const char* added;        // the personnel number of the new sheet; nullptr: none
};

// Ins, the number as typed, the question: a sheet of kind "H" with the employee's name, tax
// number and number and nothing else, also beside the one he has; nothing for a number the
// master does not hold, for a no, or for Esc, which asks nothing.
TEST_F(SheetRegister, TheInsertAddsASheetForAnEmployeeOfTheMasterOnly) {
    const InsertCase cases[] = {
        {"another employee", "00000000002", true, "00000000002"},
        {"one who has a sheet", "00000000001", true, "00000000001"},
        {"a short number stored the same way", "123", true, "123"},
        {"a number sought with its blanks", "1", true, nullptr},
        {"no at the question", "00000000002", false, nullptr},
        {"Esc in the field", nullptr, true, nullptr},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.what);
        tsv("m29",
            "NEV\tADOSZAM\tTORZSSZAM\tM29SOR\tJELLEG\tS1D\n"
            "Kiss Anna\t8111111111\t00000000001\t7\tE\t1000000\n");
        back.shots.clear();
        term.key(xb::K_INS);
        if (c.typed) {
            term.type(c.typed).key(xb::K_ENTER);
            if (!c.yes) term.key(xb::K_RIGHT);
            term.key(xb::K_ENTER);
        } else {
            term.key(xb::K_ESC);
        }
        term.key(xb::K_ESC);
        quorvel::tm29();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_TRUE(sawText("Beszúrás a Dolgozó törzs alapján! (M29)"));
        EXPECT_EQ(sawText("          O.k. ?     "), c.typed != nullptr);
        const auto rows = sheets();
        ASSERT_EQ(rows.size(), c.added ? 2u : 1u);
        EXPECT_EQ(rows[0].text("JELLEG"), "E");
        if (!c.added) continue;
        const fixture::Row& n = rows[1];
        EXPECT_EQ(n.text("TORZSSZAM"), c.added);
        const std::map<std::string, std::pair<std::string, std::string>> master = {
            {"00000000001", {"Kiss Anna", "8111111111"}},
            {"00000000002", {"Nagy Béla", "8222222222"}},
            {"123", {"Rövid Szám", "8444444444"}}};
        EXPECT_EQ(n.text("NEV"), master.at(c.added).first);
        EXPECT_EQ(n.text("ADOSZAM"), master.at(c.added).second);
        EXPECT_EQ(n.text("JELLEG"), "H");
        EXPECT_EQ(n.text("S0A"), "");
        for (const char* cell : {"M29SOR", "S1D", "S29A", "S106D", "S252C"}) EXPECT_EQ(n.num(cell), 0) << cell;
    }
}

// A company without sheets gets m29 from the template, and its empty register opens the insert
// screen by itself; the settings the register makes stay after it.
TEST_F(SheetRegister, AnEmptyRegisterOpensTheInsertByItselfAndKeepsItsSettings) {
    std::filesystem::remove(company("m29.dbf"));
    std::filesystem::remove(company("nyilat.dbf"));
    xb::setCentury(false);
    xb::setConfirm(false);
    xb::tableSettings().deletedHidden = false;
    term.type("00000000002").key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ESC);
    quorvel::tm29();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(std::filesystem::exists(company("nyilat.dbf")));
    EXPECT_EQ(xb::dateFormat(), "yy.mm.dd");
    EXPECT_TRUE(xb::entrySettings().confirm);
    EXPECT_TRUE(xb::tableSettings().deletedHidden);
    // The browse lists the new sheet under its headings.
    EXPECT_FALSE(shotWith(3, 3, "Név").empty());
    EXPECT_TRUE(sawText("Adó.azon"));
    EXPECT_TRUE(sawText("/Ins-Tétel felvitel/Enter-Módositás/Del-Törlés/"));
    const auto rows = sheets();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("TORZSSZAM"), "00000000002");
    EXPECT_EQ(rows[0].text("JELLEG"), "H");
}

// The shipped form: the sheet number and the 106 cells, each named once, left with Enter one
// by one over all pages, then "  Igen  ": the sheet stays as it was, s9d's decimals included.
TEST_F(SheetRegister, EnterOnEveryFieldOfTheShippedFormLeavesTheSheetAsItWas) {
    const fixture::Row before = sheets().at(0);
    term.key(xb::K_ENTER);
    for (int i = 0; i < 1 + 106; ++i) term.key(xb::K_ENTER);
    term.key(xb::K_ENTER).key(xb::K_ESC);
    quorvel::tm29();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText("          O.k. ?     "));
    const auto rows = sheets();
    ASSERT_EQ(rows.size(), 1u);
    sameFields(before, rows[0]);
    // The first page: the head, the sheet number from the record and the kind in capitals.
    const std::string p1 = shotWith(2, 59, "M29 sorszám:");
    ASSERT_FALSE(p1.empty());
    EXPECT_EQ(shotText(p1, 2, 6, 3), "M29");
    EXPECT_EQ(shotText(p1, 2, 15, 9), "Kiss Anna");
    EXPECT_EQ(shotText(p1, 2, 40, 10), "8111111111");
    EXPECT_EQ(shotText(p1, 2, 72, 5), "    7");
    EXPECT_EQ(shotText(p1, 4, 3, 17), "     Jelleg (E/H)");
    EXPECT_EQ(shotText(p1, 4, 35, 2), "E ");
}

struct PageCase {
    const char* what;
    std::vector<int> lastPage;  // the keys of the last page after its "9"
    bool asked;
    const char* jelleg;
    double s3c;
};

// Two pages of a small form. On the first, "h" typed into the kind and left, a "5" typed into
// s2b and Esc: the page ends, the kind keeps what was typed, s2b its old value, and the second
// page follows. Its Esc stores nothing and asks nothing; its Enter and yes store both changes.
TEST_F(SheetRegister, EscOnAPageGoesOnAndOnlyTheLastPageDecides) {
    layout("SSZ\tPARANCS\tSOR\tTX\tADAT_A\tADAT_B\tADAT_C\n"
           "10\t\t1.\t Első\tjelleg\t\t\n"
           "20\t  R\t2.\t Második\t\ts2b\t\n"
           "30\t\t3.\t Harmadik\t\t\ts3c\n");
    const PageCase cases[] = {
        {"Enter and yes", {xb::K_ENTER, xb::K_ENTER}, true, "H", 9},
        {"Esc", {xb::K_ESC}, false, "E", 0},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.what);
        tsv("m29", "NEV\tTORZSSZAM\tJELLEG\tS2B\nKiss Anna\t00000000001\tE\t4\n");
        back.shots.clear();
        term.key(xb::K_ENTER).key(xb::K_ENTER).type("h").key(xb::K_ENTER).type("5").key(xb::K_ESC).type("9");
        for (int k : c.lastPage) term.key(k);
        term.key(xb::K_ESC);
        quorvel::tm29();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_EQ(sawText("          O.k. ?     "), c.asked);
        const auto rows = sheets();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].text("JELLEG"), c.jelleg);
        EXPECT_EQ(rows[0].num("S2B"), 4);
        EXPECT_EQ(rows[0].num("S3C"), c.s3c);
        // The second page stands in a fresh frame from row 3, without the sheet number.
        const std::string p2 = shotWith(3, 3, "3.   Harmadik");
        ASSERT_FALSE(p2.empty());
        EXPECT_EQ(shotText(p2, 2, 59, 12), "────────────");
        EXPECT_EQ(shotText(p2, 4, 3, 10), "          ");
    }
}

// Del asks with " FIGYELEM!" on " Visszavon ": Enter alone keeps the sheet; "  Igen  " marks
// it deleted, and it stays in the file (the register, empty now, offers its insert: Esc).
TEST_F(SheetRegister, EnterAloneOnTheDeleteQuestionKeepsTheSheet) {
    const struct {
        std::vector<int> answer;
        bool deleted;
    } cases[] = {{{xb::K_ENTER}, false}, {{xb::K_LEFT, xb::K_LEFT, xb::K_ENTER, xb::K_ESC}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleted);
        tsv("m29", "NEV\tTORZSSZAM\tJELLEG\nKiss Anna\t00000000001\tE\n");
        back.shots.clear();
        term.key(xb::K_DEL);
        for (int k : c.answer) term.key(k);
        term.key(xb::K_ESC);
        quorvel::tm29();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_TRUE(sawText(" FIGYELEM!"));
        EXPECT_TRUE(sawText("     Törölhetem ?     "));
        const auto rows = sheets();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].deleted, c.deleted);
    }
}

// Without its form description the data screen names it and ends as after Esc: no question,
// nothing stored.
TEST_F(SheetRegister, AMissingFormDescriptionIsNamedAndNothingIsStored) {
    std::filesystem::remove(year("f_m29.dbf"));
    const fixture::Row before = sheets().at(0);
    term.key(xb::K_ENTER).key(' ').key(xb::K_ESC);
    quorvel::tm29();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText("f_m29"));
    EXPECT_FALSE(sawText("          O.k. ?     "));
    sameFields(before, sheets().at(0));
}

class SheetScreen : public SheetRegister {
protected:
    void SetUp() override {
        SheetRegister::SetUp();
        st::declareSheetVariables(work);
        m29 = xb::Table::open(company("m29.dbf"), {false, false});
        m29->goTop();
        st::beolv29(*m29);
        xb::setVar("wnev", Value(xb::padr("Kovácsné Szabó Eleonóra Mária", 30)));
        xb::setVar("wadoszam", Value("8333333333 "));
    }
    void TearDown() override {
        m29.reset();
        SheetRegister::TearDown();
    }
    xb::Private work;
    std::unique_ptr<xb::Table> m29;
};

// A small form of every kind of line: a caption with "R" ends no page, an "N" line and a line
// without cells take no row, a cell only in column d stands at 62, "jelleg" in lower case gets
// "!!" (an "x" becomes "X") while "JELLEG" gets eight digits (a "y" is refused), "A" edits
// s0a as it is, "h" two digits, and a small "r" ends the page: the next line opens row 3 of a
// fresh frame. A name of 30 characters loses its end under the tax number from column 40.
TEST_F(SheetScreen, TheLinesOfASmallFormAndTheirPictures) {
    xb::setVar("ws29b", Value(0.0, 12, 2));
    const std::vector<LayoutRow> rows = {
        line("C R", "", "", {"s1d"}, "Első fejezet, amelynek a szövege hosszabb a képernyő hetven oszlopánál is"),
        line("", "1.  ", " Jelleg", {"jelleg"}),
        line("    N", "2.  ", " Rejtett", {"", "", "", "s2d"}),
        line("  R", "3.  ", " Üres", {}),
        line("", "4.  ", " Csak d", {"", "", "", "s4d"}),
        line("", "5.  ", " Nagybetűs", {"JELLEG"}),
        line("   A", "0.  ", " Korábbi", {"s0a"}),
        line(" h", "29. ", " Hónapok", {"s29a"}),
        line("  r", "9.  ", " Vége", {"", "s3b"}),
        line("", "6.  ", " Új lap", {"", "", "s6c"}),
    };
    // The sheet number, jelleg "x", s4d 3, JELLEG "y" (refused), s0a "N", s29a as it is, s3b 5;
    // then s6c 8.
    term.key(xb::K_ENTER).type("x").key(xb::K_ENTER).type("3").key(xb::K_ENTER).type("y").key(xb::K_ENTER);
    term.type("N").key(xb::K_ENTER).key(xb::K_ENTER).type("5").key(xb::K_ENTER);
    term.type("8").key(xb::K_ENTER);
    EXPECT_EQ(st::ad29(*m29, rows), xb::K_ENTER);
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_EQ(var("wjelleg"), "X ");
    EXPECT_EQ(val("ws4d").num(), 3);
    EXPECT_EQ(var("ws0a"), "N");
    EXPECT_EQ(val("ws29a").num(), 12);
    EXPECT_EQ(val("ws3b").num(), 5);
    EXPECT_EQ(val("ws6c").num(), 8);
    EXPECT_EQ(val("wM29sor").num(), 7);
    ASSERT_FALSE(back.shots.empty());
    const std::string& p1 = back.shots[0];
    EXPECT_EQ(shotText(p1, 2, 6, 3), "M29");
    EXPECT_EQ(shotText(p1, 2, 15, 25), std::string("Kovácsné Szabó Eleonóra M"));
    EXPECT_EQ(shotText(p1, 2, 40, 10), "8333333333");
    EXPECT_EQ(shotText(p1, 2, 59, 13), std::string("M29 sorszám: "));
    EXPECT_EQ(shotText(p1, 3, 6, 70),
              std::string("Első fejezet, amelynek a szövege hosszabb a képernyő hetven oszlopánál"));
    EXPECT_EQ(shotText(p1, 3, 76, 1), " ");
    EXPECT_EQ(shotText(p1, 4, 3, 11), "1.   Jelleg");
    EXPECT_EQ(shotText(p1, 4, 35, 2), "E ");
    EXPECT_EQ(shotText(p1, 4, 70, 5), " 1.  ");
    EXPECT_EQ(shotText(p1, 5, 3, 11), "4.   Csak d");
    EXPECT_EQ(shotText(p1, 5, 35, 27), std::string(27, ' '));
    // Column d's amount and the row number with the blank between them.
    EXPECT_EQ(shotText(p1, 5, 62, 11), "       0 4.");
    EXPECT_EQ(shotText(p1, 6, 3, 14), std::string("5.   Nagybetűs"));
    EXPECT_EQ(shotText(p1, 7, 35, 1), "I");
    EXPECT_EQ(shotText(p1, 8, 35, 3), "12 ");
    EXPECT_EQ(shotText(p1, 9, 3, 9), std::string("9.   Vége"));
    EXPECT_EQ(shotText(p1, 9, 44, 8), "       0");
    EXPECT_EQ(shotText(p1, 10, 3, 10), "          ");
    const std::string p2 = shotWith(3, 3, std::string("6.   Új lap"));
    ASSERT_FALSE(p2.empty());
    EXPECT_EQ(shotText(p2, 3, 53, 8), "       0");
    EXPECT_EQ(shotText(p2, 2, 59, 12), std::string("────────────"));
    EXPECT_EQ(shotText(p2, 4, 3, 20), std::string(20, ' '));
}

// The picture of each column by the first rule that applies.
TEST_F(SheetScreen, EachCellTakesThePictureOfTheFirstRuleThatApplies) {
    const struct {
        const char* parancs;
        int column;
        const char* name;
        int col;
        const char* picture;
    } cases[] = {
        {"   A", 0, "jelleg", 35, "!!"},  {"", 0, "JELLEG", 35, "99999999"}, {"   a", 0, "s0a", 35, ""},
        {" HRA", 0, "s29a", 35, ""},      {" h", 0, "s29a", 35, "99"},        {" H", 0, "s141a", 35, "99"},
        {"", 0, "s141a", 35, "9"},        {"", 0, "S141A", 35, "9"},          {" H", 1, "s29b", 44, "99999999"},
        {"   A", 2, "s2c", 53, "99999999"}, {"", 3, "jelleg", 62, "99999999"}, {"", 0, "s24a", 35, "99999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.parancs) + "|" + c.name);
        const auto cell = quorvel::placeCell(st::dataScreen(), c.parancs, c.column, c.column == 0 ? c.name : "", c.name);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->col, c.col);
        EXPECT_EQ(cell->picture, c.picture);
    }
}

// A form without lines shows the frame, the head and the sheet number alone, and the read
// reads that field only; a line whose cell has no work variable shows its text without it.
TEST_F(SheetScreen, AnEmptyFormReadsTheSheetNumberAloneAndAnUnknownCellIsLeftOut) {
    term.type("42").key(xb::K_ENTER);
    EXPECT_EQ(st::ad29(*m29, {}), xb::K_ENTER);
    EXPECT_EQ(val("wM29sor").num(), 42);
    back.shots.clear();
    term.key(xb::K_ENTER).type("6").key(xb::K_ENTER);
    st::ad29(*m29, {line("", "141.", " Nincs változója", {"s141x", "s2b"})});
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_EQ(val("ws2b").num(), 6);
    ASSERT_FALSE(back.shots.empty());
    EXPECT_EQ(shotText(back.shots[0], 3, 3, 20), std::string("141. Nincs változója"));
    EXPECT_EQ(shotText(back.shots[0], 3, 35, 8), std::string(8, ' '));
    EXPECT_EQ(shotText(back.shots[0], 3, 44, 8), "       0");
    // The record's own number again, whatever the variable held.
    EXPECT_EQ(val("wM29sor").num(), 7);
}

// One list for the three copies: the clear empties all but the sheet number, the load takes all
// but the sheet number, and the fields stand in the template's order.
TEST_F(SheetScreen, TheClearAndTheLoadLeaveTheSheetNumberAlone) {
    const auto& fields = st::sheetFields();
    ASSERT_EQ(fields.size(), 110u);
    ASSERT_EQ(m29->fields().size(), fields.size());
    for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(m29->fields()[i].name, xb::upper(fields[i].field)) << i;
    xb::setVar("wM29sor", Value(3.0));
    st::beolv29(*m29);
    EXPECT_EQ(val("wM29sor").num(), 3);
    EXPECT_EQ(var("wjelleg"), "E ");
    EXPECT_EQ(val("ws9d").num(), 900.9);
    EXPECT_EQ(val("ws29a").num(), 12);
    st::kinull29();
    EXPECT_EQ(val("wM29sor").num(), 3);
    EXPECT_EQ(var("wnev"), std::string(30, ' '));
    EXPECT_EQ(var("wjelleg"), "  ");
    EXPECT_EQ(var("ws0a"), " ");
    EXPECT_EQ(val("ws9d").num(), 0);
    EXPECT_EQ(val("ws106d").num(), 0);
    // The register's own three beside them.
    EXPECT_EQ(var("wkiegkod"), " ");
    EXPECT_EQ(var("wonadozo"), " ");
}

}  // namespace
