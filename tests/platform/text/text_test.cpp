// The text functions' edges: positions out of range, padding, replacement, case.
#include <gtest/gtest.h>

#include "platform/text/text.h"
#include "platform/value/error.h"

// Positions start at 1, and 0 is taken as 1. A negative start counts from the end, and one beyond
// the front is moved to the first character, so -10 in "abcdef" still gives "ab". A count of -1
// gives nothing, which is why "to the end" needs its own constant.
TEST(Text, SubstrLeftRight) {
    struct Case {
        const char* s;
        int start, count;
        const char* expected;
    } cases[] = {
        {"abcdef", 2, 3, "bcd"}, {"abcdef", 0, 2, "ab"},   {"abcdef", -2, xb::kToEnd, "ef"},
        {"abcdef", 5, 10, "ef"}, {"abcdef", 7, 1, ""},     {"abcdef", 2, -1, ""},
        {"abcdef", -10, 2, "ab"}, {"abcdef", 3, xb::kToEnd, "cdef"}, {"", 1, 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xb::substr(c.s, c.start, c.count), c.expected) << c.s << " " << c.start;
    EXPECT_EQ(xb::left("abc", 2), "ab");
    EXPECT_EQ(xb::left("abc", 5), "abc");
    EXPECT_EQ(xb::left("abc", -1), "");
    EXPECT_EQ(xb::right("abc", 2), "bc");
    EXPECT_EQ(xb::right("abc", 9), "abc");
    EXPECT_EQ(xb::right("abc", 0), "");
}

TEST(Text, AtRatAndTrims) {
    EXPECT_EQ(xb::at(" ", "Minta Anna"), 6);
    EXPECT_EQ(xb::at("|", "Alap|Sans|"), 5);
    // RAT finds the last match but still counts from the left. For both functions 0 means not
    // found, and an empty search text counts as not found.
    EXPECT_EQ(xb::rat("|", "Alap|Sans|"), 10);
    EXPECT_EQ(xb::at("x", "abc"), 0);
    EXPECT_EQ(xb::at("", "abc"), 0);
    EXPECT_EQ(xb::trim("  a b  "), "  a b");
    EXPECT_EQ(xb::ltrim("  a b  "), "a b  ");
    EXPECT_EQ(xb::alltrim("  a b  "), "a b");
    EXPECT_EQ(xb::alltrim("    "), "");
    EXPECT_EQ(xb::rtrim("a\t"), "a\t");  // only blanks
}

TEST(Text, Padding) {
    EXPECT_EQ(xb::padr("ab", 5), "ab   ");
    EXPECT_EQ(xb::padl("ab", 5), "   ab");
    // Three blanks cannot be split evenly; the odd one goes to the right.
    EXPECT_EQ(xb::padc("ab", 5), " ab  ");
    EXPECT_EQ(xb::padc("ab", 6, '*'), "**ab**");
    // Text that is too long keeps its left part, even when padding on the left.
    EXPECT_EQ(xb::padl("abcdef", 3), "abc");
    EXPECT_EQ(xb::padr("abcdef", 3), "abc");
    EXPECT_EQ(xb::padr("ab", 0), "");
    EXPECT_EQ(xb::space(3), "   ");
    EXPECT_EQ(xb::space(-3), "");
    EXPECT_EQ(xb::replicate("─", 3), "───");
    EXPECT_EQ(xb::replicate("ab", 0), "");
    EXPECT_THROW(xb::space(1 << 30), xb::Error);
    // Four bytes times 2^30 is 2^32, which would wrap to 0 in 32 bits, so the size has to be
    // checked before any such product is used.
    EXPECT_THROW(xb::replicate("abcd", 1 << 30), xb::Error);
}

TEST(Text, Strtran) {
    EXPECT_EQ(xb::strtran("a&b&c", "&", "&amp;"), "a&amp;b&amp;c");
    EXPECT_EQ(xb::strtran("O'Brien's", "'", "`"), "O`Brien`s");
    EXPECT_EQ(xb::strtran("  5 1", " ", "0"), "00501");
    // Replacement starts with the second match and stops after two, leaving the first and last
    // letter.
    EXPECT_EQ(xb::strtran("aaaa", "a", "b", 2, 2), "abba");
    EXPECT_EQ(xb::strtran("abc", "b"), "ac");
    EXPECT_EQ(xb::strtran("abc", "", "x"), "abc");
    // The search goes on behind the inserted text. Scanning it again would shrink the result to
    // "a".
    EXPECT_EQ(xb::strtran("aaa", "aa", "a"), "aa");
}

TEST(Text, CaseCharactersAndClasses) {
    EXPECT_EQ(xb::upper("kovács éva"), "KOVÁCS ÉVA");
    EXPECT_EQ(xb::lower("ŐSZ"), "ősz");
    EXPECT_EQ(xb::chr(65), "A");
    // The code is taken modulo 256, so 322 gives the same character as 66, and -1 gives 255.
    EXPECT_EQ(xb::chr(256 + 66), "B");
    EXPECT_EQ(xb::chr(176), "░");
    EXPECT_EQ(xb::chr(-1), "\xFF");
    // The byte must be read as unsigned; as a signed char 0x82 would be negative.
    EXPECT_EQ(xb::asc("é"), 0x82);
    EXPECT_EQ(xb::asc(""), 0);
    // These tests look at the first character only and are false for an empty text.
    EXPECT_TRUE(xb::isDigit("5a"));
    EXPECT_FALSE(xb::isDigit("a5"));
    EXPECT_FALSE(xb::isDigit(""));
    EXPECT_TRUE(xb::isAlpha("Ő"));
    EXPECT_TRUE(xb::isUpper("Ű"));
    EXPECT_FALSE(xb::isUpper("ű"));
    EXPECT_TRUE(xb::isLower("ű"));
}
