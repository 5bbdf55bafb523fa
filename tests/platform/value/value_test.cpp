// Core value and date semantics that every other layer leans on.
#include <gtest/gtest.h>

#include "platform/value/value.h"

using xb::Date;
using xb::Value;

// Sends each date through fromYmd and back through ymd, at the edges of years and leap rules, then
// checks impossible days, day arithmetic and the empty date.
TEST(Date, JulianRoundTripAndCalendarEdges) {
    struct Case { int y, m, d; } cases[] = {
        {2022, 1, 1}, {2022, 12, 31}, {2020, 2, 29}, {2000, 2, 29}, {1900, 3, 1}, {1, 1, 1}, {9999, 12, 31}};
    for (auto c : cases) {
        Date dt = Date::fromYmd(c.y, c.m, c.d);
        ASSERT_FALSE(dt.empty());
        int y, m, d;
        dt.ymd(y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
    }
    EXPECT_TRUE(Date::fromYmd(2022, 2, 29).empty());
    // 1900 divides by 100 but not by 400, so it has no 29 February; 2000 in the table above has
    // one.
    EXPECT_TRUE(Date::fromYmd(1900, 2, 29).empty());
    EXPECT_TRUE(Date::fromYmd(2022, 13, 1).empty());
    EXPECT_EQ(Date::fromYmd(2022, 3, 1) - Date::fromYmd(2022, 2, 1), 28);
    EXPECT_EQ((Date::fromYmd(2022, 12, 31) + 1).dtos(), "20230101");
    EXPECT_EQ(Date().year(), 0);
    // Adding days to an empty date leaves it empty, and an empty date sorts before 1 January of
    // year 1.
    EXPECT_TRUE((Date() + 5).empty());
    EXPECT_LT(Date(), Date::fromYmd(1, 1, 1));
    EXPECT_EQ(Date::fromYmd(2022, 12, 16).dow(), 5);  // a Friday
    EXPECT_EQ(Date::fromDtos("20220315"), Date::fromYmd(2022, 3, 15));
    EXPECT_TRUE(Date::fromDtos("        ").empty());
}

TEST(Value, TypesEmptinessAndArraysShareReferences) {
    EXPECT_TRUE(Value().emptyValue());
    EXPECT_TRUE(Value("   ").emptyValue());
    EXPECT_FALSE(Value(" a").emptyValue());
    EXPECT_TRUE(Value(0.0).emptyValue());
    EXPECT_TRUE(Value(Date()).emptyValue());
    EXPECT_TRUE(Value(false).emptyValue());
    EXPECT_EQ(Value("x").typeLetter(), 'C');
    EXPECT_EQ(Value(Date::today()).typeLetter(), 'D');

    Value a = Value::array(2);
    Value b = a;
    // b is a copy of a, yet the write through b shows in a: copying an array value shares its
    // elements instead of duplicating them.
    b.arr()[0] = Value(42);
    EXPECT_EQ(a.arr()[0].num(), 42);
    EXPECT_THROW(Value("x").num("ROUND"), xb::Error);
}

TEST(Value, LiteralsAreCodePage852) {
    // The build compiles literals to code page 852: "é" is one byte, 0x82.
    std::string s = "é";
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(static_cast<unsigned char>(s[0]), 0x82);
}
