// DBEDIT: the table browse with a user function, and BROWSE(), the generic full-screen
// browse-and-edit of a table.
//
// DBEDIT shows the columns of the source in a rectangle, one row a record, the current row
// lit in the enhanced colour, and keeps the source's record pointer on the lit row. It moves
// with Up, Down, PgUp, PgDn, Home and Ctrl-PgUp (first record), End and Ctrl-PgDn (last
// record), Left and Right (the current column; the columns scroll sideways when they do not
// fit). Keys with a SETKEY binding run their handler. The user function is called with a
// mode and the current column (from 1):
//   0 idle: the keyboard buffer ran empty (once each time, never in a loop);
//   1 the top was reached (Up or PgUp on the first record);
//   2 the bottom was reached (Down or PgDn on the last record);
//   3 the table has no record to show (in place of the idle call);
//   4 a key the browse does not handle itself (Enter, Esc, Ins, Del, letters, ...): the key
//     is LASTKEY().
// It answers 0 to end the browse, 1 to go on, 2 to read the table again (after a change)
// and redraw. A browse whose user function moved the record pointer shows the rows from the
// record reached. Without a user function Esc and Enter end the browse. DBEDIT saves and
// restores nothing of the screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/entry/browse_source.h"
#include "platform/term/screen.h"

namespace xb {

namespace dbe {
inline constexpr int Idle = 0, HitTop = 1, HitBottom = 2, Empty = 3, Except = 4;
inline constexpr int Abort = 0, Continue = 1, Refresh = 2;
}  // namespace dbe

struct DbEditSpec {
    double top = 0, left = 0, bottom = Screen::maxRow(), right = Screen::maxCol();
    // Field names (trailing blanks allowed) or expressions such as "subs(dnev,1,20)";
    // empty: every field of the source.
    std::vector<std::string> columns;
    // One per column; a missing or empty picture shows the value in its own form.
    std::vector<std::string> pictures;
    // One per column; a missing heading is the column's text.
    std::vector<std::string> headings;
    // The line under the headings, between the columns and above the footings; an empty
    // heading or footing separator draws no line.
    std::string headSep, colSep = " ", footSep;
    std::vector<std::string> footings;
};

using DbEditUdf = std::function<int(int mode, int column)>;

void dbedit(BrowseSource& source, const DbEditSpec& spec, const DbEditUdf& udf = {});

// BROWSE(): every field a column under its name, from the current record (the first when
// there is none); Enter edits the current cell in place (Enter, PgUp, PgDn or Ctrl-W keep
// the edit, Esc drops it), Esc leaves. A change the table refuses is reported and lost
// nowhere else: the record keeps its old value.
void browse(BrowseSource& source, double top = 1, double left = 0, double bottom = Screen::maxRow(),
            double right = Screen::maxCol());

}  // namespace xb
