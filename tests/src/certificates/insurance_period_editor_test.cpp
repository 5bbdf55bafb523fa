// The insurance-period certificate row editor on the headless screen: the entry form of every
// record type, the new row of an employee without rows (filed under him), the record type
// prompt left with Esc, a type without a form, the retirement dates kept on a declined change,
// the delete question, the work variables carried from screen to screen, the long remark, and
// the tables another workstation holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/text/cp852.h"
#include "src/certificates/certificates.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

// A remark as wide as its field, every character telling its place.
const std::string kRemark = [] {
    std::string r;
    for (int i = 0; i < 78; ++i) r += static_cast<char>('A' + i % 26);
    return r;
}();

// Kovács Ödön ("1") has a row of every type but 18, in type order; Nagy Ilona ("2") none; Őri
// Tamás ("3") one relationship row.
const std::string kRows =
    "TAJ\tTORZSSZAM\tSORSZAM\tNEV\tTITULUS\tJOGVISZONY\tLEANYKORI\tANYJA_NEVE\tSZUL_HELY\tSZUL_IDO\tNEME\t"
    "ALLAMPOLG\tIRSZ\tHELYSEG\tELOZO_NEV\tALK_MIN\tPENZTAR\tBIZ_ELSO\tBIZ_UTOL\tNAP\tNYJ_K_JOV\tSZUN_ELSO\t"
    "SZUN_UTOL\tSZUN_JOGC\tM_IDO_TIP\tHETI_ORA\tFEOR\tMUNKAKOR\tM_HOSSZ_BI\tMEGJEGY\tTEAOR\tTEVEK\tORA\tKKMK\t"
    "KKKEZD\tKKVEG\tTART3\tTART4\n"
    "123456789\t1\t4\tKovács Ödön\tdr.\t0\tKiss Erzsébet\tTóth Mária\tPécs\t19800115\tF\tHUN\t\t\t\t\t\t\t\t0\t0"
    "\t\t\t\t\t0\t\t\t0\t\t\t\t0\t\t\t\t0\t0\n"
    "123456789\t1\t5\tKovács Ödön\t\t0\t\t\t\t0\t\t\t7621\tPécs\t\t\t\t\t\t0\t0\t\t\t\t\t0\t\t\t0\t\t\t\t0\t\t\t\t0\t0\n"
    "123456789\t1\t6\tKovács Ödön\t\t0\t\t\t\t0\t\t\t\t\tKovács Ede\t\t\t\t\t0\t0\t\t\t\t\t0\t\t\t0\t\t\t\t0\t\t\t\t0\t0\n"
    "123456789\t1\t7\tKovács Ödön\t\t1\t\t\t\t0\t\t\t\t\t\t21\t\t\t\t0\t0\t\t\t\t\t0\t\t\t0\t\t\t\t0\t\t\t\t0\t0\n"
    "123456789\t1\t8\tKovács Ödön\t\t1\t\t\t\t0\t\t\t\t\t\t\t0012\t\t\t0\t0\t\t\t\t\t0\t\t\t0\t\t\t\t0\t\t\t\t0\t0\n"
    "123456789\t1\t9\tKovács Ödön\t\t1\t\t\t\t0\t\t\t\t\t\t\t\t0101\t1231\t365\t123456\t\t\t\t\t0\t\t\t0\t\t\t\t0"
    "\t\t\t\t0\t0\n"
    "123456789\t1\t10\tKovács Ödön\t\t1\t\t\t\t0\t\t\t\t\t\t\t\t\t\t0\t0\t0301\t0315\t21\t\t0\t\t\t0\t\t\t\t0\t\t\t"
    "\t0\t0\n"
    "123456789\t1\t11\tKovács Ödön\t\t1\t\t\t\t0\t\t\t\t\t\t\t\t\t\t0\t0\t\t\t\tT\t40\t\t\t0\t\t\t\t0\t\t\t\t0\t0\n"
    "123456789\t1\t12\tKovács Ödön\t\t1\t\t\t\t0\t\t\t\t\t\t\t\t\t\t0\t0\t\t\t\t\t0\t2511\tKönyvelő\t0\t\t\t\t0\t\t\t"
    "\t0\t0\n"
    "123456789\t1\t13\tKovács Ödön\t\t1\t\t\t\t0\t\t\t\t\t\t\t\t\t\t0\t0\t\t\t\t\t0\t\t\t500000\t\t\t\t0\t\t\t\t0\t0\n"
    "123456789\t1\t14\tKovács Ödön\t\t1\t\t\t\t0\t\t\t\t\t\t\t\t\t\t0\t0\t\t\t\t\t0\t\t\t0\t" + kRemark +
    "\t\t\t0\t\t\t\t0\t0\n"
    "123456789\t1\t15\tKovács Ödön\t\t1\t\t\t\t0\t\t\t\t\t\t\t\t\t\t0\t0\t\t\t\t\t0\t\t\t0\t\t6920\tKönyvelés\t0\t\t\t"
    "\t0\t0\n"
    "123456789\t1\t16\tKovács Ödön\t\t1\t\t\t\t0\t\t\t\t\t\t\t\t\t\t0\t0\t\t\t\t\t0\t\t\t0\t\t\t\t12\t\t\t\t0\t0\n"
    "123456789\t1\t17\tKovács Ödön\t\t1\t\t\t\t0\t\t\t\t\t\t\t\t\t\t0\t0\t\t\t\t\t0\t\t\t0\t\t\t\t0\t12345\t0101\t1231"
    "\t0\t0\n"
    "123456789\t1\t19\tKovács Ödön\t\t1\t\t\t\t0\t\t\t\t\t\t\t\t\t\t0\t0\t\t\t\t\t0\t\t\t0\t\t\t\t0\t\t\t\t20220315"
    "\t20221231\n"
    "222222222\t3\t7\tŐri Tamás\t\t1\t\t\t\t0\t\t\t\t\t\t21\t\t\t\t0\t0\t\t\t\t\t0\t\t\t0\t\t\t\t0\t\t\t\t0\t0\n";

class RowEditor : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        xb::setVar("path", Value("1"));
        xb::setVar("wsorszam", Value(1.0));
        tsv("1/kparam.dbf", "kparam", "TARGYEV\tCEG1\n2022\tMinta Kft.\n");
        tsv("1/dolgozo.dbf", "dolgozo",
            "TORZSSZAM\tNEV\tTAJ\n"
            "1\tKovács Ödön\t123456789\n"
            "2\tNagy Ilona\t111111111\n"
            "3\tŐri Tamás\t222222222\n"
            "4\tAntal Béla\t444444444\n");
        tsv("1/nye11.dbf", "nye11", kRows);
    }
    void tsv(const std::string& rel, const char* schema, const std::string& text) {
        fixture::makeTableTsv(year(rel), schema, xb::cp852::toUtf8(text));
    }
    // The rows as stored, the tables the editor left to the menu closed first.
    std::vector<fixture::Row> stored() {
        wa.closeAll();
        return fixture::readTable(year("1/nye11.dbf"));
    }
    // The rows not marked deleted of one employee.
    std::vector<fixture::Row> rowsOf(const std::string& torzsszam) {
        std::vector<fixture::Row> out;
        for (const fixture::Row& r : stored())
            if (!r.deleted && r.text("TORZSSZAM") == torzsszam) out.push_back(r);
        return out;
    }
    // The shots in which `text` stands at row, col.
    std::vector<std::string> shotsWith(int row, int col, const std::string& text) const {
        std::vector<std::string> out;
        for (const std::string& s : back.shots)
            if (shotText(s, row, col, static_cast<int>(text.size())) == text) out.push_back(s);
        return out;
    }
    // The prompt's number typed over the offered one.
    void choose(const char* torzsszam) { term.type(torzsszam).key(xb::K_ENTER); }
};

struct Place {
    int row, col;
    std::string text;
};
struct LayoutCase {
    int type;
    std::string heading;
    std::vector<Place> places;
};

// Every form of the employee's rows in turn (Enter, Esc, Down): the heading, the
// identification shown or offered, each label and the entry one column after it; the
// eleven-character labels of type 16 put their entries at column 14. Nothing is asked after
// Esc, so nothing changes.
TEST_F(RowEditor, EachRecordTypeHasItsFormAtThePartsRowsAndColumns) {
    const std::string blank10(10, ' ');
    const std::vector<LayoutCase> cases = {
        {4, "Biztosított rekord",
         {{4, 2, "taj        123456789"}, {5, 2, "torzsszam  1          "}, {6, 2, "nev        Kovács Ödön"},
          {7, 13, "dr.   "}, {8, 2, "Születési  Kiss Erzsébet"}, {9, 2, "anyja_neve Tóth Mária"},
          {10, 2, "szul_hely  Pécs"}, {11, 2, "szul_ido   19800115"}, {12, 2, "neme       F"},
          {13, 2, "allampolg  HUN"}}},
        {5, "Biztosított lakcim rekord",
         {{4, 2, "taj       123456789"}, {5, 2, "torzsszam 1          "}, {6, 2, "nev       Kovács Ödön"},
          {7, 2, "irsz       7621"}, {8, 2, "helyseg    Pécs"}, {9, 2, "kozternev "}, {10, 2, "kozterjel "},
          {11, 2, "hazszam   "}, {12, 2, "epulet    "}, {13, 2, "lepcso    "}, {14, 2, "emelet    "},
          {15, 2, "ajto      "}, {16, 2, "külf.irsz "}, {17, 2, "ország    "}}},
        {6, "Előző név rekord",
         {{4, 2, "taj       123456789"}, {6, 2, "nev       Kovács Ödön"}, {7, 2, blank10},
          {8, 2, "elozo_nev  Kovács Ede"}}},
        {7, "Jogviszony  rekord", {{7, 2, blank10}, {8, 2, "jogviszony     1"}, {9, 2, "alk_min    21"}}},
        {9, "Biztosítási idő, jövedelem, járulék rekord",
         {{4, 2, "taj       123456789"}, {5, 2, "torzsszam 1          "}, {5, 35, "nev: Kovács Ödön"},
          {6, 2, blank10}, {7, 2, "jogviszony     1"}, {8, 2, "biz_elso   0101"}, {9, 2, "biz_utol   1231"},
          {10, 2, "nap        365"}, {11, 2, "nyj_k_jov    123456"}, {12, 2, "nyj_k_jut         0"},
          {13, 2, "le_nyj    "}, {14, 2, "be_nyj    "}, {15, 2, "kedv_kod  "}}},
        {10, "Biztosítás szünetelése rekord",
         {{8, 2, "jogviszony     1"}, {9, 2, "szun_elso  0301"}, {10, 2, "szun_utol  0315"},
          {11, 2, "szun_jogc  21"}}},
        {11, "Munkaidő rekord",
         {{9, 2, "m_ido_tip  T"}, {10, 2, "heti_ora   40"}, {11, 2, "m_i_tol   "}, {12, 2, "m_i_ig    "}}},
        {12, "Munkakör rekord",
         {{9, 2, "m_k_tol   "}, {10, 2, "m_k_ig    "}, {11, 2, "feor       2511"}, {12, 2, "munkakor   Könyvelő"}}},
        {13, "Végkielégítés rekord", {{9, 2, "Vegki_veg    500000"}}},
        {14, "Megjegyzés rekord", {{9, 2, "megjegy    " + kRemark.substr(0, 65) + "│"}}},
        {15, "Főtevékenység rekord",
         {{9, 2, "tev_kezd  "}, {10, 2, "tev_veg   "}, {11, 2, "teaor      6920"}, {12, 2, "tevékeny   Könyvelés"}}},
        {16, "EÜ dolgozók többlet munkaideje", {{8, 2, "jogviszony      1"}, {9, 2, "többlet óra   12"}}},
        {17, "Kedvezményre jog. munkakör",
         {{9, 2, "munkakör   12345"}, {10, 2, "  kezdet   0101"}, {11, 2, "  vég      1231"}}},
        {19, "Nyugdíjazás",
         {{3, 2, "  kezdet   2022/03/15"}, {4, 2, "  vég      2022/12/31"}, {5, 2, blank10}, {2, 13, " "}}},
    };
    choose("1");
    for (int row = 0; row < 15; ++row) term.keys({xb::K_ENTER, xb::K_ESC, xb::K_DOWN});
    term.keys({xb::K_ESC, xb::K_ESC});
    const std::vector<fixture::Row> before = fixture::readTable(year("1/nye11.dbf"));
    quorvel::cnymod();
    EXPECT_EQ(term.scriptLeft(), 0u);
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.type);
        const std::vector<std::string> shots = shotsWith(2, 2, c.heading);
        ASSERT_FALSE(shots.empty());
        const std::string& s = shots.front();
        EXPECT_EQ(shotText(s, 1, 1, 3), "┌──");
        for (const Place& p : c.places)
            EXPECT_EQ(shotText(s, p.row, p.col, static_cast<int>(p.text.size())), p.text) << p.row << "," << p.col;
    }
    // The pension-fund row has no form: its Enter shows the empty frame and asks at once; the
    // Esc answering the question keeps the row.
    EXPECT_TRUE(sawText("       Rendben  ? "));
    const std::vector<fixture::Row> after = stored();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_FALSE(after[i].deleted);
        for (const auto& [name, value] : before[i].fields) {
            const Value& now = after[i][name];
            if (value.isChar()) EXPECT_EQ(now.str(), value.str()) << i << " " << name;
            else EXPECT_EQ(now.num(), value.num()) << i << " " << name;
        }
    }
}

// An employee without rows gets the new-row screen at once. His identity comes from his
// master record, so the row typed first is filed under him and shows in his browse; the
// prompt then offers his number again, and the company's serial number stays as it was.
// (Otherwise the row would carry a blank personnel number and never show again.)
TEST_F(RowEditor, TheFirstRowOfAnEmployeeWithoutRowsIsFiledUnderHim) {
    choose("2");
    term.type("7").key(xb::K_ENTER);           // Rekordtipus ?
    term.type("1").key(xb::K_ENTER).type("21");  // jogviszony, alk_min filled
    term.key(xb::K_ENTER);                     // "  Igen  "
    term.keys({xb::K_ESC, xb::K_ESC});
    quorvel::cnymod();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(shotsWith(18, 2, "Rekordtipus ? ─  0").empty());
    const std::vector<fixture::Row> rows = rowsOf("2");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].num("SORSZAM"), 7);
    EXPECT_EQ(rows[0].text("TAJ"), "111111111");
    EXPECT_EQ(rows[0].text("NEV"), "Nagy Ilona");
    EXPECT_EQ(rows[0].num("JOGVISZONY"), 1);
    EXPECT_EQ(rows[0].text("ALK_MIN"), "21");
    // The screens never write the year and the employer's numbers.
    EXPECT_EQ(rows[0].text("TARGYEV"), "");
    EXPECT_FALSE(shotsWith(7, 2, "111111111").empty());  // his browse shows it
    EXPECT_FALSE(shotsWith(7, 11, "Dolgozó       (v): 2").empty());
    EXPECT_EQ(xb::getVar("wsorszam").num(), 1);
}

// Esc at the record type of a fresh browse: type 0 has no form, nothing is asked and the
// appended row is removed again. The empty browse then waits; Enter and Del there only sound.
TEST_F(RowEditor, EscAtTheRecordTypeLeavesNoRowAndTheEmptyBrowseOpensNothing) {
    const size_t before = stored().size();
    choose("2");
    term.key(xb::K_ESC);                       // Rekordtipus ?
    term.keys({xb::K_ENTER, xb::K_DEL});       // the empty browse
    term.keys({xb::K_ESC, xb::K_ESC});
    quorvel::cnymod();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(sawText("Rendben"));
    EXPECT_FALSE(sawText("Törölhetem"));
    const std::vector<fixture::Row> rows = stored();
    ASSERT_EQ(rows.size(), before + 1);
    EXPECT_TRUE(rows.back().deleted);
    EXPECT_TRUE(rowsOf("2").empty());
}

// A type without a form (8) shows the empty frame, asks at once, and its yes saves the work
// variables as they stand: the identity, and the tax year's first and last day as the
// membership dates.
TEST_F(RowEditor, ATypeWithoutAFormSavesTheWorkVariablesAsTheyStand) {
    choose("2");
    term.type("8").key(xb::K_ENTER).key(xb::K_ENTER);
    term.keys({xb::K_ESC, xb::K_ESC});
    quorvel::cnymod();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const std::vector<std::string> asked = shotsWith(16, 35, "║       Rendben  ? ");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(shotText(asked.front(), 2, 2, 30), std::string(30, ' '));
    const std::vector<fixture::Row> rows = rowsOf("2");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].num("SORSZAM"), 8);
    EXPECT_EQ(rows[0].text("TAJ"), "111111111");
    EXPECT_EQ(rows[0].num("TAG_KEZD"), 20220101);
    EXPECT_EQ(rows[0].num("TAG_VEG"), 20221231);
    EXPECT_EQ(rows[0].text("PENZTAR"), "");
}

// The retirement dates are saved only when the change is confirmed: "  Nem  " or Esc leaves
// them as stored. (They were once written into the row as soon as their entry was left.)
TEST_F(RowEditor, TheRetirementDatesChangeOnlyWhenTheChangeIsConfirmed) {
    struct Case {
        const char* name;
        std::vector<int> answer;  // after the new start date
        double tart3;
    } cases[] = {
        {"Nem", {xb::K_ENTER, xb::K_RIGHT, xb::K_ENTER}, 20220315},
        {"Esc in the form", {xb::K_ESC}, 20220315},
        {"Esc at the question", {xb::K_ENTER, xb::K_ESC}, 20220315},
        {"Igen", {xb::K_ENTER, xb::K_ENTER}, 20230101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tsv("1/nye11.dbf", "nye11", kRows);
        choose("1");
        term.keys({xb::K_CTRL_PGDN, xb::K_ENTER}).type("20230101");
        for (int k : c.answer) term.key(k);
        term.keys({xb::K_ESC, xb::K_ESC});
        quorvel::cnymod();
        EXPECT_EQ(term.scriptLeft(), 0u);
        const std::vector<fixture::Row> rows = rowsOf("1");
        ASSERT_EQ(rows.size(), 15u);
        EXPECT_EQ(rows.back().num("SORSZAM"), 19);
        EXPECT_EQ(rows.back().num("TART3"), c.tart3);
        EXPECT_EQ(rows.back().num("TART4"), 20221231);
    }
}

// The delete question starts on " Visszavon ": Enter alone keeps the row, "  Igen  " removes
// it. The form shows the row's values although nothing is read. A removed last row leaves an
// empty browse, which offers the new-row screen once (with the last type, 7).
TEST_F(RowEditor, EnterAloneKeepsTheRowAndYesRemovesIt) {
    struct Case {
        const char* name;
        std::vector<int> answer;
        size_t left;
    } cases[] = {
        {"Enter alone", {xb::K_ENTER}, 1},
        {"Nem", {xb::K_LEFT, xb::K_ENTER}, 1},
        {"Igen", {xb::K_LEFT, xb::K_LEFT, xb::K_ENTER, xb::K_ESC, xb::K_ESC}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        back.shots.clear();
        tsv("1/nye11.dbf", "nye11", kRows);
        choose("3");
        term.key(xb::K_DEL);
        for (int k : c.answer) term.key(k);
        term.keys({xb::K_ESC, xb::K_ESC});
        quorvel::cnymod();
        EXPECT_EQ(term.scriptLeft(), 0u);
        const std::vector<std::string> asked = shotsWith(16, 35, "║       Törölhetem  ? ");
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(shotText(asked.front(), 9, 2, 13), "alk_min    21");
        EXPECT_EQ(rowsOf("3").size(), c.left);
        EXPECT_EQ(rowsOf("1").size(), 15u);
    }
}

// The work variables carry over from screen to screen within a browse: a new row starts from
// the row loaded last, with only the personal data cleared; the record type offered is the
// last one.
TEST_F(RowEditor, ANewRowStartsFromTheRowLoadedLastWithThePersonalDataCleared) {
    choose("1");
    term.keys({xb::K_ENTER, xb::K_ESC});  // the type-4 row loaded
    term.keys({xb::K_INS, xb::K_ENTER});  // its type offered
    term.key(xb::K_ESC);                  // the form left: nothing stored
    // The browse goes on from the fifth record (17 - 12); the type-5 row is the second.
    term.keys({xb::K_CTRL_PGUP, xb::K_DOWN, xb::K_ENTER, xb::K_ESC});
    term.keys({xb::K_INS, xb::K_ENTER});
    for (int i = 0; i < 11; ++i) term.key(xb::K_ENTER);
    term.key(xb::K_ENTER);  // "  Igen  "
    term.keys({xb::K_ESC, xb::K_ESC});
    quorvel::cnymod();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const std::vector<std::string> personal = shotsWith(2, 2, "Biztosított rekord");
    ASSERT_GE(personal.size(), 2u);
    const std::string& fresh = personal.back();
    EXPECT_EQ(shotText(fresh, 4, 13, 9), "123456789");
    EXPECT_EQ(shotText(fresh, 6, 13, 11), "Kovács Ödön");
    EXPECT_EQ(shotText(fresh, 7, 13, 6), std::string(6, ' '));
    EXPECT_EQ(shotText(fresh, 8, 13, 13), std::string(13, ' '));
    EXPECT_EQ(shotText(fresh, 11, 13, 8), "       0");
    EXPECT_EQ(shotText(fresh, 12, 13, 1), "F");  // not personal data: kept
    const std::vector<fixture::Row> rows = rowsOf("1");
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows.back().num("SORSZAM"), 5);
    EXPECT_EQ(rows.back().text("IRSZ"), "7621");
    EXPECT_EQ(rows.back().text("HELYSEG"), "Pécs");
    EXPECT_EQ(rows.back().text("NEV"), "Kovács Ödön");
}

// The remark entry scrolls within the room left of the box's edge and keeps all 78 characters:
// End reaches the last one. The save writes the loaded values back unchanged and leaves the
// fields the screens never write (the year, the social-security group) as they were.
TEST_F(RowEditor, TheRemarkScrollsAndKeepsAllSeventyEightCharacters) {
    {
        auto t = xb::Table::open(year("1/nye11.dbf"), {.exclusive = true, .readOnly = false});
        t->goTo(11);
        t->put("TARGYEV", Value("2022"));
        t->put("TBJ_K_JOV", Value(777.0));
        t->put("ADOSZAM", Value("12345678242"));
        t->commit();
    }
    const fixture::Row before = fixture::readTable(year("1/nye11.dbf"))[10];
    choose("1");
    for (int i = 0; i < 10; ++i) term.key(xb::K_DOWN);
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_END}).type("9");
    term.key(xb::K_ENTER);  // "  Igen  "
    term.keys({xb::K_ESC, xb::K_ESC});
    quorvel::cnymod();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const std::vector<fixture::Row> rows = rowsOf("1");
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows[10].num("SORSZAM"), 14);
    EXPECT_EQ(rows[10].text("MEGJEGY"), kRemark.substr(0, 77) + "9");
    for (const auto& [name, value] : before.fields) {
        if (name == "MEGJEGY") continue;
        const Value& now = rows[10][name];
        if (value.isChar()) EXPECT_EQ(now.str(), value.str()) << name;
        else EXPECT_EQ(now.num(), value.num()) << name;
    }
    EXPECT_EQ(rows[10].text("TARGYEV"), "2022");
    EXPECT_EQ(rows[10].num("TBJ_K_JOV"), 777);
    for (const std::string& s : shotsWith(2, 2, "Megjegyzés rekord")) EXPECT_EQ(shotText(s, 9, 78, 1), "│");
}

// Another workstation holding nye11, or dolgozo exclusively: "File foglalt ", a key, the end.
TEST_F(RowEditor, ATableHeldElsewhereGivesFileFoglalt) {
    struct Case {
        const char* file;
        bool exclusive;
    } cases[] = {{"1/nye11.dbf", false}, {"1/dolgozo.dbf", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        back.shots.clear();
        Peer peer(fixture::holding(year(c.file), c.exclusive));
        ASSERT_EQ(peer.receive(), '.');
        term.timeout(5).key(' ');
        quorvel::cnymod();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_TRUE(sawText("File foglalt "));
        EXPECT_FALSE(sawText(" Járulék módositás "));
        wa.closeAll();
    }
    EXPECT_EQ(rowsOf("1").size(), 15u);
}

// The prompt refuses a number dolgozo does not hold and keeps the entry; F6 lists the
// employees in name order, where Antal Béla ("4", last by number) comes first.
TEST_F(RowEditor, TheEmployeePromptRefusesAnUnknownNumberAndListsByName) {
    term.type("77").key(xb::K_ENTER);
    term.key(xb::K_F6).key(xb::K_CTRL_PGUP).key(xb::K_ENTER);
    term.key(xb::K_ESC);  // his empty browse's new-row screen, type 0: nothing stored
    term.keys({xb::K_ESC, xb::K_ESC});
    quorvel::cnymod();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText(" Dolgozó (NÉV szerint)"));
    EXPECT_FALSE(shotsWith(7, 11, "Dolgozó       (v): 77").empty());
    EXPECT_FALSE(shotsWith(7, 11, "Dolgozó       (v): 4          ").empty());
    EXPECT_FALSE(shotsWith(4, 10, "BIKE00 adatok").empty());
    EXPECT_TRUE(rowsOf("4").empty());
    EXPECT_EQ(xb::keyboard().handlerOf(xb::K_F6), nullptr);
    EXPECT_EQ(xb::keyboard().handlerOf(xb::K_DOWN), nullptr);
}

}  // namespace

namespace {

// After the new-row screen the browse goes on from the first row, or, with more than 12
// records in the table (deleted ones counted), from the record numbered the count minus 12.
TEST_F(RowEditor, AfterTheNewRowScreenTheBrowseGoesOnFromTheCountMinusTwelve) {
    std::string firstSix;
    size_t at = 0;
    for (int line = 0; line < 7; ++line) at = kRows.find('\n', at) + 1;
    firstSix = kRows.substr(0, at);
    struct Case {
        const char* name;
        std::string rows;
        const char* opened;  // the form of the row below the one the browse goes on from
    } cases[] = {
        {"six rows, seven records", firstSix, "Biztosított lakcim rekord"},  // from record 1
        {"sixteen rows, seventeen records", kRows, "Biztosítási idő, jövedelem, járulék rekord"},  // from 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        back.shots.clear();
        tsv("1/nye11.dbf", "nye11", c.rows);
        choose("1");
        term.keys({xb::K_INS, xb::K_ESC});  // type 0: no form, no question, the row removed
        term.keys({xb::K_DOWN, xb::K_ENTER, xb::K_ESC});
        term.keys({xb::K_ESC, xb::K_ESC});
        quorvel::cnymod();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_FALSE(shotsWith(2, 2, c.opened).empty());
        EXPECT_TRUE(stored().back().deleted);
    }
}

}  // namespace
