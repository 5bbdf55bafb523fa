// Monotonic time and short pauses for the retry loops of locks (no <chrono>: its headers
// do not compile under the code page 852 execution character set).
#pragma once

#include <cstdint>

namespace xb::os {

// Milliseconds of a monotonic clock.
uint64_t monotonicMillis();
// Microseconds of the same clock: the bounds of a batch of index reads.
uint64_t monotonicMicros();
void sleepMicros(uint32_t us);

}  // namespace xb::os
