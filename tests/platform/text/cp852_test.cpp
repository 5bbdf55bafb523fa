// Code page 852: case pairs of the Hungarian letters, classes, the glyph round trip and the
// conversions to the encodings of the XML and PDF writers.
#include <gtest/gtest.h>

#include "platform/text/cp852.h"

namespace cp = xb::cp852;

TEST(Cp852, HungarianLettersChangeCaseBothWays) {
    const std::string lowerLetters = "áéíóöőúüű";
    const std::string upperLetters = "ÁÉÍÓÖŐÚÜŰ";
    ASSERT_EQ(lowerLetters.size(), 9u);  // one byte each: the literals are code page 852
    EXPECT_EQ(cp::upper(lowerLetters), upperLetters);
    EXPECT_EQ(cp::lower(upperLetters), lowerLetters);
    for (size_t i = 0; i < lowerLetters.size(); ++i) {
        EXPECT_TRUE(cp::isLower(lowerLetters[i])) << i;
        EXPECT_TRUE(cp::isUpper(upperLetters[i])) << i;
        EXPECT_TRUE(cp::isAlpha(lowerLetters[i]) && cp::isAlpha(upperLetters[i])) << i;
    }
    EXPECT_EQ(cp::upper("Árvíztűrő tükörfúrógép"), "ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP");
    EXPECT_EQ(cp::lower("ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"), "árvíztűrő tükörfúrógép");
}

TEST(Cp852, EveryLetterOfTheCodePageHasItsPair) {
    // The other Latin-2 letters of the code page, lower then upper.
    const std::string lo = "çâäůćłëîĺôľśťčąžęźşżăđďěńňšŕýţř";
    const std::string up = "ÇÂÄŮĆŁËÎĹÔĽŚŤČĄŽĘŹŞŻĂĐĎĚŃŇŠŔÝŢŘ";
    ASSERT_EQ(lo.size(), up.size());
    EXPECT_EQ(cp::upper(lo), up);
    EXPECT_EQ(cp::lower(up), lo);
    EXPECT_EQ(cp::upper("ß"), "ß");
    EXPECT_TRUE(cp::isAlpha('\xE1'));  // ß
    int pairs = 0;
    for (int c = 0; c < 256; ++c) {
        char ch = static_cast<char>(c);
        if (cp::upper(ch) != ch) {
            ++pairs;
            EXPECT_EQ(cp::lower(cp::upper(ch)), ch) << c;
        }
    }
    EXPECT_EQ(pairs, 26 + 40);
}

TEST(Cp852, ClassesOfNonLetters) {
    for (char c : std::string("0123456789")) EXPECT_TRUE(cp::isDigit(c));
    for (char c : std::string(" -.,/§×÷°╔═█░")) {
        EXPECT_FALSE(cp::isAlpha(c)) << static_cast<int>(static_cast<unsigned char>(c));
        EXPECT_FALSE(cp::isDigit(c));
        EXPECT_EQ(cp::upper(c), c);
    }
    EXPECT_FALSE(cp::isAlpha('\xF3'));  // the caron accent alone is no letter
}

TEST(Cp852, GlyphRoundTripOfAllCodes) {
    for (int c = 0; c < 256; ++c) {
        char32_t u = cp::toUnicode(static_cast<unsigned char>(c));
        EXPECT_NE(u, 0u) << c;
        if (c == 0x15) {
            EXPECT_EQ(u, U'\u00A7');  // section sign, shared with 0xF5, which comes back
            EXPECT_EQ(cp::fromUnicode(u), 0xF5);
        } else {
            EXPECT_EQ(cp::fromUnicode(u), c) << c;
        }
    }
    EXPECT_EQ(cp::toUnicode(24), U'\u2191');
    EXPECT_EQ(cp::toUnicode(25), U'\u2193');
    EXPECT_EQ(cp::toUnicode(26), U'\u2192');
    EXPECT_EQ(cp::toUnicode(27), U'\u2190');
    EXPECT_EQ(cp::toUnicode(176), U'\u2591');
    EXPECT_EQ(cp::toUnicode(219), U'\u2588');
    EXPECT_EQ(cp::toUnicode(196), U'\u2500');
    EXPECT_EQ(cp::toUnicode(201), U'\u2554');
    EXPECT_EQ(cp::toUnicode(0x8B), U'\u0151');  // ő
    EXPECT_EQ(cp::toUnicode(0xFB), U'\u0171');  // ű
    EXPECT_EQ(cp::fromUnicode(U'\u20AC'), -1);  // the euro sign is not in the code page
    EXPECT_EQ(cp::fromUnicode(U'\n'), '\n');
}

TEST(Cp852, Utf8BothWays) {
    EXPECT_EQ(cp::toUtf8("Fizetési jegyzék ő ű"),
              "Fizet\xC3\xA9si jegyz\xC3\xA9k \xC5\x91 \xC5\xB1");
    EXPECT_EQ(cp::toUtf8("╔═╗"), "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");
    // Control bytes stay controls in text; 0x15 is printed as the section sign.
    EXPECT_EQ(cp::toUtf8("a\tb\r\n\x0C\x1A"), "a\tb\r\n\x0C\x1A");
    EXPECT_EQ(cp::toUtf8("\x15 12"), "\xC2\xA7 12");

    std::string all;
    for (int c = 0x20; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_EQ(cp::fromUtf8(cp::toUtf8(all)), all);
    EXPECT_EQ(cp::fromUtf8("\xE2\x86\x91"), "\x18");  // the arrow glyph gives its code
    EXPECT_EQ(cp::fromUtf8("\xE2\x82\xAC 5"), "? 5");  // no euro sign
    EXPECT_EQ(cp::fromUtf8("a\xC3"), "a?");            // cut sequence
    EXPECT_EQ(cp::fromUtf8("\xC0\xAF|\xFF|"), "?|?|");  // overlong form, invalid byte
    EXPECT_EQ(cp::fromUtf8("\xF0\x9F\x98\x80", '_'), "_");
}

TEST(Cp852, Windows1250AndIso88592) {
    const std::string hu = "áéíóöőúüűÁÉÍÓÖŐÚÜŰ";
    EXPECT_EQ(cp::toWindows1250(hu),
              "\xE1\xE9\xED\xF3\xF6\xF5\xFA\xFC\xFB\xC1\xC9\xCD\xD3\xD6\xD5\xDA\xDC\xDB");
    EXPECT_EQ(cp::toIso88592(hu),
              "\xE1\xE9\xED\xF3\xF6\xF5\xFA\xFC\xFB\xC1\xC9\xCD\xD3\xD6\xD5\xDA\xDC\xDB");
    // Where the two differ: Š š Ť ť Ž ž.
    EXPECT_EQ(cp::toWindows1250("ŠšŤťŽž"), "\x8A\x9A\x8D\x9D\x8E\x9E");
    EXPECT_EQ(cp::toIso88592("ŠšŤťŽž"), "\xA9\xB9\xAB\xBB\xAE\xBE");
    // What they lack: line drawing as ASCII look-alikes.
    EXPECT_EQ(cp::toWindows1250("┌─┐│└┘═║╬░█"), "+-+|++=|+##");
    EXPECT_EQ(cp::toIso88592("«x» ¬"), "\"x\" -");
    EXPECT_EQ(cp::toWindows1250("«x» ¬"), "\xABx\xBB \xAC");
    EXPECT_EQ(cp::toWindows1250("\x15 3. \xF5"), "\xA7 3. \xA7");
    EXPECT_EQ(cp::toIso88592("a&b\r\n"), "a&b\r\n");
}
