// ROUND halves, STR widths and overflow, STRZERO, VAL, INT and MOD.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/text/numbers.h"

using xb::Value;

// The double nearest to 1.005 lies slightly below it, and times 100 it gives 100.49999999999999,
// which plain rounding would turn into 1.00. Rounding has to work on the decimal digits to reach
// 1.01. Negative places round to the left of the point: 12345.5 at -1 gives 12350, and at -4
// places 4999.5 drops to 0 while 5000 rises to 10000.
TEST(Round, HalvesAwayFromZeroOnTheDecimalDigits) {
    struct Case {
        double x;
        int places;
        double expected;
    } cases[] = {
        {2.675, 2, 2.68},     {1.005, 2, 1.01},      {-2.675, 2, -2.68},  {-1.005, 2, -1.01},
        {2.5, 0, 3},          {-2.5, 0, -3},         {0.5, 0, 1},         {1.5, 0, 2},
        {0.125, 2, 0.13},     {1.0049999, 2, 1.0},   {8.345, 2, 8.35},    {1.15, 1, 1.2},
        {66666.67, -2, 66700}, {66649.99, -2, 66600}, {-66650, -2, -66700}, {12345.5, -1, 12350},
        {0.4, 0, 0},          {0.05, 1, 0.1},        {1234, 0, 1234},     {1e20, 2, 1e20},
        {22839.545, 2, 22839.55},  // 123457 * 0.185 in binary is just below the half
        {123457 * 0.185, 2, 22839.55},
        {0.1 + 0.2, 2, 0.3},
        {4999.5, -4, 0},      {5000, -4, 10000},
    };
    // The comparison is exact on purpose: the result must be the very double that the expected
    // literal denotes, not one close to it.
    for (const auto& c : cases)
        EXPECT_EQ(xb::round(c.x, c.places), c.expected) << c.x << " " << c.places;
}

TEST(Round, NeverNegativeZeroOrNaN) {
    double inf = std::numeric_limits<double>::infinity();
    for (double x : {-0.001, -0.4, -0.0, std::nan(""), inf, -inf}) {
        double r = xb::round(x, 0);
        EXPECT_EQ(r, 0.0) << x;
        // Negative zero compares equal to 0.0, so the check above cannot see it; only the sign bit
        // tells them apart.
        EXPECT_FALSE(std::signbit(r)) << x;
    }
    // Cutting -0.7 toward zero would leave -0.0 in plain floating point, and the sign could then
    // show up in printed text.
    EXPECT_FALSE(std::signbit(xb::intPart(-0.7)));
    EXPECT_EQ(xb::intPart(-2.7), -2);
    EXPECT_EQ(xb::intPart(2.7), 2);
    EXPECT_EQ(xb::intPart(std::nan("")), 0);
    EXPECT_FALSE(std::signbit(xb::finiteNumber(-0.0)));
}

// The width counts sign and point, and rounding comes before the fit is tested: 99.999 at two
// places becomes 100.00, six characters, so width 5 gives asterisks. A leading zero is given up
// when it is the one column too many, as in ".50", but a real digit is not. Width 0 means 10
// columns and negative decimals count as none.
TEST(Str, WidthsDecimalsAndOverflow) {
    struct Case {
        double x;
        int width, dec;
        const char* expected;
    } cases[] = {
        {5, 10, 0, "         5"},   {5, 2, 0, " 5"},        {-5, 3, 0, " -5"},
        {123, 2, 0, "**"},           {-10, 2, 0, "**"},       {1234.567, 8, 2, " 1234.57"},
        {2.675, 5, 2, " 2.68"},      {2.5, 3, 0, "  3"},      {-2.5, 3, 0, " -3"},
        {0.5, 3, 2, ".50"},          {-0.5, 3, 1, "-.5"},     {0.5, 2, 2, "**"},
        {-0.004, 5, 2, " 0.00"},     {1e25, 10, 0, "**********"}, {99.999, 5, 2, "*****"},
        {7, 0, 0, "         7"},     {7, 4, -1, "   7"},     {3, 4, 2, "3.00"}, {3, 3, 2, "***"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xb::str(c.x, c.width, c.dec), c.expected) << c.x << " " << c.width << " " << c.dec;
}

TEST(Str, DefaultFormComesFromTheValue) {
    EXPECT_EQ(xb::str(Value(1)), "         1");       // computed in code: width 10
    // Without a width of its own a number gets 10 columns for the whole part, plus the point and
    // its decimals: 10 + 1 + 2 = 13.
    EXPECT_EQ(xb::str(Value(1.0 / 3, 0, 2)), "         0.33");
    EXPECT_EQ(xb::str(Value(12.5, 8, 2)), "   12.50");  // a field N(8,2)
    EXPECT_EQ(xb::str(Value(3, 2, 0)), " 3");
    EXPECT_EQ(xb::str(Value(123, 2, 0)), "**");
    EXPECT_THROW(xb::str(Value("x")), xb::Error);
}

TEST(Strzero, ZerosAndSign) {
    EXPECT_EQ(xb::strzero(5, 3), "005");
    // The sign takes the first column and the zeros follow it; padding the finished text would
    // give "000-5".
    EXPECT_EQ(xb::strzero(-5, 5), "-0005");
    EXPECT_EQ(xb::strzero(-5, 2), "-5");
    EXPECT_EQ(xb::strzero(1.5, 6, 2), "001.50");
    EXPECT_EQ(xb::strzero(1234, 3), "***");
}

// The result carries the form of its text: the width is the full length, blanks and trailing
// letters included, and the decimals are the digits read after the first point. Reading stops at
// the first character that does not fit, so "1e5" is 1 and "1.2.3" is 1.2. A sign must touch its
// digits, hence "- 5" is 0.
TEST(Val, LenientParsingAndTheFormOfItsInput) {
    struct Case {
        const char* text;
        double value;
        int width, dec;
    } cases[] = {
        {"12.50", 12.5, 5, 2}, {" 3", 3, 2, 0},     {"03", 3, 2, 0},     {"   ", 0, 3, 0},
        {"", 0, 0, 0},         {"-7.25x", -7.25, 6, 2}, {"+4", 4, 2, 0},  {"12abc", 12, 5, 0},
        {"1.2.3", 1.2, 5, 1},  {".5", 0.5, 2, 1},   {"5.", 5, 2, 0},     {"- 5", 0, 3, 0},
        {"1e5", 1, 3, 0},      {"abc", 0, 3, 0},    {"  17  ", 17, 6, 0},
    };
    for (const auto& c : cases) {
        Value v = xb::val(c.text);
        ASSERT_TRUE(v.isNum());
        EXPECT_EQ(v.num(), c.value) << c.text;
        EXPECT_EQ(v.width(), c.width) << c.text;
        EXPECT_EQ(v.decimals(), c.dec) << c.text;
    }
    // Since VAL keeps width and decimals, STR gives back the same text, including the trailing
    // zero or leading blank.
    EXPECT_EQ(xb::str(xb::val("12.50")), "12.50");
    EXPECT_EQ(xb::str(xb::val(" 3")), " 3");
    EXPECT_FALSE(std::signbit(xb::val("-0").num()));
    EXPECT_EQ(xb::val(std::string(400, '9')).num(), 0);  // beyond a double: no infinity
}

TEST(Mod, SignOfTheDivisor) {
    EXPECT_EQ(xb::mod(7, 5), 2);
    // C's fmod would give -1 here; the result takes the divisor's sign, so 3 is added and it
    // becomes 2. The operator function xb::modulo differs: it gives -1 for -7 and 3.
    EXPECT_EQ(xb::mod(-1, 3), 2);
    EXPECT_EQ(xb::mod(1, -3), -2);
    EXPECT_EQ(xb::mod(-7, -5), -2);
    EXPECT_EQ(xb::mod(10, 5), 0);
    EXPECT_EQ(xb::mod(5, 0), 0);
    EXPECT_FALSE(std::signbit(xb::mod(-10, 5)));
    EXPECT_DOUBLE_EQ(xb::mod(5.5, 2), 1.5);
}

TEST(Str, FastDigitsAgreeWithExactFormatting) {
    // STR writes the digits of a rounded number itself; it must agree with the exact
    // decimal form of the same rounded double.
    uint64_t seed = 12345;
    // Unsigned arithmetic wraps at 64 bits, which the generator relies on. With the fixed seed a
    // failure can be repeated. Callers take the high bits, as the low bits of such a generator
    // repeat after short periods.
    auto next = [&seed] { return seed = seed * 6364136223846793005ULL + 1442695040888963407ULL; };
    for (int i = 0; i < 20000; ++i) {
        int dec = static_cast<int>(next() >> 61);  // 0..7
        // The shift leaves 34 bits, so the numerator runs from -2^33 to 2^33 - 1. The divisor is a
        // power of two from 1 to 32768, which makes the division exact and gives many true halves.
        double x = static_cast<double>(static_cast<int64_t>(next() >> 30) - (1LL << 33)) /
                   static_cast<double>(1 << (next() >> 60));
        // The reference must start from the rounded number. Given 0.125 and two places, to_chars
        // would choose 0.12, while ROUND and STR give 0.13.
        double r = xb::round(x, dec);
        char ref[400];
        auto res = std::to_chars(ref, ref + sizeof ref, r, std::chars_format::fixed, dec);
        std::string s = xb::str(x, 40, dec);
        // Width 40 leaves room for every value, so neither asterisks nor a dropped leading zero
        // can occur, and only the padding has to go. to_chars writes no terminating zero; res.ptr
        // marks the end.
        ASSERT_EQ(s.substr(s.find_first_not_of(' ')), std::string(ref, res.ptr)) << x << " " << dec;
    }
}
