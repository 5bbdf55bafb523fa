// The generated company of the benchmarks: its employees from MINSTD
// (s = s * 48271 mod 2147483647, seed 20220601), torzsszam i with leading zeros to 11 digits,
// nev one of eight words and i, mhely 1 + r % 20; the payroll fields and monthly pay items of
// the engine's benchmark drawn from the same generator; the clock and memory figures they
// print, and the headless back end that times the waits for scripted keys.
#pragma once

#include <sys/resource.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/term/backend.h"
#include "platform/term/headless.h"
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

// The payroll fields of employee i from its draw r (the `more` of generateEmployees): one in
// fifty a company member (class "6", insurance code "21 "), the rest employees (class "1",
// code "20 "); one in thirty a pensioner; born 1960 + r % 45 (so some are under 25); one in
// five claims the family allowance of one child; one in twelve entered this year.
inline void payrollEmployee(xb::Table& d, int, uint32_t r) {
    const bool member = r % 50 == 7;
    d.put("amin", xb::Value(member ? "6" : "1"));
    d.put("amin_ny", xb::Value(member ? "21 " : "20 "));
    d.put("nyugdijas", xb::Value(r % 30 == 1 ? "I" : "N"));
    d.put("szul_dat", xb::Value(xb::Date::fromYmd(1960 + static_cast<int>(r % 45), 1 + static_cast<int>(r % 12), 15)));
    d.put("belepes", xb::Value(r % 12 == 5 ? xb::Date::fromYmd(2022, 1 + static_cast<int>(r % 3), 1 + static_cast<int>(r % 28))
                                            : xb::Date::fromYmd(2010 + static_cast<int>(r % 12), 1, 1)));
    d.put("TB_mv", xb::Value("I"));
    d.put("AK_25", xb::Value("I"));
    for (const char* flag : {"nyj", "EBJ", "EBJ2", "mvj", "euszolg", "csjk", "rokk", "szak"}) d.put(flag, xb::Value("N"));
    if (r % 5 == 2) {
        d.put("csalkedv", xb::Value(66670.0));
        d.put("csalkedvsz", xb::Value(66670.0));
        d.put("gyermek", xb::Value(1.0));
    }
    d.put("alapber", xb::Value(r % 4 == 0 ? 1500.0 + r % 1500 : 200000.0 + (r % 60) * 10000.0));
}

// One pay item of the generated payroll.
struct BenchItem {
    const char* jogcim;
    double osszeg;
    double ora;
};

// The items of one employee's month from the next draw r: the wage ("100" monthly, or "101"
// hourly for the quarter whose base is an hourly rate, 168 hours), a bonus "150" of 50,000 to
// 150,000 for one draw in seven, the non-taxable "1TG" 10,000 for one in three and "155"
// 15,000 for one in eleven, and a deduction "300" of 5,000 for one in five.
inline std::vector<BenchItem> payrollMonth(double alapber, uint32_t r) {
    std::vector<BenchItem> out;
    if (alapber < 10000)
        out.push_back({"101", alapber * 168, 168});
    else
        out.push_back({"100", alapber, 0});
    if (r % 7 == 3) out.push_back({"150", 50000.0 + (r % 101) * 1000.0, 0});
    if (r % 3 == 1) out.push_back({"1TG", 10000, 0});
    if (r % 11 == 4) out.push_back({"155", 15000, 0});
    if (r % 5 == 0) out.push_back({"300", 5000, 0});
    return out;
}

// <chrono> cannot be compiled to code page 852 (it holds a "µs" literal).
inline double nowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Processor time of this process (user and system), for figures on a busy machine.
inline double cpuMs() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

inline long peakKb() {
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

// The headless back end with the clock read at each wait that takes a scripted key: when it
// was entered, and when it gave its key.
class Timed final : public xb::TermBackend {
public:
    explicit Timed(xb::HeadlessBackend& inner) : inner_(inner) { previous_ = xb::attachBackend(this); }
    ~Timed() override { xb::attachBackend(previous_); }

    void present(const xb::Screen& s) override { inner_.present(s); }
    int waitKey(double timeout) override {
        const double entered = nowMs();
        const size_t left = inner_.scriptLeft();
        const int k = inner_.waitKey(timeout);
        if (inner_.scriptLeft() != left) waits.push_back({entered, nowMs()});
        return k;
    }
    int peekKey() override { return inner_.peekKey(); }
    void discardPending() override { inner_.discardPending(); }
    bool colorCapable() const override { return inner_.colorCapable(); }
    void tone(double hz, double ticks) override { inner_.tone(hz, ticks); }
    xb::MemoryFigures memory() override { return inner_.memory(); }
    double now() override { return inner_.now(); }

    struct Wait {
        double entered, left;
    };
    std::vector<Wait> waits;  // the waits that took a key from the script

private:
    xb::HeadlessBackend& inner_;
    xb::TermBackend* previous_ = nullptr;
};

}  // namespace bench
