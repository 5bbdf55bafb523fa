// Benchmark of compiled expressions typical of the system (a filter, an index key, an
// amount), each evaluated ten million times beside the same value computed in C++.
//
// Both sides read the same fields through the same data context (the C++ side with the
// field positions resolved beforehand, as hand-written code would) and the same variables
// (the C++ side through typed handles), so the ratio is the evaluator's own overhead. The
// allocations of the evaluator's loop are counted with a replaced operator new.
#include <time.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/expr/datactx.h"
#include "platform/expr/expr.h"
#include "platform/expr/functions.h"
#include "platform/memvar/memvar.h"
#include "platform/value/ops.h"

namespace {
// Counts calls to the replaced operator new across the whole process. It is a plain long with no
// locking, and measure() reads it before and after a loop and keeps the difference.
long g_allocations = 0;
}

// A request for zero bytes still asks malloc for one, because malloc(0) may return null, which
// here would be taken for exhaustion and throw.
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the scalar form, so an array allocation is counted once.
void* operator new[](std::size_t n) { return operator new(n); }
// Every form of delete ends in free(), since the replaced operator new takes its memory from
// malloc; the sized forms ignore the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using xb::Value;

// Two work areas of a few records each; skip() moves both to the next record.
class Tables final : public xb::DataContext {
public:
    // A field's position indexes both names and each record, so a record must hold its values in
    // the order of names.
    struct Area {
        std::string alias;
        std::vector<std::string> names;
        std::vector<std::vector<Value>> records;
    };
    std::vector<Area> areas;  // area n at index n - 1
    // Shared by both areas and not wrapped here; fieldRead() takes it modulo the area's record
    // count.
    size_t recno = 0;
    int selected = 1;

    void skip() { ++recno; }
    int currentArea() const override { return selected; }
    // Areas count from 1, which leaves 0 free to mean that no area has the alias.
    int areaByAlias(std::string_view alias) const override {
        for (size_t i = 0; i < areas.size(); ++i)
            if (same(areas[i].alias, alias)) return static_cast<int>(i + 1);
        return 0;
    }
    // Returns a position from 0, or -1 for an unknown name. An area number outside the list, 0
    // included, makes at() throw.
    int fieldPos(int area, std::string_view name) const override {
        const Area& a = areas.at(static_cast<size_t>(area - 1));
        for (size_t i = 0; i < a.names.size(); ++i)
            if (same(a.names[i], name)) return static_cast<int>(i);
        return -1;
    }
    // Checks neither area nor position, to keep the read cheap. The area must hold at least one
    // record, as the modulo divides by the count: with 16 records, recno 17 reads record 1.
    void fieldRead(int area, int pos, Value& out) const override {
        const Area& a = areas[static_cast<size_t>(area - 1)];
        out = a.records[recno % a.records.size()][static_cast<size_t>(pos)];
    }
    void fieldWrite(int, int, const Value&) override {}
    uint64_t areaGeneration(int area) const override { return static_cast<uint64_t>(area); }

private:
    // Compares without regard to ASCII case: setting bit 0x20 turns 'D' (0x44) into 'd' (0x64) and
    // leaves 'd' as it is.
    static bool same(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
        return true;
    }
};

// Rounds the magnitude and then restores the sign, so halves go away from zero. The factor just
// above 1 lifts products that binary arithmetic leaves a hair under a half: 1.005 * 100 comes out
// slightly below 100.5, and without the factor would give 1.00 instead of 1.01.
double roundHalfAway(double v, int dec) {
    double f = std::pow(10.0, dec);
    double r = std::round(std::fabs(v) * f * (1 + 1e-15)) / f;
    return v < 0 ? -r : r;
}

// Rounds before formatting, because printf alone would round the binary value and print 1.005 as
// 1.00. Short results are padded on the left; one wider than the field becomes asterisks, so 1234
// in width 3 gives "***".
std::string strOf(double n, int width, int dec) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*.*f", width, dec, roundHalfAway(n, dec));
    std::string s(buf);
    return static_cast<int>(s.size()) > width ? std::string(static_cast<size_t>(width), '*') : s;
}

// The standard functions the texts call, where the registry does not hold them yet.
void ensureFunctions() {
    xb::FunctionRegistry& r = xb::functions();
    // An entry that find() returns under a different name counts as missing too.
    auto missing = [&](const char* name) {
        const xb::FunctionRegistry::Entry* e = r.find(name);
        return !e || e->name != name;
    };
    if (missing("DTOS")) r.add("DTOS", [](xb::Args a) { return Value(a[0].date().dtos()); }, 1, 1);
    if (missing("STR"))
        r.add("STR", [](xb::Args a) {
            // Without the optional arguments the width is 10 and there are no decimals.
            int width = a.size() > 1 ? static_cast<int>(a[1].num()) : 10;
            int dec = a.size() > 2 ? static_cast<int>(a[2].num()) : 0;
            return Value(strOf(a[0].num(), width, dec));
        }, 1, 3);
    if (missing("ROUND"))
        r.add("ROUND", [](xb::Args a) {
            int dec = static_cast<int>(a[1].num());
            return Value(roundHalfAway(a[0].num(), dec), 0, dec);
        }, 2, 2);
}

// The monotonic clock is not moved by changes to the system time; only differences between two
// readings mean anything.
double now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
constexpr long kRuns = 10'000'000;
// The results of the loops are stored here, and a volatile store cannot be dropped, so the
// compiler has to keep the work that led to them.
volatile double g_sink = 0;

struct Result {
    double perSecond;
    long allocations;
};

// The warm-up stays on one record. The timed loop then makes 10,000,000 steps, exactly 625,000
// rounds of the 16 records, so each record is read equally often and the next measurement starts
// on the same record. The cost of skip() falls on both sides.
template <class F>
Result measure(Tables& t, F&& f) {
    for (int i = 0; i < 1000; ++i) f();  // warm-up: buffers grow to their size
    // Read after the warm-up, so that the first growth of the buffers is not counted.
    long before = g_allocations;
    double start = now();
    for (long i = 0; i < kRuns; ++i) {
        t.skip();
        f();
    }
    double secs = now() - start;
    return {kRuns / secs, g_allocations - before};
}

// The ratio is direct speed over evaluated speed: 3 means the evaluator takes three times as long.
// Only the evaluator's allocations are printed.
void report(const char* what, const char* text, Result e, Result d) {
    std::printf("%-8s %-62s\n", what, text);
    std::printf("         evaluated %8.2f M/s   direct C++ %8.2f M/s   ratio %5.2f   allocations/evaluation %.3f\n",
                e.perSecond / 1e6, d.perSecond / 1e6, d.perSecond / e.perSecond,
                static_cast<double>(e.allocations) / kRuns);
}

}  // namespace

int main() {
    // Must precede the work below: the texts call these functions, and the amount's C++ side uses
    // the ROUND entry without a null check.
    ensureFunctions();
    Tables t;
    // Pushed first, jar becomes area 1, the selected one, so the unqualified field names in the
    // texts mean its fields; dolgozo becomes area 2.
    t.areas.push_back({"jar", {"torzsszam", "honap", "kida", "jogcim", "alap", "potlek", "sorszam"}, {}});
    t.areas.push_back({"dolgozo", {"torzsszam", "nev"}, {}});
    for (int i = 0; i < 16; ++i) {
        char ts[8];
        std::snprintf(ts, sizeof ts, "%05d", 10 + i % 4);
        // Both areas get the same torzsszam, so the filter's first comparison holds on every
        // record. Ten of the 16 have month "03", and five of those (i = 2, 4, 8, 10, 14) also have
        // the date 1 March.
        t.areas[0].records.push_back({Value(ts), Value(i % 3 ? "03" : "04"),
                                      Value(xb::Date::fromYmd(2022, 3, 1 + i % 2)), Value("101"),
                                      Value(250000.0 + i * 1000, 10, 2), Value(12500.5, 9, 2),
                                      Value(static_cast<double>(i), 3, 0)});
        t.areas[1].records.push_back({Value(ts), Value("Kovács Éva")});
    }
    xb::setDataContext(&t);

    xb::Routine routine("bench");
    xb::Private p;
    xb::TextVar who(p.declare("who", Value("03")));
    xb::DateVar wkida(p.declare("wkida", Value(xb::Date::fromYmd(2022, 3, 1))));
    xb::NumVar szorzo(p.declare("szorzo", Value(15.0, 5, 2)));

    const int tors = t.fieldPos(1, "torzsszam"), honap = t.fieldPos(1, "honap"),
              kida = t.fieldPos(1, "kida"), jogcim = t.fieldPos(1, "jogcim"),
              alap = t.fieldPos(1, "alap"), potlek = t.fieldPos(1, "potlek"),
              sorszam = t.fieldPos(1, "sorszam"), dtors = t.fieldPos(2, "torzsszam");
    const int dolgozo = t.areaByAlias("dolgozo");

    // The filter.
    {
        const char* text = "dolgozo->torzsszam = torzsszam .and. honap = who .and. kida = wkida";
        xb::Expr e = xb::Expr::compile(text);
        long hits = 0;
        Result re = measure(t, [&] { hits += e.evalLogic(); });
        Value a, b;
        long direct = 0;
        // Each later field is read only if the earlier comparisons held.
        Result rd = measure(t, [&] {
            t.fieldRead(dolgozo, dtors, a);
            t.fieldRead(1, tors, b);
            bool ok = xb::equal(a, b);
            if (ok) {
                t.fieldRead(1, honap, a);
                ok = xb::equal(a, who.value());
            }
            if (ok) {
                t.fieldRead(1, kida, a);
                ok = a.date() == static_cast<xb::Date>(wkida);
            }
            direct += ok;
        });
        g_sink = static_cast<double>(hits + direct);
        report("filter", text, re, rd);
    }

    // The index key.
    {
        const char* text = "torzsszam + dtos(kida) + str(sorszam, 3) + jogcim";
        xb::Expr e = xb::Expr::compile(text);
        Value key;
        size_t total = 0;
        Result re = measure(t, [&] {
            e.evalInto(key);
            total += key.strUnchecked().size();
        });
        Value f;
        // Kept outside the lambda so that its capacity is reused from one key to the next.
        std::string direct;
        Result rd = measure(t, [&] {
            t.fieldRead(1, tors, f);
            direct.assign(f.strUnchecked());
            t.fieldRead(1, kida, f);
            direct += f.date().dtos();
            t.fieldRead(1, sorszam, f);
            char buf[16];
            // Stands in for str(sorszam, 3). Record 7 gives "00013", "20220302", "  7" and "101",
            // a key of 19 characters.
            std::snprintf(buf, sizeof buf, "%3.0f", f.numUnchecked());
            direct += buf;
            t.fieldRead(1, jogcim, f);
            direct += f.strUnchecked();
            total += direct.size();
        });
        g_sink = static_cast<double>(total);
        report("key", text, re, rd);
    }

    // The amount.
    {
        // Every record's sum ends in .5, so the rounding of halves is exercised each time: record
        // 0 gives 250000 * 15 / 100 + 12500.5 = 50000.5, which rounds away from zero to 50001.
        const char* text = "round(alap * szorzo / 100 + potlek, 0)";
        xb::Expr e = xb::Expr::compile(text);
        Value out;
        double sum = 0;
        Result re = measure(t, [&] {
            e.evalInto(out);
            sum += out.numUnchecked();
        });
        // The C++ side rounds with the runtime's own ROUND, called straight, so that both
        // sides round the same way at the same cost.
        const xb::FunctionRegistry::Entry* round = xb::functions().find("ROUND");
        // args[1] stays 0, the number of decimals; only args[0] is set anew on each pass.
        Value f, args[2] = {Value(0), Value(0)};
        Result rd = measure(t, [&] {
            t.fieldRead(1, alap, f);
            double a = f.numUnchecked();
            t.fieldRead(1, potlek, f);
            args[0].assignNum(a * szorzo / 100 + f.numUnchecked(), 0, 2);
            sum += round->fn(xb::Args(args, 2)).numUnchecked();
        });
        g_sink = sum;
        report("amount", text, re, rd);
    }
    // The context is a pointer to the local t, so it is withdrawn before t is destroyed.
    xb::setDataContext(nullptr);
    return 0;
}
