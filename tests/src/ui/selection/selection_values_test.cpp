// The selection read once into its plain value: each variable by its field, the answers, the
// list's own variables by member, what an undeclared or wrongly typed variable reads as, and a
// value that keeps what it read when the variables change after the screen.
#include "src/ui/selection_values.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/memvar/memvar.h"
#include "platform/value/value.h"

using quorvel::readOwnSelection;
using quorvel::readSelectionValues;
using quorvel::SelectionValues;
using xb::Value;

namespace {

class SelectionValuesTest : public ::testing::Test {
protected:
    xb::Routine routine{"PROBA"};
    xb::Private own;
};

TEST_F(SelectionValuesTest, EachVariableGoesToItsFieldAndTheAnswersAreAsked) {
    const xb::Date first = xb::Date::fromYmd(2022, 3, 1), last = xb::Date::fromYmd(2022, 3, 31);
    own.declare("kd1", Value(first));
    own.declare("kd2", Value(last));
    own.declare("mh1", Value("M1    "));
    own.declare("mh2", Value("M9    "));
    own.declare("dg1", Value("00001"));
    own.declare("dg2", Value("00009"));
    own.declare("wtorzs", Value("00004"));
    own.declare("ho1", Value(" 1"));
    own.declare("ho2", Value("12"));
    own.declare("absor", Value("I"));
    own.declare("teteles", Value("N"));
    own.declare("wok", Value("I"));

    const SelectionValues s = readSelectionValues();
    EXPECT_EQ(s.paymentDates.first, first);
    EXPECT_EQ(s.paymentDates.last, last);
    EXPECT_EQ(s.workPlaces.first, "M1    ");
    EXPECT_EQ(s.workPlaces.last, "M9    ");
    EXPECT_EQ(s.employee, "00004");
    EXPECT_EQ(s.months.first, " 1");
    EXPECT_EQ(s.months.last, "12");
    EXPECT_TRUE(s.confirmed());
    EXPECT_FALSE(s.refused());
    EXPECT_TRUE(s.byName());
    EXPECT_FALSE(s.itemised());
    // Both ends belong to the range; it compares as the texts are stored.
    EXPECT_TRUE(s.employees.holds("00001"));
    EXPECT_TRUE(s.employees.holds("00009"));
    EXPECT_FALSE(s.employees.holds("00010"));
    EXPECT_FALSE(s.employees.holds("0000"));
}

TEST_F(SelectionValuesTest, AnUndeclaredOrOtherwiseTypedVariableReadsEmpty) {
    own.declare("mh1", Value(3.0));         // a number where a text belongs
    own.declare("kd1", Value("2022.03.01")); // a text where a date belongs
    own.declare("wok", Value("N"));

    const SelectionValues s = readSelectionValues();
    EXPECT_EQ(s.workPlaces.first, "");
    EXPECT_TRUE(s.paymentDates.first.empty());
    EXPECT_EQ(s.employees.first, "");  // never declared
    EXPECT_FALSE(s.confirmed());
    EXPECT_TRUE(s.refused());
}

TEST_F(SelectionValuesTest, TheListsOwnVariablesGoToTheirMembersByType) {
    struct Own {
        std::string kin;
        double ho1 = -1;
        xb::Date wkid;
        std::string missing = "x";
        double wrongType = -1;
    } values;
    const xb::Date day = xb::Date::fromYmd(2022, 6, 30);
    own.declare("kin", Value("I"));
    own.declare("ho1", Value(7.0));
    own.declare("wkid", Value(day));
    own.declare("rossz", Value("12"));
    readOwnSelection(values, {{"kin", &Own::kin},
                              {"ho1", &Own::ho1},
                              {"wkid", &Own::wkid},
                              {"nincs", &Own::missing},
                              {"rossz", &Own::wrongType}});
    EXPECT_EQ(values.kin, "I");
    EXPECT_EQ(values.ho1, 7.0);
    EXPECT_EQ(values.wkid, day);
    EXPECT_EQ(values.missing, "");
    EXPECT_EQ(values.wrongType, 0.0);
}

TEST_F(SelectionValuesTest, TheValueKeepsWhatTheScreenLeftWhenTheVariablesChangeLater) {
    own.declare("dg1", Value("00001"));
    own.declare("dg2", Value("00005"));
    const SelectionValues s = readSelectionValues();
    // A lookup or a stored text may set the variables again while the list runs.
    xb::setVar("dg1", Value("00003"));
    xb::setVar("dg2", Value("00003"));
    EXPECT_EQ(s.employees.first, "00001");
    EXPECT_EQ(s.employees.last, "00005");
    EXPECT_EQ(readSelectionValues().employees.first, "00003");
}

}  // namespace
