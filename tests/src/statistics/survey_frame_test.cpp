// The frame of both surveys: the survey tables emptied and held, the scope window, the
// samples, the May survey's month, a missing template, another layout and another
// workstation's run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "src/statistics/statistics.h"
#include "src/statistics/survey_run.h"
#include "src/ui/open_table.h"
#include "tests/src/statistics/survey_fixture.h"

namespace surveytest {
namespace {

using quorvel::survey::Kind;

// Drives the October and the May survey with scripted keys and checks what they share before any
// sheet is filled in. The loops take both surveys from one list, so a rule tested there has to
// hold for each of them. Some tests call a whole run and then look at the screens and tables it
// left; others start a frame directly and walk its filtered tables. Keys have to be queued before
// the run or the frame's start, which uses them up, and a leftover key means that an expected
// window did not come. Tables and screens outlast a turn of a loop, so several turns begin by
// resetting them.
struct Survey {
    const char* name;
    void (*run)();
    Kind kind;
    // Base names without the extension: the same name stands for the company's table, for its
    // template in the year directory and for the layout the fixture builds.
    const char* head;
    const char* rows;
};
const Survey kSurveys[] = {{"October", quorvel::KSH_okt, Kind::October, "ksh1405f", "ksh1405"},
                           {"May", quorvel::KSH_maj, Kind::May, "ksh_bor", "ksh_adat"}};

class SurveyFrameTest : public SurveyTest {
protected:
    // Leftovers of an earlier run in both survey tables.
    void earlierRun(const Survey& s) const {
        // One blank head record and two blank employee records. The different counts matter: later
        // checks for 1 and 2 show that a refused run left both tables alone, and checks for none
        // that they were emptied.
        fixture::makeTable(company(std::string(s.head) + ".dbf"), s.head, {{}});
        fixture::makeTable(company(std::string(s.rows) + ".dbf"), s.rows, {{}, {}});
    }
    // The personnel numbers that the filter of a started frame lets through, in its order.
    std::vector<std::string> sample(quorvel::survey::SurveyFrame& f) {
        std::vector<std::string> got;
        xb::Table& d = *f.run().dolgozo;
        // goTop and skip pass over what the frame's filter hides, so the list is the sample
        // itself, in the order a run would meet it.
        for (d.goTop(); !d.eof(); d.skip()) got.push_back(d.get("torzsszam").str());
        return got;
    }
};

TEST_F(SurveyFrameTest, EscAtTheScopeLeavesEmptyTablesAndAsksNothing) {
    for (const Survey& s : kSurveys) {
        SCOPED_TRACE(s.name);
        earlierRun(s);
        term.key(xb::K_ESC);
        s.run();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_FALSE(sawText("A válogatás indulhat"));
        EXPECT_TRUE(sawText("Adatszolgáltatás tartama"));
        // Esc comes after the tables were renewed, so the leftover records are gone although the
        // run got no further than the scope window.
        EXPECT_TRUE(rowsOf(std::string(s.head) + ".dbf").empty());
        EXPECT_TRUE(rowsOf(std::string(s.rows) + ".dbf").empty());
        EXPECT_EQ(xb::os::defaultDirectory(), "");
    }
}

TEST_F(SurveyFrameTest, TheScopeTakesOneOrTwoAndNoEndsTheRun) {
    for (const Survey& s : kSurveys) {
        SCOPED_TRACE(s.name);
        xb::screen().clear(0, 0, 24, 79);
        // Both surveys ask the same question, so a shot kept from the October turn would satisfy
        // the check in the May turn.
        back.shots.clear();
        // "3" and "0" refused in the field; "2" taken; then "  Nem  ".
        term.type("3").key(xb::K_HOME).type("0").key(xb::K_HOME).type("2").key(xb::K_RIGHT).key(xb::K_ENTER);
        s.run();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_TRUE(sawText(s.kind == Kind::May ? " KSH statisztika segédlet " : " KSH októberi stat. segédlet "));
        EXPECT_TRUE(sawText("A válogatás indulhat ?"));
        EXPECT_EQ(xb::os::defaultDirectory(), "");
    }
}

TEST_F(SurveyFrameTest, TheSamplesOfBothSurveys) {
    struct Case {
        Kind kind;
        const char* scope;
        std::vector<std::string> expected;  // the last two digits of the personnel numbers
    };
    // Three employees are in none of the lists: 08 left in 2021, 10 leaves in 2023 and 11 is a
    // deleted record. Number 09, born on the 5th and left on 2022.06.30, parts the surveys:
    // October takes him in both scopes, May in neither.
    const Case cases[] = {
        // The 5th, the 15th, the 25th with major group 2; left in June 2022.
        {Kind::October, "2", {"01", "02", "03", "09"}},
        // Everyone not left, or left in 2022; no birth date is no matter here.
        {Kind::October, "1", {"01", "02", "03", "04", "05", "06", "07", "09"}},
        // The 5th and the 15th, never one who left.
        {Kind::May, "2", {"01", "02"}},
        {Kind::May, "1", {"01", "02", "03", "04", "05", "06", "07"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind == Kind::May ? "May " : "October ") + c.scope);
        term.type(c.scope).key(xb::K_ENTER);
        quorvel::survey::SurveyFrame f(c.kind);
        ASSERT_TRUE(f.start()) << term.dump();
        std::vector<std::string> want;
        for (const std::string& e : c.expected) want.push_back("000000000" + e);
        EXPECT_EQ(sample(f), want);
        // The company's directory is the default only while the frame lives. It ends with each
        // turn, and the check after the loop shows that its end puts the empty default back.
        EXPECT_EQ(xb::os::defaultDirectory(), "1");
    }
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(SurveyFrameTest, TheSampleRuleByItself) {
    using quorvel::survey::inSample;
    const xb::Date none, d5 = xb::Date::fromYmd(1980, 3, 5), d15 = xb::Date::fromYmd(1985, 7, 15),
                         d25 = xb::Date::fromYmd(1990, 5, 25), d6 = xb::Date::fromYmd(1991, 6, 6),
                         left22 = xb::Date::fromYmd(2022, 6, 30), left23 = xb::Date::fromYmd(2023, 1, 1),
                         left21 = xb::Date::fromYmd(2021, 12, 31);
    struct Case {
        Kind kind;
        char scope;
        xb::Date born;
        const char* feor;
        xb::Date left;
        bool in;
    };
    // Each refusal should hang on one condition. Born on the 25th with "3111" passes by day and
    // major group, so only the leaving date in 2023 keeps that case out. For October the 25th
    // needs a major group from 1 to 4, here tried at 1, 4 and 5, while the 5th and the 15th take
    // any code, even an empty one.
    const Case cases[] = {
        {Kind::October, '2', d5, "7221", none, true},   {Kind::October, '2', d15, "", none, true},
        {Kind::October, '2', d25, "1111", none, true},  {Kind::October, '2', d25, "4111", none, true},
        {Kind::October, '2', d25, "5111", none, false}, {Kind::October, '2', d25, "", none, false},
        {Kind::October, '2', d6, "2131", none, false},  {Kind::October, '2', none, "2131", none, false},
        {Kind::October, '2', d5, "2131", left22, true}, {Kind::October, '2', d5, "2131", left21, false},
        {Kind::October, '2', d25, "3111", left23, false}, {Kind::October, '1', none, "", left22, true},
        {Kind::October, '1', d6, "", left23, false},    {Kind::May, '2', d5, "", none, true},
        {Kind::May, '2', d15, "7221", none, true},      {Kind::May, '2', d25, "2131", none, false},
        {Kind::May, '2', d15, "2131", left23, false},   {Kind::May, '2', none, "", none, false},
        {Kind::May, '1', d6, "", none, true},           {Kind::May, '1', d5, "", left22, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(inSample(c.kind, c.scope, c.born, c.feor, c.left), c.in) << "case " << i;
    }
}

TEST_F(SurveyFrameTest, TheMaySurveySeesOnlyItsMonth) {
    term.type("1").key(xb::K_ENTER);
    quorvel::survey::SurveyFrame f(Kind::May);
    ASSERT_TRUE(f.start());
    std::vector<uint32_t> seen;
    xb::Table& ber = *f.run().ber;
    for (ber.goTop(); !ber.eof(); ber.skip()) seen.push_back(ber.recno());
    // Sorted because the walk may follow an index; only the set of records counts here.
    std::sort(seen.begin(), seen.end());
    // " 5" and "05" alike.
    EXPECT_EQ(seen, (std::vector<uint32_t>{7, 11}));
}

TEST_F(SurveyFrameTest, AMissingTemplateChangesNothing) {
    for (const Survey& s : kSurveys) {
        SCOPED_TRACE(s.name);
        xb::screen().clear(0, 0, 24, 79);
        back.shots.clear();
        earlierRun(s);
        const std::string tmpl = xb::os::findExisting(year(std::string(s.rows) + ".dbf"));
        // The template's bytes are kept and written back at the end of the turn, so the year
        // directory is complete again for the next survey.
        const std::string kept = fixture::readFile(tmpl);
        std::filesystem::remove(tmpl);
        term.key(' ');
        s.run();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_TRUE(sawText(std::string("Hiányzik a felmérés mintája: ") + s.rows + ".dbf"));
        EXPECT_FALSE(sawText("Adatszolgáltatás tartama"));
        // Only the employee table's template is gone, yet the head table keeps its record too:
        // neither table may be emptied before both templates are found.
        EXPECT_EQ(rowsOf(std::string(s.head) + ".dbf").size(), 1u);
        EXPECT_EQ(rowsOf(std::string(s.rows) + ".dbf").size(), 2u);
        EXPECT_EQ(xb::os::defaultDirectory(), "");
        fixture::writeFile(tmpl, kept);
    }
}

TEST_F(SurveyFrameTest, ATableOfAnotherLayoutIsMadeAfresh) {
    // An October table of another layout, and none at all for the head record.
    fixture::makeTable(company("ksh1405.dbf"), "ksh_bor", {{}});
    term.key(xb::K_ESC);
    quorvel::KSH_okt();
    auto copy = xb::Table::open(companyFile("ksh1405.dbf"), {false, true});
    auto tmpl = xb::Table::open(xb::os::findExisting(year("ksh1405.dbf")), {false, true});
    // The fields must be the template's own, so emptying the old table would not be enough; it has
    // to be replaced.
    EXPECT_EQ(copy->fields(), tmpl->fields());
    EXPECT_EQ(copy->recCount(), 0u);
    EXPECT_FALSE(companyFile("ksh1405f.dbf").empty());
}

TEST_F(SurveyFrameTest, ASecondWorkstationsRunOfTheSameSurveyIsRefused) {
    for (const Survey& s : kSurveys) {
        SCOPED_TRACE(s.name);
        xb::screen().clear(0, 0, 24, 79);
        back.shots.clear();
        earlierRun(s);
        // The other workstation's run holds its employee table.
        fixture::Peer peer([path = companyFile(std::string(s.rows) + ".dbf")](int in, int out) {
            auto t = xb::Table::open(path, {true, false});
            fixture::Peer::sendOn(out);
            fixture::Peer::receiveOn(in);
        });
        // Waits until the peer has the table open; otherwise the run could get there first and
        // would not be refused.
        ASSERT_EQ(peer.receive(), '.');
        // Five timeouts answer the tries to open the held table, and the key closes the message.
        term.timeout(5).key(' ');
        ASSERT_NO_THROW(s.run()) << term.dump();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_TRUE(sawText("File foglalt"));
        EXPECT_FALSE(sawText("Adatszolgáltatás tartama"));

        // Another company's survey runs meanwhile.
        std::filesystem::create_directories(inst.dir("2022/2"));
        // Overwriting is needed because the May turn finds the copies that the October turn made.
        for (const char* t : {"dolgozo.dbf", "ber.dbf", "jar.dbf"})
            std::filesystem::copy_file(companyFile(t), inst.dir("2022/2/") + t,
                                       std::filesystem::copy_options::overwrite_existing);
        xb::setVar("path", xb::Value("2"));
        term.key(xb::K_ESC);
        ASSERT_NO_THROW(s.run()) << term.dump();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_FALSE(xb::os::findExisting(inst.dir("2022/2/") + s.rows + ".dbf").empty());
        xb::setVar("path", xb::Value("1"));
        peer.send();
        // The tables can be read only once the peer has ended and let go of its hold. It never
        // held the head table, which must still have its record.
        EXPECT_EQ(peer.finish(), 0);
        // The other run's tables as it had them.
        EXPECT_EQ(rowsOf(std::string(s.head) + ".dbf").size(), 1u);
        EXPECT_EQ(rowsOf(std::string(s.rows) + ".dbf").size(), 2u);
    }
}

}  // namespace
}  // namespace surveytest
