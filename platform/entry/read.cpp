// The modal reader: the field loop, moving between fields, the key bindings of a read.
#include "platform/entry/read.h"

#include <vector>

#include "platform/entry/settings.h"
#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "platform/text/cp852.h"

namespace xb {
namespace {

struct ReadFrame {
    GetList* list = nullptr;  // nullptr: a READVAR scope of another wait state
    Get* current = nullptr;
    std::string var;
    bool updated = false;
};

std::vector<ReadFrame*>& frames() {
    static std::vector<ReadFrame*> f;
    return f;
}

ReadFrame* topRead() {
    auto& f = frames();
    for (auto it = f.rbegin(); it != f.rend(); ++it)
        if ((*it)->list) return *it;
    return nullptr;
}

constexpr int kScoreRow = 0;
constexpr int kScoreCol = 60;
const char* const kBadDate = "Hibás dátum";

// "Ins" while insert mode is on; blanked again only where it was shown.
void showInsert() {
    static bool shown = false;
    const bool on = entrySettings().scoreboard && entrySettings().insert;
    if (on == shown) return;
    shown = on;
    Screen& s = screen();
    int r = s.row(), c = s.col();
    s.say(kScoreRow, kScoreCol, on ? "Ins" : "   ");
    s.setPos(r, c);
}

void showDateMessage(bool on) {
    if (!entrySettings().scoreboard) return;
    Screen& s = screen();
    int r = s.row(), c = s.col();
    s.say(kScoreRow, kScoreCol + 8, on ? std::string(kBadDate) : std::string(std::string_view(kBadDate).size(), ' '));
    s.setPos(r, c);
}

enum class Exit { Up, Down, Enter, Write, Escape, Killed };

// Drops the focus of a field that an exception leaves behind.
struct FocusGuard {
    Get& g;
    ~FocusGuard() {
        if (g.hasFocus()) try {
                g.killFocus();
            } catch (...) {
            }
    }
};

}  // namespace

// The frame of one read: the list is marked as being read, the key bindings are put back
// and the frame is popped however the read ends.
class ReadScope {
public:
    explicit ReadScope(GetList& list) : list_(list), saved_(keyboard().bindings()) {
        frame_.list = &list;
        ++list.reading_;
        frames().push_back(&frame_);
    }
    ~ReadScope() {
        frames().pop_back();
        keyboard().restoreBindings(std::move(saved_));
        if (--list_.reading_ == 0 && list_.clearPending_) {
            list_.clearPending_ = false;
            list_.gets_.clear();
        }
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

    ReadFrame& frame() { return frame_; }
    bool killed() const { return list_.clearPending_; }

private:
    GetList& list_;
    Keyboard::Bindings saved_;
    ReadFrame frame_;
};

namespace {

Exit editField(Get& g, ReadScope& scope) {
    Keyboard& kb = keyboard();
    EntrySettings& set = entrySettings();
    ReadFrame& fr = scope.frame();
    FocusGuard guard{g};
    g.setFocus();
    bool dateMessage = false;
    for (;;) {
        g.placeCursor();
        int key = kb.inkey(0);
        if (dateMessage) {
            showDateMessage(false);
            dateMessage = false;
        }
        if (kb.handlerOf(key)) {
            if (g.changed()) {
                g.assign();
                fr.updated = true;
            }
            kb.dispatch(KeyEvent{key, procName(), procLine(), g.readVar(), &g});
            if (scope.killed()) {
                g.killFocus();
                return Exit::Killed;
            }
            g.updateBuffer();
            continue;
        }
        Exit e;
        switch (key) {
            case K_ENTER: e = Exit::Enter; break;
            case K_DOWN:
            case K_TAB: e = Exit::Down; break;
            case K_UP:
            case K_SH_TAB: e = Exit::Up; break;
            case K_PGDN:
            case K_PGUP:
            case K_CTRL_W: e = Exit::Write; break;
            case K_ESC: e = Exit::Escape; break;
            case K_INS:
                set.insert = !set.insert;
                showInsert();
                continue;
            case K_LEFT: g.left(); continue;
            case K_RIGHT: g.right(); continue;
            case K_HOME: g.home(); continue;
            case K_END: g.end(); continue;
            case K_BS: g.backspace(); continue;
            case K_DEL: g.del(); continue;
            case ctrlKey('Y'): g.delEnd(); continue;
            default:
                if (key < 32 || key > 255 || key == K_CTRL_BS) continue;
                if (g.typeOut()) {  // a full field under CONFIRM takes nothing more
                    entryBell();
                    continue;
                }
                g.type(static_cast<char>(key), set.insert);
                if (!g.typeOut()) continue;
                entryBell();
                if (set.confirm) continue;
                e = Exit::Enter;
        }
        if (e == Exit::Escape) {
            g.undo();
            g.killFocus();
            return e;
        }
        if (g.badDate()) {
            entryBell();
            showDateMessage(true);
            dateMessage = true;
            g.home();
            continue;
        }
        if (g.changed()) {
            g.assign();
            fr.updated = true;
        }
        screen().setPos(g.row(), g.col() + g.width());
        bool ok = g.runValid();
        if (scope.killed()) {
            g.killFocus();
            return Exit::Killed;
        }
        g.updateBuffer();
        if (!ok) continue;
        g.killFocus();
        return e;
    }
}

}  // namespace

bool readModal(GetList& list) {
    ReadScope scope(list);
    ReadFrame& fr = scope.frame();
    const int n = static_cast<int>(list.size());
    if (n == 0) return false;
    showInsert();
    int pos = -1;
    Exit dir = Exit::Enter;  // the first field: from the top, and past the end the read ends
    int skipped = 0;
    for (;;) {
        if (dir == Exit::Up) {
            if (--pos < 0) {
                if (entrySettings().readExit) break;
                pos = 0;
                dir = Exit::Down;
            }
        } else {
            if (++pos >= n) {
                if (entrySettings().readExit || dir == Exit::Enter) break;
                pos = n - 1;
                dir = Exit::Up;
            }
        }
        Get& g = list[static_cast<size_t>(pos)];
        fr.current = &g;
        bool enter = g.runWhen();
        if (scope.killed()) break;
        if (!enter) {
            // Every field refused in both directions: nothing can be entered.
            if (++skipped > 2 * n + 1) break;
            continue;
        }
        skipped = 0;
        Exit e = editField(g, scope);
        if (e == Exit::Killed || e == Exit::Escape || e == Exit::Write) break;
        dir = e;
    }
    fr.current = nullptr;
    return fr.updated;
}

bool read(GetList& list) {
    bool updated = readModal(list);
    list.clear();
    return updated;
}

void clearGets() {
    if (ReadFrame* f = topRead()) f->list->clear();
}

std::string readVar() {
    auto& f = frames();
    if (f.empty()) return {};
    ReadFrame* top = f.back();
    if (top->current) return top->current->readVar();
    return top->var;
}

Get* activeGet() {
    ReadFrame* f = topRead();
    return f ? f->current : nullptr;
}

bool runKeyHandler(int key) {
    Keyboard& kb = keyboard();
    if (!kb.handlerOf(key)) return false;
    kb.dispatch(KeyEvent{key, procName(), procLine(), readVar(), activeGet()});
    return true;
}

void entryBell() {
    if (entrySettings().bell) screen().tone(880, 1);
}

struct ReadVarScope::Frame {
    ReadFrame frame;
};

ReadVarScope::ReadVarScope(std::string name) : frame_(std::make_unique<Frame>()) {
    frame_->frame.var = cp852::upper(name);
    frames().push_back(&frame_->frame);
}

ReadVarScope::~ReadVarScope() { frames().pop_back(); }

}  // namespace xb
