// The settlement sheet's form description as the installation ships it: every cell of the sheet
// named once in the column of its letter, each with its work variable, the commands of the kind,
// the flag and the months, and pages that all end above the frame's bottom row.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/text/cp852.h"
#include "platform/text/text.h"
#include "src/ui/layout_form.h"
#include "src/yearend/settlement_screen.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using quorvel::LayoutRow;

namespace {

char at(const std::string& parancs, size_t pos) {
    return parancs.size() < pos ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(parancs[pos - 1])));
}

class ShippedSheetForm : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        inst.buildYear("2022", {"m29", "f_m29"});
        xb::os::setDefaultDirectory("");
        rows = quorvel::loadLayout("f_m29");
    }
    void TearDown() override {
        xb::os::setDefaultDirectory("");
        ScreensTest::TearDown();
    }
    std::vector<LayoutRow> rows;
};

TEST_F(ShippedSheetForm, EveryCellOfTheSheetIsNamedOnceInTheColumnOfItsLetter) {
    ASSERT_FALSE(rows.empty());
    // The sheet's fields but the identification and the sheet number, which the screen's head holds.
    std::set<std::string> cells;
    const auto m29 = xb::Table::open(year("m29.dbf"), {false, false});
    for (const auto& f : m29->fields())
        if (f.name != "NEV" && f.name != "ADOSZAM" && f.name != "TORZSSZAM" && f.name != "M29SOR") cells.insert(f.name);
    ASSERT_EQ(cells.size(), 106u);
    std::map<std::string, int> named;
    for (const LayoutRow& r : rows) {
        SCOPED_TRACE(r.ssz);
        for (size_t c = 0; c < r.adat.size(); ++c) {
            const std::string& name = r.adat[c];
            if (name.empty()) continue;
            EXPECT_LT(c, 4u) << name;
            EXPECT_NE(at(r.parancs, 1), 'C') << name;
            EXPECT_NE(at(r.parancs, 5), 'N') << name;
            ++named[xb::upper(name)];
            // sNNNx in the column of x; the kind and the flag in column a.
            const char letter = name == "jelleg" ? 'a' : name.back();
            EXPECT_EQ(static_cast<size_t>(letter - 'a'), c) << name;
            if (name != "jelleg") {
                EXPECT_EQ(xb::trim(r.sor), name.substr(1, name.size() - 2) + ".") << name;
            }
        }
    }
    for (const std::string& cell : cells) EXPECT_EQ(named[cell], 1) << cell;
    EXPECT_EQ(named.size(), cells.size());
}

TEST_F(ShippedSheetForm, EveryNameIsAWorkVariableOfTheRegister) {
    xb::Private work;
    quorvel::settlement::declareSheetVariables(work);
    for (const LayoutRow& r : rows)
        for (const std::string& name : r.adat)
            if (!name.empty()) {
                EXPECT_TRUE(xb::varExists("w" + name)) << name;
            }
}

// A caption opens each block and the first; the kind comes first, in lower case so that it gets
// "!!", then s0a edited as it is; s29a, a count of months, has "H". The print leaves the kind and
// s0a out, sets a blank row or a new page before each caption, and prints every other line plainly.
TEST_F(ShippedSheetForm, TheKindTheFlagAndTheMonthsCarryTheirCommands) {
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(at(rows[0].parancs, 1), 'C');
    EXPECT_EQ(rows[1].adat[0], "jelleg");
    EXPECT_EQ(rows[2].adat[0], "s0a");
    EXPECT_EQ(at(rows[2].parancs, 4), 'A');
    int captions = 0;
    double previous = -1;
    for (const LayoutRow& r : rows) {
        SCOPED_TRACE(r.ssz);
        EXPECT_GT(r.ssz, previous);
        previous = r.ssz;
        const std::string print = r.text("PRINT");
        if (r.adat[0] == "jelleg" || r.adat[0] == "s0a")
            EXPECT_EQ(print, "  1");
        else if (at(r.parancs, 1) == 'C')
            EXPECT_TRUE(print == "2  " || print == "P  ") << print;
        else
            EXPECT_EQ(xb::trim(print), "");
        if (at(r.parancs, 1) == 'C') {
            ++captions;
            EXPECT_FALSE(xb::trim(r.text1).empty());
        }
        EXPECT_EQ(at(r.parancs, 2) == 'H', r.adat[0] == "s29a");
        EXPECT_EQ(at(r.parancs, 4) == 'A', r.adat[0] == "s0a");
    }
    EXPECT_EQ(captions, 6);
}

// The rows the data screen gives the lines: the head on row 2, the lines from row 3, a fresh
// frame after each data line with "R"; none may reach the frame's bottom row 23.
TEST_F(ShippedSheetForm, NoPageRunsPastRow22) {
    int row = 2, pages = 1;
    for (const LayoutRow& r : rows) {
        SCOPED_TRACE(r.ssz);
        const bool caption = at(r.parancs, 1) == 'C';
        bool cells = false;
        for (size_t c = 0; c < 4; ++c) cells = cells || !r.adat[c].empty();
        if (!caption && (at(r.parancs, 5) == 'N' || !cells)) continue;
        ++row;
        EXPECT_LE(row, 22);
        if (!caption && at(r.parancs, 3) == 'R') {
            row = 2;
            ++pages;
        }
    }
    // The last page ends with the lines, read by the form's last read.
    EXPECT_GT(row, 2);
    EXPECT_EQ(pages, 5);
}

}  // namespace
