// The expression compiler and evaluator: literals, precedence, short circuit, names
// resolved field before variable, assignment, blocks, arrays, macros and the texts the
// system evaluates (filters, index keys, template rows).
#include <gtest/gtest.h>

#include "platform/expr/expr.h"
#include "platform/memvar/memvar.h"
#include "platform/text/dates.h"
#include "tests/platform/expr/fake_tables.h"
#include "tests/platform/expr/test_functions.h"

using xb::Date;
using xb::Expr;
using xb::Value;

namespace {

// Compiles afresh on each call, so nothing an earlier evaluation resolved or cached carries over.
// Tests about caching or about re-reading variables keep an Expr of their own instead.
Value ev(std::string_view text) { return Expr::compile(text).eval(); }

// The members depend on their order. The tables install themselves as the data context, the
// routine becomes the running one, and the privates are declared while it runs. Destruction goes
// the other way, so the privates end before their routine and the data context is removed last.
class ExprTest : public ::testing::Test {
protected:
    // Runs before the body of each test. Repeating it is harmless, because a function already
    // registered under its exact name is left alone.
    void SetUp() override { xbtest::useTestFunctions(); }
    xbtest::FakeTables tables;
    xb::Routine routine{"teszt"};
    xb::Private vars;
};

// Calls whichever DTOC is registered, past the evaluator, so an expected text follows that
// function's own date format. The entry is used without a check, so SetUp must have run first. The
// argument span points at the local value, which outlives the call.
Value registryDtoc(Date d) {
    Value arg(d);
    return xb::functions().find("DTOC")->fn(xb::Args(&arg, 1));
}

}  // namespace

// Three delimiters exist so that a text can hold the other two kinds of quote. Logical literals
// are accepted in either letter case, with Y and N as well as T and F.
TEST_F(ExprTest, Literals) {
    EXPECT_EQ(ev("'Kiss Anna'").str(), "Kiss Anna");
    EXPECT_EQ(ev("\"it's\"").str(), "it's");
    EXPECT_EQ(ev("[say \"hi\"]").str(), "say \"hi\"");
    EXPECT_EQ(ev("'Árvíztűrő'").str(), "Árvíztűrő");
    EXPECT_EQ(ev("''").str(), "");
    EXPECT_TRUE(ev(".T.").logic());
    EXPECT_FALSE(ev(".f.").logic());
    EXPECT_TRUE(ev(".y.").logic());
    EXPECT_FALSE(ev(".N.").logic());
    EXPECT_TRUE(ev("NIL").isNil());

    // A literal with a decimal point carries a display width and its decimals, one without carries
    // 0 and 0. The width counts sign and point: -2.25 is 5 wide with 2 decimals. A missing leading
    // zero is counted too, so .5 is 3 wide.
    struct Num {
        const char* text;
        double value;
        int width, decimals;
    } nums[] = {{"0.15", 0.15, 4, 2}, {"12", 12, 0, 0}, {"1234.500", 1234.5, 8, 3},
                {".5", 0.5, 3, 1},    {"-2.25", -2.25, 5, 2}, {"007", 7, 0, 0}};
    for (const Num& n : nums) {
        Value v = ev(n.text);
        EXPECT_EQ(v.num(), n.value) << n.text;
        EXPECT_EQ(v.width(), n.width) << n.text;
        EXPECT_EQ(v.decimals(), n.decimals) << n.text;
    }
}

TEST_F(ExprTest, OperatorsAndPrecedence) {
    // Some rows fix results that are easy to get wrong. Powers group from the left, so 2 ** 3 ** 2
    // is 8 squared, 64 and not 512. A single = compares up to the end of the right-hand text,
    // while == wants both equal. Minus between texts moves the trailing blanks of the left one to
    // the end. Division by zero gives 0, and two separately built arrays are unequal.
    struct Case {
        const char* text;
        Value expected;
    } cases[] = {
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        {"10 - 4 - 3", 3},
        {"2 ** 3 ** 2", 64},  // left to right
        {"-2 ^ 2", 4},        // the sign binds tighter
        {"2 * -3", -6},
        {"- (2 + 1)", -3},
        {"7 % 4 * 2", 6},
        {"5 / 0", 0},
        {"1 + 10 / 4", 3.5},
        {".not. 1 = 2", true},
        {"!.t. .or. .t.", true},
        {".t. .or. .f. .and. .f.", true},
        {"(.t. .or. .f.) .and. .f.", false},
        {"1 < 2 = .t.", true},
        {"'abc' = 'ab'", true},
        {"'ab' = 'abc'", false},
        {"'abc' == 'ab'", false},
        {"'abc' = ''", true},
        {"'a' != 'b'", true},
        {"'abc' # 'ab'", false},
        {"'a' <> 'a'", false},
        {"'ab' $ 'xaby' .and. 3 >= 3", true},
        {"'b' > 'a' .and. 'a' <= 'a' .and. 2 < 10", true},
        {"'Kiss   ' - 'Anna'", "KissAnna   "},
        {"'a' + [b] + \"c\"", "abc"},
        {"(1, 2, 3)", 3},
        {"{1, 2, 3}[2]", 2},
        {"{{1, 2}, {3, 4}}[2, 1]", 3},
        {"{{1, 2}, {3, 4}}[2][2]", 4},
        {"len_t := 2, {10, 20}[len_t]", 20},
        {"iif(1 > 2, 'a', 'b')", "b"},
        {"IF(.t., 1, 2)", 1},
        {"nil == nil", true},
        {"{} == {}", false},
    };
    // Rows are independent: an error in one is recorded with its description and the loop goes on
    // to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Value v;
        try {
            // The parentheses turn a comma list into one expression whose value is its last part.
            // In the len_t row the assignment therefore runs first and the element after it is the
            // result.
            v = ev(std::string("(") + c.text + ")");
        } catch (const xb::Error& e) {
            ADD_FAILURE() << e.describe();
            continue;
        }
        // A wrong type ends the test here, because the comparisons below pick their accessor by
        // the type and assume both sides share it.
        ASSERT_EQ(v.type(), c.expected.type());
        if (v.isChar()) {
            EXPECT_EQ(v.str(), c.expected.str());
        } else if (!v.isNil()) {
            // Logical rows come here as well as numeric ones, so both are read through the
            // accessor that does not check the type.
            EXPECT_EQ(v.numUnchecked(), c.expected.numUnchecked());
        }
    }
}

// A date plus a number is a date and crosses the month end: 31 March plus 1 is 1 April. A date
// minus a date is a number of days.
TEST_F(ExprTest, DateArithmeticInText) {
    vars.declare("wkida", Value(Date::fromYmd(2022, 3, 31)));
    EXPECT_EQ(ev("wkida + 1").date(), Date::fromYmd(2022, 4, 1));
    EXPECT_EQ(ev("wkida - wkida").num(), 0);
    EXPECT_EQ(ev("(wkida + 30) - wkida").num(), 30);
    EXPECT_TRUE(ev("wkida > wkida - 1").logic());
}

// The undeclared name acts as a tripwire: evaluating it throws, so a result without an error
// proves that the part was skipped. The counter does the same for function calls.
TEST_F(ExprTest, AndOrStopAtTheFirstPartThatDecides) {
    int calls = 0;
    xb::functions().add("SZAMOL_T", [&calls](xb::Args) { ++calls; return Value(true); });
    EXPECT_FALSE(Expr::compile(".f. .and. nincs_ilyen").evalLogic());
    EXPECT_TRUE(Expr::compile(".t. .or. nincs_ilyen").evalLogic());
    // The left part is true and leaves .and. undecided, so the right part must be evaluated and
    // its error must come through.
    EXPECT_THROW(Expr::compile(".t. .and. nincs_ilyen").evalLogic(), xb::Error);
    // The first call returns true and settles the whole chain, which leaves the counter at 1
    // rather than 3.
    EXPECT_TRUE(Expr::compile("szamol_t() .or. szamol_t() .or. szamol_t()").evalLogic());
    EXPECT_EQ(calls, 1);
    // The negated first call is false and decides the .and., so one more call is made and the
    // counter ends at 2.
    EXPECT_FALSE(Expr::compile("!szamol_t() .and. szamol_t()").evalLogic());
    EXPECT_EQ(calls, 2);
    // IIF evaluates only the branch it chooses.
    EXPECT_EQ(ev("iif(.t., 1, nincs_ilyen)").num(), 1);
    // The condition is false, so the call in the first branch must not run, and the counter
    // checked next is still 2.
    EXPECT_EQ(ev("iif(.f., szamol_t(), 2)").num(), 2);
    EXPECT_EQ(calls, 2);
}

// One compiled filter is kept through the whole test while records, variables and the layout
// change beneath it. Positions may be cached, values may not.
TEST_F(ExprTest, FilterOverFieldsAndVariablesFollowsTheVariables) {
    tables.open(1, "jar", {{"torzsszam", Value("00012")}, {"honap", Value("03")},
                           {"kida", Value(Date::fromYmd(2022, 3, 10))}, {"jogcim", Value("101")}});
    tables.open(2, "dolgozo", {{"TORZSSZAM", Value("00012")}, {"nev", Value("Kiss Anna")}});
    tables.select(1);
    vars.declare("who", Value("03"));
    vars.declare("wkida", Value(Date::fromYmd(2022, 3, 10)));

    Expr filter = Expr::compile("dolgozo->torzsszam = torzsszam .and. honap = who .and. kida = wkida");
    EXPECT_TRUE(filter.evalLogic());
    // Taken after the first evaluation, which has already resolved the names. The loop below may
    // then add nothing to the total.
    int lookups = tables.fieldLookups + tables.aliasLookups;
    for (int rec = 0; rec < 5; ++rec) {
        // Odd passes store 03, which equals who, and even passes store 04, which does not. The
        // result has to alternate although no name is looked up again.
        tables.set(1, "honap", Value(rec % 2 ? "03" : "04"));
        EXPECT_EQ(filter.evalLogic(), rec % 2 == 1);
    }
    EXPECT_EQ(tables.fieldLookups + tables.aliasLookups, lookups);  // cached per generation

    // The variable and the field both move to 04, so the filter is true only if it reads the
    // variable anew instead of keeping the 03 it saw first.
    xb::setVar("who", Value("04"));
    tables.set(1, "honap", Value("04"));
    EXPECT_TRUE(filter.evalLogic());
    // Changes the record of an area that is not selected; the alias in the filter must still reach
    // it.
    tables.set(2, "torzsszam", Value("00013"));
    EXPECT_FALSE(filter.evalLogic());

    // Reopening an area with another layout is seen through its generation.
    tables.open(2, "dolgozo", {{"nev", Value("")}, {"torzsszam", Value("00012")}});
    // The field moved from position 0 to position 1. A stale position would read the empty nev and
    // make the filter false.
    EXPECT_TRUE(filter.evalLogic());
    tables.close(2);
    // With the area closed the alias resolves to nothing, and a position remembered from before
    // must not hide that.
    EXPECT_THROW(filter.evalLogic(), xb::Error);
}

TEST_F(ExprTest, IndexKeysAndColumnExpressions) {
    Date kida = Date::fromYmd(2022, 3, 10);
    tables.open(1, "jar", {{"kida", Value(kida)}, {"jogcim", Value("101")},
                           {"honap", Value(3.0, 2, 0)}, {"dnev", Value("Kovács Éva Mária Terézia")}});
    tables.select(1);
    // Stays in force to the end of the test, so the evaluated dtoc and the expected text from
    // registryDtoc are formatted under the same setting.
    xb::FourDigitYearScope keys;
    EXPECT_EQ(ev("dtoc(kida)+jogcim").str(), registryDtoc(kida).str() + "101");
    EXPECT_EQ(ev("str(honap,2)").str(), " 3");
    // The three parts are 20220310, a blank with 3, and 101. The month keeps its leading blank, so
    // the key parts stay at fixed widths.
    EXPECT_EQ(ev("DTOS(kida) + STR(honap, 2) + jogcim").str(), "20220310 3101");
    // The shortened name subs must find SUBSTR, in either letter case.
    EXPECT_EQ(ev("subs(dnev,1,20)").str(), "Kovács Éva Mária Ter");
    EXPECT_EQ(ev("Subs(dnev,1,6)").str(), "Kovács");

    // STR of a sum of two fields shows ten digits and the larger decimals.
    tables.open(3, "ber", {{"alap", Value(1234.5, 10, 2)}, {"potlek", Value(10.25, 8, 2)}});
    tables.select(3);
    EXPECT_EQ(ev("str(alap)").str(), "   1234.50");
    EXPECT_EQ(ev("str(alap + potlek)").str(), "      1244.75");
    // 1234.5 * 0.15 is 185.175, rounded to 185. The rounded value has no width of its own, so STR
    // falls back to ten places.
    EXPECT_EQ(ev("str(round(alap * 0.15, 0))").str(), "       185");
}

TEST_F(ExprTest, BareNameIsTheCurrentAreasFieldElseTheVariable) {
    vars.declare("c13a", Value(5));
    vars.declare("adat_a", Value("valtozo"));
    tables.open(1, "m30", {{"adat_a", Value("mezo")}, {"c1d", Value(1)}});
    tables.select(1);
    EXPECT_EQ(ev("adat_a").str(), "mezo");
    // Mixes both sources in one sum: 5 from the variable and 1 from the field.
    EXPECT_EQ(ev("c13a + c1d").num(), 6);  // m30 has no c13a: the variable
    // The m and memvar prefixes go straight to the variable, although the current area has a field
    // of the same name.
    EXPECT_EQ(ev("m->adat_a").str(), "valtozo");
    EXPECT_EQ(ev("memvar->ADAT_A").str(), "valtozo");
    EXPECT_EQ(ev("field->adat_a").str(), "mezo");
    // The field prefix does not fall back to a variable: c13a exists as one, yet the lookup fails.
    EXPECT_THROW(ev("field->c13a"), xb::Error);
    tables.select(5);  // an empty area: every bare name is a variable
    EXPECT_EQ(ev("adat_a").str(), "valtozo");
    EXPECT_EQ(ev("m30->adat_a").str(), "mezo");
    // The alias selects its area for the whole parenthesis, so both bare names inside are fields
    // of m30. STR with width 2 puts the blank before the 1.
    EXPECT_EQ(ev("M30->(adat_a + str(c1d, 2))").str(), "mezo 1");
    // Had the evaluator left area 1 selected, this would be 1.
    EXPECT_EQ(tables.currentArea(), 0);  // area 5 selected again (empty)
}

TEST_F(ExprTest, AssignmentToVariablesFieldsAndElements) {
    tables.open(1, "jar", {{"honap", Value(1)}});
    tables.select(1);
    {
        // A routine of its own gives the undeclared name an owner that ends with this block, which
        // makes the check after it possible.
        xb::Routine leaf("leaf");
        EXPECT_EQ(ev("uj_t := 5").num(), 5);
        EXPECT_EQ(xb::getVar("uj_t").num(), 5);  // a private of the running routine
    }
    EXPECT_FALSE(xb::varExists("uj_t"));

    vars.declare("wok", Value("N"));
    ev("wok := 'I'");
    EXPECT_EQ(xb::getVar("wok").str(), "I");
    // Assignment resolves a bare name as reading does: the current area has a field honap, so the
    // record changes and no variable is created.
    ev("honap := 7");
    EXPECT_EQ(tables.get(1, "honap").num(), 7);
    ev("jar->honap := honap + 1");
    EXPECT_EQ(tables.get(1, "honap").num(), 8);
    // The prefix forces a variable, which is created here with 2 while the field keeps its 8.
    ev("m->honap := 2");
    EXPECT_EQ(xb::getVar("honap").num(), 2);
    EXPECT_EQ(tables.get(1, "honap").num(), 8);

    vars.declare("tomb", Value::array(3));
    ev("tomb[2] := 'x'");
    // Elements count from 1 in expression texts and from 0 in the C++ array, so tomb[2] is
    // arr()[1].
    EXPECT_EQ(xb::getVar("tomb").arr()[1].str(), "x");
    // An assignment yields the value it stored, so the right one runs first and passes its 3 on to
    // a_t.
    ev("a_t := b_t := 3");
    EXPECT_EQ(xb::getVar("a_t").num(), 3);
    EXPECT_EQ(xb::getVar("b_t").num(), 3);
}

TEST_F(ExprTest, CodeBlocks) {
    EXPECT_EQ(ev("eval({|a, b| a + b}, 1, 2)").num(), 3);
    // The parts of a body run in order and the last gives the result: y_t becomes 8, then 8 + 1 is
    // 9.
    EXPECT_EQ(ev("eval({|x| y_t := x * 2, y_t + 1}, 4)").num(), 9);
    EXPECT_TRUE(ev("eval({|| })").isNil());
    EXPECT_TRUE(ev("eval({|a, b| b}, 1)").isNil());  // a missing argument is nil

    // The parameters are privates of the block while it runs: called functions see them.
    xb::functions().add("LATJA_T", [](xb::Args) { return xb::getVar("param_t"); });
    EXPECT_EQ(ev("eval({|param_t| latja_t()}, 'igen')").str(), "igen");
    EXPECT_FALSE(xb::varExists("param_t"));

    // A parameter hides an outer variable and a field of its name for the block only.
    vars.declare("n", Value(100));
    tables.open(1, "jar", {{"n", Value(-1)}});
    tables.select(1);
    // Tells three candidates apart: the parameter gives 42, the variable would give 200 and the
    // field -2.
    EXPECT_EQ(ev("eval({|n| n * 2}, 21)").num(), 42);
    EXPECT_EQ(ev("m->n").num(), 100);

    // A block sees the variables visible where it is evaluated.
    Value block = ev("{|| kulso_t + 1}");
    // The block keeps its source text exactly as written, braces included.
    EXPECT_EQ(block.blockRef()->text(), "{|| kulso_t + 1}");
    {
        xb::Routine other("masik");
        xb::Private p;
        p.declare("kulso_t", Value(10));
        EXPECT_EQ(block.eval().num(), 11);
    }
    // The routine that held kulso_t has ended, so the same block now fails; it had not captured
    // the variable.
    EXPECT_THROW(block.eval(), xb::Error);

    Value twice = ev("{|v| v * 2}");
    Value args[] = {Value(8)};
    EXPECT_EQ(twice.eval(args).num(), 16);
    EXPECT_EQ(twice.eval(args).num(), 16);  // again, with the parameter variable reused
}

// The name after & runs as far as name characters go. One dot directly after it ends the name and
// is swallowed, so wrk&wsorsz..txt keeps the second dot and becomes wrk12.txt. Other characters,
// such as a backslash or a slash, end the name and stay.
TEST_F(ExprTest, MacroSubstitutionInsideTexts) {
    vars.declare("na", Value("Á"));
    vars.declare("wsorsz", Value("12"));
    vars.declare("path", Value("c:\\Quorvel\\2022\\3"));
    vars.declare("terminal", Value("07"));
    vars.declare("utfiz", Value("2022.03.10"));
    vars.declare("wwfiz", Value("2022.03.11"));
    vars.declare("szam_t", Value(5));
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"   &na.llományok újra indexelése ", "   Állományok újra indexelése "},
        {"wrk&wsorsz..txt", "wrk12.txt"},
        {"&path\\kparam", "c:\\Quorvel\\2022\\3\\kparam"},
        {"KISBER&terminal", "KISBER07"},
        {"Utolsó kifizetési dátum :  &utfiz/&wwfiz", "Utolsó kifizetési dátum :  2022.03.10/2022.03.11"},
        {"a &amp; b", "a &amp; b"},        // no such variable: left as it stands
        {"&szam_t. db", "&szam_t. db"},    // not a character variable
        {"&", "&"},
        {"&&na", "&Á"},
        {"végén &", "végén &"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(xb::macroSubstitute(c.in), c.out) << c.in;

    // A template row: substituted first, then compiled and evaluated.
    vars.declare("wnev", Value("Kiss Anna"));
    // Substitution works inside the quotes because it runs on the raw text before the compiler
    // sees any literal.
    EXPECT_EQ(Expr::compile(xb::macroSubstitute("'&na.dózó: '+wnev")).eval().str(), "Ádózó: Kiss Anna");
}

TEST_F(ExprTest, MacrosInsideAnExpression) {
    vars.declare("path", Value("3"));
    vars.declare("wh", Value("2"));
    vars.declare("c2a", Value(40));
    vars.declare("kif", Value("1 + 2"));
    // Compiled once and kept, so the later checks show that the macro is expanded at evaluation
    // and not at compilation.
    Expr serial = Expr::compile("&path");
    EXPECT_EQ(serial.eval().num(), 3);
    EXPECT_EQ(ev("&path. + 1").num(), 4);
    // The macro supplies the middle of a name: c, 2 and a make c2a, whose value 40 plus 2 is 42.
    EXPECT_EQ(ev("c&wh.a + 2").num(), 42);
    // The macro text is evaluated as a unit, (1 + 2) * 2. Pasting it into the expression would
    // give 1 + 2 * 2, which is 5.
    EXPECT_EQ(ev("&(kif) * 2").num(), 6);
    EXPECT_EQ(ev("&('c' + wh + 'a')").num(), 40);
    xb::setVar("path", Value("17"));
    EXPECT_EQ(serial.eval().num(), 17);  // follows the variable
    // A macro can also name the target of an assignment, here c2a again.
    ev("&('c' + wh + 'a') := 1");
    EXPECT_EQ(xb::getVar("c2a").num(), 1);

    // A macro needs a character variable; a number is refused rather than turned into text.
    xb::setVar("path", Value(3));
    EXPECT_THROW(serial.eval(), xb::Error);
    xb::setVar("path", Value("3 +"));
    try {
        serial.eval();
        FAIL();
    } catch (const xb::Error& e) {
        EXPECT_EQ(e.text(), "3 +");  // the macro's own text
    }
}

TEST_F(ExprTest, ProcNameAndTypeChecks) {
    // Runs on top of the fixture's routine, which therefore answers as the caller at level 1.
    // Names come back in upper case.
    xb::Routine r("szamfejt");
    EXPECT_EQ(ev("procname()").str(), "SZAMFEJT");
    EXPECT_EQ(ev("procname(1)").str(), "TESZT");
    EXPECT_EQ(ev("procline()").num(), 0);
    vars.declare("wnev", Value("x"));
    EXPECT_EQ(ev("type('wnev')").str(), "C");
    // An undeclared name gives U and a text that does not compile gives UE, so type() reports both
    // without throwing.
    EXPECT_EQ(ev("type('nincs_ilyen_t')").str(), "U");
    EXPECT_EQ(ev("type('1 +')").str(), "UE");
    EXPECT_EQ(ev("type('{1}')").str(), "A");
    EXPECT_EQ(ev("type('{|| 1}')").str(), "B");
    EXPECT_EQ(ev("type('date_t')").str(), "U");
}

TEST_F(ExprTest, ErrorsNameTheTextAndThePosition) {
    vars.declare("a", Value(1));
    // Positions count from 0 and point at the part to blame. An operand of the wrong type is
    // reported at its operator, as 2 in a + 'x', and a text that stops too early at its end, as 4
    // in the first row. An index out of range is reported at the index, 7 in {1, 2}[3].
    struct Case {
        const char* text;
        int position;
        const char* message;  // start of the message
    } cases[] = {
        {"1 + ", 4, "Szintaktikai hiba"},
        {"(1 + 2", 6, "Szintaktikai hiba"},
        {"1 2", 2, "Szintaktikai hiba"},
        {"a + 'x'", 2, "Típushiba"},
        {"a + nincs_t", 4, "Nem létező változó vagy mező: nincs_t"},
        {"nofunc_t(1)", 0, "Ismeretlen függvény: nofunc_t"},
        {"substr('a')", 0, "Hibás paraméterszám"},
        {"'abc", 0, "Lezáratlan szöveg"},
        {"1 := 2", 2, "Értéket csak"},
        {"a @ 2", 2, "Szintaktikai hiba"},
        {"{1, 2}[3]", 7, "Tömbindex a tartományon kívül: 3"},
        {"a[1]", 1, "Típushiba"},
        {"substr(1, 1)", 0, "Típushiba"},
        {"", 0, "Üres kifejezés"},
        {".x.", 0, "Szintaktikai hiba"},
        {"nosuch_t->mezo", 0, "Nincs megnyitva"},
        {"-'a'", 0, "Típushiba"},
        {"1 < 'a'", 2, "Típushiba: numerikus < karakteres"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // Compiling and evaluating share one try, because a row may fail in either step and
            // both must report in the same form.
            Expr::compile(c.text).eval();
            ADD_FAILURE() << "no error";
        } catch (const xb::Error& e) {
            EXPECT_EQ(e.text(), c.text);
            EXPECT_EQ(e.position(), c.position) << e.describe();
            // rfind with start 0 matches at the front alone, so this checks how the message begins
            // and lets details follow.
            EXPECT_EQ(e.message().rfind(c.message, 0), 0u) << e.message();
            EXPECT_EQ(e.routine().empty(), false);
        }
    }
    try {
        // The sum evaluates without trouble; it is the demand for a logical result that fails on
        // the number 2.
        Expr::compile("a + 1").evalLogic();
        FAIL();
    } catch (const xb::Error& e) {
        EXPECT_NE(e.describe().find("a + 1"), std::string::npos);
        EXPECT_EQ(e.message().rfind("Típushiba: logikai", 0), 0u);
    }
    EXPECT_TRUE(Expr().eval().isNil());
    // An empty Expr evaluates to nil, which is not a logical value either.
    EXPECT_THROW(Expr().evalLogic(), xb::Error);
}

// A standard exception leaving a registered function must arrive as xb::Error, carrying the
// function's name and the place of the call: hibas_t starts at position 4.
TEST_F(ExprTest, AlienExceptionsOfAFunctionBecomeErrors) {
    xb::functions().add("HIBAS_T", [](xb::Args) -> Value { throw std::out_of_range("x"); });
    try {
        ev("1 + hibas_t()");
        FAIL();
    } catch (const xb::Error& e) {
        EXPECT_EQ(e.routine(), "HIBAS_T");
        EXPECT_EQ(e.position(), 4);
    }
}

TEST_F(ExprTest, RunawayRecursionIsAnErrorNotACrash) {
    // The variable's text is a macro of itself, so each expansion asks for another one.
    vars.declare("onmaga", Value("&onmaga"));
    EXPECT_THROW(ev("&onmaga"), xb::Error);
    vars.declare("blk");
    // The block finds itself by name each time it runs. The variable is declared beforehand, so
    // the assignment fills that one and the block can see it.
    ev("blk := {|| eval(blk)}");
    EXPECT_THROW(ev("eval(blk)"), xb::Error);
    EXPECT_EQ(ev("1 + 1").num(), 2);  // the nesting count came back
}
