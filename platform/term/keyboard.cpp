// Key reading, the type-ahead buffer and the key bindings.
#include "platform/term/keyboard.h"

#include <cmath>
#include <utility>

#include "platform/term/backend.h"
#include "platform/term/screen.h"

namespace xb {

Keyboard& keyboard() {
    static Keyboard k;
    return k;
}

void Keyboard::reset() {
    buffer_.clear();
    last_ = 0;
    bindings_.clear();
}

int Keyboard::take(int code) {
    if (code != 0) last_ = code;
    return code;
}

int Keyboard::inkey() {
    screen().flush();
    if (!buffer_.empty()) {
        int k = buffer_.front();
        buffer_.pop_front();
        return take(k);
    }
    return take(waitBackend(0));
}

int Keyboard::inkey(double seconds) {
    screen().flush();
    if (!buffer_.empty()) {
        int k = buffer_.front();
        buffer_.pop_front();
        return take(k);
    }
    if (!(seconds >= 0)) return take(waitBackend(0));  // negative or NaN: only looks
    return take(waitBackend(seconds == 0 ? -1 : seconds));
}

int Keyboard::nextKey() {
    if (!buffer_.empty()) return buffer_.front();
    return backend().peekKey();
}

void Keyboard::stuff(std::string_view text) {
    for (char c : text)
        if (c != 0) buffer_.push_back(static_cast<unsigned char>(c));
}

void Keyboard::putKey(int code) {
    if (code != 0) buffer_.push_back(code);
}

void Keyboard::clear() {
    buffer_.clear();
    backend().discardPending();
}

KeyHandler Keyboard::setKey(int key, KeyHandler handler) {
    KeyHandler old;
    auto it = bindings_.find(key);
    if (it != bindings_.end()) {
        old = std::move(it->second);
        bindings_.erase(it);
    }
    if (handler) bindings_.emplace(key, std::move(handler));
    return old;
}

KeyHandler Keyboard::handlerOf(int key) const {
    auto it = bindings_.find(key);
    return it == bindings_.end() ? KeyHandler() : it->second;
}

bool Keyboard::dispatch(const KeyEvent& ev) {
    // A copy: the handler may replace its own binding while it runs.
    KeyHandler h = handlerOf(ev.key);
    if (!h) return false;
    h(ev);
    return true;
}

int Keyboard::wait(std::string_view text) {
    screen().qout(text);
    return inkey(0);
}

double Keyboard::seconds() { return backend().now(); }

void Keyboard::setIdleHook(double at, std::function<void()> hook) {
    idleAt_ = at;
    idle_ = std::move(hook);
}

void Keyboard::runIdle() {
    // A copy: the hook may set or remove itself while it runs.
    std::function<void()> h = idle_;
    if (h) h();
}

int Keyboard::waitBackend(double timeout) {
    TermBackend& b = backend();
    if (timeout != 0) ++waits_;
    if (!idle_ || timeout == 0 || !backendAttached()) return b.waitKey(timeout);
    const double left = idleAt_ - monotonicSeconds();
    if (left <= 0) {
        runIdle();
        return b.waitKey(timeout);
    }
    const bool hostClock = std::abs(b.now() - monotonicSeconds()) < 1;
    if (timeout > 0 && (timeout <= left || !hostClock)) {
        const int k = b.waitKey(timeout);
        if (idle_ && monotonicSeconds() >= idleAt_) runIdle();
        return k;
    }
    const double from = monotonicSeconds();
    const int k = b.waitKey(left);
    if (k != 0) return k;
    runIdle();
    if (timeout < 0) return b.waitKey(timeout);
    const double rest = timeout - (monotonicSeconds() - from);
    return rest > 0 ? b.waitKey(rest) : 0;
}

}  // namespace xb
