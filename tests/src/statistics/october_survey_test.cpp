// The October survey: the office's file against hand-written goldens, the sheet's derived
// items, the walk's date tests, and a run from the scope to the completion window.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "src/statistics/october_items.h"
#include "src/statistics/statistics.h"
#include "tests/src/statistics/survey_fixture.h"
#include "tests/support/golden.h"

namespace surveytest {
namespace {

using namespace quorvel::survey;

class OctoberSurveyTest : public SurveyTest {
protected:
    std::string apeh(const std::string& name) const { return xb::os::findExisting(year("APEH/" + name)); }
};

// The lines as the file joins them: CR LF between, none after the last.
std::string joined(xb::Table& head, xb::Table& rows, bool withSite) {
    std::string out;
    bool first = true;
    quorvel::csvLines(head, rows, withSite, [&](std::string_view l) {
        out += (first ? "" : "\r\n") + std::string(l);
        first = false;
    });
    return out;
}

TEST_F(OctoberSurveyTest, TheOfficeFileAgainstItsGoldens) {
    for (const char* name : {"statistics/csv_records.golden", "statistics/csv_no_employees.golden"}) {
        SCOPED_TRACE(name);
        const golden::Case c = golden::load(name);
        const std::string head = company("g_head.dbf"), rows = company("g_rows.dbf");
        fixture::makeTableTsv(head, "ksh1405f", c["head"]);
        fixture::makeTableTsv(rows, "ksh1405", c["rows"]);
        std::istringstream deleted(c["deleted"]);
        for (uint32_t rec; deleted >> rec;) deleteRecord(rows, rec);
        auto h = xb::Table::open(head, {false, true});
        auto r = xb::Table::open(rows, {false, true});
        const bool withSite = h->get("M009_1").str() == "    ";
        const std::string bytes = joined(*h, *r, withSite);
        EXPECT_TRUE(golden::sameAs(bytes, c["expected"], "CP852", "\r\n"));
    }
}

TEST_F(OctoberSurveyTest, TheSheetsDerivedItems) {
    EXPECT_EQ(serviceTime(xb::Date::fromYmd(2020, 1, 1), {}), std::make_pair(std::string("03"), std::string("00")));
    EXPECT_EQ(serviceTime(xb::Date::fromYmd(2022, 3, 15), {}), std::make_pair(std::string("00"), std::string("09")));
    // 364 days: the remainder of 360 to 364 days gives 12 months.
    EXPECT_EQ(serviceTime(xb::Date::fromYmd(2022, 1, 2), {}), std::make_pair(std::string("00"), std::string("12")));
    EXPECT_EQ(serviceTime(xb::Date::fromYmd(2020, 1, 1), xb::Date::fromYmd(2022, 10, 28)).first, "02");
    EXPECT_EQ(serviceTime({}, {}), std::make_pair(std::string("00"), std::string("00")));
    const std::pair<const char*, const char*> school[] = {{"0", "10"}, {"1", "20"}, {"2", "31"}, {"3", "31"},
                                                          {"6", "32"}, {"4", "40"}, {"5", "40"}, {"8", "60"},
                                                          {"9", "70"}, {"7", "  "}, {"", "  "}};
    for (const auto& [in, out] : school) EXPECT_EQ(educationCode1405(in), out) << in;
    EXPECT_EQ(employmentForm(13, "1"), "5");
    EXPECT_EQ(employmentForm(14, "1"), "1");
    EXPECT_EQ(employmentForm(14, "7"), "2");
    EXPECT_EQ(contractType("46", "7"), "3");
    EXPECT_EQ(contractType("10", "7"), "4");
    EXPECT_EQ(contractType("10", "1"), "1");
    EXPECT_EQ(twoDigits(7.6), "08");
    struct Walk {
        xb::Date in, out;
        bool passed;
    };
    const Walk walk[] = {{xb::Date::fromYmd(2022, 10, 4), {}, false},
                         {xb::Date::fromYmd(2022, 10, 5), {}, true},
                         {xb::Date::fromYmd(2015, 7, 10), xb::Date::fromYmd(2022, 10, 27), true},
                         {xb::Date::fromYmd(2015, 7, 10), xb::Date::fromYmd(2022, 10, 28), false},
                         {{}, {}, false}};
    for (const Walk& w : walk) EXPECT_EQ(passedOver(w.in, w.out), w.passed) << xb::dtoc(w.in) << " " << xb::dtoc(w.out);
    const std::pair<double, const char*> numbers[] = {{1234.6, "1235"}, {167.75, "168"}, {0, "0"},
                                                      {-1500, "-1500"}, {2.5, "3"},      {-2.5, "-3"},
                                                      {12345678, "12345678"}};
    for (const auto& [v, t] : numbers) EXPECT_EQ(fileNumber(v, 7), t) << v;
    EXPECT_EQ(paddedNumber(25, 5), "00025");
    EXPECT_EQ(paddedNumber(1234567, 5), "1234567");
}

TEST_F(OctoberSurveyTest, ARunFromTheScopeToTheFile) {
    term.type("1").key(xb::K_ENTER);
    // Chapter 0: the numbers kept; a name with a leading blank refused, then "Kiss Anna";
    // a ";" refused in the post; Esc.
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.type(" X").key(xb::K_ENTER).key(xb::K_HOME).type("Kiss Anna").key(xb::K_ENTER);
    term.type("a;b").key(xb::K_ENTER).key(' ').key(xb::K_HOME).type("bér").key(xb::K_ENTER).key(xb::K_ESC);
    // Chapter 1: 1, then 4 refused and 0, then 1, the site blank.
    term.type("1").type("4").key(xb::K_HOME).type("0").type("1").key(xb::K_ENTER);
    // The lists kept.
    term.key(xb::K_ESC);
    // Sheets of 00001, 00002, 00003, 00004, 00005, 00007: Esc and "Igen", "Nem" for the second.
    term.key(xb::K_ESC).key(xb::K_ENTER);
    term.key(xb::K_ESC).key(xb::K_RIGHT).key(xb::K_ENTER);
    for (int i = 0; i < 4; ++i) term.key(xb::K_ESC).key(xb::K_ENTER);
    // The review, then the window closed by any key.
    term.key(xb::K_ESC).key('x');
    quorvel::KSH_okt();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText("A mezőben pontosvessző nem állhat!"));

    const auto head = rowsOf("ksh1405f.dbf");
    ASSERT_EQ(head.size(), 1u);
    EXPECT_EQ(head[0].text("MC01"), "1405");
    EXPECT_EQ(head[0].text("M003"), "12345678");
    EXPECT_EQ(head[0].text("JHNEV"), "Kiss Anna");
    EXPECT_EQ(head[0].text("JBEOSZTAS"), "bér");
    EXPECT_EQ(head[0].text("LIAA001"), "1");
    EXPECT_EQ(head[0].text("LIAA003"), "0");
    EXPECT_EQ(head[0].text("LIAA002"), "1");

    const auto rows = rowsOf("ksh1405.dbf");
    ASSERT_EQ(rows.size(), 5u);
    const std::vector<std::string> numbers{"0001", "0003", "0004", "0005", "0006"};
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].text("TETEL_SOR"), numbers[i]);
    const fixture::Row& a = rows[0];
    EXPECT_EQ(a.text("torzsszam"), "00000000001");
    EXPECT_EQ(a.text("V02_EV"), "1980");
    EXPECT_EQ(a.text("V02_HO"), "03");
    EXPECT_EQ(a.text("V07_HO"), "01");
    EXPECT_EQ(a.text("V08_HO"), "12");
    EXPECT_EQ(a.text("V08_NAP"), "31");
    EXPECT_EQ(a.num("V14"), 10);
    EXPECT_EQ(a.num("V16"), 375000);
    EXPECT_EQ(a.num("V23"), 16000);
    EXPECT_EQ(a.num("V21"), 0);
    // Entry on 2022.03.15.
    EXPECT_EQ(rows[2].text("V07_HO"), "03");
    EXPECT_EQ(rows[2].text("V07_NAP"), "15");
    EXPECT_EQ(rows[2].text("V09_HO"), "09");
    // No birth date, no entry date.
    EXPECT_EQ(rows[4].text("V02_EV"), "   0");
    EXPECT_EQ(rows[4].text("V09_EV"), "00");

    const std::string file = fixture::readFile(apeh("12345678.csv"));
    ASSERT_FALSE(file.empty());
    EXPECT_NE(file.substr(file.size() - 2), "\r\n");
    EXPECT_EQ(file.substr(0, 3), " \r\n");
    EXPECT_NE(file.find("\r\n0003;"), std::string::npos);
    EXPECT_EQ(file.find("\r\n0002;"), std::string::npos);
    EXPECT_TRUE(sawText("Fájlnév: " + inst.shown("2022/apeh/12345678.csv")));
    EXPECT_TRUE(sawText("#START"));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

// Scope "1" confirmed; after the head record, the lists kept and the six sheets refused;
// the review left and the completion window closed.
void afterTheHeadRecord(xb::HeadlessBackend& term) {
    term.key(xb::K_ESC);
    for (int i = 0; i < 6; ++i) term.key(xb::K_ESC).key(xb::K_RIGHT).key(xb::K_ENTER);
    term.key(xb::K_ESC).key(' ');
}

TEST_F(OctoberSurveyTest, TheHeadRecordsChecksRefuseAndKeepTheCursor) {
    term.type("1").key(xb::K_ENTER);
    // Chapter 0: the numbers kept, the nine texts typed; a time of 0 refused, then 45.
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    for (const char* t : {"Kiss Anna", "igazgató", "1234567", "a@b.hu", "Nagy Béla", "bérszámfejtő", "7654321", "c@d.hu",
                          "nincs"})
        term.type(t).key(xb::K_ENTER);
    term.key(xb::K_ENTER).type("45").key(xb::K_ENTER);
    // Chapter 1: 4 and a blank refused in the wage agreement, 3 taken; 2 refused in the next,
    // 1 taken; 0; the site left blank.
    term.type("4").key(xb::K_HOME).type(" ").key(xb::K_HOME).type("3");
    term.type("2").key(xb::K_HOME).type("1").type("0").key(xb::K_ENTER);
    afterTheHeadRecord(term);
    quorvel::KSH_okt();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();

    const auto head = rowsOf("ksh1405f.dbf");
    ASSERT_EQ(head.size(), 1u);
    const std::pair<const char*, const char*> texts[] = {
        {"JHNEV", "Kiss Anna"}, {"KBEOSZTAS", "bérszámfejtő"}, {"MEGJEGYZES", "nincs"}, {"LIAA001", "3"},
        {"LIAA003", "1"},       {"LIAA002", "0"},              {"M009_1", ""}};
    for (const auto& [f, t] : texts) EXPECT_EQ(head[0].text(f), t) << f;
    EXPECT_EQ(head[0].num("VGEA002"), 45);
    const std::string file = fixture::readFile(apeh("12345678.csv"));
    EXPECT_NE(file.find("\r\n1405;12345678;12345678;22;12;Kiss Anna;igazgató;1234567;a@b.hu;Nagy Béla;bérszámfejtő;"
                        "7654321;c@d.hu;nincs;00045\r\n \r\n"),
              std::string::npos)
        << file;
    EXPECT_NE(file.find("\r\n3;1;0;    \r\n \r\n"), std::string::npos) << file;
}

TEST_F(OctoberSurveyTest, EscOnChapterZeroLeadsToChapterOneAndAHeadRecordOfBlanks) {
    term.type("1").key(xb::K_ENTER);
    // The name left with "Kiss"; "X" typed in the post, then Esc: the post keeps its blanks.
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.type("Kiss").key(xb::K_ENTER).type("X").key(xb::K_ESC);
    // Chapter 1 left with Esc at once.
    term.key(xb::K_ESC);
    afterTheHeadRecord(term);
    quorvel::KSH_okt();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText(" KSH Fejezet 1 kitöltése "));

    const auto head = rowsOf("ksh1405f.dbf");
    ASSERT_EQ(head.size(), 1u);
    const std::pair<const char*, const char*> texts[] = {
        {"MC01", "1405"}, {"M003_G", "12345678"}, {"M003", "12345678"}, {"MEV", "22"},     {"MHO", "12"},
        {"JHNEV", "Kiss"}, {"JBEOSZTAS", ""},     {"KNEV", ""},         {"MEGJEGYZES", ""}, {"LIAA001", ""},
        {"LIAA003", ""},   {"LIAA002", ""},       {"M009_1", ""}};
    for (const auto& [f, t] : texts) EXPECT_EQ(head[0].text(f), t) << f;
    EXPECT_EQ(head[0].num("VGEA002"), 0);
    // In the file: the blank texts trimmed to nothing, no time, chapter 1 at full width.
    const std::string file = fixture::readFile(apeh("12345678.csv"));
    EXPECT_NE(file.find("\r\n1405;12345678;12345678;22;12;Kiss;;;;;;;;\r\n \r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\r\n ; ; ;    \r\n \r\n"), std::string::npos) << file;
}

TEST_F(OctoberSurveyTest, ANumberThatIsNoFileNameIsRefusedAndAFileNotMadeIsSaid) {
    struct Case {
        const char* why;
        bool apehIsAFile;
    };
    for (const Case c : {Case{"the file written", false}, Case{"APEH is a file", true}}) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove_all(year("APEH"));
        if (c.apehIsAFile) fixture::writeFile(year("APEH"), "not a folder");
        xb::screen().clear(0, 0, 24, 79);
        back.shots.clear();
        term.type("1").key(xb::K_ENTER);
        // "1234\678" refused with its message; then 87654321.
        term.key(xb::K_ENTER).key(xb::K_HOME).type("1234\\").key(xb::K_ENTER).key(' ');
        term.key(xb::K_HOME).type("87654321").key(xb::K_ESC);
        term.key(xb::K_ESC).key(xb::K_ESC);
        for (int i = 0; i < 6; ++i) term.key(xb::K_ESC).key(xb::K_RIGHT).key(xb::K_ENTER);
        // The review; then a key for the completion window or for the message.
        term.key(xb::K_ESC).key(' ');
        quorvel::KSH_okt();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_TRUE(sawText("A törzsszám fájlnévben nem használható jelet tartalmaz!"));
        EXPECT_EQ(rowsOf("ksh1405f.dbf")[0].text("M003"), "87654321");
        EXPECT_EQ(sawText("Az adatszolgáltatás fájl nem készült el!"), c.apehIsAFile);
        EXPECT_EQ(sawText("Az adatszolgáltatás fájl elkészült."), !c.apehIsAFile);
        if (!c.apehIsAFile) {
            // No employee confirmed: chapter 3 ends with its field names.
            const std::string file = fixture::readFile(apeh("87654321.csv"));
            EXPECT_EQ(file.substr(file.size() - 5), ";V24}");
        }
    }
}

TEST_F(OctoberSurveyTest, ASemicolonLeftByTheReviewOpensItAgain) {
    term.type("1").key(xb::K_ENTER);
    term.key(xb::K_ESC).key(xb::K_ESC).key(xb::K_ESC);
    term.key(xb::K_ESC).key(xb::K_ENTER);
    for (int i = 0; i < 5; ++i) term.key(xb::K_ESC).key(xb::K_RIGHT).key(xb::K_ENTER);
    // In the review, V01 of the one record becomes ";": named, and the review again, where
    // it becomes "2"; then the file and its window.
    term.keys({xb::K_RIGHT, xb::K_RIGHT, xb::K_RIGHT, xb::K_ENTER}).type(";").key(xb::K_ESC).key(' ');
    for (int i = 0; i < 6; ++i) term.key(xb::K_LEFT);
    term.keys({xb::K_RIGHT, xb::K_RIGHT, xb::K_RIGHT, xb::K_ENTER}).type("2").key(xb::K_ESC).key(' ');
    ASSERT_NO_THROW(quorvel::KSH_okt()) << term.dump();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText("A(z) 1. rekordban pontosvessző áll, javítsa!"));
    const std::string file = fixture::readFile(apeh("12345678.csv"));
    EXPECT_NE(file.find("\r\n0001;2;1980;"), std::string::npos) << file;
    EXPECT_EQ(file.find(";;1980;"), std::string::npos);
}

TEST_F(OctoberSurveyTest, TheSharedStepsNameTheYearDirectoryWhateverTheDefault) {
    // As a survey of its own would call them, with the company directory the default one.
    xb::os::setDefaultDirectory("1");
    quorvel::SurveyTables t;
    t.companyDir = "1";
    ASSERT_TRUE(quorvel::holdSurveyTables(t, "ksh1405f", "ksh1405")) << term.dump();
    ASSERT_TRUE((*t.head).appendBlank());
    (*t.head).put("MC01", xb::Value("1405"));
    ASSERT_TRUE((*t.rows).appendBlank());
    (*t.rows).put("TETEL_SOR", xb::Value("0001"));
    (*t.rows).put("V24", xb::Value("0042"));
    xb::Private vars;
    vars.declare("wM003", xb::Value("1234 678"));
    vars.declare("wM009_1", xb::Value("    "));
    // The review left with Esc; the listing; the file.
    term.key(xb::K_ESC);
    quorvel::reviewOctoberRecords(t.rows);
    quorvel::showPayCodeListing();
    ASSERT_TRUE(quorvel::writeOctoberFile(t));
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_EQ(xb::os::defaultDirectory(), "1");
    EXPECT_EQ(fixture::shotText(xb::screen().save(), 0, 0, 6), "#START");
    // In APEH of the year directory, the blank of the number kept in the name; V24 written.
    EXPECT_FALSE(std::filesystem::exists(company("APEH")));
    const std::string file = fixture::readFile(apeh("1234 678.csv"));
    EXPECT_EQ(file.substr(file.rfind("\r\n") + 2, 5), "0001;");
    EXPECT_EQ(file.substr(file.size() - 5), ";0042");
}

}  // namespace
}  // namespace surveytest
