// Garbage and hostile input: whatever the text, the compiler and the evaluator give a value
// or an xb::Error, never a crash, a hang or another exception.
#include <gtest/gtest.h>

#include <random>

#include "platform/expr/expr.h"
#include "platform/memvar/memvar.h"
#include "tests/platform/expr/fake_tables.h"
#include "tests/platform/expr/test_functions.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using xb::Expr;
using xb::Value;

namespace {

// A generated text may put an array into itself; reference counting cannot free such a
// cycle, which is no fault of the evaluator, so the leak check looks away meanwhile.
struct CyclesMayLeak {
#if defined(__SANITIZE_ADDRESS__)
    // Constructor and destructor must stay paired: leak checking is off for what is allocated
    // during the object's lifetime.
    CyclesMayLeak() { __lsan_disable(); }
    ~CyclesMayLeak() { __lsan_enable(); }
#endif
};

// Compiles and evaluates; true when it gave a value, false on an xb::Error.
bool tryText(const std::string& text) {
    // Only xb::Error is caught, so an exception of another type escapes and fails the test.
    try {
        Expr e = Expr::compile(text);
        e.eval();
    } catch (const xb::Error& err) {
        EXPECT_FALSE(err.message().empty());
        // The text of the expression, or of the macro inside it that failed.
        EXPECT_TRUE(text.empty() || !err.text().empty()) << text;
        // A text that failed here is not tried again as a logical value.
        return false;
    }
    // Takes the same text through the logical path. A value that is not logical may be refused
    // here, so an error is accepted and the result still counts as a value.
    try {
        (void)Expr::compile(text).evalLogic();
    } catch (const xb::Error&) {
    }
    return true;
}

// Well-formed texts of a small grammar, so that the evaluator sees more than the parser's
// refusals; mutated afterwards to reach the errors between the two.
class Grammar {
public:
    // Keeps a reference, so the generator must outlive the grammar; the test draws from the same
    // one, and every draw shifts what follows.
    explicit Grammar(std::mt19937& rng) : rng_(rng) {}
    // Each recursive call lowers depth by one and zero yields a leaf, so generation ends. The
    // widest form, iif, has three operands, which limits depth 4 to 3^4 = 81 leaves.
    std::string expr(int depth) {
        if (depth <= 0) return leaf();
        switch (roll(12)) {
            case 0: return "(" + expr(depth - 1) + ")";
            case 1: return expr(depth - 1) + binary() + expr(depth - 1);
            case 2: return unary() + expr(depth - 1);
            case 3: return "iif(" + expr(depth - 1) + ", " + expr(depth - 1) + ", " + expr(depth - 1) + ")";
            case 4: return "{" + expr(depth - 1) + ", " + expr(depth - 1) + "}";
            case 5: return expr(depth - 1) + "[" + expr(depth - 1) + "]";
            case 6: return "eval({|a, q| " + expr(depth - 1) + "}, " + expr(depth - 1) + ")";
            case 7: return name() + " := " + expr(depth - 1);
            case 8: return "substr(" + expr(depth - 1) + ", " + expr(depth - 1) + ")";
            case 9: return "str(" + expr(depth - 1) + ")";
            case 10: return "&(" + expr(depth - 1) + ")";
            default: return expr(depth - 1) + " .and. " + expr(depth - 1);
        }
    }
    std::string mutate(std::string s) {
        int edits = roll(3);
        // Up to two edits, so about a third of the texts stay as they were. The check for an empty
        // string guards roll, which needs at least one position to choose from.
        for (int i = 0; i < edits && !s.empty(); ++i) {
            size_t at = static_cast<size_t>(roll(static_cast<int>(s.size())));
            switch (roll(3)) {
                case 0: s.erase(at, 1); break;
                case 1: s.insert(at, 1, "()[]{}|,'\"&.:=+-*/$!#<>"[roll(24)]); break;
                // Any byte value may appear, including NUL and bytes that are not valid UTF-8.
                default: s[at] = static_cast<char>(roll(256)); break;
            }
        }
        return s;
    }

private:
    // The distribution includes both ends, hence n - 1; n must be at least 1.
    int roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    std::string leaf() {
        // These names match the variables and the table that the test sets up, so many leaves
        // evaluate; &m and &txt expand to the texts held in m and txt.
        static const char* leaves[] = {"1", "0", "2.5", "-3", "'ab'", "''", ".t.", ".f.", "nil", "a", "b",
                                       "arr", "txt", "nev", "dolgozo->nev", "m->a", "&m", "&txt",
                                       "blk", "{}", "procname()", "type('zz')"};
        return leaves[roll(static_cast<int>(std::size(leaves)))];
    }
    std::string name() {
        // Assignment targets of several kinds: plain variables, an array element, and names
        // qualified by m-> or a table alias.
        static const char* names[] = {"a", "b", "zz", "arr[1]", "nev", "m->b", "dolgozo->a"};
        return names[roll(static_cast<int>(std::size(names)))];
    }
    std::string binary() {
        static const char* ops[] = {" + ", " - ", " * ", " / ", " % ", " ** ", " = ", " == ", " != ",
                                    " < ", " >= ", " $ ", " .or. "};
        return ops[roll(static_cast<int>(std::size(ops)))];
    }
    std::string unary() {
        static const char* ops[] = {"-", "+", "!", ".not. "};
        return ops[roll(4)];
    }
    std::mt19937& rng_;
};

}  // namespace

TEST(ExprFuzz, GeneratedGarbageGivesAValueOrAnError) {
    // Declared first and so destroyed last, which keeps leak checking off while the other locals
    // are torn down. Without the sanitizer the struct is empty, hence maybe_unused.
    [[maybe_unused]] CyclesMayLeak allowCycles;
    xbtest::useTestFunctions();
    xbtest::FakeTables tables;
    tables.open(1, "dolgozo", {{"nev", Value("Kiss")}, {"a", Value(2)}});
    tables.select(1);
    static const char* frags[] = {
        "(", ")", "[", "]", "{", "}", "|", ",", "+", "-", "*", "/", "%", "**", "^", "=", "==",
        "!=", "<>", "#", "<", "<=", ">", ">=", "$", ":=", "->", ".and.", ".or.", ".not.", "!",
        ".t.", ".f.", "'ab'", "\"x\"", "[s]", "1", "2.5", "0", ".", "a", "b", "arr", "blk", "txt",
        "nev", "&", "&m", "&m.", "&(", "iif(", "eval(", "substr(", "str(", "type(", "procname(",
        "dolgozo->", "field->", "m->", "nil", "{||", "{|a|", "'", ":", "99999999999999999999",
        "1e5", "ő", "\x01", "\xff", ";"};
    // A fixed seed repeats the same texts on every run of a build, so a failure can be reproduced.
    std::mt19937 rng(852);
    std::uniform_int_distribution<size_t> pick(0, std::size(frags) - 1);
    std::uniform_int_distribution<int> len(1, 14), coin(0, 4), byte(0, 255);
    Grammar grammar(rng);
    int values = 0;
    for (int i = 0; i < 12000; ++i) {
        // Declared anew in each round, because a generated assignment may have changed a variable
        // or put arr into itself.
        xb::Routine r("fuzz");
        xb::Private p;
        p.declare("a", Value(1));
        p.declare("b", Value("x"));
        p.declare("txt", Value("a + 1"));
        p.declare("m", Value("b"));
        p.declare("arr", Value::array({Value(1), Value(2), Value::array({Value(3)})}));
        p.declare("blk", Expr::compile("{|a| a}").eval());
        std::string text;
        // Even rounds use the grammar, with depth 0 to 4, and about two in five of those texts go
        // on to mutate. Odd rounds join 1 to 14 fragments without regard to syntax, with a stray
        // byte before about one in five.
        if (i % 2 == 0) {
            text = grammar.expr(len(rng) % 5);
            if (coin(rng) < 2) text = grammar.mutate(text);
        } else {
            int n = len(rng);
            for (int k = 0; k < n; ++k) {
                if (coin(rng) == 0) text += static_cast<char>(byte(rng));
                text += frags[pick(rng)];
                if (coin(rng) < 3) text += ' ';
            }
        }
        if (tryText(text)) ++values;
    }
    EXPECT_GT(values, 1000);  // the generator does reach the evaluator
}

TEST(ExprFuzz, DeepNestingIsRefusedBeforeTheStackOverflows) {
    const int n = 100000;
    std::string text;
    // Repeats open and close 100000 times each around mid; an empty close gives a chain of
    // prefixes such as "---1". The text is cleared first because all calls share it.
    auto nested = [&](const std::string& open, const std::string& mid, const std::string& close) {
        text.clear();
        for (int i = 0; i < n; ++i) text += open;
        text += mid;
        for (int i = 0; i < n; ++i) text += close;
        return text;
    };
    // Only compile is called in these checks, so the refusal has to come before any evaluation.
    EXPECT_THROW(Expr::compile(nested("(", "1", ")")), xb::Error);
    EXPECT_THROW(Expr::compile(nested("-", "1", "")), xb::Error);
    EXPECT_THROW(Expr::compile(nested("!", ".t.", "")), xb::Error);
    EXPECT_THROW(Expr::compile(nested(".not. ", ".t.", "")), xb::Error);
    EXPECT_THROW(Expr::compile(nested("{", "", "}")), xb::Error);
    EXPECT_THROW(Expr::compile(nested("{|| ", "1", "}")), xb::Error);
    EXPECT_THROW(Expr::compile(nested("iif(.t., ", "1", ", 0)")), xb::Error);
    EXPECT_THROW(Expr::compile(nested("{1}[", "1", "]")), xb::Error);
    // No brackets here, yet chains of =, ^ and := count as nesting too, unlike the + and .or. runs
    // below.
    EXPECT_THROW(Expr::compile(nested("1 = ", "1", "")), xb::Error);
    EXPECT_THROW(Expr::compile(nested("2 ^ ", "1", "")), xb::Error);
    EXPECT_THROW(Expr::compile(nested("x := ", "1", "")), xb::Error);
    // The opposite shape: the depth comes from suffixes, each [1] indexing the result of
    // everything to its left.
    EXPECT_THROW(Expr::compile(nested("", "1", "[1]")), xb::Error);

    // A long run of one precedence level is not deep: it is evaluated in a loop.
    text = "0";
    // Starting from 0, n additions of 1 give exactly n, so a lost or repeated term would show.
    for (int i = 0; i < n; ++i) text += "+1";
    EXPECT_EQ(Expr::compile(text).eval().num(), n);
    text = ".f.";
    // With every operand false, no early true can settle the result before the end of the run.
    for (int i = 0; i < n; ++i) text += " .or. .f.";
    EXPECT_FALSE(Expr::compile(text).evalLogic());
    text = "'";
    // A single literal of a million characters is long but not nested, so it must come back whole.
    text += std::string(1000000, 'x');
    text += "'";
    EXPECT_EQ(Expr::compile(text).eval().str().size(), 1000000u);
}
