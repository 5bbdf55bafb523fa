// xb::Keyboard: key reading with a time-out (INKEY), the last key, the type-ahead buffer
// (KEYBOARD), key bindings (SETKEY) and the console wait prompt (WAIT).
//
// Keys stuffed into the buffer are read before anything typed at the terminal. Bindings do
// not act in inkey(): a wait state of the entry layer (READ, MEMOEDIT, ACHOICE, DBEDIT,
// BROWSE, MENU TO) reads a key and hands it to dispatch(), which runs the bound handler.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/term/keys.h"

namespace xb {

class Get;  // the entry field object of the entry layer (platform/entry)

// What a key handler is told: the key, the running routine's name and line, the name of the
// variable being read and the entry object (both empty outside a read).
struct KeyEvent {
    int key = 0;
    std::string procName;
    int procLine = 0;
    std::string readVar;
    Get* get = nullptr;
};

using KeyHandler = std::function<void(const KeyEvent&)>;

class Keyboard {
public:
    using Bindings = std::map<int, KeyHandler>;

    // Empty buffer, no bindings, last key 0.
    void reset();

    // INKEY(): the waiting key or 0, without waiting.
    int inkey();
    // INKEY(seconds): waits up to `seconds` (fractions allowed; 0 waits without limit) and
    // gives the key, consumed, or 0 on a time-out, when the last key stays as it was.
    int inkey(double seconds);
    int lastKey() const { return last_; }
    // The key the next inkey() would give, left in place; 0 when none is waiting.
    int nextKey();

    // Appends the characters of a text (code page 852 codes) or one key code to the buffer.
    void stuff(std::string_view text);
    void putKey(int code);
    // CLEAR TYPEAHEAD: empties the buffer and drops what was typed ahead.
    void clear();
    // The KEYBOARD statement: clear(), then stuff(text).
    void keyboard(std::string_view text) {
        clear();
        stuff(text);
    }
    size_t buffered() const { return buffer_.size(); }

    // SETKEY: binds a handler to a key (an empty handler removes the binding) and gives the
    // handler bound before, empty when there was none.
    KeyHandler setKey(int key, KeyHandler handler);
    KeyHandler handlerOf(int key) const;
    // Runs the handler bound to ev.key; false when the key has none. The handler may rebind
    // or unbind its own key while it runs.
    bool dispatch(const KeyEvent& ev);
    // All bindings, to be put back later (a read drops the bindings made during it).
    const Bindings& bindings() const { return bindings_; }
    void restoreBindings(Bindings saved) { bindings_ = std::move(saved); }

    // WAIT: writes the text on a new console line and waits for any key, which it gives.
    int wait(std::string_view text);

    // The clock the waits run on, in seconds (the headless back end's is a fake one).
    double seconds();
    // How many times a key was waited for (a look that does not wait is none): what was read
    // of a table before the last of them may have changed meanwhile.
    uint64_t waits() const { return waits_; }

    // The idle hook: called by a wait for a key once it has waited until `at` on the host's
    // monotonic clock (monotonicSeconds), at once by one that begins after it. A wait without
    // limit, or on the host's clock a longer one, is cut there, the hook called and the wait
    // goes on; a back end's clock of its own moves only by the waits asked of it, so a wait of
    // a time limit is left whole there and the hook follows it when its time has come. Only
    // while a back end is attached (without a terminal nobody waits); an empty function
    // removes it, and reset() leaves it (its setter's, not a key state).
    void setIdleHook(double at, std::function<void()> hook);

private:
    int take(int code);
    // The back end's wait, cut for the idle hook.
    int waitBackend(double timeout);
    void runIdle();

    std::deque<int> buffer_;
    int last_ = 0;
    Bindings bindings_;
    double idleAt_ = 0;
    std::function<void()> idle_;
    uint64_t waits_ = 0;
};

// The program's keyboard.
Keyboard& keyboard();

}  // namespace xb
