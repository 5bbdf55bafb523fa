// A box written as its lines: the rows, the separators and the hot letters that follow.
#include <gtest/gtest.h>

#include "platform/value/error.h"
#include "src/shell/menus.h"

namespace {

using quorvel::Box;
using quorvel::boxMenu;
using quorvel::emptyRow;
using quorvel::hotPosition;
using quorvel::item;
using quorvel::separator;

bool stay() { return true; }

TEST(MenuBox, EveryLineTakesTheNextRowAndItemsStandOneRightOfTheFrame) {
    const quorvel::Submenu m = boxMenu(Box(6, 14, 18, 50).hintsAt(22, 47), {
        item("1. Egy", stay),
        item("2. Kettő", stay).hintAt(21, 18),
        emptyRow(),
        separator(),
        item("3. Három", stay),
        separator(),
    });
    EXPECT_EQ(m.separators, (std::vector<double>{10, 12}));
    ASSERT_EQ(m.items.size(), 3u);
    const double rows[] = {7, 8, 11};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m.items[i].row, rows[i]) << i;
        EXPECT_EQ(m.items[i].col, 15) << i;
    }
    EXPECT_EQ(m.items[0].hintRow, 22);
    EXPECT_EQ(m.items[0].hintCol, 47);
    EXPECT_EQ(m.items[1].hintRow, 21);
    EXPECT_EQ(m.items[1].hintCol, 18);
    EXPECT_EQ(boxMenu(Box(5, 50, 24, 78).labelsAt(53), {item("1. Egy", stay)}).items[0].col, 53);
}

TEST(MenuBox, TheHotLetterIsTheFirstNonBlankOrTheNamedLettersFirstOccurrence) {
    struct Case {
        const char* label;
        char letter;
        int position;
    } cases[] = {
        {"9. Cégkarton              ", 0, 1},
        {" 1. Paraméterek              »", 0, 2},
        {" Értékelés Nyomtatóra    [CTRL-N] ", 'N', 12},
        {" Hangjelzés                       ", 'a', 3},
        // One character of the screen's code page before the letter counts as one.
        {" Üzenetek a menürendszerben       ", 'z', 3},
        {" Az Esemény Jegyzék listázása     ", 'J', 13},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hotPosition(c.label, c.letter), c.position) << c.label;
        EXPECT_EQ(boxMenu(Box(1, 1, 3, 40), {item(c.label, c.letter, stay)}).items[0].hot, c.position) << c.label;
    }
    EXPECT_THROW(hotPosition(" Hangjelzés", 'q'), xb::Error);
    EXPECT_THROW(hotPosition("   "), xb::Error);
}

}  // namespace
