// The browse window under DBEDIT and BROWSE: columns, the rows around the current record,
// the highlight, moving and column scrolling, and the loop that hands keys and idle moments
// to a user function. Used by dbedit.cpp and browse.cpp only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/entry/browse_source.h"

namespace xb::detail {

struct ViewColumn {
    std::string heading;
    std::string picture;
    std::function<Value()> value;
    int width = 0;  // 0: from the heading and the current record's value
};

struct ViewLayout {
    int top = 0, left = 0, bottom = 24, right = 79;
    std::string headSep, colSep = " ", footSep;
    std::vector<std::string> footings;
    bool highlightRow = true;  // false: only the current cell
};

class BrowseView {
public:
    BrowseView(BrowseSource& src, std::vector<ViewColumn> columns, ViewLayout layout);

    // Reads the rows again around the current record, which keeps its row when it can.
    void refreshAll();
    // Draws from what was read.
    void draw();

    bool empty() const { return rows_.empty(); }
    int column() const { return col_; }  // 0-based
    int columns() const { return static_cast<int>(cols_.size()); }

    // Moves; false when nothing moved (the top or the bottom was reached).
    bool up();
    bool down();
    bool pageUp();
    bool pageDown();
    void goTop();
    void goBottom();
    bool left();
    bool right();

    // The current cell on the screen.
    int cellRow() const { return dataTop_ + rowPos_; }
    int cellCol() const;
    int cellWidth() const;

private:
    struct Row {
        long recno;
        std::vector<std::string> cells;
    };
    Row readRow();
    std::string cellText(size_t c);
    void fitColumns();  // makes the current column visible
    int dataRows() const { return dataBottom_ - dataTop_ + 1; }

    BrowseSource& src_;
    std::vector<ViewColumn> cols_;
    ViewLayout lay_;
    int headRow_ = -1, headSepRow_ = -1, footSepRow_ = -1, footRow_ = -1;
    int dataTop_ = 0, dataBottom_ = 0;
    std::vector<Row> rows_;
    int rowPos_ = 0;   // index of the current record in rows_
    int col_ = 0;      // current column
    int leftCol_ = 0;  // first column shown
    std::vector<int> xs_;  // screen column of each shown column, from leftCol_
};

// The key loop: idle moments (mode 0, or 3 on an empty table, once each time the keyboard
// buffer runs empty), the top and the bottom reached (1, 2) and keys the browse does not
// handle itself (4) go to `udf`, which answers 0 (end), 1 (go on) or 2 (re-read and
// redraw). Without a user function Esc and Enter end the browse.
using BrowseUdf = std::function<int(int mode, int column)>;
void browseLoop(BrowseSource& src, BrowseView& view, const BrowseUdf& udf);

}  // namespace xb::detail
