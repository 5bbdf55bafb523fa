// Every picture the system uses, through TRANSFORM, and the edit mask a GET works with.
#include <gtest/gtest.h>

#include "platform/text/dates.h"
#include "platform/text/picture.h"

using xb::Date;
using xb::EditMask;
using xb::Picture;
using xb::Value;

namespace {

Value d(int y, int m, int dd) { return Value(Date::fromYmd(y, m, dd)); }
// With width and decimals left at 0 the number has no field form, like one computed in code; cases
// with an empty picture pass a width to get one.
Value n(double x, int w = 0, int dec = 0) { return Value(x, w, dec); }

// Numbers and texts fill a template differently. A number is set from the right, and its sign
// needs a place too: -42 fits "999", -420 does not. A text is set from the left, cut when too long
// and padded with blanks when too short.
struct Case {
    const char* picture;
    Value value;
    const char* expected;
};

}  // namespace

TEST(Picture, EveryPictureOfTheSystem) {
    // The rows with an empty picture print dates by the global format, and there is no fixture
    // here to set it.
    xb::setDateFormat("yyyy.mm.dd");
    // With @R a literal is inserted and uses up no character: "0315" under "99/99" gives "03/15".
    // Without it the slash replaces the '1', the 5 follows and a blank fills the end: "03/5 ". In
    // numbers, separators left of the first digit become blanks and the sign moves up to that
    // digit, so -1234 prints as "     -1,234". On overflow the asterisks also cover separators and
    // the point, but a trailing " %" or " Ft" stays.
    const Case cases[] = {
        {"99", n(5), " 5"},
        {"99", n(123), "**"},
        {"99", Value("03"), "03"},
        {"99999999", n(12345678), "12345678"},
        {"99999999", Value("00001234"), "00001234"},
        {"!", Value("i"), "I"},
        {"!", Value("é"), "É"},
        {"@X", Value("abc  "), "abc  "},
        {"@K", Value("abc"), "abc"},
        {"@K", n(5, 3), "  5"},
        {"@!", Value("kovács ő"), "KOVÁCS Ő"},
        {"999", n(42), " 42"},
        {"999", n(-42), "-42"},
        {"999", n(-420), "***"},
        {"999999", n(123456), "123456"},
        {"999999999", n(1234567), "  1234567"},
        {"@R 99999999-9-99", Value("12345678912"), "12345678-9-12"},
        {"@R 99999999-9-99", Value("           "), "        - -  "},
        {"@R 99999999-9-99", Value(""), "        - -  "},
        {"9999999", n(0), "      0"},
        {"9", n(7), "7"},
        {"9", n(12), "*"},
        {"99.99", n(5.5), " 5.50"},
        {"99.99", n(2.675), " 2.68"},
        {"99.99", n(99.999), "*****"},
        {"99.99", n(0.5), " 0.50"},
        {"9999999999", n(1234567890), "1234567890"},
        {"9999", n(2022), "2022"},
        {"9999/99/99", d(2022, 3, 1), "2022/03/01"},
        {"9999/99/99", Value(Date()), "    /  /  "},
        {"!!", Value("ab"), "AB"},
        {"!!", Value("abc"), "AB"},
        {"9999999.99", n(1234.5), "   1234.50"},
        {"9999999.99", n(-0.004), "      0.00"},
        {"!!9999", Value("ab1234"), "AB1234"},
        {"99999", n(-1234), "-1234"},
        {"!!!", Value("huf"), "HUF"},
        {"99999999999", Value("81234567890"), "81234567890"},
        {"999 %", n(15), " 15 %"},
        {"999 %", n(1234), "*** %"},
        {"9.999", n(1.5), "1.500"},
        {"@R 99999999999", Value("8123456789"), "8123456789 "},
        {"!!!!!!", Value("abcdef"), "ABCDEF"},
        {"9999.99", n(12.345), "  12.35"},
        {"9999.9", n(12.25), "  12.3"},
        {"!!9999999", Value("hu1234567"), "HU1234567"},
        {"99/99/99", d(2022, 3, 1), "22/03/01"},
        {"99/99/99", Value(Date()), "  /  /  "},
        {"@R 99-999-999999-999", Value("12345123456789"), "12-345-123456-789"},
        {"@R 999,999,999", n(1234567), "  1,234,567"},
        {"@R 999,999,999", n(123), "        123"},
        {"@R 999,999,999", n(-1234), "     -1,234"},
        {"@R 999,999,999", n(-123456), "   -123,456"},
        {"@R 999,999,999", n(1234567890), "***********"},
        {"999.9", n(99.96), "100.0"},
        {"999.99", n(1.005), "  1.01"},
        {"@R 9999/99/99", Value("20220301"), "2022/03/01"},
        {"@R 9999/99/99", d(2022, 3, 1), "2022/03/01"},
        {"@R 99999999-99999999-99999999", Value("123456781234567812345678"),
         "12345678-12345678-12345678"},
        {"X", Value("ab"), "a"},
        {"@K 9999", n(2022), "2022"},
        {"@R 99/99", Value("0315"), "03/15"},
        {"@R 9999999999", Value("1234567890"), "1234567890"},
        {"99999.99", n(-12.5), "  -12.50"},
        {"@K 99", n(3), " 3"},
        {"@R 99999999", Value("12345678"), "12345678"},
        {"@S20", Value("a long company memo text"), "a long company memo text"},
        {"NNNNN", Value("ab12c"), "ab12c"},
        {"9 999 999", n(1234567), "1 234 567"},
        {"9 999 999", n(5000), "    5 000"},
        {"99.9", n(-9.95), "****"},  // -10.0 needs three places
        {"99.9", n(-9.94), "-9.9"},
        {"99/99", Value("0315"), "03/5 "},  // without @R the literal takes the text's place
        {"999999 999 999", n(1234567890), "  1234 567 890"},
        {"@R 9", Value("7"), "7"},
        {"@R 999,999.99", n(1234.5), "  1,234.50"},
        {"@R 999,999.99", n(0.5), "      0.50"},
        {"!!!!!!!!!!", Value("ab"), "AB        "},
        {"!!!!!!!!!!!", Value("abcdefghijk"), "ABCDEFGHIJK"},
        {"!!!!!!!!!!!!!!!", Value("kovács"), "KOVÁCS         "},
        {"!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!", Value("x"),
         "X                                       "},
        {"99999 999", n(12345678), "12345 678"},
        {"9999999.99 Ft", n(1234.5), "   1234.50 Ft"},
        {"9999999.99 Ft", n(123456789), "********** Ft"},
        {"99999999.99", n(12345678.994), "12345678.99"},
        {"999999999.99", n(66666.67), "    66666.67"},
        {"@R !!! !!! !!!", Value("abcdefghi"), "ABC DEF GHI"},
        {"@R 999 999.99", n(1234.5), "  1 234.50"},
        {"@R 999-999-999", Value("123456789"), "123-456-789"},
        {"@R 9999/99", Value("202203"), "2022/03"},
        {"@R 9999999999999-9", Value("12345678901234"), "1234567890123-4"},
        {"N", Value("a"), "a"},
        {"XX", Value("abc"), "ab"},
        // Pictures of other types.
        {"", n(5, 3), "  5"},
        {"", d(2022, 3, 1), "2022.03.01"},
        {"@Z 999", n(0), "   "},
        {"@Z", n(0, 4), "    "},
        {"@Z 999", n(1), "  1"},
        {"L", Value(true), "T"},
        {"Y", Value(false), "N"},
        {"", Value(true), "T"},
        {"@!", Value(), ""},
    };
    // The picture is parsed anew for each row, so no row depends on the one before it.
    for (const auto& c : cases)
        EXPECT_EQ(Picture(c.picture).format(c.value), c.expected)
            << "picture \"" << c.picture << "\" value type " << c.value.typeLetter();
}

TEST(Picture, DigitsBeyondAnyMaskGiveAsterisks) {
    // More digits than a fixed-point reading can hold: asterisks, never a failure.
    const std::string mask = "." + std::string(100, '9');
    // The expected run is 101 long: the point and the 100 places all turn into asterisks. The
    // minus sign adds no column.
    EXPECT_EQ(Picture(mask).format(n(1e300)), std::string(101, '*'));
    EXPECT_EQ(Picture(mask).format(n(-1e300)), std::string(101, '*'));
    // This mask has no place before the point, and the zero of 0.25 does not count as a digit that
    // fails to fit.
    EXPECT_EQ(Picture("." + std::string(3, '9')).format(n(0.25)), ".250");
}

TEST(Picture, FunctionsAreParsed) {
    // The function letters stand together after the @ and end at the first blank; what follows is
    // the mask.
    Picture p("@KR! 999");
    EXPECT_TRUE(p.clearOnFirstKey());
    EXPECT_TRUE(p.insertLiterals());
    EXPECT_TRUE(p.upperAll());
    EXPECT_EQ(p.mask(), "999");
    Picture s("@S20");
    // The digits after S are its argument and do not become a mask. They set the scroll width of
    // the GET only: the table above prints a longer text in full under "@S20".
    EXPECT_EQ(s.scrollWidth(), 20);
    EXPECT_EQ(s.mask(), "");
    EXPECT_TRUE(Picture("@X").asStored());
    EXPECT_TRUE(Picture("@Z 99").blankZero());
    // Without a leading @ the whole picture is the mask.
    EXPECT_EQ(Picture("99-99").mask(), "99-99");
    EXPECT_THROW(Picture("99").format(Value::array(1)), xb::Error);
}

TEST(Picture, DateTemplatesIgnoreTheYearSwitch) {
    xb::setDateFormat("yyyy.mm.dd");
    xb::setCentury(false);
    // The template has four places for the year and gets all four digits, although the switch asks
    // for two. The empty picture below has no places of its own and follows the switch.
    EXPECT_EQ(xb::transform(d(2022, 3, 1), "9999/99/99"), "2022/03/01");
    EXPECT_EQ(xb::transform(d(2022, 3, 1), ""), "22.03.01");
    // This test has no fixture to restore the shared year setting, so it must be switched back
    // here for the tests that run later.
    xb::setCentury(true);
}

TEST(EditMask, TaxNumberWithInsertedLiterals) {
    Picture p("@R 99999999-9-99");
    // Eleven blanks, one for each digit place: 8 + 1 + 2. The two hyphens bring the screen width
    // to 13.
    Value original("           ");
    EditMask m(p, original);
    EXPECT_EQ(m.width(), 13);
    EXPECT_EQ(m.buffer(original), "        - -  ");
    EXPECT_TRUE(m.editable(0));
    EXPECT_TRUE(m.literal(8));
    EXPECT_TRUE(m.literal(10));
    // accept returns the character to store, or 0 to refuse the key. A literal position refuses
    // even a digit that would fit the places around it.
    EXPECT_EQ(m.accept(0, '5'), '5');
    EXPECT_EQ(m.accept(0, 'a'), 0);
    EXPECT_EQ(m.accept(8, '5'), 0);
    Value v = m.value("12345678-9-12");
    EXPECT_EQ(v.str(), "12345678912");  // the hyphens are not stored
    // Only the literal columns 8 and 10 are taken out. Blanks in unfilled places are kept, so the
    // value still has its 11 characters.
    EXPECT_EQ(m.value("1234    - -  ").str(), "1234       ");
}

TEST(EditMask, LiteralsWithoutRAreStored) {
    // Here the slash belongs to the stored text, so buffer and value both have five characters.
    // The cursor still cannot type over it.
    EditMask m(Picture("99/99"), Value("03/15"));
    EXPECT_EQ(m.buffer(Value("03/15")), "03/15");
    EXPECT_TRUE(m.literal(2));
    EXPECT_EQ(m.value("04/20").str(), "04/20");
}

TEST(EditMask, CharacterTemplateLetters) {
    // Each position has its own template letter, so the pos column of the table picks the rule
    // under test. Position 8 lies past the mask and refuses every key tried there.
    EditMask m(Picture("!A9#NXLY"), Value("        "));
    struct Case {
        int pos;
        char typed, stored;
    } cases[] = {
        {0, 'a', 'A'}, {0, '1', '1'}, {0, '\xA0', '\xB5'},  // á -> Á
        {1, 'b', 'b'}, {1, '1', 0},   {1, '\x8B', '\x8B'},  // ő is a letter
        {2, '7', '7'}, {2, '-', 0},   {3, '-', '-'},       {3, ' ', ' '}, {3, 'x', 0},
        {4, 'z', 'z'}, {4, '4', '4'}, {4, '.', 0},         {5, '%', '%'}, {5, '\x01', 0},
        {6, 't', 'T'}, {6, 'n', 'N'}, {6, 'x', 0},         {7, 'y', 'Y'}, {7, 't', 0},
        {8, 'a', 0},
    };
    // Some accepted keys change on the way in: '!' stores capitals, and the L and Y places store
    // their answer letter as a capital. The escapes are code page 852 bytes, so 0xA0 becomes 0xB5.
    for (const auto& c : cases) EXPECT_EQ(m.accept(c.pos, c.typed), c.stored) << c.pos << c.typed;
    EditMask upperAll(Picture("@!"), Value("abc"));
    // "@!" brings no mask, so the width comes from the original text.
    EXPECT_EQ(upperAll.width(), 3);
    EXPECT_EQ(upperAll.accept(1, '\x81'), '\x9A');  // ü -> Ü
    // Capitals are also made when the buffer is read back, so text that did not pass through
    // accept is covered too.
    EXPECT_EQ(upperAll.value("xyz").str(), "XYZ");
}

TEST(EditMask, NumberInItsOwnFormAndUnderATemplate) {
    Value field(12.5, 8, 2);  // N(8,2)
    EditMask own(Picture(""), field);
    // The mask is built from the field's form: width 8 less two decimals and the point leaves five
    // places before it. The point then stands at index 5, counted from 0, and acts as a literal.
    EXPECT_EQ(own.mask(), "99999.99");
    EXPECT_EQ(own.decimalPos(), 5);
    EXPECT_EQ(own.buffer(field), "   12.50");
    EXPECT_TRUE(own.literal(5));
    EXPECT_EQ(own.accept(0, '-'), '-');
    EXPECT_EQ(own.accept(0, 'a'), 0);
    Value v = own.value("   -3.75");
    EXPECT_EQ(v.num(), -3.75);
    // The edited number takes the form of the original, not of the typed text, so it still fits
    // the field it came from.
    EXPECT_EQ(v.width(), 8);
    EXPECT_EQ(v.decimals(), 2);

    Value amount(1234567.0, 9, 0);
    EditMask grouped(Picture("@R 999,999,999"), amount);
    EXPECT_EQ(grouped.buffer(amount), "  1,234,567");
    EXPECT_TRUE(grouped.literal(3));
    // The commas and leading blanks are dropped before the digits are read; the same goes for the
    // percent sign below.
    EXPECT_EQ(grouped.value("  7,654,321").num(), 7654321);
    EXPECT_EQ(EditMask(Picture("999 %"), Value(15)).value(" 27 %").num(), 27);
    EXPECT_EQ(EditMask(Picture("@K 9999"), Value(0)).clearOnFirstKey(), true);
}

TEST(EditMask, DatesByTheFormatOrByTheirDigits) {
    xb::setDateFormat("yyyy.mm.dd");
    Value day = d(2022, 3, 1);
    EditMask own(Picture(""), day);
    // The mask is the date format with a 9 for each letter, so it changes with the format and the
    // year setting.
    EXPECT_EQ(own.mask(), "9999.99.99");
    EXPECT_EQ(own.buffer(day), "2022.03.01");
    EXPECT_EQ(own.value("2022.04.15").date(), Date::fromYmd(2022, 4, 15));
    // A blank date is a valid entry and gives the empty date. valid is there to refuse digits that
    // name no real day, such as 30 February.
    EXPECT_TRUE(own.valid("    .  .  "));
    EXPECT_TRUE(own.value("    .  .  ").date().empty());
    EXPECT_FALSE(own.valid("2022.02.30"));
    EXPECT_EQ(own.accept(0, 'x'), 0);

    EditMask slashed(Picture("9999/99/99"), day);
    EXPECT_EQ(slashed.buffer(day), "2022/03/01");
    EXPECT_EQ(slashed.value("2021/12/31").date(), Date::fromYmd(2021, 12, 31));
    EXPECT_TRUE(slashed.value("    /  /  ").date().empty());
    EditMask shortYear(Picture("99/99/99"), day);
    // A two-digit template reads the year through the pivot, 55 as 1955, even though the century
    // is on.
    EXPECT_EQ(shortYear.value("55/06/15").date(), Date::fromYmd(1955, 6, 15));

    xb::setCentury(false);
    // The mask is created after the switch is turned, so it is built with a year of two places.
    EditMask twoDigit(Picture(""), day);
    EXPECT_EQ(twoDigit.mask(), "99.99.99");
    EXPECT_EQ(twoDigit.value("22.03.01").date(), Date::fromYmd(2022, 3, 1));
    xb::setCentury(true);
}

TEST(EditMask, Logicals) {
    EditMask m(Picture(""), Value(false));
    EXPECT_EQ(m.width(), 1);
    EXPECT_EQ(m.buffer(Value(true)), "T");
    // Small letters are accepted and stored as capitals. Any of the answer letters may be typed,
    // but a true value is shown as T, and Y is read back as true.
    EXPECT_EQ(m.accept(0, 'y'), 'Y');
    EXPECT_EQ(m.accept(0, 'q'), 0);
    EXPECT_TRUE(m.value("Y").logic());
    EXPECT_FALSE(m.value("F").logic());
}
