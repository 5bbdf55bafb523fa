// What the table engine's own files share (not for use outside platform/dbf): the epoch of
// this process's writes and locks, and the retry of the locks others hold for a moment.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/os/clock.h"
#include "platform/os/file.h"

namespace xb::tabledetail {

// The read-ahead's size, and the most a pass reads or writes at once.
constexpr size_t kWindow = 64 * 1024;

// Moves with every write and every lock of a table in this process: a record read ahead in
// shared use before it is no longer what this process may have seen since.
extern uint64_t epoch;

// Retries a non-blocking lock that others hold only for a moment (the header, memo and
// index locks) for at most `millis`.
template <class Try>
bool retryLock(Try attempt, int millis) {
    if (attempt()) return true;  // the usual case: no clock needed
    uint64_t deadline = os::monotonicMillis() + static_cast<uint64_t>(millis);
    uint32_t pause = 20;
    for (;;) {
        if (os::monotonicMillis() >= deadline) return false;
        os::sleepMicros(pause);
        pause = std::min<uint32_t>(pause * 2, 2000);
        if (attempt()) return true;
    }
}

inline void removeQuietly(const std::string& p) {
    try {
        if (os::fileSystem().exists(p)) os::fileSystem().remove(p);
    } catch (...) {
    }
}

}  // namespace xb::tabledetail
