// The browse window: layout, rows around the current record, moving, drawing, key loop.
#include "platform/entry/browse_view.h"

#include <algorithm>

#include "platform/entry/read.h"
#include "platform/expr/expr.h"
#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "platform/text/picture.h"

namespace xb {

// Draws a window of records around the source's current one and drives it from the keyboard.
// BrowseView caches the visible rows as finished text: moves shift the source and the cache
// together, refreshAll() rebuilds the cache, and draw() paints from it without reading records.
// Between calls the source should stand on the record at rowPos_, which is why anything that may
// have moved it is followed by a refresh. browseLoop turns keys into moves and reports idle time,
// hits at either end and unknown keys to an optional user function, whose answer decides whether
// to go on.
std::function<Value()> BrowseSource::column(const std::string& text) {
    Expr e = Expr::compile(text);
    return [e] { return e.eval(); };
}

namespace detail {
namespace {

// Fills exactly width places, padding short text with blanks and cutting long text; places outside
// the line are skipped, so the line keeps its length.
void place(std::string& line, int at, std::string_view text, int width) {
    for (int i = 0; i < width && at + i < static_cast<int>(line.size()); ++i) {
        if (at + i < 0) continue;
        line[static_cast<size_t>(at + i)] = i < static_cast<int>(text.size()) ? text[static_cast<size_t>(i)] : ' ';
    }
}

}  // namespace

BrowseView::BrowseView(BrowseSource& src, std::vector<ViewColumn> columns, ViewLayout layout)
    : src_(src), cols_(std::move(columns)), lay_(std::move(layout)) {
    if (lay_.right < lay_.left) lay_.right = lay_.left;
    if (lay_.bottom < lay_.top) lay_.bottom = lay_.top;
    // Headings and separators take rows from the top, footings from the bottom, and data gets the
    // rest. With top 2, bottom 20, headings and a head separator but no footing parts, the data
    // rows are 4 to 20.
    int r = lay_.top;
    bool headings = std::any_of(cols_.begin(), cols_.end(), [](const ViewColumn& c) { return !c.heading.empty(); });
    if (headings) headRow_ = r++;
    if (!lay_.headSep.empty()) headSepRow_ = r++;
    int b = lay_.bottom;
    bool footings = std::any_of(lay_.footings.begin(), lay_.footings.end(), [](const std::string& f) { return !f.empty(); });
    if (footings) footRow_ = b--;
    if (!lay_.footSep.empty()) footSepRow_ = b--;
    // In a window too low for its parts these limits still leave one data row, so dataRows() is at
    // least 1 for the clamps and page moves below.
    dataTop_ = std::min(r, lay_.bottom);
    dataBottom_ = std::max(b, dataTop_);
    for (size_t c = 0; c < cols_.size(); ++c) {
        ViewColumn& col = cols_[c];
        // A width given by the caller stands. Otherwise the column is as wide as the longest of
        // its heading, its footing and the value on the current record, and at least 1.
        if (col.width > 0) continue;
        int w = static_cast<int>(col.heading.size());
        if (c < lay_.footings.size()) w = std::max(w, static_cast<int>(lay_.footings[c].size()));
        w = std::max(w, static_cast<int>(Picture(col.picture).format(col.value()).size()));
        col.width = std::max(w, 1);
    }
    fitColumns();
}

std::string BrowseView::cellText(size_t c) {
    std::string t = Picture(cols_[c].picture).format(cols_[c].value());
    // Each cell is cut or padded to the column width, so rows line up even when a later record
    // holds a longer value than the one measured.
    t.resize(static_cast<size_t>(cols_[c].width), ' ');
    return t;
}

BrowseView::Row BrowseView::readRow() {
    Row row{src_.recno(), {}};
    row.cells.reserve(cols_.size());
    for (size_t c = 0; c < cols_.size(); ++c) row.cells.push_back(cellText(c));
    return row;
}

void BrowseView::refreshAll() {
    rows_.clear();
    // A source left at end of file is brought back to its last record; if it is still at the end
    // there, nothing is shown and the cache stays empty.
    if (src_.eof()) src_.goBottom();
    if (src_.eof()) {
        rowPos_ = 0;
        return;
    }
    const long cur = src_.recno();
    const int want = std::clamp(rowPos_, 0, dataRows() - 1);
    // Steps back to what should be the top row, keeping the cursor on its screen row where
    // possible. skip() tells how far it got: with 5 rows wanted and 3 records above, it returns -3
    // and above is 3.
    int above = static_cast<int>(-src_.skip(-want));
    for (;;) {
        rows_.push_back(readRow());
        if (static_cast<int>(rows_.size()) >= dataRows() || src_.skip(1) == 0) break;
    }
    if (static_cast<int>(rows_.size()) < dataRows()) {
        // Short at the bottom: fill the window from above.
        src_.goTo(rows_.front().recno);
        // Each row added on top pushes the current record one down. With 10 data rows, 5 above and
        // 1 below, 7 rows were read; 3 more are added and above ends at 8.
        while (static_cast<int>(rows_.size()) < dataRows() && src_.skip(-1) != 0) {
            rows_.insert(rows_.begin(), readRow());
            ++above;
        }
    }
    rowPos_ = above;
    // Reading the rows moved the source, so it is put back on the record that rowPos_ marks.
    src_.goTo(cur);
}

bool BrowseView::up() {
    // The source moves first; a skip of 0 means it is on the first record, and neither cache nor
    // cursor changes.
    if (rows_.empty() || src_.skip(-1) == 0) return false;
    if (rowPos_ > 0) {
        --rowPos_;
    } else {
        // At the top row the window scrolls: the new record goes in front and the last row drops
        // out if there are now too many.
        rows_.insert(rows_.begin(), readRow());
        if (static_cast<int>(rows_.size()) > dataRows()) rows_.pop_back();
    }
    return true;
}

bool BrowseView::down() {
    if (rows_.empty() || src_.skip(1) == 0) return false;
    // Below the cursor there may be cached rows to step onto; only on the last one is a new row
    // read, and the first dropped when the window is full.
    if (rowPos_ + 1 < static_cast<int>(rows_.size())) {
        ++rowPos_;
    } else {
        rows_.push_back(readRow());
        if (static_cast<int>(rows_.size()) > dataRows())
            rows_.erase(rows_.begin());
        rowPos_ = static_cast<int>(rows_.size()) - 1;
    }
    return true;
}

bool BrowseView::pageUp() {
    // A shorter move still counts as a page: with 3 records left it moves 3, and only 0 means the
    // end was reached. refreshAll() then keeps the cursor's screen row where it can.
    if (rows_.empty() || src_.skip(-dataRows()) == 0) return false;
    refreshAll();
    return true;
}

bool BrowseView::pageDown() {
    if (rows_.empty() || src_.skip(dataRows()) == 0) return false;
    refreshAll();
    return true;
}

void BrowseView::goTop() {
    src_.goTop();
    rowPos_ = 0;
    refreshAll();
}

void BrowseView::goBottom() {
    src_.goBottom();
    // Asks for the cursor on the lowest row; refreshAll() corrects this when the table has fewer
    // records than rows.
    rowPos_ = dataRows() - 1;
    refreshAll();
}

bool BrowseView::left() {
    if (col_ == 0) return false;
    --col_;
    fitColumns();
    return true;
}

bool BrowseView::right() {
    if (col_ + 1 >= columns()) return false;
    ++col_;
    fitColumns();
    return true;
}

// Scrolls sideways just far enough to show the current column and records in xs_ where each
// visible column starts. With a window of 0 to 79, a separator of 1 and three columns of 30, the
// starts are 0 and 31; the third would end at 91, so going to it moves leftCol_ to 1.
void BrowseView::fitColumns() {
    if (col_ < leftCol_) leftCol_ = col_;
    const int sep = static_cast<int>(lay_.colSep.size());
    for (;;) {
        xs_.clear();
        int x = lay_.left;
        for (int c = leftCol_; c < columns(); ++c) {
            int w = cols_[static_cast<size_t>(c)].width;
            // The first visible column is placed even if it is wider than the window, so xs_ is
            // not left empty while there are columns.
            if (c > leftCol_ && x + w - 1 > lay_.right) break;
            xs_.push_back(x);
            x += w + sep;
            if (x > lay_.right) break;
        }
        // Stops at the latest when the current column is itself the leftmost, which bounds the
        // loop.
        if (col_ < leftCol_ + static_cast<int>(xs_.size()) || leftCol_ >= col_) return;
        ++leftCol_;
    }
}

int BrowseView::cellCol() const {
    int k = col_ - leftCol_;
    return k >= 0 && k < static_cast<int>(xs_.size()) ? xs_[static_cast<size_t>(k)] : lay_.left;
}

int BrowseView::cellWidth() const {
    if (cols_.empty()) return 1;
    // A column that runs past the right edge is cut there, but the width stays at least 1.
    return std::max(1, std::min(cols_[static_cast<size_t>(col_)].width, lay_.right - cellCol() + 1));
}

void BrowseView::draw() {
    Screen& s = screen();
    const uint8_t normal = s.attr(CLR_STANDARD), lit = s.attr(CLR_ENHANCED);
    const int w = lay_.right - lay_.left + 1;
    const std::string blank(static_cast<size_t>(w), ' ');
    auto columnsLine = [&](auto textOf) {
        std::string line = blank;
        for (size_t k = 0; k < xs_.size(); ++k) {
            size_t c = static_cast<size_t>(leftCol_) + k;
            int x = xs_[k] - lay_.left;
            place(line, x, textOf(c), cols_[c].width);
            // Separators stand only between visible columns, not after the last.
            if (k + 1 < xs_.size()) place(line, x + cols_[c].width, lay_.colSep, static_cast<int>(lay_.colSep.size()));
        }
        return line;
    };
    if (headRow_ >= 0) s.sayAttr(headRow_, lay_.left, columnsLine([&](size_t c) { return cols_[c].heading; }), normal);
    if (headSepRow_ >= 0) s.sayAttr(headSepRow_, lay_.left, std::string(static_cast<size_t>(w), lay_.headSep.back()), normal);
    for (int r = 0; r < dataRows(); ++r) {
        const int y = dataTop_ + r;
        // Rows without a record are painted blank, which wipes what an earlier, longer list left
        // there.
        if (r >= static_cast<int>(rows_.size())) {
            s.sayAttr(y, lay_.left, blank, normal);
            continue;
        }
        const Row& row = rows_[static_cast<size_t>(r)];
        std::string line = columnsLine([&](size_t c) -> const std::string& { return row.cells[c]; });
        if (r == rowPos_ && lay_.highlightRow) {
            s.sayAttr(y, lay_.left, line, lit);
        } else {
            s.sayAttr(y, lay_.left, line, normal);
            // Without row highlighting only the current cell is lit, painted over the line just
            // drawn.
            if (r == rowPos_ && !cols_.empty())
                s.sayAttr(y, cellCol(), line.substr(static_cast<size_t>(cellCol() - lay_.left), static_cast<size_t>(cellWidth())), lit);
        }
    }
    if (footSepRow_ >= 0) s.sayAttr(footSepRow_, lay_.left, std::string(static_cast<size_t>(w), lay_.footSep.back()), normal);
    if (footRow_ >= 0) {
        s.sayAttr(footRow_, lay_.left, columnsLine([&](size_t c) -> std::string {
                      return c < lay_.footings.size() ? lay_.footings[c] : std::string();
                  }),
                  normal);
    }
    if (rows_.empty())
        s.setPos(dataTop_, lay_.left);
    else
        s.setPos(cellRow(), cellCol());
}

void browseLoop(BrowseSource& src, BrowseView& view, const BrowseUdf& udf) {
    Keyboard& kb = keyboard();
    // Calls the user function; false when it ends the browse.
    auto call = [&](int mode) {
        // -1 stands for no current record, so a function that moves the source from end of file
        // onto a record is noticed too.
        const long before = src.eof() ? -1 : src.recno();
        const int answer = udf(mode, view.column() + 1);
        if (answer == 0) return false;
        src.select();  // record screens and lookups select tables of their own
        // On this answer the record may have been deleted or filtered out, so the source first
        // moves to one that is still shown.
        if (answer == 2) {
            src.sync();
            view.refreshAll();
            view.draw();
        } else if (src.eof() || src.recno() != before) {
            view.refreshAll();
            view.draw();
        }
        return true;
    };
    view.draw();
    bool idleDone = false;
    for (;;) {
        // One idle call each time the keyboard buffer runs empty, so a user function that
        // computes in idle time is never called in a loop.
        if (udf && !idleDone && kb.nextKey() == 0) {
            idleDone = true;
            // The function is told 3 for an empty view and 0 for plain idling.
            if (!call(view.empty() ? 3 : 0)) return;
            continue;
        }
        const int key = kb.inkey(0);
        // Reading a key allows the next idle call.
        idleDone = false;
        if (runKeyHandler(key)) {
            // The handler may have selected another table or changed records, so selection, rows
            // and screen are all restored.
            src.select();
            view.refreshAll();
            view.draw();
            continue;
        }
        int hit = 0;
        bool handled = true;
        const bool rows = !view.empty();
        switch (key) {
            // A hit is a move that failed while there are rows: 1 at the top, 2 at the bottom. On
            // an empty view these keys report nothing.
            case K_UP: hit = rows && !view.up() ? 1 : 0; break;
            case K_DOWN: hit = rows && !view.down() ? 2 : 0; break;
            case K_PGUP: hit = rows && !view.pageUp() ? 1 : 0; break;
            case K_PGDN: hit = rows && !view.pageDown() ? 2 : 0; break;
            case K_HOME:
            case K_CTRL_PGUP:
                if (rows) view.goTop();
                break;
            case K_END:
            case K_CTRL_PGDN:
                if (rows) view.goBottom();
                break;
            case K_LEFT: view.left(); break;
            case K_RIGHT: view.right(); break;
            default: handled = false;
        }
        if (handled) {
            // Drawn before the hit is reported, so the function sees the screen up to date.
            view.draw();
            if (hit && udf && !call(hit)) return;
            continue;
        }
        if (!udf) {
            // Without a user function Esc and Enter end the browse; with one, they reach it as
            // mode 4 like other unhandled keys, and it decides.
            if (key == K_ESC || key == K_ENTER) return;
            continue;
        }
        if (!call(4)) return;
    }
}

}  // namespace detail
}  // namespace xb
