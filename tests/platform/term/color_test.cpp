// Colour strings as the program writes them, and SETCOLOR.
#include <gtest/gtest.h>

#include "platform/term/color.h"
#include "platform/term/headless.h"
#include "platform/term/screen.h"

using namespace xb;

TEST(ColorPair, LettersBrightBlinkCaseAndBlanks) {
    struct Case {
        const char* text;
        int attr;  // -1: empty or malformed
    } cases[] = {
        {"n/w", 0x70},     {"w/n", 0x07},   {"w+/n", 0x0F},   {"w+/r", 0x4F},
        {"n/gb", 0x30},    {"n/bg", 0x30},  {"w+/b", 0x1F},   {"gr+/b", 0x1E},
        {"bg+/b", 0x1B},   {"b/bg", 0x31},  {"r+/n", 0x0C},   {"b+/n", 0x09},
        {"rb/n", 0x05},    {"gr+/g", 0x2E}, {"n*/gb", 0xB0},  {"n*/w", 0xF0},
        {"N/BG", 0x30},    {"W+/N", 0x0F},  {" n/w ", 0x70},  {"  n/w", 0x70},
        {"w+", 0x0F},      {"/w", 0x70},    {"w/b+", 0x97},   {"u/n", 0x01},
        {"i", 0x70},       {"x/b", 0x11},   {"R+N", 0x0C},    {"", -1},
        {"   ", -1},       {"q/n", -1},     {"w/n/b", -1},    {"7/0", -1},
    };
    for (const Case& c : cases) {
        auto got = parseColorPair(c.text);
        if (c.attr < 0)
            EXPECT_FALSE(got.has_value()) << c.text;
        else
            EXPECT_EQ(got.value_or(0xFFFF), c.attr) << c.text;
    }
}

TEST(ColorString, SlotsEmptySlotsAndMalformedPairsKeepTheirOldValues) {
    struct Case {
        const char* text;
        std::array<uint8_t, 5> attr;  // applied over W/N,N/W,N/N,N/N,N/W
    } cases[] = {
        {"w+/b, n/gb,,,w/b", {0x1F, 0x30, 0x00, 0x00, 0x17}},
        {"bg+/b,b/bg,,, bg+/b", {0x1B, 0x31, 0x00, 0x00, 0x1B}},
        {"w/n,  n/w ,,, w+/n", {0x07, 0x70, 0x00, 0x00, 0x0F}},
        {"n/g, w+/g", {0x20, 0x2F, 0x00, 0x00, 0x70}},
        {"n*/gb", {0xB0, 0x70, 0x00, 0x00, 0x70}},
        {"W+/N,R+N,B+/N,G+/N,BG+/N", {0x0F, 0x0C, 0x09, 0x0A, 0x0B}},
        {"zz/q, w+/g", {0x07, 0x2F, 0x00, 0x00, 0x70}},
        {"", {0x07, 0x70, 0x00, 0x00, 0x70}},
        {",,,,,,,", {0x07, 0x70, 0x00, 0x00, 0x70}},
        {"n/w,n/w,n/w,n/w,n/w,w+/r", {0x70, 0x70, 0x70, 0x70, 0x70}},
    };
    for (const Case& c : cases) {
        ColorSet s;
        applyColorString(c.text, s);
        EXPECT_EQ(s.attr, c.attr) << c.text;
    }
}

TEST(ColorString, NormalisedTextGivesTheSameSettingBack) {
    for (const char* text : {"w+/b, n/gb,,,w/b", "n*/gb", "gr+/g", "w/b+", "W+/N,R+N,B+/N,G+/N,BG+/N"}) {
        ColorSet s;
        applyColorString(text, s);
        ColorSet back{{0x55, 0x55, 0x55, 0x55, 0x55}};
        applyColorString(colorSetText(s), back);
        EXPECT_EQ(back, s) << text << " -> " << colorSetText(s);
    }
    EXPECT_EQ(colorPairText(0xB0), "N*/BG");
    EXPECT_EQ(colorPairText(0x1E), "GR+/B");
}

TEST(SetColor, ReturnsTheOldSettingAndMalformedTextChangesNothing) {
    HeadlessBackend term;
    Screen& s = screen();
    std::string initial = s.setColor("w+/b, n/gb,,,w/b");
    EXPECT_EQ(initial, "W/N,N/W,N/N,N/N,N/W");
    std::string saved = s.setColor("gr+/n, n/w");
    EXPECT_EQ(s.attr(), 0x0E);
    EXPECT_EQ(s.attr(CLR_ENHANCED), 0x70);
    EXPECT_EQ(s.attr(CLR_UNSELECTED), 0x17);  // not named, so kept
    s.setColor("garbage/!!");
    EXPECT_EQ(s.attr(), 0x0E);
    s.setColor(saved);
    EXPECT_EQ(s.attr(), 0x1F);
    EXPECT_EQ(s.attr(CLR_ENHANCED), 0x30);
    EXPECT_EQ(s.standardOf("n/w, w+/n"), 0x70);
    EXPECT_EQ(s.standardOf(",w+/n"), 0x1F);  // no standard pair: the current one
}
