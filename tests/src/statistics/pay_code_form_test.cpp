// The " Jogcímek " screen: the defaults, digits only in a slot, a default with a letter kept,
// Esc keeping what was left, and the lists shown again in the same layout.
#include <gtest/gtest.h>

#include <string>

#include "src/statistics/statistics.h"
#include "tests/src/statistics/survey_fixture.h"

namespace surveytest {
namespace {

class PayCodeFormTest : public SurveyTest {
protected:
    xb::Private vars;
};

TEST_F(PayCodeFormTest, DigitsOnlyAndDefaultsWithALetterKept) {
    // jc141 typed over; in jc142 a letter refused between two digits' places; Enter through
    // jc143 .. jc149, whose default 10A stays; Esc on jc14A.
    term.type("123").type("9Z").key(xb::K_ENTER);
    for (int i = 0; i < 7; ++i) term.key(xb::K_ENTER);
    term.type("7").key(xb::K_ESC);
    quorvel::payCodeListsForm(vars);
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText(" Jogcímek "));
    const std::pair<const char*, const char*> want[] = {
        {"jc141", "123"}, {"jc142", "901"}, {"jc143", "102"}, {"jc149", "10A"}, {"jc14A", "10C"},
        {"jc14G", "000"}, {"jc16Z", "000"}, {"jc16N", "11G"}, {"jc22B", "16B"}, {"jc237", "000"},
        {"jc211", "11G"}};
    for (const auto& [name, value] : want) EXPECT_EQ(var(name), value) << name;
}

TEST_F(PayCodeFormTest, TheLayoutOfTheLists) {
    term.key(xb::K_ESC);
    quorvel::payCodeListsForm(vars);
    xb::setVar("jc175", xb::Value("999"));
    quorvel::showPayCodeLists();
    const std::string screen = xb::screen().save();
    struct Case {
        int row, col;
        const char* text;
    };
    const Case cases[] = {
        {4, 2, " Jogcímek "},
        {5, 2, "Fizetett óra: 100 101 102 104 105 106 107 108 10A 10C 10D 10E 110 000 000 000"},
        {6, 2, "Túlóra      : 110 000 000 000"},
        {7, 16, "100 101 102 103"},
        {8, 16, "116 11A 11B 11C 11D 11E 11G 120 12A 12B 141 142 264 265 221 21A"},
        {9, 2, "              000 000 000 "},
        {10, 2, "Műsz.potl.  : 115 116 000 000 999"},
        {13, 2, "Jutalék     : 11G 000 000 000"},
        {14, 2, "Rendsz.jut. : 11G 000 000"},
        {16, 2, "NR. jut.    : 120 121 212 213 000 000 000"},
    };
    for (const Case& c : cases) EXPECT_EQ(fixture::shotText(screen, c.row, c.col, xb::len(c.text)), c.text) << c.row;
}

}  // namespace
}  // namespace surveytest
