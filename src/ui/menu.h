// The menu engine: the main-menu bar, every submenu box and the button rows of the yes/no
// boxes are run by Menu over a MenuTomb; MenuUzenet draws an item's hint box.
//
// A MenuTomb is an array of ten columns, each an array with one element per item, indexed
// by the shared column numbers YPOZ, XPOZ, MENUNEV, BETUPOZ, ATLEPHET, LEHUZHATO, MAGYARAZY,
// MAGYARAZX, MAGYARAZ and ARNYEKOS. Arrays are shared: Menu on a monochrome screen writes the
// bracketed button labels back into the caller's array.
#pragma once

#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace quorvel {

struct MenuItem {
    double row = 0;             // YPOZ
    double col = 0;             // XPOZ
    std::string label;          // MENUNEV, drawn unchanged
    int hot = 1;                // BETUPOZ: the hot letter's position in the label, from 1
    bool stepAcross = false;    // ATLEPHET: Left and Right leave the menu
    bool pullDown = false;      // LEHUZHATO: the item opens a submenu
    double hintRow = 0;         // MAGYARAZY
    double hintCol = 0;         // MAGYARAZX
    std::string hint;           // MAGYARAZ; empty: no hint box
    bool shadow = false;        // ARNYEKOS, carried along, not read by the engine
};

// A MenuTomb of `items` items, every element nil.
xb::Value newMenuTomb(int items);
// Fills item k (from 1) of every column.
void setMenuItem(const xb::Value& t, int k, const MenuItem& item);

// Runs the menu over items 1..db starting on nAkt (lMenu: bar mode; else button mode) and
// gives the chosen item, or 0 for Esc and for a step out with Left or Right (the arrow is
// then waiting in the keyboard buffer for the enclosing menu). Alt-X ends the program
// through Kilep. A start item that is nil (or not a number) shows the two-line notice and
// starts on item 1, as does one of 0 or less; one beyond db starts on db. db is held to
// the length of the label column.
//
// Global keys while it waits: F1 help (topic ProcName), F2 the rights level, F3 the memory
// window, Alt-X, Ctrl-N lists to the printer, Ctrl-K lists to the screen. With lUzenetek
// on, each 30 seconds without a key brings the next of thirteen idle messages; the first of
// each cycle also commits every open table.
//
// Bar mode begins by ending any print run (NyOFFMost), which cleans up after a list that
// ended in an unusual way. Button mode, the yes/no boxes' bar that a list may ask in its
// middle, leaves the print run alone.
int Menu(const xb::Value& t, int db, const xb::Value& nAkt, bool lMenu);
int Menu(const xb::Value& t, int db, int nAkt, bool lMenu);

// The hint box: a SIMA window in USZIN from (row - 1, col - 2) to (row + 1, col + length + 2)
// with the text at (row, col). An empty text draws nothing. True.
bool MenuUzenet(double row, double col, std::string_view text);

}  // namespace quorvel
