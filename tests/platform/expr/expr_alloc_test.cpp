// Compiled expressions evaluated again and again allocate nothing once their buffers have
// grown: filters and index keys run on every record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "platform/expr/expr.h"
#include "platform/memvar/memvar.h"
#include "tests/platform/expr/fake_tables.h"

namespace {
// Counts heap allocations by replacing the global operator new for the whole program, and compares
// the count before and after a hundred evaluations of each expression. Tables and variables are
// set up first, then each text is compiled once and evaluated into the same Value, so buffers that
// have grown can be reused.
long g_allocations = 0;
}

void* operator new(std::size_t n) {
    ++g_allocations;
    // malloc(0) may return null, which would look like exhausted memory, so a zero size asks for
    // one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the scalar form, so an array allocation is counted once.
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using xb::Expr;
using xb::Value;

TEST(ExprAlloc, SteadyStateEvaluationAllocatesNothing) {
    xbtest::FakeTables tables;
    tables.open(1, "jar", {{"torzsszam", Value("00012")}, {"honap", Value("03")},
                           {"jogcim", Value("101")}, {"nev", Value("Kovács Éva Mária")},
                           {"alap", Value(250000.0, 10, 2)}, {"kida", Value(xb::Date::fromYmd(2022, 3, 1))}});
    tables.open(2, "dolgozo", {{"torzsszam", Value("00012")}});
    tables.select(1);
    xb::Routine r("ber1");
    xb::Private p;
    p.declare("who", Value("03"));
    p.declare("wkida", Value(xb::Date::fromYmd(2022, 3, 1)));
    p.declare("szorzo", Value(0.15, 4, 2));
    p.declare("path", Value("3"));
    p.declare("blk", Expr::compile("{|x| x * 2}").eval());
    // Grows with each evaluation of its own text: 3 + 100 runs add 250000 each, 25750000 in the
    // end.
    p.declare("osszeg", Value(0));

    const char* texts[] = {
        "dolgozo->torzsszam = torzsszam .and. honap = who .and. kida = wkida",
        "jogcim + nev + torzsszam + honap + '-' + jogcim",
        "alap * szorzo + alap / 3 - 12.5",
        "iif(alap > 100000, 'magas', 'alacsony') + nev",
        "'KO' $ upper_t .or. nev = 'Kov'",
        "&path + 1",
        "eval(blk, alap)",
        "osszeg := osszeg + alap",
        "{'a', 'b'}[2] == 'b'",
    };
    xb::setVar("upper_t", Value("KOVÁCS"));
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Expr e = Expr::compile(text);
        Value out;
        // Warm-up runs let out and the internal buffers reach their size before counting starts.
        for (int i = 0; i < 3; ++i) e.evalInto(out);
        long before = g_allocations;
        for (int i = 0; i < 100; ++i) e.evalInto(out);
        // Taken before the checks below, whose temporary string could add allocations of its own.
        long made = g_allocations - before;
        // An array literal is a new array each time (the list and its elements): that is
        // its meaning.
        if (std::string(text).find('{') == 0)
            EXPECT_LE(made, 100 * 2);
        else
            EXPECT_EQ(made, 0);
    }
}
