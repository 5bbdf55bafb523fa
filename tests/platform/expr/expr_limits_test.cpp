// Stored formulas typed by users cannot exhaust memory or time: every text a value becomes
// is held to the one text limit, the nesting limit ends the evaluation wherever it is
// caught, one evaluation has a budget of work, and names that nothing holds are forgotten.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>

#include "platform/expr/expr.h"
#include "platform/memvar/memvar.h"
#include "tests/platform/expr/test_functions.h"

using xb::Expr;
using xb::Value;

namespace {

long peakRssMb() {
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss / 1024;
}

class ExprLimits : public ::testing::Test {
protected:
    void SetUp() override { xbtest::useTestFunctions(); }
    xb::Routine routine{"keplet"};
    xb::Private vars{"x", "y", "b"};
};

}  // namespace

TEST_F(ExprLimits, FormulaBombsStopQuicklyWithAMessage) {
    struct Case {
        const char* text;
        const char* message;  // start of the message
    } cases[] = {
        // Each macro level doubles the text.
        {"(x := '&x&x', &x)", "Túl sok lépés"},
        // Concatenation past the text limit, with either operator.
        {"replicate('ab', 8388608) + replicate('ab', 8388608) + space(16000000)", "Túl hosszú szöveg (+)"},
        {"space(9000000) - space(9000000)", "Túl hosszú szöveg (-)"},
        // A macro whose text would pass it.
        {"(x := replicate('a', 9000000), y := '&x&x', &y)", "Túl hosszú szöveg (&)"},
        {"strtran('aaaaaaaaaa', 'a', space(2000000))", "Túl hosszú szöveg (STRTRAN)"},
        // TYPE() no longer turns the nesting limit into "U" and goes on.
        {"(x := 'type(x)+type(x)', type(x))", "Túl mély rekurzió"},
        // Fan-out below the nesting limit: 2^40 calls.
        {"(b := {|n| iif(n > 0, eval(b, n - 1) + eval(b, n - 1), 1)}, eval(b, 40))", "Túl sok lépés"},
        // The same through TYPE, which must not swallow the budget either.
        {"(b := {|n| iif(n > 0, type('eval(b, ' + str(n - 1) + ')') +"
         " type('eval(b, ' + str(n - 1) + ')'), 1)}, eval(b, 22))",
         "Túl sok lépés"},
        // A text too long for a macro is refused before it is compiled.
        {"(x := replicate('&y', 8000000), &x)", "Túl sok lépés"},
    };
    const long baseMb = peakRssMb();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto start = std::chrono::steady_clock::now();
        try {
            Expr::compile(c.text).eval();
            ADD_FAILURE() << "no error";
        } catch (const xb::Error& e) {
            EXPECT_EQ(e.message().rfind(c.message, 0), 0u) << e.describe();
        }
        // Generous bounds: before, these ran for hours or took gigabytes.
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 20.0);
        EXPECT_LT(peakRssMb() - baseMb, 600);
    }
    // The text macros of a command line keep to the same limit.
    xb::setVar("x", Value(std::string(9000000, 'a')));
    EXPECT_THROW(xb::macroSubstitute("&x&x"), xb::Error);
    EXPECT_EQ(xb::macroSubstitute("&x.").size(), 9000000u);
    // The limits are per evaluation: the next one starts afresh.
    EXPECT_EQ(Expr::compile("type('1 + 1')").eval().str(), "N");
    const char* fanOut = "(b := {|n| iif(n > 0, eval(b, n - 1) + eval(b, n - 1), 1)}, eval(b, 10))";
    EXPECT_EQ(Expr::compile(fanOut).eval().num(), 1024);
}

TEST_F(ExprLimits, NamesThatNothingHoldsAreForgotten) {
    Expr kept = Expr::compile("megmarad_t := 5");
    xb::Symbol* keptSym = xb::findSymbol("megmarad_t");
    // Distinct names of a megabyte each: before, every one was kept for ever.
    const std::string longName(1u << 20, 'n');
    for (int i = 0; i < 24; ++i) Expr::compile(longName + std::to_string(i));
    EXPECT_EQ(xb::findSymbol(longName + "0"), nullptr);
    // A name held by a compiled text, or bound to a variable, stays what it was.
    EXPECT_EQ(xb::findSymbol("megmarad_t"), keptSym);
    EXPECT_EQ(kept.eval().num(), 5);
    EXPECT_EQ(xb::getVar("megmarad_t").num(), 5);
    EXPECT_EQ(xb::findSymbol("megmarad_t"), keptSym);
}

TEST_F(ExprLimits, ADeclarationOutlivesItsReleasedNameBeingForgotten) {
    {
        xb::Routine r("rovid");
        xb::Private p{"elenged_t"};
        xb::setVar("letrejon_t", Value(1));  // a private created by assignment
        xb::releaseVar("elenged_t");
        xb::releaseVar("letrejon_t");
        // Enough new names to make the store forget what nothing holds.
        for (int i = 0; i < 20000; ++i) Expr::compile("uj_t" + std::to_string(i));
        EXPECT_FALSE(xb::varExists("elenged_t"));
    }  // both end their bindings here, on entries that must still be there
    EXPECT_FALSE(xb::varExists("letrejon_t"));
    EXPECT_EQ(Expr::compile("elenged_t := 2").eval().num(), 2);
}
