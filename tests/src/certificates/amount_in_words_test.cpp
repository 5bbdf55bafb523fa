// The amount in words: the word tables, the groups of three, the whole amounts with their
// rounding and edge cases, and the same functions reached by name from evaluated text.
#include <gtest/gtest.h>

#include <string>

#include "platform/expr/expr.h"
#include "src/certificates/certificates.h"

namespace {

// The leading blank belongs to the suffix, so an amount without words gives " Forint " and not an
// empty string.
const std::string kSuffix = " Forint ";

struct AmountCase {
    double amount;
    const char* words;  // before the suffix
};

class AmountInWords : public ::testing::TestWithParam<AmountCase> {};

// The whole result is compared byte by byte, so the spelling in the table, such as "kettö", has to
// be the one the functions return.
TEST_P(AmountInWords, WordsThenSuffix) {
    const AmountCase& c = GetParam();
    EXPECT_EQ(quorvel::betuvel(c.amount), std::string(c.words) + kSuffix) << c.amount;
}

// Amounts are rounded to whole ones first: 1234.56 reads as 1235, and -0.4 becomes zero and loses
// its "Mínusz". "millió-" and "milliárd-" keep their hyphen even when nothing follows. 12345678901
// splits into 12, 345, 678 and 901. Above that the front group is not split again, so
// 1000000000000 is "Egyezer" and "milliárd-". The capital goes to the first word only, which is
// "Mínusz" for a negative amount.
INSTANTIATE_TEST_SUITE_P(
    Amounts, AmountInWords,
    ::testing::Values(
        AmountCase{1234567, "Egymillió-kettöszázharmincnégyezerötszázhatvanhét"},
        AmountCase{5000, "Ötezer"},
        AmountCase{1000, "Egyezer"},
        AmountCase{1010, "Egyezertiz"},
        AmountCase{1012, "Egyezertizenkettö"},
        AmountCase{21, "Huszonegy"},
        AmountCase{20, "Husz"},
        AmountCase{110, "Egyszáztiz"},
        AmountCase{1000000, "Egymillió-"},
        AmountCase{999999999,
                   "Kilencszázkilencvenkilencmillió-kilencszázkilencvenkilencezerkilencszázkilencvenkilenc"},
        AmountCase{0, ""},
        AmountCase{1234.56, "Egyezerkettöszázharmincöt"},
        AmountCase{0.49, ""},
        AmountCase{7, "Hét"},
        AmountCase{500, "Ötszáz"},
        AmountCase{1001001, "Egymillió-egyezeregy"},
        AmountCase{90, "Kilencven"},
        AmountCase{99, "Kilencvenkilenc"},
        // From a milliárd on a group of its own in front, in the style of "millió-".
        AmountCase{1000000000, "Egymilliárd-"},
        AmountCase{1001000000, "Egymilliárd-egymillió-"},
        AmountCase{12345678901, "Tizenkettömilliárd-háromszáznegyvenötmillió-hatszázhetvennyolcezerkilencszázegy"},
        AmountCase{999999999999,
                   "Kilencszázkilencvenkilencmilliárd-kilencszázkilencvenkilencmillió-"
                   "kilencszázkilencvenkilencezerkilencszázkilencvenkilenc"},
        AmountCase{1000000000000, "Egyezermilliárd-"},
        // A negative amount: "Mínusz " and the words of its absolute value.
        AmountCase{-1234, "Mínusz egyezerkettöszázharmincnégy"},
        AmountCase{-5000, "Mínusz ötezer"},
        AmountCase{-1234.56, "Mínusz egyezerkettöszázharmincöt"},
        AmountCase{-0.4, ""}));

struct DigitCase {
    const char* ee;
    const char* units;
    // The word for a ten that stands alone, as in 10 or 20.
    const char* tens;
    // The form of the ten in front of a unit, as in 11 or 21. It differs from tens for 1 and 2
    // only: "tiz" becomes "tizen" and "husz" becomes "huszon".
    const char* tensBefore;
};

class DigitWords : public ::testing::TestWithParam<DigitCase> {};

// The same text goes to all three functions, and one with no word must give an empty string, not
// an error. That covers a blank, a zero, a letter, empty text and two digits at once.
TEST_P(DigitWords, OneColumnEach) {
    const DigitCase& c = GetParam();
    EXPECT_EQ(quorvel::egyes(c.ee), c.units) << '"' << c.ee << '"';
    EXPECT_EQ(quorvel::tizes(c.ee), c.tens) << '"' << c.ee << '"';
    EXPECT_EQ(quorvel::tizen(c.ee), c.tensBefore) << '"' << c.ee << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Table, DigitWords,
    ::testing::Values(DigitCase{" ", "", "", ""}, DigitCase{"0", "", "", ""},
                      DigitCase{"1", "egy", "tiz", "tizen"}, DigitCase{"2", "kettö", "husz", "huszon"},
                      DigitCase{"3", "három", "harminc", "harminc"},
                      DigitCase{"4", "négy", "negyven", "negyven"}, DigitCase{"5", "öt", "ötven", "ötven"},
                      DigitCase{"6", "hat", "hatvan", "hatvan"}, DigitCase{"7", "hét", "hetven", "hetven"},
                      DigitCase{"8", "nyolc", "nyolcvan", "nyolcvan"},
                      DigitCase{"9", "kilenc", "kilencven", "kilencven"},
                      // Anything but a blank or a digit has no word.
                      DigitCase{"x", "", "", ""}, DigitCase{"-", "", "", ""}, DigitCase{"", "", "", ""},
                      DigitCase{"12", "", "", ""}));

// A group is three characters, filled from the left with zeros or blanks: "011" and " 12" are both
// read as tens and units. "135" is made of "egy", "száz", "harminc" and "öt". A zero unit selects
// the standalone ten, so "010" is "tiz" while "011" is "tizenegy". The words have neither capital
// nor suffix here; those appear in the whole amount.
TEST(AmountInWordsGroups, HundredsTensAndUnits) {
    const std::pair<const char*, const char*> cases[] = {
        {"011", "tizenegy"}, {"010", "tiz"},  {"021", "huszonegy"}, {"020", "husz"},
        {"135", "egyszázharmincöt"}, {"  7", "hét"}, {"100", "egyszáz"}, {"  0", ""},
        {"   ", ""},       {"909", "kilencszázkilenc"}, {" 12", "tizenkettö"}, {"990", "kilencszázkilencven"}};
    for (const auto& [group, words] : cases) EXPECT_EQ(quorvel::szazas(group), words) << '"' << group << '"';
}

class AmountInWordsByName : public ::testing::Test {
protected:
    // This runs once, before the first test of the suite, so the names are registered before any
    // text that uses them is compiled.
    static void SetUpTestSuite() { quorvel::registerCertificateFunctions(); }
    static std::string eval(const char* text) { return xb::Expr::compile(text).eval().str(); }
};

TEST_F(AmountInWordsByName, ReachedWithoutRegardToCase) {
    EXPECT_EQ(eval("BETUVEL(1234567)"), "Egymillió-kettöszázharmincnégyezerötszázhatvanhét Forint ");
    // The sum is worked out before the call, so the function receives 2012.
    EXPECT_EQ(eval("betuvel(2000 + 12)"), "Kettöezertizenkettö Forint ");
    EXPECT_EQ(eval("Betuvel(-1234)"), "Mínusz egyezerkettöszázharmincnégy Forint ");
    // The bars keep the four results apart, so a word that slipped from one function to its
    // neighbour would show.
    EXPECT_EQ(eval("SZAZAS('135') + '|' + Egyes('5') + '|' + TIZES('2') + '|' + tizen('2')"),
              "egyszázharmincöt|öt|husz|huszon");
}

TEST_F(AmountInWordsByName, WrongArgumentIsAnError) {
    // Text where a number is due, and a number where text is due on the next line. Compiling and
    // evaluating stand in one statement, so either step may throw.
    EXPECT_ANY_THROW(xb::Expr::compile("betuvel('12')").eval());
    EXPECT_ANY_THROW(xb::Expr::compile("egyes(1)").eval());
    // There is no eval here: a missing argument has to be refused when the text is compiled.
    EXPECT_ANY_THROW(xb::Expr::compile("betuvel()"));
}

}  // namespace
