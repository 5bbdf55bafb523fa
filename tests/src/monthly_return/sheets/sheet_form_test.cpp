// The entry form of the return sheets: the placement tables, the caption and skipped lines,
// the screen page breaks on the headless screen, and the shipped layouts of sheets 04 to 07
// checked against their tables and against what the export reads of them.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/dbf/table.h"
#include "src/monthly_return/sheets/sheet_editor.h"
#include "src/monthly_return/sheets/sheet_form.h"
#include "tests/src/monthly_return/correction_fixture.h"

using namespace correction_test;
using quorvel::FormCell;
using quorvel::formSheet;
using quorvel::LayoutRow;
using quorvel::placeCell;
using xb::Value;

namespace {

struct PlaceCase {
    int sheet;
    const char* command;
    char column;
    int col;  // 0: no cell
    const char* picture;
};

TEST(SheetPlacement, CommandAndColumnGiveTheScreenColumnAndPicture) {
    const PlaceCase cases[] = {
        {4, "IN", 'a', 32, "!"},      {4, "INR", 'b', 36, ""},         {4, "TXT", 'a', 27, "9999999999"},
        {4, "txt", 'b', 39, ""},      {4, "OKA", 'a', 32, "9"},        {4, "OKA", 'b', 36, "99999999"},
        {4, "HOA", 'a', 32, "99"},    {4, "HOB", 'b', 36, "99"},       {4, "HOB", 'a', 27, "99999999"},
        {4, "NN", 'c', 45, "99999999"}, {4, "IN", 'd', 54, "99999999"}, {4, "NN", 'e', 63, "999999"},
        {4, "NN", 'f', 70, "999999"},
        {5, "IN", 'a', 35, "!"},      {5, "TXT", 'a', 30, "9999999999"}, {5, "TXT", 'b', 46, ""},
        {5, "E1", 'a', 30, ""},       {5, "E1", 'b', 54, ""},          {5, "E3", 'c', 65, ""},
        {5, "E4", 'd', 60, ""},       {5, "E4", 'e', 66, "99999999"},  {5, "HOA", 'a', 30, "99999999"},
        {5, "R", 'a', 30, "99999999"}, {5, "R", 'b', 39, "99999999"},  {5, "OKA", 'b', 39, "99999999"},
        {5, "NN", 'f', 0, ""},
        {6, "NN", 'a', 30, ""},       {6, "HOB", 'b', 39, "99999999"},  {6, "E4", 'c', 50, ""},
        {6, "E2", 'b', 40, ""},
        {7, "XX1", 'a', 30, ""},      {7, "XX2", 'a', 30, ""},         {7, "XX1", 'e', 66, "!"},
        {7, "XX2", 'd', 57, "!"},     {7, "XX2", 'e', 66, "!"},        {7, "XX1", 'b', 32, ""},
        {7, "XX2", 'c', 64, ""},      {7, "IN", 'a', 35, "!"},         {7, "IN", 'b', 39, ""},
        {7, "IN", 'c', 48, "99999999"}, {7, "HOB", 'a', 30, "99999999"}, {7, "OKA", 'b', 39, "99999999"},
        {7, "HOA", 'c', 48, "99999999"}, {7, "ELM", 'e', 66, "99999999"},
        {7, "ELM", 'a', 35, "@R 9/9/9/9/9/9 999999"}, {7, "HOK", 'd', 57, "99"}, {7, "TXT", 'a', 30, "99999999"},
    };
    for (const PlaceCase& c : cases) {
        const auto got = placeCell(formSheet(c.sheet), c.command, c.column - 'a');
        SCOPED_TRACE(std::to_string(c.sheet) + " " + c.command + " " + c.column);
        if (c.col == 0) {
            EXPECT_FALSE(got);
            continue;
        }
        ASSERT_TRUE(got);
        EXPECT_EQ(got->col, c.col);
        EXPECT_EQ(got->picture, c.picture);
    }
}

TEST(SheetPlacement, PageBreaks) {
    EXPECT_TRUE(quorvel::endsPage(formSheet(4), "NNR"));
    EXPECT_FALSE(quorvel::endsPage(formSheet(4), "R"));
    EXPECT_TRUE(quorvel::endsPage(formSheet(5), "R"));
    EXPECT_FALSE(quorvel::endsPage(formSheet(5), "NNR"));
    EXPECT_TRUE(quorvel::endsPage(formSheet(6), "rx"));
    EXPECT_TRUE(quorvel::endsPage(formSheet(7), "NNR"));
    EXPECT_TRUE(quorvel::endsPage(formSheet(7), "NNNNNR"));
    EXPECT_FALSE(quorvel::endsPage(formSheet(7), "NNNNR"));
}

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

class SheetFormScreen : public CorrectionTest {};

TEST_F(SheetFormScreen, CaptionsSkippedLinesAndPagesOnTheScreen) {
    xb::Private w;
    w.declare("ws300d", Value(12.0, 12, 2));
    w.declare("ws301a", Value("3"));
    w.declare("ws301b", Value(7.0, 12, 2));
    w.declare("ws302f", Value(9.0, 12, 2));
    const std::vector<LayoutRow> rows = {
        line("C", "", "", {}, std::string(70, 'x').c_str()),
        line("K", "", "", {}),
        line("NN", "300", " Bér", {"", "", "", "S300D"}),
        line("NN", "999", " csak f", {"", "", "", "", "", "S302F"}),  // skipped: f alone
        line("NN", "998", " üres", {}),                              // skipped
        line("INR", "301", " Kód", {"s301a", "S301B"}),              // ends page 1
        line("NN", "302", " Másik", {"", "", "", "", "", ""}),
        line("NN", "303", " Név nélkül", {"S999A", "", "", "S300D"}),  // no working value for a
    };
    term.keys({xb::K_PGDN, xb::K_PGDN});
    const int last = quorvel::runSheetForm(formSheet(4), rows);
    EXPECT_EQ(last, xb::K_PGDN);
    ASSERT_GE(back.shots.size(), 2u);
    const std::string& p1 = back.shots[0];
    EXPECT_EQ(fixture::shotText(p1, 1, 0, 4), "┌──-");
    EXPECT_EQ(fixture::shotText(p1, 2, 1, 61), std::string(60, 'x') + " ");
    EXPECT_EQ(fixture::shotText(p1, 3, 27, 45), "a        b        c        d        e       f");
    EXPECT_EQ(fixture::shotText(p1, 4, 1, 7), "300 Bér");
    EXPECT_EQ(fixture::shotText(p1, 4, 54, 8), "      12");
    EXPECT_EQ(fixture::shotText(p1, 5, 1, 7), "301 Kód");
    EXPECT_EQ(fixture::shotText(p1, 5, 32, 1), "3");
    EXPECT_EQ(fixture::shotText(p1, 5, 36, 12), "        7.00");
    EXPECT_EQ(fixture::shotText(p1, 6, 1, 10), "          ");
    const std::string& p2 = back.shots[1];
    EXPECT_EQ(fixture::shotText(p2, 2, 1, 14), "303 Név nélkül");
    EXPECT_EQ(fixture::shotText(p2, 2, 27, 8), "        ");
    EXPECT_EQ(fixture::shotText(p2, 2, 54, 8), "      12");
    EXPECT_EQ(fixture::shotText(p2, 3, 1, 4), "    ");
}

TEST_F(SheetFormScreen, EscDropsOnlyItsCellAndTheLastKeyDecides) {
    xb::Private w;
    w.declare("ws317b", Value(0.0, 12, 2));
    w.declare("ws318b", Value(0.0, 12, 2));
    w.declare("ws319b", Value(0.0, 12, 2));
    const std::vector<LayoutRow> rows = {
        line("NN", "317", "", {"", "S317B"}),
        line("R", "318", "", {"", "S318B"}),
        line("NN", "319", "", {"", "S319B"}),
    };
    term.type("5").key(xb::K_ENTER).type("6").key(xb::K_ESC).type("7").key(xb::K_ENTER);
    EXPECT_EQ(quorvel::runSheetForm(formSheet(5), rows), xb::K_ENTER);
    EXPECT_EQ(xb::getVar("ws317b").num(), 5);
    EXPECT_EQ(xb::getVar("ws318b").num(), 0);
    EXPECT_EQ(xb::getVar("ws319b").num(), 7);
    term.key(xb::K_ESC);
    EXPECT_EQ(quorvel::runSheetForm(formSheet(5), rows.size() ? std::vector<LayoutRow>{rows[0]} : rows), xb::K_ESC);
}

// ---- the shipped layouts ---------------------------------------------------------------------

class ShippedLayouts : public CorrectionTest {};

bool pictureSuits(const xb::FieldDef& f, const std::string& picture) {
    if (f.type == 'D') return picture.empty();
    if (f.type == 'C') {
        if (picture.empty()) return true;
        if (picture == "!") return f.width == 1;
        return picture == std::string(static_cast<size_t>(f.width), '9');
    }
    if (f.type == 'N') {
        if (picture.empty() || picture.find_first_not_of('9') != std::string::npos) return false;
        return static_cast<int>(picture.size()) <= f.width - (f.decimals ? f.decimals + 1 : 0);
    }
    return false;
}

TEST_F(ShippedLayouts, EveryFieldOnceInACellThatSuitsItAndEveryPageFits) {
    const char* lapok[] = {"0B", "0C", "0D", "0E"};
    for (int sheet = 4; sheet <= 7; ++sheet) {
        SCOPED_TRACE(sheet);
        const quorvel::FormSheet& form = formSheet(sheet);
        const quorvel::SheetSpec& spec = quorvel::sheetSpec(sheet);
        const std::vector<LayoutRow> rows = quorvel::loadLayout(form.layout);
        auto table = xb::Table::open(year(spec.table + ".dbf"), {});
        std::map<std::string, int> named;
        int lines = 0, pageLines = form.bottom - form.top - 1;
        for (const LayoutRow& r : rows) {
            EXPECT_EQ(r.lapok, lapok[sheet - 4]);
            const char kind = r.parancs.empty() ? ' ' : r.parancs[0];
            if (kind == 'K' || kind == 'C') {
                ++lines;
                continue;
            }
            EXPECT_EQ(r.blokk, "C");
            bool any = false;
            for (int c = 0; c < 6; ++c) {
                const std::string name = xb::lower(r.adat[static_cast<size_t>(c)]);
                if (name.empty()) continue;
                any = true;
                ++named[name];
                SCOPED_TRACE(name);
                const int pos = table->fieldPos(name);
                ASSERT_GE(pos, 0);
                const auto cell = placeCell(form, r.parancs, c);
                ASSERT_TRUE(cell);
                EXPECT_LT(c, form.entries);
                EXPECT_TRUE(pictureSuits(table->fields()[static_cast<size_t>(pos)], cell->picture)) << cell->picture;
                const char letter = name.back();
                if (sheet == 6) {
                    EXPECT_LE(c, 2);
                } else if (name == "s386d" || name == "s402a") {
                    EXPECT_EQ(c, 0);
                } else {
                    EXPECT_EQ(letter - 'a', c);
                }
                if (sheet == 5) {
                    EXPECT_LE(c, 1);
                }
            }
            if (r.adat[0] == "S402A") {
                EXPECT_TRUE(r.parancs.rfind("XX1", 0) == 0 || r.parancs.rfind("XX2", 0) == 0);
                for (int c = 1; c < 6; ++c) EXPECT_TRUE(r.adat[static_cast<size_t>(c)].empty());
            }
            if (!any) continue;
            ++lines;
            EXPECT_LE(lines, pageLines) << r.sor;
            if (quorvel::endsPage(form, r.parancs)) lines = 0;
        }
        std::set<std::string> want;
        for (const std::string& v : spec.values) want.insert(xb::lower(v));
        std::set<std::string> got;
        for (const auto& [name, n] : named) {
            EXPECT_EQ(n, 1) << name;
            got.insert(name);
        }
        EXPECT_EQ(got, want);
    }
}

TEST_F(ShippedLayouts, TwoWorkstationsReadALayoutAtOnce) {
    // The other one holds the layout open shared and reads it in turn.
    fixture::Peer peer([path = year("f_hab04.dbf")](int in, int out) {
        auto t = xb::Table::open(path, {false, false});
        fixture::Peer::sendOn(out);
        fixture::Peer::receiveOn(in);
        t->goTop();
        return t->eof() ? 1 : 0;
    });
    ASSERT_EQ(peer.receive(), '.');
    const auto rows = quorvel::loadLayout("f_hab04");
    EXPECT_FALSE(rows.empty());
    EXPECT_FALSE(xb::os::fileExists("f_hab04", ".ntx"));
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
}

}  // namespace
