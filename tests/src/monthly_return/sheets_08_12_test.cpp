// Sheets 08 and 09 with the 09-01 notice: the placement tables, the shipped layouts checked
// against their tables and what the export reads of them, and the page browsers reached from
// the chooser of a fixture return on the headless screen.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/dbf/table.h"
#include "src/monthly_return/monthly_return.h"
#include "src/monthly_return/sheet_editor.h"
#include "src/monthly_return/sheet_form.h"
#include "tests/src/monthly_return/correction_fixture.h"

using namespace correction_test;
using quorvel::formSheet;
using quorvel::LayoutRow;
using quorvel::placeCell;
using xb::Value;

namespace {

// One expectation for placeCell. column is a letter that the loop turns into a zero-based index,
// and col 0 means that no cell is expected there. nameA is the field name in column a of the same
// layout line, which sheet 9 needs because one command can stand for several cells.
struct PlaceCase {
    int sheet;
    const char* command;
    const char* nameA;
    char column;
    int col;
    const char* picture;
};

TEST(SheetPlacement0809, CommandNameAndColumnGiveTheScreenColumnAndPicture) {
    // Built as a named string because the table keeps only its c_str() pointer, so it has to
    // outlive the loop over the cases.
    const std::string forty(40, '!');
    // Blanks in a command count: on sheet 9 column b, "B3" padded to six characters gives column
    // 44 with "999", while "B3X" gives 39 with eight nines. Column a of sheet 9 also turns on
    // nameA: NN lands at 30 with five nines for s615a, at 37 with one nine for s565a, and at 30
    // with the hyphenated template for alkmin.
    const PlaceCase cases[] = {
        {8, "ALHAT ", "", 'a', 34, "!"},      {8, "IN    ", "", 'a', 34, "!"},       {8, "XX", "", 'a', 34, "!"},
        {8, "OKA", "", 'a', 34, "9"},         {8, "HOA", "", 'a', 34, "99"},         {8, "DAT", "", 'a', 34, ""},
        {8, "HOK", "", 'a', 34, "99"},        {8, "422", "", 'a', 34, "9999"},       {8, "522", "", 'a', 34, "99999"},
        {8, "meg", "", 'a', 34, forty.c_str()}, {8, "B3", "", 'a', 30, "@R 99-999-999999-999"},
        {8, "HOB", "", 'a', 30, "@R 99-999-999999-999"}, {8, "TXT", "", 'a', 30, "@R 99-999-999999-999"},
        {8, "IN", "", 'b', 45, ""},           {8, "HOB", "", 'b', 45, "99"},         {8, "HOKB3", "", 'b', 45, "99"},
        {8, "422", "", 'b', 45, "99"},        {8, "B4", "", 'b', 45, "9999"},        {8, "B3", "", 'b', 45, "999"},
        {8, "DATB3", "", 'b', 45, "999"},     {8, "DAT", "", 'b', 45, "99999999"},   {8, "522", "", 'c', 56, "99"},
        {8, "HOK", "", 'c', 56, "99"},        {8, "DAT", "", 'c', 56, ""},           {8, "NN", "", 'c', 56, "99999999"},
        {8, "NN", "", 'd', 57, "99999999"},   {8, "IN", "", 'e', 66, "99999999"},    {8, "NN", "", 'f', 0, ""},
        {9, "IN", "s615a", 'a', 30, ""},      {9, "HOA", "s557a", 'a', 30, "99"},    {9, "NN", "s615a", 'a', 30, "99999"},
        {9, "JKO", "s557a", 'a', 30, "999999"}, {9, "NN", "s565a", 'a', 37, "9"},    {9, "HOK", "s643a", 'a', 37, "9"},
        {9, "OKA", "alkmin", 'a', 37, "9"},   {9, "JKO", "alkmin", 'a', 30, "99"},   {9, "HOK", "alkmin", 'a', 30, ""},
        {9, "422", "alkmin", 'a', 30, "9999"}, {9, "557", "alkmin", 'a', 30, "99999"},
        {9, "NN", "alkmin", 'a', 30, "@R 99-999-999999-999"}, {9, "IN", "", 'b', 45, ""},
        {9, "HOB", "", 'b', 45, "99/99"},     {9, "HOK", "", 'b', 48, ""},           {9, "422", "", 'b', 45, "99/99"},
        {9, "B3    ", "", 'b', 44, "999"},    {9, "B3X", "", 'b', 39, "99999999"},   {9, "522", "", 'c', 56, ""},
        {9, "HOK", "", 'c', 56, ""},          {9, "NN", "", 'c', 48, "99999999"},    {9, "NN", "", 'd', 57, "99999999"},
        {9, "NN", "", 'e', 66, "99999999"},   {9, "NN", "", 'f', 0, ""},
    };
    for (const PlaceCase& c : cases) {
        const auto got = placeCell(formSheet(c.sheet), c.command, c.column - 'a', c.nameA);
        SCOPED_TRACE(std::to_string(c.sheet) + " " + c.command + " " + c.nameA + " " + c.column);
        if (c.col == 0) {
            EXPECT_FALSE(got);
            continue;
        }
        // Stops the test here, since the next two lines dereference the result.
        ASSERT_TRUE(got);
        EXPECT_EQ(got->col, c.col);
        EXPECT_EQ(got->picture, c.picture);
    }
    // The place of the R decides: directly after NN, or sixth after DAT and two blanks, it ends
    // the page; directly after DAT it does not.
    for (int sheet : {8, 9}) {
        EXPECT_TRUE(quorvel::endsPage(formSheet(sheet), "NNR"));
        EXPECT_TRUE(quorvel::endsPage(formSheet(sheet), "DAT  R"));
        EXPECT_FALSE(quorvel::endsPage(formSheet(sheet), "DATR"));
    }
}

// ---- the shipped layouts ---------------------------------------------------------------------

class Layouts0809 : public CorrectionTest {
protected:
    void SetUp() override {
        CorrectionTest::SetUp();
        inst.buildYear("2022", {"f_hab08", "f_hab09"});
    }
};

// A picture suits a field when it edits no more than the field holds; no picture edits the
// value in its own type.
bool pictureSuits(const xb::FieldDef& f, const std::string& picture) {
    if (picture.empty()) return true;
    // A date field passes only with an empty picture, which the line above has already let
    // through.
    if (f.type == 'D') return false;
    if (f.type == 'C') {
        // With @R the hyphens are shown but not stored, so the template edits 2+3+6+3 = 14
        // characters. Its own length is 20, so the plain length test below would give the wrong
        // answer for it.
        if (picture == "@R 99-999-999999-999") return f.width == 14;
        if (picture.find_first_not_of('!') == std::string::npos) return static_cast<int>(picture.size()) <= f.width;
        return static_cast<int>(picture.size()) <= f.width;
    }
    if (picture.find_first_not_of('9') != std::string::npos) return false;
    // Only whole digits are edited, so the decimals and their point come off the width: a field 11
    // wide with 2 decimals takes at most 8 nines.
    return static_cast<int>(picture.size()) <= f.width - (f.decimals ? f.decimals + 1 : 0);
}

// The three digits after the first letter, so "s579a" gives 579; atoi turns anything that is not a
// number into 0.
int rowOf(const std::string& name) { return std::atoi(name.substr(1, 3).c_str()); }

// Walks each layout once, counting the screen lines since the last page end and how often a field
// is named. The names are compared with the sheet's specification only after the walk, so a
// missing, extra or repeated field shows up there.
TEST_F(Layouts0809, EveryFieldOnceInItsColumnEveryPageFitsAndWhatTheExportReads) {
    for (int sheet : {8, 9}) {
        SCOPED_TRACE(sheet);
        const quorvel::FormSheet& form = formSheet(sheet);
        const quorvel::SheetSpec& spec = quorvel::sheetSpec(sheet);
        const std::vector<LayoutRow> rows = quorvel::loadLayout(form.layout);
        ASSERT_FALSE(rows.empty());
        auto table = xb::Table::open(year(spec.table + ".dbf"), {});
        std::map<std::string, int> named;
        std::set<std::string> pageFields;
        // The first and last page fields go into one set, which later tells them from the value
        // cells.
        for (const auto* l : {&spec.pageFirst, &spec.pageLast})
            for (const std::string& f : *l) pageFields.insert(f);
        int lines = 0;
        // Lines strictly between top and bottom: a top of 4 and a bottom of 20 would leave 15.
        const int pageLines = form.bottom - form.top - 1;
        for (const LayoutRow& r : rows) {
            const char kind = r.parancs.empty() ? ' ' : r.parancs[0];
            // These rows use up a screen line, but their entries are not examined and they never
            // end a page here.
            if (kind == 'K' || kind == 'C') {
                ++lines;
                EXPECT_LE(lines, pageLines);
                continue;
            }
            bool any = false, cellLine = false, fieldLine = false;
            for (int c = 0; c < 6; ++c) {
                const std::string name = xb::lower(r.adat[static_cast<size_t>(c)]);
                if (name.empty()) continue;
                SCOPED_TRACE(name);
                // Six entries are read although the form may use fewer, so a name beyond the
                // form's own count is caught.
                EXPECT_LT(c, form.entries);
                any = true;
                ++named[name];
                const int pos = table->fieldPos(name);
                // The position indexes the field list further down, so a name the table lacks has
                // to stop the test here.
                ASSERT_GE(pos, 0);
                const auto cell = placeCell(form, r.parancs, c, r.adat[0]);
                ASSERT_TRUE(cell);
                EXPECT_TRUE(pictureSuits(table->fields()[static_cast<size_t>(pos)], cell->picture)) << cell->picture;
                if (pageFields.count(name)) {
                    fieldLine = true;
                } else {
                    cellLine = true;
                    EXPECT_EQ(name[0], 's');
                    // The last letter of a cell name has to match the entry it stands in: s523a
                    // belongs to index 0, a name ending in c to index 2.
                    EXPECT_EQ(name.back() - 'a', c);
                    if (sheet == 9) {
                        const int row = rowOf(name);
                        // The sheet 9 page code follows from the row number: 557 gives 0G, 580 to
                        // 612 give 0H, and 615 gives 0I.
                        EXPECT_EQ(r.lapok, row <= 579 ? "0G" : row <= 612 ? "0H" : "0I");
                    }
                }
            }
            if (sheet == 8) {
                EXPECT_EQ(r.lapok, "0F");
            }
            // A line holds either page fields or value cells, never both, and only a line with
            // cells carries the C block mark checked next.
            EXPECT_FALSE(cellLine && fieldLine);
            EXPECT_EQ(xb::trim(r.blokk), cellLine ? "C" : "");
            // A row that names no field takes up no screen line, and its command is not asked
            // about a page end.
            if (!any) continue;
            ++lines;
            EXPECT_LE(lines, pageLines) << r.sor;
            // The reset comes after the count, so the row that ends a page still belongs to that
            // page.
            if (quorvel::endsPage(form, r.parancs)) lines = 0;
        }
        std::set<std::string> want(pageFields);
        for (const std::string& v : spec.values) want.insert(xb::lower(v));
        std::set<std::string> got;
        for (const auto& [name, n] : named) {
            EXPECT_EQ(n, 1) << name;
            got.insert(name);
        }
        // Equality works both ways: a specified field absent from the layout fails, and so does a
        // layout field absent from the specification.
        EXPECT_EQ(got, want);
    }
    // Fixed totals catch a value dropped from the specification and the layout alike, which the
    // comparison above would let pass.
    EXPECT_EQ(quorvel::sheetSpec(8).values.size(), 66u);
    EXPECT_EQ(quorvel::sheetSpec(9).values.size(), 64u);
}

// ---- the page browsers from the chooser ------------------------------------------------------

const char* kKov = "8111111111\tKOVACS ANNA";

// The key presses are queued first and quorvel::thab() then runs through them, so a test has to
// queue its whole path, with leave() last, before that call. The stored rows are read back
// afterwards.
class Sheets0809 : public Layouts0809 {
protected:
    void SetUp() override {
        Layouts0809::SetUp();
        xb::setVar("path", Value("1"));
        // The preparation's pages: lap 0.
        pages("hav08", "ALKMIN\tS523A", {std::string(kKov) + "\t03\tE \t20220301\t20220331\t0\t10123456789012\t5"});
        pages("hav09", "S557A\tS557C", {std::string(kKov) + "\t03\tE \t20220301\t20220331\t0\t123\t4000"});
    }
    // The month, the kind, Kovács (first by name), Esc on the header, then the chooser line.
    void toSheet(const char* line) {
        term.type("3").key(xb::K_ENTER).type("E").key(xb::K_ENTER);
        term.key(xb::K_ENTER).key(xb::K_ESC).type(line);
    }
    void leave() { term.keys({xb::K_ESC, xb::K_ESC, xb::K_ESC}); }
    // Picks the live rows of one person, month 03 and kind "E " with its trailing blank, in table
    // order and whatever their page number.
    std::vector<fixture::Row> kovacs(const std::string& table) {
        std::vector<fixture::Row> v;
        for (auto& r : live(table))
            if (r.text("ADOSZAM") == "8111111111" && r["HONAP"].str() == "03" && r["JELLEG"].str() == "E ")
                v.push_back(r);
        return v;
    }
    static std::string date(const fixture::Row& r, const char* f) {
        const Value v = r[f];
        // A value that is not a date becomes an empty string, so a wrong type shows as a failed
        // comparison.
        return v.isDate() ? v.date().dtos() : "";
    }
    static std::string tolLap(const fixture::Row& r) {
        return date(r, "TOL") + "/" + std::to_string(static_cast<int>(r.num("LAP")));
    }
};

TEST_F(Sheets0809, SheetEightTwoNewPagesOfOneNumberInOrderOfTolThenLap) {
    toSheet("8");
    // Ins: page 2, Igen; Ins again: 2, Igen; Esc.
    for (int i = 0; i < 2; ++i) term.key(xb::K_INS).type("2").key(xb::K_ENTER).key(xb::K_ENTER);
    term.key(xb::K_ESC);
    leave();
    quorvel::thab();
    EXPECT_TRUE(sawText("08 - Jogviszony adatai"));
    wa.closeAll();
    const auto v = kovacs("hav08");
    // The preparation's page and the two new ones: a second page numbered 2 is stored beside the
    // first, not refused or merged.
    ASSERT_EQ(v.size(), 3u);
    int added = 0;
    for (const fixture::Row& r : v) {
        if (r.num("LAP") == 0) continue;
        ++added;
        EXPECT_EQ(r.num("LAP"), 2);
        // A new page gets the period of the existing one, and BIZTOL and BIZIG start out equal to
        // it. The values are not carried over: the preparation's page holds an ALKMIN and 5 in
        // S523A, the new ones blank and 0.
        EXPECT_EQ(date(r, "TOL"), "20220301");
        EXPECT_EQ(date(r, "IG"), "20220331");
        EXPECT_EQ(date(r, "BIZTOL"), "20220301");
        EXPECT_EQ(date(r, "BIZIG"), "20220331");
        EXPECT_EQ(xb::trim(r.text("ALKMIN")), "");
        EXPECT_EQ(xb::trim(r.text("NEMBIZT")) + xb::trim(r.text("ALHAT")), "");
        EXPECT_EQ(r.num("S523A"), 0);
        EXPECT_EQ(xb::trim(date(r, "S520B")), "");
    }
    EXPECT_EQ(added, 2);
}

TEST_F(Sheets0809, SheetEightAConfirmedEditStoresThePageFieldsAndLeavesThePeriod) {
    toSheet("8");
    // Enter on the preparation's page: alkmin (14 digits), biztol, bizig, both flags and
    // s520a, each with Enter; PgDn through the screen pages; Igen.
    term.key(xb::K_ENTER);
    // The flags are typed in lower case and expected back as "XY", because their "!" picture turns
    // letters into capitals.
    for (const char* typed : {"11222333333444", "20220305", "20220325", "x", "y", "KD"}) term.type(typed).key(xb::K_ENTER);
    // A row that ends a page starts another, so the number of screen pages is one more than the
    // number of such rows; two of them would mean three PgDn. Counting from the layout keeps the
    // key sequence right when the layout changes.
    const int pages = 1 + [this] {
        int n = 0;
        for (const LayoutRow& r : quorvel::loadLayout("f_hab08")) n += quorvel::endsPage(formSheet(8), r.parancs);
        return n;
    }();
    for (int i = 0; i < pages; ++i) term.key(xb::K_PGDN);
    term.key(xb::K_ENTER);
    leave();
    quorvel::thab();
    // The screen shows the number with the hyphens of its picture, while the table below holds the
    // bare 14 digits.
    EXPECT_TRUE(sawText("11-222-333333-444"));
    wa.closeAll();
    const auto v = kovacs("hav08");
    ASSERT_EQ(v.size(), 1u);
    const fixture::Row& r = v[0];
    EXPECT_EQ(r.text("ALKMIN"), "11222333333444");
    EXPECT_EQ(date(r, "BIZTOL"), "20220305");
    EXPECT_EQ(date(r, "BIZIG"), "20220325");
    EXPECT_EQ(r.text("NEMBIZT") + r.text("ALHAT"), "XY");
    EXPECT_EQ(xb::trim(r.text("S520A")), "KD");
    // Not typed over, so the preparation's 5 has to survive the save; TOL, LAP and IG likewise
    // stay although BIZTOL and BIZIG changed.
    EXPECT_EQ(r.num("S523A"), 5);
    EXPECT_EQ(tolLap(r), "20220301/0");
    EXPECT_EQ(date(r, "IG"), "20220331");
}

TEST_F(Sheets0809, SheetNineANewPageHasZerosAndLineAOnlyShowsItsNotice) {
    toSheet("9");
    term.key(xb::K_INS).type("3").key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ESC);
    term.type("A").key(xb::K_ENTER);  // the notice, a key
    leave();
    quorvel::thab();
    EXPECT_TRUE(sawText("09 - Járulékok"));
    EXPECT_TRUE(sawText("A 2208-09 lap adataival együtt tekintheti meg"));
    wa.closeAll();
    const auto v = kovacs("hav09");
    ASSERT_EQ(v.size(), 2u);
    for (const fixture::Row& r : v) {
        // The preparation's page has to keep its amounts when a page is added beside it.
        if (r.num("LAP") == 0) {
            EXPECT_EQ(r.num("S557A"), 123);
            EXPECT_EQ(r.num("S557C"), 4000);
            continue;
        }
        EXPECT_EQ(r.num("LAP"), 3);
        EXPECT_EQ(date(r, "BIZTOL"), "20220301");
        EXPECT_EQ(date(r, "BIZIG"), "20220331");
        EXPECT_EQ(xb::trim(r.text("ALKMIN")), "");
        // Goes through the specification's whole value list, so a value added there is checked
        // here too.
        for (const std::string& f : quorvel::sheetSpec(9).values) EXPECT_EQ(r.num(xb::upper(f)), 0) << f;
    }
    // Still only the fixture's row: neither the new sheet 9 page nor the notice wrote anything to
    // the sheet 8 table.
    EXPECT_EQ(live("hav08").size(), 1u);
}

}  // namespace
