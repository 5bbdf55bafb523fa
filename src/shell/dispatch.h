// The one pattern of every submenu: its box, its items and the loop that closes all tables,
// draws the box, runs the menu engine, saves the screen, resets the default directory, acts
// on the choice and puts the screen back; and the leaf-run sequence of an item that works on
// a company's data. Whatever xb::Error a leaf raises is shown, the tables are committed and
// closed, and the menu comes back: no error of a leaf ends the program.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quorvel {

struct SubItem {
    double row = 0;
    double col = 0;
    std::string label;
    int hot = 1;  // the hot letter's position in the label
    // The item's action; false leaves the menu (the caller's screen is not put back).
    std::function<bool()> action;
    double hintRow = 0;
    double hintCol = 0;
};

struct Submenu {
    double top = 0, left = 0, bottom = 0, right = 0;  // the shadowed SIMA box
    std::vector<double> separators;                   // rows of the lines across the box
    std::vector<SubItem> items;
    bool stepAcross = true;      // Left and Right leave the menu
    bool statusAfter = false;    // AlapParam after each action
    std::function<void()> beforePass;  // at the top of every pass, before the box
    std::function<void()> draw;        // drawn after the box on every pass
    // After the menu engine returned (also when the choice leaves the menu).
    std::function<void(int choice)> afterChoice;
};

// Runs the menu until the user leaves it (Esc, or Left/Right over a step-across item) or an
// item's action asks to leave; gives the last choice (0 for Esc and the steps out).
int runSubmenu(const Submenu& m);

// How a leaf-run sequence handles the cursor.
enum class Cursor {
    Untouched,
    Around,      // on before the main-menu screen comes back, off at the end in any case
    ForLeaf,     // on right before the leaf, off right after it
    OnForLeaf,   // on right before the leaf, left on
};

struct LeafOptions {
    Cursor cursor = Cursor::Untouched;
    bool restoreMain = true;  // the main-menu screen before the company selection
};

// The leaf-run sequence: the main-menu screen, the company selection, the status line, the
// colour ZOLDF, the leaf. Errors are caught as above. True when the company was chosen.
bool leafRun(const std::string& name, const std::function<void()>& leaf, LeafOptions o = {});
// The leaf alone (named for the probe), with the errors caught.
void runLeaf(const std::string& name, const std::function<void()>& leaf);

// Menu item helpers: an action that runs a leaf through leafRun and stays in the menu.
std::function<bool()> leafItem(const char* name, void (*leaf)(), LeafOptions o = {});

}  // namespace quorvel
