// The May survey from the scope to its files: the cover with its counted headcounts, the run
// header, one sheet per employee from his master record and May items, the carried item 05,
// "Nem" for one employee, the review, the two byte copies in NAV and the completion window.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "src/statistics/may_items.h"
#include "src/statistics/statistics.h"
#include "tests/src/statistics/survey_fixture.h"

namespace surveytest {
namespace {

using namespace quorvel::survey;

class MaySurveyTest : public SurveyTest {
protected:
    void SetUp() override {
        SurveyTest::SetUp();
        tsv("dolgozo",
            "TORZSSZAM\tNEV\tSZEMSZAM\tSZUL_DAT\tFEOR\tBELEPES\tKILEPES\tBFOR\tSZABI\tKOTORAHETI\tISKOLA\tALAPBER\n"
            "00000000001\tÁrvai Ödön\t18503050001\t19850305\t2131\t20150710\t\t1\t25\t40\t7\t400000\n"
            "00000000002\tBencze Éva\t20105150002\t20010515\t7221\t20210601\t\t2\t20\t20\t\t1850\n"
            "00000000003\tCsonka Béla\t1\t\t\t\t\t1\t0\t40\t5\t300000\n"
            "00000000004\tDénes Kilépett\t1\t19850305\t2131\t20150710\t20220630\t1\t0\t40\t5\t300000\n");
        tsv("ber",
            "TORZSSZAM\tHONAP\tJOGCIM\tORA\tOSSZEG\tRENDSZERES\n"
            "00000000001\t 5\t100\t160\t400000\tI\n"
            "00000000001\t 5\t110\t5\t20000\tI\n"
            "00000000001\t05\t108\t8\t10000\t\n"
            "00000000001\t 5\t11G\t0\t30000\tI\n"
            "00000000001\t 4\t100\t8\t999\tI\n"
            "00000000002\t 5\t100\t80\t148000\tI\n");
    }
    // Scope "1" and "Igen"; the cover: the base number kept, "0000" refused, 8411, Esc.
    void toTheSheets() {
        term.type("1").key(xb::K_ENTER);
        term.key(xb::K_ENTER).key(xb::K_ENTER).type("8411").key(xb::K_ESC);
        // The header: a blank settlement code refused, 12345, then 108 in the first slot.
        term.key(xb::K_ENTER).type("12345").type("108").key(xb::K_ESC);
    }
    std::string nav(const std::string& name) const { return xb::os::findExisting(year("NAV/" + name)); }
};

TEST_F(MaySurveyTest, ARunFromTheCoverToTheFiles) {
    toTheSheets();
    // First employee: Esc on the sheet, then "Igen".
    term.key(xb::K_ESC).key(xb::K_ENTER);
    // Second: item 05 changed to 2, then "Nem".
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("2").key(xb::K_ESC).key(xb::K_RIGHT).key(xb::K_ENTER);
    // Third: "Igen"; the review left; the window closed by a key other than Esc.
    term.key(xb::K_ESC).key(xb::K_ENTER);
    term.key(xb::K_ESC).key('x');
    quorvel::KSH_maj();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();

    const auto cover = rowsOf("ksh_bor.dbf");
    ASSERT_EQ(cover.size(), 1u);
    EXPECT_EQ(cover[0].text("tsz"), "12345678");
    EXPECT_EQ(cover[0].text("szk"), "8411");
    const std::pair<const char*, double> counts[] = {{"ofo", 2}, {"ffo", 0}, {"sfo", 1},
                                                     {"rofo", 1}, {"rffo", 1}, {"rsfo", 0}};
    for (const auto& [f, n] : counts) EXPECT_EQ(cover[0].num(f), n) << f;
    EXPECT_EQ(cover[0].text("kol"), "0");

    const auto rows = rowsOf("ksh_adat.dbf");
    ASSERT_EQ(rows.size(), 2u);
    const fixture::Row& a = rows[0];
    EXPECT_EQ(a.text("tsz"), "12345678");
    EXPECT_EQ(a.text("tel"), "12345");
    const std::pair<const char*, const char*> texts[] = {{"v02", "1"},  {"v03", "1"},    {"v05", "1"}, {"v10", "2"},
                                                         {"v13", "61"}, {"v14", "2131"}, {"v15", "42"}};
    for (const auto& [f, t] : texts) EXPECT_EQ(a.text(f), t) << f;
    // Service from 10 July 2015: 2517 days, 6 years and 10 months; hours of 100 and 110;
    // regular amounts; 108 by the list; 11G; 110 as overtime pay.
    const std::pair<const char*, double> nums[] = {
        {"v04", 8503}, {"v06", 610}, {"v07", 25},     {"v08", 40},     {"v09", 165},   {"v11", 5},
        {"v12", 7},    {"v16", 0},   {"v17", 400000}, {"v18", 450000}, {"v19", 10000}, {"v20", 30000},
        {"v21", 20000}, {"v22", 0},  {"v23", 0},      {"v24", 0},      {"v25", 0},     {"v26", 0}};
    for (const auto& [f, n] : nums) EXPECT_EQ(a.num(f), n) << f;
    // The third employee: item 05 as typed on the second sheet; no dates.
    const fixture::Row& c = rows[1];
    EXPECT_EQ(c.text("v05"), "2");
    EXPECT_EQ(c.text("v10"), "2");
    EXPECT_EQ(c.text("v13"), "71");
    EXPECT_EQ(c.num("v04"), 0);
    EXPECT_EQ(c.num("v06"), 0);
    EXPECT_EQ(c.num("v17"), 300000);
    EXPECT_EQ(c.num("v09"), 0);

    // The files are the tables, byte for byte, and read back.
    ASSERT_FALSE(nav("12345678.DBB").empty());
    ASSERT_FALSE(nav("12345678.DBF").empty());
    EXPECT_EQ(fixture::readFile(nav("12345678.DBB")), fixture::readFile(companyFile("ksh_bor.dbf")));
    EXPECT_EQ(fixture::readFile(nav("12345678.DBF")), fixture::readFile(companyFile("ksh_adat.dbf")));
    EXPECT_EQ(fixture::readTable(nav("12345678.DBF")).size(), 2u);
    EXPECT_TRUE(sawText("Az adatszolgáltatás fájl elkészült."));
    EXPECT_TRUE(sawText("Fájlnév: " + inst.shown("2022/nav/12345678.dbb")));
    EXPECT_TRUE(sawText("         " + inst.shown("2022/nav/12345678.dbf")));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(MaySurveyTest, EscOnTheCoverStoresItsZerosAndEscOnTheHeaderItsBlankSettlement) {
    term.type("1").key(xb::K_ENTER);
    // The cover: the base number kept, "0000" refused, then Esc: the cover is stored so.
    term.key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ESC);
    // The header: a blank settlement code refused, then Esc: it stays blank.
    term.key(xb::K_ENTER).key(xb::K_ESC);
    // The first sheet confirmed, the other two refused; the review; the window.
    term.key(xb::K_ESC).key(xb::K_ENTER);
    for (int i = 0; i < 2; ++i) term.key(xb::K_ESC).key(xb::K_RIGHT).key(xb::K_ENTER);
    term.key(xb::K_ESC).key(' ');
    quorvel::KSH_maj();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();

    const auto cover = rowsOf("ksh_bor.dbf");
    ASSERT_EQ(cover.size(), 1u);
    EXPECT_EQ(cover[0].text("tsz"), "12345678");
    EXPECT_EQ(cover[0].text("szk"), "0000");
    EXPECT_EQ(cover[0].num("ofo"), 2);
    const auto rows = rowsOf("ksh_adat.dbf");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("szk"), "0000");
    EXPECT_EQ(rows[0].text("tel"), "");
    EXPECT_EQ(fixture::readFile(nav("12345678.DBB")), fixture::readFile(companyFile("ksh_bor.dbf")));
    EXPECT_TRUE(sawText("Az adatszolgáltatás fájl elkészült."));
}

TEST_F(MaySurveyTest, ABaseNumberTakesDigitsOnlyAndNamesTheFiles) {
    // A separator and a blank cannot be typed into the base number; 87654321 then names the
    // files. No sheet confirmed: the files are still written, the employee one empty.
    term.type("1").key(xb::K_ENTER);
    term.type("1234\\678").key(' ').key(xb::K_HOME).type("87654321").type("8411").key(xb::K_ESC);
    term.type("12345").key(xb::K_ESC);
    for (int i = 0; i < 3; ++i) term.key(xb::K_ESC).key(xb::K_RIGHT).key(xb::K_ENTER);
    term.key(xb::K_ESC).key(' ');
    quorvel::KSH_maj();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_FALSE(nav("87654321.DBB").empty());
    EXPECT_TRUE(rowsOf("ksh_adat.dbf").empty());
    EXPECT_EQ(fixture::readTable(nav("87654321.DBF")).size(), 0u);
}

TEST_F(MaySurveyTest, AValueItsFieldCannotHoldShowsTheSheetAgain) {
    // A monthly wage that rounds to ten million: item 17 cannot be stored in N 7.
    auto t = xb::Table::open(companyFile("dolgozo.dbf"), {true, false});
    t->goTo(1);
    t->put("alapber", xb::Value(9999999.99));
    t->close();
    toTheSheets();
    // "Igen" is answered with the message; the sheet again, item 17 typed over, "Igen".
    term.key(xb::K_ESC).key(xb::K_ENTER).key(' ');
    for (int i = 0; i < 15; ++i) term.key(xb::K_ENTER);
    term.type("9999999").key(xb::K_ESC).key(xb::K_ENTER);
    for (int i = 0; i < 2; ++i) term.key(xb::K_ESC).key(xb::K_RIGHT).key(xb::K_ENTER);
    term.key(xb::K_ESC).key(' ');
    quorvel::KSH_maj();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText("A(z) 17. tétel értéke nem fér el a mezőben!"));
    const auto rows = rowsOf("ksh_adat.dbf");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].num("v17"), 9999999);
}

TEST_F(MaySurveyTest, FilesThatCannotBeMadeAreSaidAndNoWindowComes) {
    struct Case {
        const char* why;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"NAV is a file", [&] { fixture::writeFile(year("NAV"), "not a folder"); }},
        {"the employee file's name is held by a folder", [&] {
             std::filesystem::create_directories(year("NAV/12345678.DBF"));
             fixture::writeFile(year("NAV/12345678.DBB"), "earlier");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove_all(year("NAV"));
        c.arrange();
        xb::screen().clear(0, 0, 24, 79);
        back.shots.clear();
        toTheSheets();
        for (int i = 0; i < 3; ++i) term.key(xb::K_ESC).key(xb::K_RIGHT).key(xb::K_ENTER);
        term.key(xb::K_ESC).key(' ');
        quorvel::KSH_maj();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_TRUE(sawText("Az adatszolgáltatás fájl nem készült el!"));
        EXPECT_FALSE(sawText("Az adatszolgáltatás fájl elkészült."));
        EXPECT_EQ(xb::os::defaultDirectory(), "");
    }
}

TEST_F(MaySurveyTest, TheDerivedItems) {
    const xb::Date none;
    struct Service {
        xb::Date entry;
        int item06;
    };
    const Service service[] = {{xb::Date::fromYmd(2015, 7, 10), 610}, {xb::Date::fromYmd(2021, 6, 1), 12},
                               {xb::Date::fromYmd(2020, 3, 1), 203},  {xb::Date::fromYmd(2022, 7, 1), -1},
                               {none, 0}};
    for (const Service& s : service) EXPECT_EQ(mayServiceTime(s.entry), s.item06) << xb::dtoc(s.entry);
    EXPECT_EQ(birthYearMonth(xb::Date::fromYmd(1985, 3, 5)), 8503);
    EXPECT_EQ(birthYearMonth(xb::Date::fromYmd(2001, 5, 15)), 105);
    EXPECT_EQ(birthYearMonth(none), 0);
    const std::pair<const char*, const char*> school[] = {{"0", "1 "}, {"1", "2 "}, {"2", "4 "}, {"3", "3 "},
                                                          {"4", "5 "}, {"5", "71"}, {"6", "61"}, {"7", "61"},
                                                          {"8", "83"}, {"9", "93"}, {"", "1 "},  {"X", "1 "}};
    for (const auto& [in, out] : school) EXPECT_EQ(educationCode(in), out) << in;
    struct Count {
        const char* bfor;
        const char* feor;
        Headcounts h;
    };
    const Count counts[] = {{"2", "7221", {0, 0, 0, 1, 1, 0}}, {"1", "", {1, 0, 0, 0, 0, 0}},
                            {"1", "0110", {1, 0, 1, 0, 0, 0}}, {"1", "9", {1, 1, 0, 0, 0, 0}},
                            {"", "3111", {0, 0, 0, 1, 0, 1}}};
    for (const Count& c : counts) {
        Headcounts h;
        countEmployee(h, c.bfor, c.feor);
        EXPECT_EQ(std::vector<int>({h.ofo, h.ffo, h.sfo, h.rofo, h.rffo, h.rsfo}),
                  std::vector<int>({c.h.ofo, c.h.ffo, c.h.sfo, c.h.rofo, c.h.rffo, c.h.rsfo}))
            << c.bfor << "/" << c.feor;
    }
    for (const char* bad : {"1234\\678", "12/45678", "C:345678", "..345678", "1234?678"}) EXPECT_FALSE(fileNameSafe(bad)) << bad;
    for (const char* good : {"12345678", "1234 678", "        "}) EXPECT_TRUE(fileNameSafe(good)) << good;
}

TEST_F(MaySurveyTest, TheMaySums) {
    MayLists lists{{"108", "   "}, {"115", "   "}, {"   "}, {"   "}};
    const std::vector<MayItem> items = {
        {"110", "I", 2, 1000}, {"11G", "I", 0, 500}, {"108", "", 4, 70}, {"115", "", 0, 30}, {"   ", "", 0, 7}};
    const MaySums s = maySums(items, lists);
    EXPECT_EQ(s.wv09, 2);
    EXPECT_EQ(s.wv11, 2);
    EXPECT_EQ(s.wv18, 1500);
    EXPECT_EQ(s.wv19, 70 + 7);  // a blank slot matches the blank code alone
    EXPECT_EQ(s.wv20, 500);
    EXPECT_EQ(s.wv21, 1000);
    EXPECT_EQ(s.wv22, 30);
    EXPECT_EQ(s.wv23, 30 + 7);
    EXPECT_EQ(s.wv24, 7);
    EXPECT_EQ(s.wv25, 7);
}

}  // namespace
}  // namespace surveytest
