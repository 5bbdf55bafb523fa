// The generated company of the benchmarks: its employees from MINSTD
// (s = s * 48271 mod 2147483647, seed 20220601), torzsszam i with leading zeros to 11 digits,
// nev one of eight words and i, mhely 1 + r % 20; and the clock and memory figures they print.
#pragma once

#include <sys/resource.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/dbf/table.h"
#include "platform/value/value.h"

namespace bench {

constexpr uint64_t kSeed = 20220601;
inline const char* const kWords[8] = {"Alma", "Barack", "Citrom", "Dinnye", "Eper", "Füge", "Gesztenye", "Hagyma"};

struct Minstd {
    uint64_t s = kSeed;
    uint32_t next() {
        s = s * 48271 % 2147483647;
        return static_cast<uint32_t>(s);
    }
};

inline std::string padded(long n, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*ld", width, n);
    return buf;
}

// Appends employees 1 to `count` to `dolgozo`, one draw each; `more` fills further fields of
// employee i from its draw r. The generator goes on from where it stands.
inline void generateEmployees(xb::Table& dolgozo, int count, Minstd& g,
                              const std::function<void(xb::Table&, int i, uint32_t r)>& more = {}) {
    for (int i = 1; i <= count; ++i) {
        const uint32_t r = g.next();
        dolgozo.appendBlank();
        dolgozo.put("torzsszam", xb::Value(padded(i, 11)));
        dolgozo.put("nev", xb::Value(std::string(kWords[r % 8]) + " " + std::to_string(i)));
        dolgozo.put("mhely", xb::Value(padded(1 + r % 20, 6)));
        if (more) more(dolgozo, i, r);
    }
}

// <chrono> cannot be compiled to code page 852 (it holds a "µs" literal).
inline double nowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

inline long peakKb() {
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

}  // namespace bench
