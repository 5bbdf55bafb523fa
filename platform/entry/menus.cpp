// The prompt menu and the array pick list.
#include "platform/entry/menus.h"

#include <algorithm>

#include "platform/entry/read.h"
#include "platform/entry/settings.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "platform/text/cp852.h"

namespace xb {
namespace {

char firstLetter(const std::string& s) {
    size_t i = s.find_first_not_of(' ');
    return i == std::string::npos ? 0 : cp852::upper(s[i]);
}

bool printable(int key) { return key >= 32 && key <= 255 && key != K_CTRL_BS; }

}  // namespace

// --- @..PROMPT / MENU TO ---------------------------------------------------------------

void PromptMenu::prompt(double row, double col, std::string_view text, std::string_view message) {
    prompts_.push_back({static_cast<int>(row), static_cast<int>(col), std::string(text), std::string(message)});
    screen().say(row, col, text);
}

void PromptMenu::draw(size_t lit) const {
    Screen& s = screen();
    for (size_t i = 0; i < prompts_.size(); ++i) {
        const Prompt& p = prompts_[i];
        s.sayAttr(p.row, p.col, p.text, s.attr(i == lit ? CLR_ENHANCED : CLR_STANDARD));
    }
    const EntrySettings& set = entrySettings();
    if (set.messageRow > 0) {
        s.sayAttr(set.messageRow, 0, std::string(Screen::kCols, ' '), s.attr());
        const std::string& m = prompts_[lit].message;
        int col = set.messageCenter ? std::max(0, (Screen::kCols - static_cast<int>(m.size())) / 2) : 0;
        s.say(set.messageRow, col, m);
    }
    s.setPos(prompts_[lit].row, prompts_[lit].col);
}

int PromptMenu::run(int initial, const std::string& var) {
    const int n = static_cast<int>(prompts_.size());
    if (n == 0) return 0;
    ReadVarScope scope(var);
    Keyboard& kb = keyboard();
    int cur = (initial >= 1 && initial <= n) ? initial - 1 : 0;
    const bool wrap = entrySettings().wrap;
    int chosen = -1;
    while (chosen < 0) {
        draw(static_cast<size_t>(cur));
        int key = kb.inkey(0);
        if (runKeyHandler(key)) continue;
        switch (key) {
            case K_UP:
            case K_LEFT:
                if (cur > 0)
                    --cur;
                else if (wrap)
                    cur = n - 1;
                break;
            case K_DOWN:
            case K_RIGHT:
                if (cur < n - 1)
                    ++cur;
                else if (wrap)
                    cur = 0;
                break;
            case K_HOME: cur = 0; break;
            case K_END: cur = n - 1; break;
            case K_ENTER:
            case K_PGUP:
            case K_PGDN: chosen = cur + 1; break;
            case K_ESC: chosen = 0; break;
            default:
                if (!printable(key)) break;
                char c = cp852::upper(static_cast<char>(key));
                for (int i = 0; i < n; ++i)
                    if (firstLetter(prompts_[static_cast<size_t>(i)].text) == c) {
                        cur = i;
                        chosen = i + 1;
                        break;
                    }
        }
    }
    if (chosen > 0) draw(static_cast<size_t>(chosen - 1));
    prompts_.clear();
    return chosen;
}

int PromptMenu::menuTo(int initial) { return run(initial, {}); }

int PromptMenu::menuTo(std::string_view varName) {
    int initial = 1;
    if (Var* v = findVar(varName); v && v->value.isNum()) {
        double d = v->value.numUnchecked();
        initial = d > -1e6 && d < 1e6 ? static_cast<int>(d) : 0;  // beyond every prompt: none
    }
    int chosen = run(initial, std::string(varName));
    setVar(varName, Value(chosen));
    return chosen;
}

// --- ACHOICE ---------------------------------------------------------------------------

int achoice(double top, double left, double bottom, double right,
            const std::vector<std::string>& items, const std::vector<bool>& selectable,
            int initial) {
    const int t = static_cast<int>(top), l = static_cast<int>(left);
    const int h = std::max(1, static_cast<int>(bottom) - t + 1);
    const int w = std::max(1, static_cast<int>(right) - l + 1);
    const int n = static_cast<int>(items.size());
    auto can = [&](int i) {
        return i >= 0 && i < n && (static_cast<size_t>(i) >= selectable.size() || selectable[static_cast<size_t>(i)]);
    };
    auto forward = [&](int from) {  // the first selectable row from `from` on, -1 when none
        for (int i = std::max(from, 0); i < n; ++i)
            if (can(i)) return i;
        return -1;
    };
    auto backward = [&](int from) {
        for (int i = std::min(from, n - 1); i >= 0; --i)
            if (can(i)) return i;
        return -1;
    };
    auto nearest = [&](int at) {
        int i = forward(at);
        return i >= 0 ? i : backward(at);
    };
    int cur = nearest(std::clamp(initial, 1, std::max(n, 1)) - 1);
    if (cur < 0) return 0;

    Screen& s = screen();
    Keyboard& kb = keyboard();
    int first = std::max(0, cur - h + 1);
    for (;;) {
        if (cur < first) first = cur;
        if (cur >= first + h) first = cur - h + 1;
        for (int r = 0; r < h; ++r) {
            int i = first + r;
            std::string text = i < n ? items[static_cast<size_t>(i)] : std::string();
            text.resize(static_cast<size_t>(w), ' ');
            ColorSlot slot = i == cur ? CLR_ENHANCED : (i >= n || can(i)) ? CLR_STANDARD : CLR_UNSELECTED;
            s.sayAttr(t + r, l, text, s.attr(slot));
        }
        s.setPos(t + cur - first, l);
        int key = kb.inkey(0);
        if (runKeyHandler(key)) continue;
        int next = cur;
        switch (key) {
            case K_UP: next = backward(cur - 1); break;
            case K_DOWN: next = forward(cur + 1); break;
            case K_PGUP:
                next = backward(cur - h);
                if (next < 0) next = forward(0);
                first = std::max(0, first - h);
                break;
            case K_PGDN:
                next = forward(cur + h);
                if (next < 0) next = backward(n - 1);
                first = std::min(std::max(0, n - h), first + h);
                break;
            case K_HOME:
            case K_CTRL_PGUP: next = forward(0); break;
            case K_END:
            case K_CTRL_PGDN: next = backward(n - 1); break;
            case K_ENTER: return cur + 1;
            case K_ESC: return 0;
            default:
                if (!printable(key)) break;
                char c = cp852::upper(static_cast<char>(key));
                for (int k = 1; k <= n; ++k) {
                    int i = (cur + k) % n;
                    if (can(i) && firstLetter(items[static_cast<size_t>(i)]) == c) {
                        next = i;
                        break;
                    }
                }
        }
        if (next >= 0) cur = next;
    }
}

}  // namespace xb
