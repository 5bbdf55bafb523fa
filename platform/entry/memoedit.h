// MEMOEDIT: a text shown and edited in a rectangle of the screen.
//
// Without a line length the text is word-wrapped at the window's width. With a line length
// (the report viewer gives 210) words are not wrapped: a line longer than the length goes on
// in the next row, and the window scrolls sideways over lines wider than itself. Line breaks
// are the text's own (CR LF or LF); the editor adds none. Soft line breaks that an older
// editor stored (CHR(141) + LF) are taken as no break.
//
// In edit mode the cursor moves with the arrows, Home, End, PgUp, PgDn, Ctrl-PgUp and
// Ctrl-PgDn (start and end of the text); typed characters go in by the global insert mode
// (Ins switches it), Enter breaks the line, Backspace, Del, Tab and Ctrl-Y (delete the line)
// edit. In view mode the same keys scroll the window and nothing can be typed. Ctrl-W ends
// the edit and gives the edited text, Esc gives back the original. Keys with a SETKEY
// binding run their handler.
//
// The user function is called with a mode, the cursor's line (from 1, counting the rows of
// wrapped lines) and column (from 0): 3 once at the start, 0 each time the keyboard buffer
// runs empty, and for Esc, Ctrl-W and every key the editor does not know 1 (text unchanged
// so far) or 2 (changed). Its answer: 0 does the key's own action (Esc cancels, Ctrl-W
// saves, an unknown key is ignored), 32 ignores the key, 33 takes it as a typed character,
// 23 (Ctrl-W) saves and ends, 27 (Esc) cancels and ends; another key code from 1 to 31 acts
// as that key.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/term/screen.h"

namespace xb {

namespace me {
inline constexpr int Idle = 0, UnknownKey = 1, UnknownKeyChanged = 2, Init = 3;
inline constexpr int Default = 0, Ignore = 32, Data = 33;
}  // namespace me

using MemoUdf = std::function<int(int mode, int line, int column)>;

struct MemoEditOptions {
    double top = 0, left = 0, bottom = Screen::maxRow(), right = Screen::maxCol();
    bool edit = true;
    MemoUdf udf;
    int lineLength = 0;  // 0: the window's width, words wrapped
    int tabSize = 4;
    int startLine = 1;  // the cursor's first line (from 1) and column (from 0)
    int startColumn = 0;
};

std::string memoedit(std::string_view text, const MemoEditOptions& options);
inline std::string memoedit(std::string_view text, double top, double left, double bottom,
                            double right, bool edit = true, MemoUdf udf = {}, int lineLength = 0) {
    MemoEditOptions o;
    o.top = top;
    o.left = left;
    o.bottom = bottom;
    o.right = right;
    o.edit = edit;
    o.udf = std::move(udf);
    o.lineLength = lineLength;
    return memoedit(text, o);
}

}  // namespace xb
