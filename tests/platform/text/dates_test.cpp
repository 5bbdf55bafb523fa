// DTOC and CTOD under the date format, both year settings and the four-digit-year scope.
#include <gtest/gtest.h>

#include "platform/text/dates.h"

using xb::Date;

namespace {

// Every test starts from the program's own setting and leaves it so.
class DateText : public ::testing::Test {
protected:
    // The year setting is part of the format: yyyy turns the century on and yy turns it off. This
    // one call therefore also undoes a setCentury(false) from an earlier test.
    void SetUp() override { xb::setDateFormat("yyyy.mm.dd"); }
    // The setting outlives the test. gtest runs TearDown after a failed assertion as well, so a
    // broken test does not pass a two-digit year on to the next one.
    void TearDown() override { xb::setDateFormat("yyyy.mm.dd"); }
};

Date ymd(int y, int m, int d) { return Date::fromYmd(y, m, d); }

}  // namespace

TEST_F(DateText, DtocInBothYearSettings) {
    EXPECT_TRUE(xb::century());
    EXPECT_EQ(xb::dtoc(ymd(2022, 3, 1)), "2022.03.01");
    // An empty date keeps the width and separators of the format, with blanks for the digits, so
    // columns in a listing stay aligned.
    EXPECT_EQ(xb::dtoc(Date()), "    .  .  ");
    xb::setCentury(false);
    // The switch shows in the format text itself, where yyyy has become yy.
    EXPECT_EQ(xb::dateFormat(), "yy.mm.dd");
    EXPECT_EQ(xb::dtoc(ymd(2022, 3, 1)), "22.03.01");
    EXPECT_EQ(xb::dtoc(ymd(1999, 12, 31)), "99.12.31");
    EXPECT_EQ(xb::dtoc(Date()), "  .  .  ");
    xb::setCentury(true);
    EXPECT_EQ(xb::dtoc(ymd(2022, 3, 1)), "2022.03.01");
}

TEST_F(DateText, FourDigitYearScopeWinsOverTheSwitch) {
    xb::setCentury(false);
    {
        xb::FourDigitYearScope keys;
        EXPECT_EQ(xb::dtoc(ymd(2022, 3, 1)), "2022.03.01");
        EXPECT_EQ(xb::dtoc(Date()), "    .  .  ");
        {
            // The inner scope ends while the outer one is still open. Its end must not drop the
            // four-digit year, which the next check proves.
            xb::FourDigitYearScope nested;
        }
        EXPECT_EQ(xb::dtoc(ymd(2021, 1, 2)), "2021.01.02");
    }
    EXPECT_EQ(xb::dtoc(ymd(2022, 3, 1)), "22.03.01");
    EXPECT_FALSE(xb::century());  // the scope changed nothing of the setting
}

// Fields are split at the separator found in the text, while their order comes from the format.
// Month and day take at most two digits, the year two or four. Text that does not make a real date
// gives the empty date instead of an error.
TEST_F(DateText, CtodByTheFieldsOfTheFormatWhateverTheSeparator) {
    struct Case {
        const char* text;
        Date expected;
    } cases[] = {
        {"2022.03.01", ymd(2022, 3, 1)},
        {"2022/03/01", ymd(2022, 3, 1)},
        {"2022/ 3/01", ymd(2022, 3, 1)},  // CTOD("2022/" + who + "/01") with who " 3"
        {"2022-3-1", ymd(2022, 3, 1)},
        {"2020/12/31", ymd(2020, 12, 31)},
        {"2024.02.29", ymd(2024, 2, 29)},
        {"22.03.01", ymd(2022, 3, 1)},     // two-digit year through the pivot
        {"39.01.01", ymd(2039, 1, 1)},
        {"40.01.01", ymd(1940, 1, 1)},
        {"55.06.15", ymd(1955, 6, 15)},
        {"    /  /  ", Date()},
        {"    .  .  ", Date()},
        {"", Date()},
        {"2022.02.29", Date()},  // no such day
        {"2022.13.01", Date()},
        {"2022.00.10", Date()},
        {"2022.03", Date()},           // a field missing
        {"2022.03.01.05", Date()},     // one too many
        {"2022.márc.01", Date()},      // letters
        {"2022.003.01", Date()},       // a month of three digits
        {"12022.03.01", Date()},
    };
    // The source text is added to the failure message, since the rows share one assertion.
    for (const auto& c : cases) EXPECT_EQ(xb::ctod(c.text), c.expected) << c.text;
}

TEST_F(DateText, CtodTakesAFourDigitYearInEitherMode) {
    xb::setCentury(false);
    EXPECT_EQ(xb::ctod("2022.03.01"), ymd(2022, 3, 1));
    EXPECT_EQ(xb::ctod("1955/06/15"), ymd(1955, 6, 15));
    EXPECT_EQ(xb::ctod("22.03.01"), ymd(2022, 3, 1));
    // The text in between is "48.05.06", and the pivot turns 48 back into 1948. This round trip
    // holds for 1940 to 2039 only: a date in 2050 would be written as 50 and come back as 1950.
    EXPECT_EQ(xb::ctod(xb::dtoc(ymd(1948, 5, 6))), ymd(1948, 5, 6));
}

TEST_F(DateText, OtherFormatsGiveTheFieldOrder) {
    xb::setDateFormat("dd/mm/yyyy");
    EXPECT_TRUE(xb::century());
    EXPECT_EQ(xb::dtoc(ymd(2022, 3, 1)), "01/03/2022");
    // Dots are accepted although the format has slashes; only the day, month, year order is taken
    // from it.
    EXPECT_EQ(xb::ctod("01.03.2022"), ymd(2022, 3, 1));
    // Capitals are accepted and the format is kept in small letters.
    xb::setDateFormat("YY.MM.DD");
    EXPECT_FALSE(xb::century());
    EXPECT_EQ(xb::dateFormat(), "yy.mm.dd");
    EXPECT_EQ(xb::dtoc(ymd(2022, 3, 1)), "22.03.01");
}

TEST_F(DateText, DtosAndStod) {
    EXPECT_EQ(xb::dtos(ymd(2022, 3, 1)), "20220301");
    EXPECT_EQ(xb::dtos(Date()), "        ");
    // STOD wants eight digits in fixed places. Blank, short or non-digit text and an impossible
    // day such as 30 February give the empty date.
    EXPECT_EQ(xb::stod("20220301"), ymd(2022, 3, 1));
    EXPECT_EQ(xb::stod("        "), Date());
    EXPECT_EQ(xb::stod("20220230"), Date());
    EXPECT_EQ(xb::stod("2022"), Date());
    EXPECT_EQ(xb::stod("2022030x"), Date());
    xb::setCentury(false);
    EXPECT_EQ(xb::dtos(ymd(2022, 3, 1)), "20220301");  // never by the switch
    // The digits of every date of the calendar's range, also far out, as the date spells them.
    for (Date d : {ymd(1, 1, 1), ymd(999, 12, 31), ymd(1000, 1, 1), ymd(9999, 12, 31), Date(1), Date(5000000)})
        EXPECT_EQ(xb::dtos(d), d.dtos()) << d.julian();
    // A step of 13 days samples about 5600 dates over two centuries and shifts the day of the
    // month each time. ASSERT ends the loop at the first mismatch.
    for (int32_t jd = ymd(1899, 12, 25).julian(); jd < ymd(2101, 1, 5).julian(); jd += 13)
        ASSERT_EQ(xb::dtos(Date(jd)), Date(jd).dtos());
}

TEST_F(DateText, TwoDigitYearPivot) {
    // The pivot lies between 39 and 40: years 0 to 39 belong to 2000, 40 to 99 to 1900.
    EXPECT_EQ(xb::expandTwoDigitYear(0), 2000);
    EXPECT_EQ(xb::expandTwoDigitYear(39), 2039);
    EXPECT_EQ(xb::expandTwoDigitYear(40), 1940);
    EXPECT_EQ(xb::expandTwoDigitYear(99), 1999);
}

TEST_F(DateText, TimeIsClockText) {
    std::string t = xb::timeText();
    // The time of day is not predictable, so only its form is checked. The size must be asserted
    // first, because the next lines index up to position 5.
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[2], ':');
    EXPECT_EQ(t[5], ':');
}
