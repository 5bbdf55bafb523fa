// Page 1 of the employee record screen, read as its record screens read it: one modal read
// over the shared entry list, on the browser's work variables and its tables, driven by key
// scripts. A probe key tells which field holds the cursor after a field is left.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/value/date.h"
#include "src/lookup/lookup.h"
#include "src/masterdata/employee_pages.h"
#include "src/masterdata/employee_record.h"
#include "src/masterdata/masterdata.h"
#include "src/ui/reading.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

constexpr int kCtrlY = 25;         // blanks the field from the cursor on
constexpr int kProbe = xb::K_F10;  // notes the field under the cursor

// Fields go into the record in the order listed.
fixture::Record rec(std::initializer_list<std::pair<const char*, Value>> fields) {
    fixture::Record r;
    for (const auto& [k, v] : fields) r.emplace_back(k, v);
    return r;
}
// One row of the code table. SetUp indexes that table on tipus + kod, so the first two arguments
// together make the key a check looks up: "2" and "6" name a different row from "1" and "6".
fixture::Record code(const char* t, const char* k, const char* n) {
    return rec({{"tipus", Value(t)}, {"kod", Value(k)}, {"nev", Value(n)}});
}

// Stands in for the browser around page 1: small tables in numbered work areas, the work variables
// over dolgozo, and values that pass the page's checks. A test changes a variable or two, draws
// the page with page(), scripts the keys ahead and then runs one read. Since the whole script is
// queued before the read starts, a test must know which fields will refuse and which boxes will
// open.
class EmployeePage1 : public ScreensTest {
protected:
    static void SetUpTestSuite() { quorvel::registerMasterdataScreens(); }
    void SetUp() override {
        ScreensTest::SetUp();
        // As the start-up sets the reads: a field is left only by Enter or a movement key.
        xb::entrySettings().confirm = true;
        xb::entrySettings().scoreboard = false;
        // These few rows decide what the table-backed checks accept. The refused cases, such as
        // wamin "X" or wszakkep "999", rely on being absent here, so a row added for a new test
        // can turn one of them into an accepted code.
        fixture::makeTable(year("help.dbf"), "help",
                           {code("I", "1", "Alapfokú iskola"), code("G", "0", "Nem érintett"),
                            code("1", "1", "Havibéres"), code("2", "1", "Teljes munkaidős"),
                            code("2", "6", "Vállalkozó")});
        fixture::makeTable(year("szakkep.dbf"), "szakkep", {rec({{"kod", Value("123")}, {"megnev", Value("Lakatos")}})});
        fixture::makeTable(year("mhely.dbf"), "mhely", {rec({{"mhely", Value("12")}, {"nev", Value("Iroda")}})});
        fixture::makeTable(year("kifhely.dbf"), "kifhely", {rec({{"kifhely", Value("1")}, {"nev", Value("Pénztár")}})});
        // No stored employees: the page is tested with the values that setNewEmployee and
        // goodEmployee supply.
        fixture::makeTable(year("dolgozo.dbf"), "dolgozo", {});
        open(14, "help", {{"help", "tipus + kod"}});
        open(9, "szakkep", {{"szakkep", "kod"}});
        open(10, "mhely", {{"mhely", "mhely"}});
        open(11, "kifhely", {{"kifhely", "kifhely"}});
        open(2, "dolgozo", {{"dolgozo", "torzsszam"}});
        dolgRoutine.emplace("DOLG");
        // Needs the table already open in area 2, and must come before goodEmployee, which writes
        // into the work variables.
        vars.emplace(*wa.table(2));
        wa.select(2);
        goodEmployee();
        // Runs while the read is waiting on a field, so it sees the cursor's place after the
        // previous key has been fully handled. With no active field it notes an empty name.
        xb::keyboard().setKey(kProbe, [this](const xb::KeyEvent&) {
            const xb::Get* g = xb::activeGet();
            probed = g ? g->readVar() : "";
        });
    }
    // Releases in the reverse order of SetUp: the entry list first, then the work variables, then
    // the routine they were made under, and the work areas of the base fixture last.
    void TearDown() override {
        quorvel::getList().clear();
        vars.reset();
        dolgRoutine.reset();
        ScreensTest::TearDown();
    }
    // Opens a table in a fixed area, builds its indexes and then sets them together in the order
    // given. ASSERT_TRUE returns from this helper alone; SetUp carries on, with the test already
    // marked as failed.
    void open(int area, const char* table, std::vector<std::pair<const char*, const char*>> indexes) {
        wa.select(area);
        ASSERT_TRUE(wa.use(table, {}));
        std::vector<std::string> names;
        for (const auto& [name, key] : indexes) {
            wa.indexOn(key, name);
            names.emplace_back(name);
        }
        wa.setIndex(names);
    }
    // Values every check of the page accepts.
    static void goodEmployee() {
        // Comes first so that the values below override its defaults. The codes must exist in the
        // tables SetUp makes, and the tax identifier must agree with the birth date: its second to
        // sixth digits, 36524, are the days from 1867-01-01 to 1967-01-01.
        quorvel::setNewEmployee();
        const std::pair<const char*, Value> good[] = {
            {"wnev", Value("Kovács Anna")},     {"wadoszam", Value("83652400000")},
            {"wszul_dat", Value(xb::Date::fromYmd(1967, 1, 1))},
            {"wiskola", Value("  ")},           {"wszakkep", Value("   ")},
            {"wNyugdijas", Value("N")},         {"wGYEmellett", Value("0")},
            {"wjogsor", Value("001")},          {"wmhely", Value("12    ")},
            {"wbfor", Value("1")},              {"wamin", Value("1")},
            {"wnyj", Value("I")},               {"webj", Value("I")},
            {"webj2", Value("N")},              {"wszak", Value("N")},
            {"wTB_mv", Value("I")},             {"wszha_dolg", Value("I")},
            {"weuszolg", Value(" ")},           {"wtbj56", Value(" ")},
            {"wkulfoldi", Value("N")},          {"wfoglalk", Value("I")}};
        for (const auto& [name, v] : good) xb::setVar(name, v);
    }
    // The page drawn with the cursor on `row`.
    static xb::GetList& page(int row = 2) {
        // The page is built onto the shared list, so what an earlier case left there has to go
        // first. The cursor row matters as well, because the left half is placed from it: row 2
        // puts the name on row 3.
        quorvel::getList().clear();
        xb::screen().setPos(row, 0);
        quorvel::dol_1kep();
        return quorvel::getList();
    }
    // Field names come back from the list in upper case, hence the conversion. A name not found
    // fails the test but still gives 0, so the caller continues with the first field.
    static size_t indexOf(xb::GetList& list, const std::string& var) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].readVar() == xb::upper(var)) return i;
        ADD_FAILURE() << var << " is not on the page";
        return 0;
    }
    // Walks to the field of `var` over good fields, blanks it and types `typed` (with `typed`
    // nullopt the value is left as set), leaves it with Enter, lets `messages` boxes time out,
    // probes and ends the read with Esc. The field that then held the cursor ("" when the read
    // had ended, "script" when the script did not fit what the page did).
    std::string leave(const char* var, std::optional<std::string> typed, int messages = 0) {
        xb::GetList& list = page();
        const size_t n = indexOf(list, var);
        // One Enter for each field ahead of the target, for example 17 for wadoszam. This holds
        // only while all of those fields accept their values; a refusal on the way would keep the
        // cursor back and shift the rest of the script.
        for (size_t i = 0; i < n; ++i) term.key(xb::K_ENTER);
        // Ctrl-Y blanks only from the cursor on, so Home has to precede it. An empty `typed`
        // therefore leaves the field blank, which is different from nullopt, where the old value
        // stays.
        if (typed) term.key(xb::K_HOME).key(kCtrlY).type(*typed);
        term.key(xb::K_ENTER);
        // Queued ahead of the probe, so that the box uses up the wait and the probe key reaches
        // the field behind it.
        if (messages) term.timeout(messages);
        // A refused field keeps the cursor, so the probe notes the target's own name; an accepted
        // one gives the next field's. After the last field, wfoglalk, an accepted Enter ends the
        // read, the probe is not consumed and the name stays empty.
        term.key(kProbe).key(xb::K_ESC);
        probed.clear();
        std::string at;
        try {
            xb::readModal(list);
            at = probed;
        } catch (const xb::Error&) {
            at = "script";
        }
        // A read ended early leaves the rest of its script for the next case.
        while (term.scriptLeft()) term.waitKey(1);
        return at;
    }
    // Anything but the field's own name counts as accepted, including the empty name of a finished
    // read. "script" would pass that comparison too, so it is made a failure of its own first.
    bool accepted(const char* var, std::optional<std::string> typed) {
        const std::string at = leave(var, std::move(typed));
        EXPECT_NE(at, "script") << var;
        return at != xb::upper(var);
    }

    // Declared ahead of vars, so that vars is also destroyed first if TearDown has not released
    // them.
    std::optional<xb::Routine> dolgRoutine;
    std::optional<quorvel::EmployeeVariables> vars;
    std::string probed;
};

// Compares the entry list position by position, so moving a field in the reading order fails here
// even when its place on the screen is unchanged.
TEST_F(EmployeePage1, FieldsStandInReadOrderWithTheirPictures) {
    struct Place {
        const char* var;
        int row, col;
        const char* picture;
    };
    // Left half from the row below the cursor (2), right half on fixed rows.
    const Place places[] = {
        {"wnev", 3, 15, ""},           {"wtitulus", 4, 15, ""},        {"wleany", 5, 15, ""},
        {"wanyjaneve", 6, 15, ""},     {"wszulhely", 7, 15, ""},       {"wszul_dat", 8, 15, ""},
        {"wirsz", 9, 15, ""},          {"wlakhely", 9, 20, ""},        {"wutca", 10, 13, ""},
        {"wkozterjel", 10, 34, ""},    {"whazszam", 11, 13, ""},       {"wepulet", 11, 24, ""},
        {"wlepcso", 11, 29, ""},       {"wemelet", 11, 34, ""},        {"wajto", 11, 40, ""},
        {"wallampolg", 12, 22, ""},    {"wkulfallam", 13, 22, ""},     {"wadoszam", 14, 22, "99999999999"},
        {"wtaj", 15, 22, "@R !!! !!! !!!"}, {"wmnyp", 16, 22, "@K 9999"}, {"wmnypazon", 17, 22, ""},
        {"wmnypdat", 18, 22, ""},      {"wmnypki", 18, 35, ""},        {"wiskola", 19, 22, "99"},
        {"wszakkep", 20, 22, ""},      {"wnyugdijas", 21, 22, "!"},    {"wgyemellett", 22, 22, ""},
        {"wszemszam", 2, 65, "@R 9"},  {"wjogsor", 3, 73, "999"},      {"wmhely", 4, 65, ""},
        {"wmunkakor", 5, 65, "@S14"},  {"wfeor", 6, 65, ""},           {"wbfor", 7, 65, ""},
        {"wamin", 8, 65, ""},          {"wbelepes", 9, 65, ""},        {"walapber", 10, 65, "9999999.99"},
        {"wnyj", 11, 65, "!"},         {"webj", 12, 65, "!"},          {"webj2", 12, 69, "!"},
        {"wszak", 13, 65, "!"},        {"wtb_mv", 14, 65, "!"},        {"wszha_dolg", 15, 65, "!"},
        {"weuszolg", 16, 65, "!"},     {"wtbj56", 17, 65, "!"},        {"wkulfoldi", 18, 65, "!"},
        {"wfoglalk", 19, 65, "!"}};
    xb::GetList& list = page();
    // Has to stop the test on a mismatch, since the loop below uses the list's index to read from
    // `places`.
    ASSERT_EQ(list.size(), std::size(places));
    for (size_t i = 0; i < list.size(); ++i) {
        const Place& p = places[i];
        EXPECT_EQ(list[i].readVar(), xb::upper(p.var)) << i;
        EXPECT_EQ(list[i].row(), p.row) << p.var;
        EXPECT_EQ(list[i].col(), p.col) << p.var;
        EXPECT_EQ(list[i].picture().text(), p.picture) << p.var;
    }
    EXPECT_EQ(term.text(3, 45, 17), "Jogviszony adatai");
    EXPECT_EQ(term.attrAt(3, 45), 0x0F);  // bright white on black
    // Separators between two fields sharing a row: webj at column 65 and webj2 at 69, wmnypdat at
    // 22 and wmnypki at 35.
    EXPECT_EQ(term.text(12, 66, 2), " /");
    EXPECT_EQ(term.text(18, 33, 1), "/");
    EXPECT_EQ(term.text(3, 65, 7), "Sorsz.:");
    EXPECT_EQ(term.text(3, 1, 13), "Neve        :");
    EXPECT_EQ(term.text(19, 45, 19), "Foglalk.jogv.(I/N):");
}

// Entry 26, wgyemellett, is the last of the left half and goes from row 22 to 23. Entry 27,
// wszemszam, begins the right half and remains on row 2, as wfoglalk, the last entry, remains on
// 19.
TEST_F(EmployeePage1, OnTheRemovalScreensRowTheLeftHalfMovesDownAndTheRightStays) {
    xb::GetList& list = page(3);
    EXPECT_EQ(list[0].row(), 4);
    EXPECT_EQ(list[26].row(), 23);
    EXPECT_EQ(list[27].row(), 2);
    EXPECT_EQ(list[45].row(), 19);
}

// Runs one read per case and judges it by where the cursor ends. Typed cases go through the
// field's editing; those left as set put a value straight into the variable, which brings in forms
// such as "  1" with leading blanks.
TEST_F(EmployeePage1, ChecksAcceptAndRefuse) {
    struct Case {
        const char* var;
        std::optional<std::string> typed;  // nullopt: left as set
        const char* set;                   // set before the read unless ""
        bool accepted;
        const char* stored = nullptr;  // what the variable then holds, when it matters
    };
    const std::nullopt_t asSet = std::nullopt;
    const Case cases[] = {
        {"wnev", "Kovacs Anna", "", true},
        {"wnev", " Kovacs", "", false},
        {"wnev", "", "", false},
        {"wNyugdijas", "7", "", true},
        {"wNyugdijas", "8", "", false},
        {"wNyugdijas", " ", "", false},
        {"wNyugdijas", "i", "", true, "I"},
        {"wnyj", "i", "", true, "I"},
        {"wnyj", " ", "", false},
        {"webj", "X", "", false},
        {"webj2", " ", "", false},
        {"wszak", "n", "", true, "N"},
        {"wTB_mv", " ", "", false},
        {"wszha_dolg", " ", "", false},
        {"weuszolg", " ", "", true},
        {"weuszolg", "2", "", false},
        {"wtbj56", "1", "", true},
        {"wtbj56", "2", "", true},
        {"wtbj56", " ", "", true},
        {"wtbj56", "3", "", false},
        {"wkulfoldi", " ", "", true},
        {"wkulfoldi", "i", "", true, "I"},
        {"wfoglalk", " ", "", true},
        {"wfoglalk", "X", "", false},
        {"wjogsor", "000", "", false},
        {"wjogsor", "", "", false},
        {"wjogsor", "001", "", true},
        {"wjogsor", asSet, "  1", true},
        {"wiskola", asSet, "  ", true},
        {"wiskola", "1", "", true, "1"},
        {"wiskola", "9", "", false},
        {"wiskola", asSet, " 9", false},
        {"wszakkep", "123", "", true},
        {"wszakkep", "999", "", false},
        {"wszakkep", "", "", true},
        {"wszakkep", asSet, " 99", false},
        {"wGYEmellett", "0", "", true},
        {"wGYEmellett", "9", "", false},
        {"wGYEmellett", " ", "", false},
        {"wbfor", "1", "", true},
        {"wbfor", "7", "", false},
        {"wbfor", " ", "", false},
        {"wamin", "6", "", true},
        {"wamin", "X", "", false},
        {"wamin", " ", "", false},
        {"wmhely", "12", "", true},
        {"wmhely", "", "", false},
        {"wadoszam", "", "", false},
        // Only the sex code, the first character, is edited.
        {"wszemszam", "2", "16701011234", true, "26701011234"},
    };
    for (const Case& c : cases) {
        // Restores the full set for each case; otherwise a refused value from the previous one
        // could stop the cursor before it reached the next target.
        goodEmployee();
        // An empty `set` means no override. To start from a blank value a case has to give the
        // blanks themselves, as wiskola does with "  ".
        if (*c.set) xb::setVar(c.var, Value(c.set));
        const std::string shown = c.typed ? *c.typed : c.set;
        EXPECT_EQ(accepted(c.var, c.typed), c.accepted) << c.var << " [" << shown << "]";
        if (c.stored) {
            EXPECT_EQ(var(c.var), c.stored) << c.var << " [" << shown << "]";
        }
    }
    // Neither a known work place nor a blank one may open the quick add. The blank is refused
    // outright, and "12" is in the table.
    EXPECT_FALSE(sawText("Munkahely felvitel !"));
}

// The identifier carries the birth date as days since 1867-01-01. 36524 fits 1967-01-01 and misses
// the following day by one, while 00000 fits 1867-01-01 itself. An empty date is warned of even
// with 00000. In all five cases the cursor moves on to wtaj, so the check warns without refusing.
TEST_F(EmployeePage1, ATaxIdentifierThatMissesTheBirthDateIsWarnedOfAndAccepted) {
    struct Case {
        const char* id;
        xb::Date born;
        bool warned;
    };
    const Case cases[] = {
        {"83652400000", xb::Date::fromYmd(1967, 1, 1), false},
        {"83652400000", xb::Date::fromYmd(1967, 1, 2), true},
        {"80000000000", xb::Date::fromYmd(1867, 1, 1), false},
        {"83652400000", xb::Date(), true},
        {"80000000000", xb::Date(), true},
    };
    for (const Case& c : cases) {
        goodEmployee();
        xb::setVar("wadoszam", Value(c.id));
        xb::setVar("wszul_dat", Value(c.born));
        // Screens are collected across reads; without this, a warning from an earlier case would
        // be found again in a case that expects none.
        back.shots.clear();
        // A timeout is scripted only where a box is due, so that the script fits the page's waits.
        EXPECT_EQ(leave("wadoszam", std::nullopt, c.warned ? 1 : 0), "WTAJ") << c.id << " " << c.born.dtos();
        EXPECT_EQ(sawText("Hibás születési dátum, vagy adóazonosító."), c.warned) << c.id << " " << c.born.dtos();
    }
}

// Covers the unknown code: "77" is not in mhely, so leaving the field announces and opens the
// quick add. Esc there must lead back to wmhely with the code refused and no record added.
TEST_F(EmployeePage1, AWorkPlaceQuickAddLeftWithEscRefusesTheCodeAndKeepsJobNumberAndUnit) {
    // Recognisable values, so that a quick add which wrote to either variable and did not restore
    // it would show at the end.
    xb::setVar("wmunkaszam", Value("AB1234"));
    xb::setVar("wgyujto", Value("CD5678"));
    xb::GetList& list = page();
    for (size_t i = 0; i < indexOf(list, "wmhely"); ++i) term.key(xb::K_ENTER);
    term.key(xb::K_HOME).key(kCtrlY).type("77").key(xb::K_ENTER);
    term.timeout();                               // "Munkahely felvitel !"
    term.type("Uj hely").key(xb::K_ESC);          // the quick add left
    term.key(kProbe).key(xb::K_ESC);
    xb::readModal(list);
    EXPECT_TRUE(sawText("Munkahely felvitel !"));
    EXPECT_EQ(probed, "WMHELY");
    EXPECT_EQ(var("wmunkaszam"), "AB1234");
    EXPECT_EQ(var("wgyujto"), "CD5678");
    // Still just the work place "12" from SetUp.
    EXPECT_EQ(wa.table(10)->recCount(), 1u);
}

TEST_F(EmployeePage1, APickedEmploymentClassIsCheckedAndNamedAtOnce) {
    // Starts on the second of the two type "2" rows, so that moving up in the list really changes
    // the value, from "6" to "1".
    xb::setVar("wamin", Value("6"));
    xb::GetList& list = page();
    for (size_t i = 0; i < indexOf(list, "wamin"); ++i) term.key(xb::K_ENTER);
    term.key(xb::K_DOWN).key(xb::K_UP).key(xb::K_ENTER);  // the list opens on "6"; "1" taken
    // No further Enter is scripted between the pick and the probe: taking a row from the list must
    // by itself run the check and move the cursor to wbelepes.
    term.key(kProbe).key(xb::K_ESC);
    xb::readModal(list);
    EXPECT_EQ(probed, "WBELEPES");
    EXPECT_EQ(var("wamin"), "1");
    // The name is shown right after the one-character field at column 65; its first ten characters
    // are compared.
    EXPECT_EQ(term.text(8, 66, 10), "Teljes mun");
}

// Both values set here would be refused if their fields were entered, as the "000" and blank cases
// above show. The read must end from the first field and leave them untouched.
TEST_F(EmployeePage1, APageKeyOnTheFirstFieldRunsNoCheckOfTheFieldsNeverEntered) {
    xb::setVar("wjogsor", Value("000"));
    xb::setVar("wmhely", Value("      "));
    xb::GetList& list = page();
    term.key(xb::K_PGDN);  // a read that went on would meet the end of the script
    xb::readModal(list);
    // The key that ended the read stays available as the last key after readModal returns.
    EXPECT_EQ(xb::keyboard().lastKey(), xb::K_PGDN);
    EXPECT_EQ(var("wjogsor"), "000");
    EXPECT_EQ(var("wmhely"), "      ");
    EXPECT_FALSE(sawText("Munkahely felvitel !"));
}

}  // namespace
