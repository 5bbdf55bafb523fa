// ber_su: one employee's October sheet values from his pay items over the pay-code lists,
// every slot of a list taking part; and the lists' defaults.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "src/statistics/pay_sums.h"
#include "src/statistics/statistics.h"
#include "src/statistics/survey_run.h"
#include "tests/src/statistics/survey_fixture.h"

namespace surveytest {
namespace {

using quorvel::survey::Kind;
using quorvel::survey::payCodeLists;
using quorvel::survey::slotName;

// The frame is optional so that one test can drop it and begin again, as the loop over the cases
// does. A test calls start, then sum, then reads the wv variables by name.
class PaySumsTest : public SurveyTest {
protected:
    // The frame started with the whole staff, the lists at their defaults with `changes`
    // over them, the sheet values declared with values that the reset must replace.
    void start(const std::map<std::string, std::string>& changes = {}) {
        // The old frame is gone before the next is built, so a later case begins with its own run
        // and tables.
        frame.reset();
        frame.emplace(Kind::October);
        // The scope answer is queued first, since start reads it from the key script.
        term.type("1").key(xb::K_ENTER);
        ASSERT_TRUE(frame->start()) << term.dump();
        // Slots count from 1 and the defaults from 0, hence p - 1. Declaring every slot again also
        // wipes the changes of an earlier case.
        for (const auto& l : payCodeLists())
            for (size_t p = 1; p <= l.defaults.size(); ++p)
                frame->vars().declare(slotName(l.item, static_cast<int>(p)), xb::Value(l.defaults[p - 1]));
        for (const auto& [name, code] : changes) xb::setVar(name, xb::Value(code));
        // "X" and -1 are values no expected result holds: a text left alone fails the blank check,
        // and a sum added onto -1 comes out one short.
        for (const char* n : {"wv01", "wv02_ev", "wv02_ho", "wv03", "wv04", "wv05", "wv06", "wv07_ho", "wv07_nap",
                              "wv08_ho", "wv08_nap", "wv09_ev", "wv09_ho", "wv10", "wv11", "wv24"})
            frame->vars().declare(n, xb::Value("X"));
        for (int i = 12; i <= 23; ++i) frame->vars().declare("wv" + std::to_string(i), xb::Value(-1.0));
    }
    // ber_su on the employee of that personnel number.
    void sum(const std::string& torzsszam) {
        quorvel::survey::SurveyRun& r = frame->run();
        xb::Table& d = *r.dolgozo;
        // The empty body is meant: the header walks to the first record with that number, or to
        // the end if there is none.
        for (d.goTop(); !d.eof() && d.get("torzsszam").str() != torzsszam; d.skip()) {
        }
        ASSERT_FALSE(d.eof());
        // ber_su must leave the employee's record where it was, while the item table ends at its
        // end and stays the selected area.
        const uint32_t at = d.recno();
        ASSERT_TRUE(quorvel::ber_su(r.dolgozo, r.ber, r.jar));
        EXPECT_EQ(d.recno(), at);
        EXPECT_TRUE((*r.ber).eof());
        EXPECT_EQ(wa.selected(), r.ber.area());
    }
    static double num(const std::string& name) { return xb::getVar(name).num(); }
    std::optional<quorvel::survey::SurveyFrame> frame;
};

// wv12, wv13 and wv21 have no field here because they are 0 in every case; expectSums checks them
// itself.
struct Expected {
    double wv14, wv15, wv16, wv17, wv18, wv19, wv20, wv22, wv23;
};
void expectSums(const Expected& e) {
    const std::pair<const char*, double> want[] = {{"wv14", e.wv14}, {"wv15", e.wv15}, {"wv16", e.wv16},
                                                   {"wv17", e.wv17}, {"wv18", e.wv18}, {"wv19", e.wv19},
                                                   {"wv20", e.wv20}, {"wv22", e.wv22}, {"wv23", e.wv23}};
    for (const auto& [name, value] : want) EXPECT_DOUBLE_EQ(xb::getVar(name).num(), value) << name;
    EXPECT_DOUBLE_EQ(xb::getVar("wv12").num(), 0);
    EXPECT_DOUBLE_EQ(xb::getVar("wv13").num(), 0);
    EXPECT_DOUBLE_EQ(xb::getVar("wv21").num(), 0);
}

TEST_F(PaySumsTest, TheDefaultListsOverOneEmployeesItems) {
    start();
    // 110 counts in two hour sums: wv14 is 8 + 2 = 10 and wv15 is 2. wv16 takes October alone, so
    // March's 40000 for 11G and 7000 for 120 stay out; wv23 takes 120 from both months, 7000 +
    // 9000 = 16000.
    sum("00000000001");
    // October 100 (8 h, 300000) and 110 (2 h, 15000); 11G and 120 of March and of October;
    // 108 of May; 115 of October; a deleted 100 of October; another employee's 100.
    expectSums({.wv14 = 10, .wv15 = 2, .wv16 = 300000 + 15000 + 50000 + 9000 + 1000, .wv17 = 1000, .wv18 = 15000,
                .wv19 = 1000, .wv20 = 50000, .wv22 = 0, .wv23 = 7000 + 9000});
    // The reset gives blanks of a fixed width for each text, so the length is checked along with
    // the content.
    const std::pair<const char*, size_t> texts[] = {
        {"wv01", 1}, {"wv02_ev", 4}, {"wv02_ho", 2}, {"wv03", 2}, {"wv04", 4}, {"wv05", 1},
        {"wv06", 1}, {"wv07_ho", 2}, {"wv07_nap", 2}, {"wv08_ho", 2}, {"wv08_nap", 2}, {"wv09_ev", 2},
        {"wv09_ho", 2}, {"wv10", 2}, {"wv11", 2}, {"wv24", 4}};
    for (const auto& [name, width] : texts) EXPECT_EQ(xb::getVar(name).str(), std::string(width, ' ')) << name;
}

TEST_F(PaySumsTest, ThePreviousYearsNameGivesTheSameSums) {
    start();
    sum("00000000001");
    const char* const names[] = {"wv14", "wv15", "wv16", "wv17", "wv18", "wv19", "wv20", "wv22", "wv23"};
    std::map<std::string, double> first;
    for (const char* n : names) first[n] = num(n);
    // Without this the second comparison could pass on sums left by the first call.
    for (const char* n : names) xb::setVar(n, xb::Value(-1.0));
    quorvel::survey::SurveyRun& r = frame->run();
    (*r.dolgozo).goTop();
    // The first call left the item table selected, so the employee table is selected again, at its
    // first record.
    r.dolgozo.select();
    ASSERT_TRUE(quorvel::ber_su_old(r.dolgozo, r.ber, r.jar));
    for (const char* n : names) EXPECT_DOUBLE_EQ(num(n), first[n]) << n;
    // Guards against two runs that agree only because both found nothing.
    EXPECT_GT(first["wv16"], 0);
}

TEST_F(PaySumsTest, SlotsChangedOnTheScreen) {
    struct Case {
        const char* why;
        std::map<std::string, std::string> changes;
        const char* torzsszam;
        Expected e;
    };
    // The sums of the default lists for employee 00000000001; wv16 is the 375000 added up in the
    // first test.
    const Expected base{10, 2, 375000, 1000, 15000, 1000, 50000, 0, 16000};
    // Each case edits its own copy, so base stays as it is for the next.
    auto with = [&base](auto f) {
        Expected e = base;
        f(e);
        return e;
    };
    // A repeated code must not add twice: 110 is already in the lists 14 and 15, so wv14 stays 10
    // and wv15 stays 2. Blanking jc141 takes out code 100 and its 8 hours, leaving 2, while wv16
    // is unchanged because it has a list of its own.
    const Case cases[] = {
        {"the last slots count as the first do",
         {{"jc175", "100"}, {"jc186", "100"}, {"jc19D", "110"}, {"jc237", "11G"}},
         "00000000001",
         with([](Expected& e) {
             // Code 100 brings October's 300000, so wv17 becomes 301000 and wv18 315000. 11G in
             // the list of wv23 brings March's 40000 as well as October's 50000, giving 106000.
             e.wv17 += 300000;
             e.wv18 += 300000;
             e.wv19 += 15000;
             e.wv23 += 40000 + 50000;
         })},
        {"a code twice in one list counts once; names without regard to case",
         {{"jc152", "110"}, {"JC14a", "110"}},
         "00000000001",
         base},
        {"a code in the every-month list counts March and May",
         {{"jc22G", "108"}, {"jc221", "11G"}},
         "00000000001",
         with([](Expected& e) { e.wv22 = 20000 + 40000 + 50000; })},
        {"the regular-bonus list drives no sum", {{"jc211", "100"}}, "00000000001", base},
        {"a blank slot matches no coded item", {{"jc141", "   "}}, "00000000001",
         with([](Expected& e) { e.wv14 = 2; })},
        {"another employee: only his October", {}, "00000000002", {160, 0, 250000, 0, 0, 0, 0, 0, 0}},
        {"no items at all", {}, "00000000007", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        start(c.changes);
        sum(c.torzsszam);
        expectSums(c.e);
    }
}

TEST_F(PaySumsTest, TheListsAndTheirSlots) {
    size_t slots = 0;
    for (const auto& l : payCodeLists()) slots += l.defaults.size();
    EXPECT_EQ(slots, 109u);
    EXPECT_EQ(payCodeLists().front().defaults.size(), 16u);
    // The slot is one character: 1 to 9 as digits, then letters, so 10 is A and 35 is Z, the last
    // that fits.
    EXPECT_EQ(slotName(14, 9), "jc149");
    EXPECT_EQ(slotName(14, 10), "jc14A");
    EXPECT_EQ(slotName(16, 35), "jc16Z");
    EXPECT_EQ(slotName(23, 7), "jc237");
}

}  // namespace
}  // namespace surveytest
