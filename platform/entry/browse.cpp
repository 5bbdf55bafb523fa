// BROWSE(): every field a column, edited in place with Enter.
#include <algorithm>

#include "platform/entry/browse_view.h"
#include "platform/entry/dbedit.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "platform/value/ops.h"

namespace xb {
namespace {

// Shows a table as a grid with one column for each field and lets the user change the cell under
// the cursor. browse() builds the columns and layout, hands them to a BrowseView and runs
// browseLoop, whose callback ends on Esc and calls editCell on Enter. editCell reads a copy of the
// field, edits that copy and writes it back through the source, showing this text when the source
// refuses.
const char* const kRefused = " A rekordot más munkaállomás fogja, a módosítás nem került be. ";

void editCell(BrowseSource& src, detail::BrowseView& view, int field, int bottom) {
    Value original = src.fieldGet(field);
    Value edited = original;
    std::string picture;
    // A text longer than its cell gets a picture bound to the cell's width: 40 characters in a
    // cell of 20 give "@S20".
    if (original.isChar() && static_cast<int>(original.strUnchecked().size()) > view.cellWidth())
        picture = "@S" + std::to_string(view.cellWidth());
    Screen& s = screen();
    const int cursor = s.setCursor(1);
    {
        // The entry works on edited through references, so the list is confined to this block and
        // ends before the value is judged.
        GetList gl;
        gl.add(
            view.cellRow(), view.cellCol(), src.fieldName(field), [&] { return edited; },
            [&](const Value& v) { edited = v; }, picture);
        readModal(gl);
    }
    s.setCursor(cursor);
    // Esc or an unchanged value returns before fieldPut, so no write is attempted for nothing.
    if (keyboard().lastKey() == K_ESC || exactEqual(edited, original)) return;
    if (src.fieldPut(field, edited)) return;
    s.tone(100, 1);
    std::string text = kRefused;
    // The row is blanked over its whole width first, then the text is centred on it; the message
    // stays until a key is pressed.
    s.sayAttr(bottom, 0, std::string(static_cast<size_t>(Screen::kCols), ' '), s.attr(CLR_ENHANCED));
    s.sayAttr(bottom, std::max(0, (Screen::kCols - static_cast<int>(text.size())) / 2), text, s.attr(CLR_ENHANCED));
    keyboard().inkey(0);
}

}  // namespace

void browse(BrowseSource& source, double top, double left, double bottom, double right) {
    // The source must be selected and on a record before the view is built, because its
    // constructor evaluates each column to find the widths.
    source.select();
    if (source.eof()) source.goTop();
    std::vector<detail::ViewColumn> cols;
    for (int i = 0; i < source.fieldCount(); ++i) {
        detail::ViewColumn c;
        c.heading = source.fieldName(i);
        c.value = [&source, i] { return source.fieldGet(i); };
        cols.push_back(std::move(c));
    }
    detail::ViewLayout lay;
    lay.top = static_cast<int>(top);
    lay.left = static_cast<int>(left);
    lay.bottom = static_cast<int>(bottom);
    lay.right = static_cast<int>(right);
    lay.headSep = "─";
    lay.colSep = "│";
    lay.highlightRow = false;
    // Copied out before the layout is moved into the view.
    const int messageRow = lay.bottom;
    detail::BrowseView view(source, std::move(cols), std::move(lay));
    view.refreshAll();
    detail::browseLoop(source, view, [&](int mode, int column) {
        if (mode != dbe::Except) return dbe::Continue;
        int key = keyboard().lastKey();
        if (key == K_ESC) return dbe::Abort;
        // Enter on an empty table has no cell to edit, and other keys are ignored.
        if (key != K_ENTER || view.empty() || source.eof()) return dbe::Continue;
        // The loop counts columns from 1, the fields count from 0.
        editCell(source, view, column - 1, messageRow);
        return dbe::Refresh;
    });
}

}  // namespace xb
