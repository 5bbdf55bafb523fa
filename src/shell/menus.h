// Every submenu of the program, each a dispatcher of the one pattern (dispatch.h): the six
// behind the main menu and the ones they open; and the way a box is written down.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "src/shell/dispatch.h"

namespace quorvel {

// Main menu item 1: master data, the new company, the year opening and the way out.
void Torzskez();
// Item 2: the payroll runs and their views; binds hot key 222 for the rest of the run.
void szamfejt();
// Item 3: the listing menu and its four second-level menus.
void Listazas();
void napilis();
bool osszlis();
bool eslis();
bool bankut();
// Item 4: the service menu; while it is used Ctrl-F12 opens the raw table browser.
bool Szerviz();
// Item 5: the archive and forms menu, with the settings menu.
bool Irattar();
bool Parameterek();
// Item 6: the tax menu, the monthly return menu and the producers menu.
void adobev();
void hadobe();
// Its item B: the employer's annual tax assessment.
void assessmentMenu();
void os_fel();

// The raw table browser of Ctrl-F12: one table of the installation, read-only.
bool Brozer();

// The exit question of the main menu and of the master-data menu's last item.
bool askExit();

// ---- a box as data ---------------------------------------------------------------------
// A box lists its lines from the top frame down; each line takes the next row. The items'
// rows, the separators' rows and the hot letters follow from the list, so that inserting
// an item moves everything below it.

struct BoxLine {
    enum class Kind { Item, Separator, Empty };
    Kind kind = Kind::Item;
    const char* label = "";
    std::function<bool()> action;
    // A leaf run through leafRun with the box's options, or with its own when it has them.
    const char* leafName = nullptr;
    void (*leaf)() = nullptr;
    std::optional<LeafOptions> options;
    char hot = 0;  // the hot letter where it is not the label's first non-blank character
    double hintRow = -1, hintCol = -1;  // negative: the box's

    BoxLine hintAt(double row, double col = -1) && {
        hintRow = row, hintCol = col;
        return std::move(*this);
    }
};

BoxLine item(const char* label, std::function<bool()> action);
// An item whose hot letter is `hot`, its first occurrence in the label.
BoxLine item(const char* label, char hot, std::function<bool()> action);
BoxLine leaf(const char* label, const char* name, void (*fn)());
BoxLine leaf(const char* label, const char* name, void (*fn)(), LeafOptions own);
// A line across the box.
BoxLine separator();
// A row without an item: a heading the box draws itself, or room left below an item.
BoxLine emptyRow();

// The shadowed frame from (top, left) to (bottom, right) and what its items share.
struct Box {
    Box(double top_, double left_, double bottom_, double right_)
        : top(top_), left(left_), bottom(bottom_), right(right_), col(left_ + 1) {}
    Box& labelsAt(double column) { return col = column, *this; }
    Box& hintsAt(double row, double column) { return hintRow = row, hintCol = column, *this; }
    Box& leavesRun(LeafOptions o) { return leaves = o, *this; }

    double top, left, bottom, right;
    double col;  // the labels' column, one right of the left frame unless moved
    double hintRow = 0, hintCol = 0;
    LeafOptions leaves;  // how its leaf lines run
};

// The submenu of a box: the first line on the row under the top frame, the items in the
// label column, every item step-across (set stepAcross after for a box that is not).
Submenu boxMenu(const Box& box, std::initializer_list<BoxLine> lines);

// The position (from 1) of a label's hot letter: the first occurrence of `letter`, or the
// first non-blank character when none is given. A letter the label lacks is a fault of the
// box's definition.
int hotPosition(std::string_view label, char letter = 0);

}  // namespace quorvel
