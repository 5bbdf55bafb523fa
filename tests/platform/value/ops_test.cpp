// The operators on values: xBase text equality, containment, text minus, date arithmetic,
// division by zero and the width/decimals of results.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/value/ops.h"

using xb::Date;
using xb::Value;

namespace {

// Switches exact comparison off when the test is left, also after a failed assertion or an
// exception. It sets false and does not restore an earlier value.
struct ExactOff {
    ~ExactOff() { xb::setExactCompare(false); }
};

}  // namespace

TEST(Ops, TextEqualityComparesOverTheRightTextsLength) {
    struct Case {
        const char* a;
        const char* b;
        bool eq, exact;
    } cases[] = {
        {"abc", "abc", true, true},
        {"abc", "ab", true, false},     // left longer: only "ab" is compared
        {"ab", "abc", false, false},    // right longer: never equal
        {"abc", "", true, false},       // every text equals ""
        {"", "", true, true},
        {"", "a", false, false},
        {"ab ", "ab", true, false},
        {"ab", "ab ", false, false},
        {"Árvíztűrő", "Árv", true, false},
        {"árv", "Árv", false, false},   // no case folding
    };
    for (const Case& c : cases) {
        // Names the pair in the message of each of the three checks below.
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(xb::equal(Value(c.a), Value(c.b)), c.eq);
        // Must be the plain opposite of equal in each row, including those where only the
        // beginning matches.
        EXPECT_EQ(xb::notEqual(Value(c.a), Value(c.b)), !c.eq);
        // The strict operator looks at the whole text, so a single trailing blank already makes a
        // difference.
        EXPECT_EQ(xb::exactEqual(Value(c.a), Value(c.b)), c.exact);
    }
}

TEST(Ops, ExactSwitchComparesWholeTextsIgnoringTrailingBlanks) {
    // Declared before the switch is turned on, so that no way out of the test can leave it on for
    // the others.
    ExactOff restore;
    xb::setExactCompare(true);
    EXPECT_FALSE(xb::equal(Value("abc"), Value("ab")));
    EXPECT_FALSE(xb::equal(Value("abc"), Value("")));
    EXPECT_TRUE(xb::equal(Value("ab  "), Value("ab")));
    // With the switch on, the padding is ignored on either side. Without it, the longer right text
    // would make this pair unequal.
    EXPECT_TRUE(xb::equal(Value("ab"), Value("ab  ")));
    // Ordering follows the switch as well: in the default mode the same pair compares as 0.
    EXPECT_GT(xb::compare(Value("abc"), Value("ab")), 0);
    // The strict operator is not touched by the switch and still counts the blank.
    EXPECT_FALSE(xb::exactEqual(Value("ab "), Value("ab")));
}

TEST(Ops, OrderingOfTextsNumbersDatesAndLogicals) {
    // Code page 852 bytes: 'Á' (0xB5) sorts after every ASCII letter.
    EXPECT_LT(xb::compare(Value("Z"), Value("Á")), 0);
    EXPECT_LT(xb::compare(Value("ab"), Value("abc")), 0);
    // Swapping the operands does not simply flip the sign: "ab" is below "abc", yet "abc" equals
    // "ab". A sort that needs a consistent order cannot rely on compare in this mode.
    EXPECT_EQ(xb::compare(Value("abc"), Value("ab")), 0);  // as `=` without exact
    EXPECT_LT(xb::compare(Value("abc"), Value("abd")), 0);
    EXPECT_LT(xb::compare(Value(2.5), Value(10)), 0);
    // The empty date sorts before a real one.
    EXPECT_LT(xb::compare(Value(Date()), Value(Date::fromYmd(1900, 1, 1))), 0);
    EXPECT_GT(xb::compare(Value(Date::fromYmd(2022, 3, 1)), Value(Date::fromYmd(2022, 2, 28))), 0);
    EXPECT_LT(xb::compare(Value(false), Value(true)), 0);
    EXPECT_TRUE(xb::equal(Value(Date::fromYmd(2022, 1, 31)), Value(Date::fromYmd(2022, 1, 31))));
    // An empty Value may be tested for equality against any type here without an error, but
    // ordering two of them throws, as the mismatch test shows.
    EXPECT_TRUE(xb::equal(Value(), Value()));
    EXPECT_FALSE(xb::equal(Value(), Value(0)));
    EXPECT_FALSE(xb::equal(Value("x"), Value()));
}

TEST(Ops, ArraysAndBlocksCompareByIdentity) {
    // Copying a Value shares the array, so b is the same array as a. The third has the same size
    // and contents but is a separate one.
    Value a = Value::array(2), b = a, c = Value::array(2);
    EXPECT_TRUE(xb::exactEqual(a, b));
    EXPECT_FALSE(xb::exactEqual(a, c));
}

TEST(Ops, TypeMismatchIsAnErrorInHungarianNamingTheOperator) {
    try {
        xb::equal(Value("1"), Value(1));
        // Reached only when nothing was thrown; without it the test would pass although the checks
        // in the handler never ran.
        FAIL();
    } catch (const xb::Error& e) {
        // The message names the left type, the operator and the right type in that order, and the
        // routine is the operator alone.
        EXPECT_EQ(e.message(), "Típushiba: karakteres = numerikus");
        EXPECT_EQ(e.routine(), "=");
    }
    EXPECT_THROW(xb::compare(Value(1), Value(Date())), xb::Error);
    EXPECT_THROW(xb::compare(Value(), Value()), xb::Error);
    EXPECT_THROW(xb::add(Value("a"), Value(1)), xb::Error);
    EXPECT_THROW(xb::add(Value(Date()), Value(Date())), xb::Error);
    // Order matters for dates: a date minus a number is a date, while a number minus a date has no
    // meaning. Adding works either way round, but not with two dates.
    EXPECT_THROW(xb::subtract(Value(1), Value(Date())), xb::Error);
    EXPECT_THROW(xb::multiply(Value("a"), Value("b")), xb::Error);
    EXPECT_THROW(xb::negate(Value("a")), xb::Error);
    EXPECT_THROW(xb::contains(Value(1), Value("1")), xb::Error);
}

TEST(Ops, Containment) {
    struct Case {
        const char* a;
        const char* b;
        bool in;
    } cases[] = {
        {"I", "IN", true}, {"N", "IN", true}, {"X", "IN", false}, {"", "IN", true},
        {"", "", true},    {"IN", "I", false}, {"ő", "főnök", true}, {" ", "IN", false},
    };
    // The left text is searched for in the right one. An empty text is contained in every text
    // tried here, whereas AT gives 0 for it.
    for (const Case& c : cases) EXPECT_EQ(xb::contains(Value(c.a), Value(c.b)), c.in) << c.a << " $ " << c.b;
}

TEST(Ops, TextPlusConcatenatesAndMinusMovesTrailingBlanksToTheEnd) {
    EXPECT_EQ(xb::add(Value("Kiss "), Value("Anna")).str(), "Kiss Anna");
    // The blanks of both operands end up together at the end: 3 + 1 = 4. No character is lost, so
    // the length stays 7 + 5 = 12.
    EXPECT_EQ(xb::subtract(Value("Kiss   "), Value("Anna ")).str(), "KissAnna    ");
    EXPECT_EQ(xb::subtract(Value("   "), Value("x")).str(), "x   ");
    EXPECT_EQ(xb::subtract(Value(""), Value("")).str(), "");
    EXPECT_EQ(xb::subtract(Value("a b "), Value("")).str(), "a b ");

    // Into the left operand itself, and with both operands the same value.
    Value s("ab  ");
    // The third argument receives the result and may be one of the operands. The left text must be
    // trimmed without forgetting how many blanks it had.
    xb::subtract(s, Value("cd"), s);
    EXPECT_EQ(s.str(), "abcd  ");
    // All three arguments are the same value here. Writing into the result before the right
    // operand is read would spoil it; the two blanks count once for each operand.
    xb::subtract(s, s, s);
    EXPECT_EQ(s.str(), "abcdabcd    ");
    Value t("x");
    xb::add(t, t, t);
    EXPECT_EQ(t.str(), "xx");
    Value u("y");
    // The result replaces the right operand, so the left text has to go in front of the old
    // content.
    xb::add(Value("<"), u, u);
    EXPECT_EQ(u.str(), "<y");
}

TEST(Ops, DateArithmetic) {
    Date d = Date::fromYmd(2022, 2, 27);
    EXPECT_EQ(xb::add(Value(d), Value(2)).date(), Date::fromYmd(2022, 3, 1));
    EXPECT_EQ(xb::add(Value(3), Value(d)).date(), Date::fromYmd(2022, 3, 2));
    EXPECT_EQ(xb::subtract(Value(d), Value(27)).date(), Date::fromYmd(2022, 1, 31));
    // The fraction is cut off, not rounded: 1.9 counts as one day.
    EXPECT_EQ(xb::add(Value(d), Value(1.9)).date(), Date::fromYmd(2022, 2, 28));  // whole days
    Value days = xb::subtract(Value(Date::fromYmd(2022, 12, 31)), Value(Date::fromYmd(2022, 1, 1)));
    EXPECT_EQ(days.num(), 364);
    EXPECT_EQ(days.decimals(), 0);
    // An empty date stays empty; the number is not taken as a day count from some start.
    EXPECT_TRUE(xb::add(Value(Date()), Value(5)).date().empty());
    // Leaving the calendar is an error, not a wrapped day number.
    EXPECT_THROW(xb::add(Value(Date::fromYmd(9999, 12, 31)), Value(1)), xb::Error);
    // Such a number does not fit a day count, so the range has to be checked before it is
    // converted to an integer.
    EXPECT_THROW(xb::subtract(Value(d), Value(1e300)), xb::Error);
}

// In plain floating point these rows would give infinity, NaN or negative zero. Each such result
// is replaced by 0, so later sums and printed columns stay usable. The remainder takes the sign of
// the left operand: -7 and 3 give -1.
TEST(Ops, DivisionByZeroGivesZeroAndNoInfinityOrNanIsEverProduced) {
    struct Case {
        Value r;
        double expected;
    } cases[] = {
        {xb::divide(Value(5), Value(0)), 0},
        {xb::divide(Value(-5.5, 5, 1), Value(0.0, 4, 2)), 0},
        {xb::modulo(Value(7), Value(0)), 0},
        {xb::multiply(Value(1e308), Value(10)), 0},
        {xb::add(Value(1e308), Value(1e308)), 0},
        {xb::power(Value(-8), Value(0.5)), 0},
        {xb::power(Value(10), Value(400)), 0},
        {xb::negate(Value(0)), 0},
        {xb::divide(Value(1), Value(4)), 0.25},
        {xb::modulo(Value(-7), Value(3)), -1},
        {xb::power(Value(2), Value(10)), 1024},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(std::isfinite(c.r.num()));
        EXPECT_EQ(c.r.num(), c.expected);
        // The equality above accepts -0.0 as 0, so the sign bit is tested on its own.
        EXPECT_FALSE(std::signbit(c.r.num()) && c.r.num() == 0);
    }
}

// Computed results lose their width, and 0 tells STR to use the default. Sums and differences keep
// the larger number of decimals, and products add them: 2 + 2 = 4. The quotients and the power
// shown get two decimals even from whole numbers. Negation only flips the sign and keeps the full
// form 10, 2.
TEST(Ops, WidthAndDecimalsOfNumericResults) {
    Value f1(1234.5, 10, 2), f2(10.25, 8, 2), w(3, 5, 0);
    struct Case {
        Value r;
        int width, decimals;
    } cases[] = {
        {xb::add(f1, f2), 0, 2},             // STR shows 10 digits + ".dd": 13 columns
        {xb::subtract(f1, w), 0, 2},
        {xb::add(w, w), 0, 0},
        {xb::multiply(f1, Value(0.15, 4, 2)), 0, 4},
        {xb::divide(w, w), 0, 2},
        {xb::divide(f1, f2), 0, 2},
        {xb::modulo(Value(7), Value(3)), 0, 0},
        {xb::modulo(Value(7.5, 3, 1), Value(2)), 0, 2},
        {xb::power(Value(2), Value(3)), 0, 2},
        {xb::negate(f1), 10, 2},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The rows carry no text of their own, so the index identifies a failing one.
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].r.width(), cases[i].width);
        EXPECT_EQ(cases[i].r.decimals(), cases[i].decimals);
    }
    // The stored number keeps its full value; width and decimals describe only how it is shown.
    EXPECT_DOUBLE_EQ(xb::add(f1, f2).num(), 1244.75);
}
