// Pages 2 and 3 of the employee record screen, each built on the shared entry list and read
// once with a key script over the browser's tables and work variables: the field checks,
// the leave and family-allowance fields the page computes, and the guidance windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/read.h"
#include "platform/entry/settings.h"
#include "platform/memvar/memvar.h"
#include "platform/term/headless.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/dates.h"
#include "platform/text/text.h"
#include "platform/value/date.h"
#include "src/lookup/lookup.h"
#include "src/masterdata/employee_guidance.h"
#include "src/masterdata/employee_pages.h"
#include "src/masterdata/employee_record.h"
#include "src/ui/open_table.h"
#include "src/ui/reading.h"
#include "src/ui/toolkit_hooks.h"
#include "support/fixture_install.h"
#include "support/screen_vars.h"
#include "support/snapshot_backend.h"

using namespace quorvel;
using xb::Value;

namespace {

constexpr int kCtrlY = 25;

// Stored employees whose flags pass page 2: the first with a claim of 50000, the second of
// class "6", the third with no claim.
const char* const kEmployees =
    "TORZSSZAM\tNEV\tAMIN\tSZUL_DAT\tCSALKEDV\tKOZFOGL\tROKK\tCSJK\tKTGHANYAD\n"
    "00001\tKovacs Odon\t1\t19750314\t50000\tN\tN\tN\t2\n"
    "00002\tOri Tamas\t6\t19900105\t0\tN\tN\tN\t2\n"
    "00003\tSzucs Eva\t1\t19880922\t0\tN\tN\tN\t2\n";

OpenOptions in(int area, std::vector<std::string> indexes = {}) {
    OpenOptions o;
    o.area = area;
    o.indexes = std::move(indexes);
    return o;
}

class EmployeePages23 : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerLookupFunctions(); }
    void SetUp() override {
        xb::tableSettings() = {};
        xb::tableSettings().deletedHidden = true;
        xb::entrySettings() = xb::EntrySettings{};
        xb::entrySettings().confirm = true;  // as the start-up sets it
        xb::setDateFormat("yyyy.mm.dd");
        wa.install();
        wa.setExclusiveDefault(false);
        resetToolkitHooks();
        fixture::declareScreenVariables();
        fixture::declarePublics({{"lUzenetek", false}, {"lHang", false}, {"terminal", "1"}, {"path", "1"},
                                 {"M_Min_Ber", 200000}});
        inst.buildYear("2022", {"cegek", "help"});
        inst.buildCompany("2022", {"dolgozo", "mhely"});
        fixture::makeTableTsv(inst.dir("2022/1/dolgozo.dbf"), "dolgozo", kEmployees);
        help = openTable("help", in(14));
        dolg = openTable("dolgozo", in(2, {"dolgozo", "dolgozon", "dolgozom", "dolgozoA"}));
        ASSERT_TRUE(help && dolg);
        routine.emplace("DOLG");
        vars.emplace(*dolg);
        snap.onWait = [this] { fields.push_back(xb::readVar()); };
    }
    void TearDown() override {
        getList().clear();
        vars.reset();
        routine.reset();
        resetToolkitHooks();
    }

    // dolgozo on a stored employee, as the browser leaves it.
    void standOn(uint32_t rec) {
        dolg.select();
        dolg->goTo(rec);
    }
    void newEmployee(uint32_t standingOn = 1) {
        standOn(standingOn);
        setNewEmployee();
    }
    void changeEmployee(uint32_t rec) {
        standOn(rec);
        loadEmployee();
    }
    static void set(const char* var, Value v) { xb::setVar(var, std::move(v)); }
    static double num(const char* var) { return xb::getVar(var).num(); }

    // Whether entering `field` shows a guidance window, which takes a key.
    static bool opensWindow(const std::string& field) {
        if (field == "WEHAZKEDV" || field == "WPIACIERT") return true;
        return field == "WSZHAKKEZD" && xb::left(xb::getVar("wszhaktip").str(), 1) != " ";
    }

    // Builds the page with the cursor on row 2 as the record screens leave it, scripts the
    // keys that take the read from its first field to `field` (a key for each guidance window
    // on the way), types `typed` there over the field's old value (none: leaves it), Enter,
    // and Esc on the field the cursor then stands in; runs the one read. Gives the field the
    // cursor stood in at the end: `field` itself when its check refused.
    std::string runPage(void (*page)(), const std::string& field, std::optional<std::string> typed = {}) {
        // Inside the record screen's frame, as the new-employee and change screens show a page:
        // a name a check shows beside its field stays inside it.
        xb::screen().box(1, 0, 23, 79, "┌─┐│┘─└│ ");
        xb::screen().setPos(2, 1);
        page();
        xb::GetList& list = getList();
        const std::string target = xb::upper(field);
        size_t at = 0;
        while (at < list.size() && list[at].readVar() != target) {
            if (opensWindow(list[at].readVar())) term.key(' ');
            term.key(xb::K_ENTER);
            ++at;
        }
        EXPECT_LT(at, list.size()) << field;
        if (opensWindow(target)) term.key(' ');
        if (typed) term.keys({xb::K_HOME, kCtrlY}).type(*typed);
        term.key(xb::K_ENTER);
        // Accepted: the next field, whose window (if it has one) takes the blank.
        if (at + 1 < list.size() && (list[at + 1].readVar() == "WEHAZKEDV" || list[at + 1].readVar() == "WSZHAKKEZD" ||
                                     list[at + 1].readVar() == "WPIACIERT"))
            term.key(' ');
        term.key(xb::K_ESC);
        fields.clear();
        xb::readModal(list);
        list.clear();
        EXPECT_EQ(term.scriptLeft(), 0u) << field;
        EXPECT_NE(std::find(fields.begin(), fields.end(), target), fields.end()) << field << " never reached";
        return fields.empty() ? std::string{} : fields.back();
    }
    bool accepted(void (*page)(), const std::string& field, const std::string& typed) {
        return runPage(page, field, typed) != xb::upper(field);
    }
    bool saw(const std::string& text) const { return fixture::shown(snap.shots, text); }

    fixture::Installation inst;
    xb::WorkAreas wa;
    xb::HeadlessBackend term;
    fixture::SnapshotBackend snap{term, fixture::SnapshotBackend::Shots::EveryWait};
    OpenTable help, dolg;
    std::optional<xb::Routine> routine;
    std::optional<EmployeeVariables> vars;
    std::vector<std::string> fields;  // the field being read at each key wait
};

// Where the fields whose place follows another one's end stand, with the cursor left on
// row 2 by the caller.
TEST_F(EmployeePages23, ThePagesPlaceTheirFields) {
    newEmployee();
    struct Place {
        const char* field;
        int row, col;
    };
    const struct {
        void (*page)();
        size_t entries;
        std::vector<Place> places;
    } pages[] = {
        {dol_2kep, 42, {{"WELOSZABI", 4, 14}, {"WSZABI", 5, 21}, {"WSZHAKKEZD", 13, 25}, {"WOROK_IG", 18, 26},
                        {"WROKK_VEG", 4, 69}, {"WCSALKEDV", 11, 69}, {"WEKHOTIP", 17, 68}, {"WMEGJEGY3", 22, 15}}},
        {dol_3kep, 11, {{"WTARTC2", 3, 28}, {"WVEGKIVEG", 10, 17}, {"WPIACIERT", 17, 32}, {"WTARSNEV", 21, 37}}},
    };
    for (const auto& p : pages) {
        xb::screen().cls();
        xb::screen().setPos(2, 1);
        p.page();
        xb::GetList& list = getList();
        EXPECT_EQ(list.size(), p.entries);
        for (const Place& want : p.places) {
            size_t i = 0;
            while (i < list.size() && list[i].readVar() != want.field) ++i;
            ASSERT_LT(i, list.size()) << want.field;
            EXPECT_EQ(list[i].row(), want.row) << want.field;
            EXPECT_EQ(list[i].col(), want.col) << want.field;
        }
        list.clear();
        if (p.page == dol_2kep) {
            EXPECT_EQ(term.text(17, 36, 8), "EKHO 3.\x15");
        }
    }
}

struct Check {
    const char* field;
    const char* typed;
    bool accepted;
};

TEST_F(EmployeePages23, PageTwosChecks) {
    const Check cases[] = {
        {"wKozfogl", "I", true},     {"wKozfogl", "N", true},      {"wKozfogl", "", false},
        {"wrokk", "X", false},       {"wrokk", "", false},         {"wcsjk", "I", true},
        {"wcsjk", "", false},        {"wAK_25", "", true},         {"wAK_25", "X", false},
        {"wekhoert", "3", true},     {"wekhoert", "", true},       {"wekhoert", "4", false},
        {"wekhotip", "", true},      {"wekhotip", "X", false},     {"wehazkedv", "33335", true},
        {"wehazkedv", "33336", false}, {"wmiker", "12", true},     {"wmiker", "13", false},
        // The code table's types Z, K, L and N; a blank or a zero only as the table holds it.
        {"wSZHAKTIP", "17", true},   {"wSZHAKTIP", "", true},      {"wSZHAKTIP", "25", false},
        {"wktghanyad", "1", true},   {"wktghanyad", "3", false},   {"wktg_kulf", "", true},
        {"wktg_kulf", "1", false},   {"wNySzerEll", "0", true},    {"wNySzerEll", "5", false},
        // The data supply's class passes any code.
        {"wamin_ny", "999", true},
    };
    for (const Check& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " '" + c.typed + "'");
        newEmployee();
        EXPECT_EQ(accepted(dol_2kep, c.field, c.typed), c.accepted);
    }
}

TEST_F(EmployeePages23, AReliefTypeNotInTheCodeTableIsRefusedEvenBlank) {
    help.select();
    help->clearFilter();
    ASSERT_TRUE(help->seek(Value("Z   "), false));
    ASSERT_TRUE(help->rlock());
    help->deleteRecord();
    help->unlock();
    newEmployee();
    EXPECT_FALSE(accepted(dol_2kep, "wSZHAKTIP", ""));
}

TEST_F(EmployeePages23, PageThreesChecks) {
    const Check cases[] = {
        {"wkilepes", "20221231", true},  {"wkilepes", "20230131", true}, {"wkilepes", "20211231", false},
        {"wkilepes", "20240101", false}, {"wkilepes", "", true},         {"wtartc2", "I", true},
        {"wtartc2", "n", true},          {"wtartc2", "", true},          {"wtartc2", "X", false},
    };
    for (const Check& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " '" + c.typed + "'");
        newEmployee();
        EXPECT_EQ(accepted(dol_3kep, c.field, c.typed), c.accepted);
    }
}

TEST_F(EmployeePages23, TheTaxNumberIsStoredWithoutTheHyphensItShows) {
    newEmployee();
    runPage(dol_3kep, "wTarsAsz", "12345678912");
    EXPECT_EQ(xb::getVar("wTarsAsz").str(), "12345678912");
    EXPECT_EQ(term.text(20, 37, 13), "12345678-9-12");
}

TEST_F(EmployeePages23, TheLeaveTotalIsTheSumEachTimeTheCursorEntersIt) {
    newEmployee();
    set("weloszabi", 3);
    set("weviszabi", 20);
    set("wpotszabi", 5);
    set("wszabi", 30);
    runPage(dol_2kep, "wszabi");
    EXPECT_EQ(num("wszabi"), 28);
    EXPECT_EQ(num("weviszabi"), 20);  // days already there are kept
}

// The days come from the class being typed, never from the record dolgozo stands on.
TEST_F(EmployeePages23, TheLeaveOfTheYearFollowsTheClassBeingTyped) {
    struct Case {
        const char* name;
        bool change;
        uint32_t record;  // loaded, or stood on for a new employee
        const char* typedClass;
        double days, sick;
    };
    const Case cases[] = {
        {"changed from class 6 to 1", true, 2, "1", 23, 15},
        {"changed from class 1 to 6", true, 3, "6", 0, 0},
        {"new, on a class 6 employee", false, 2, "1", 23, 15},
        {"new of class 7, on a class 1 employee", false, 1, "7", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change ? changeEmployee(c.record) : newEmployee(c.record);
        set("wamin", Value(c.typedClass));
        set("wszul_dat", Value(xb::Date::fromYmd(1990, 1, 5)));
        set("weviszabi", 0);
        set("wbszabi", 15);
        runPage(dol_2kep, "weviszabi");
        EXPECT_EQ(num("weviszabi"), c.days);
        EXPECT_EQ(num("wbszabi"), c.sick);
    }
}

TEST_F(EmployeePages23, TheFamilyAllowanceOnLeavingTheCountedChildren) {
    struct Case {
        const char* name;
        std::optional<uint32_t> changed;  // the employee loaded; none: a new one, on record 1
        double gyer, fogy;
        double claim, computed;
    };
    const Case cases[] = {
        {"new, 2 and 1", {}, 2, 1, 440000, 440000},
        {"new, 1 and 1", {}, 1, 1, 133330, 133330},
        {"new, 1 alone", {}, 1, 0, 66670, 66670},
        {"new, no beneficiary", {}, 0, 4, 0, 0},
        {"stored claim 50000 kept", 1u, 3, 0, 50000, 660000},
        {"no stored claim", 3u, 2, 0, 266660, 266660},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.changed ? changeEmployee(*c.changed) : newEmployee(1);
        set("wgyer", c.gyer);
        set("wfogy", c.fogy);
        runPage(dol_2kep, "wfogy");
        EXPECT_EQ(num("wcsalkedv"), c.claim);
        EXPECT_EQ(num("wcsalkedvsz"), c.computed);
        EXPECT_EQ(term.text(11, 59, 7), xb::padl(xb::alltrim(std::to_string(static_cast<long>(c.computed))), 7));
        EXPECT_EQ(term.text(10, 36, 1), "G");
        EXPECT_EQ(dolg->recno(), c.changed.value_or(1));  // the page leaves dolgozo where it stood
    }
}

TEST_F(EmployeePages23, TheFirstMarriageGuidanceOpensOnEachEntryAndEscClosesOnlyIt) {
    newEmployee();
    xb::screen().setPos(2, 1);
    dol_2kep();
    xb::GetList& list = getList();
    for (size_t i = 0; list[i].readVar() != "WEHAZKEDV"; ++i) term.key(xb::K_ENTER);
    term.key(xb::K_ESC);  // the window
    term.type("100").key(xb::K_ENTER);
    term.key(xb::K_UP);   // back from the end date
    term.key(xb::K_ESC);  // the window again
    term.key(xb::K_ESC);  // the read
    xb::readModal(list);
    list.clear();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(num("wehazkedv"), 100);
    const std::vector<std::string> at(fields.end() - 5, fields.end());
    EXPECT_EQ(at, (std::vector<std::string>{"WEHAZKEDV", "WEHAZKEDV", "WEHAZVEGE", "WEHAZKEDV", "WEHAZKEDV"}));
    int windows = 0;
    for (const std::string& shot : snap.shots) {
        if (fixture::shotText(shot, 3, 8, 25) != "Első házasok kedvezménye ") continue;
        ++windows;
        EXPECT_EQ(fixture::shotText(shot, 7, 6, 59), "A kedvezmény összege: 33 335 Ft (adóalap), mely megosztható");
        EXPECT_EQ(fixture::shotText(shot, 14, 6, 8), " 2. CSK ");
        EXPECT_EQ(fixture::shotText(shot, 15, 5, 1), "└");
    }
    EXPECT_EQ(windows, 2);
    EXPECT_EQ(term.text(7, 36, 31), "Első házasok kedvezménye      :");  // put back
}

TEST_F(EmployeePages23, TheReliefDateGuidanceOpensOnThePageForTheTypeEntered) {
    newEmployee();
    set("wszhaktip", Value("17 "));
    EXPECT_EQ(runPage(dol_2kep, "wSZHAKkezd", "20220301"), "WSZHAKVEGE");
    EXPECT_TRUE(saw("KTV védett kor"));
    EXPECT_EQ(xb::getVar("wSZHAKkezd").date(), xb::Date::fromYmd(2022, 3, 1));
}

TEST_F(EmployeePages23, TheUndertakenBaseGuidanceOpensFromEitherDirection) {
    newEmployee();
    xb::screen().setPos(2, 1);
    dol_3kep();
    xb::GetList& list = getList();
    for (size_t i = 0; list[i].readVar() != "WPIACIERT"; ++i) term.key(xb::K_ENTER);
    term.key(xb::K_ESC).key(xb::K_ENTER);  // the window, then on to the minimum wage
    term.key(xb::K_UP).key(xb::K_ESC);     // back: the window again
    term.key(xb::K_ESC);
    xb::readModal(list);
    list.clear();
    EXPECT_EQ(term.scriptLeft(), 0u);
    int windows = 0;
    for (const std::string& shot : snap.shots)
        if (fixture::shotText(shot, 3, 8, 30) == "Vállalt járulékalap kitöltése ") {
            ++windows;
            EXPECT_EQ(fixture::shotText(shot, 7, 6, 32), "mint a Vállalkozói minimálbér)  ");
            EXPECT_EQ(fixture::shotText(shot, 8, 75, 1), "┘");
        }
    EXPECT_EQ(windows, 2);
    EXPECT_EQ(fields.back(), "WPIACIERT");
}

// The relief-date guidance alone: the rows each type writes inside its frame.
TEST_F(EmployeePages23, TheReliefDateGuidancePerType) {
    struct Case {
        const char* tipus;
        std::vector<std::pair<int, std::string>> rows;  // from column 6
    };
    const std::string blank(69, ' ');
    const Case cases[] = {
        {"17 ", {{4, "KTV védett kor"}, {5, "   KEZDETE - Nem tölt "}, {7, "   VÁLTÁS  - Nem tölt "}, {8, blank}}},
        {"20 ", {{4, "Munkaerőpiacra lépők  "}, {6, "       kezdő dátuma (NAV igazolás kell hozzá) "},
                 {8, "   VÁLTÁS  - kezdete + 2 év                   "}, {9, blank}}},
        {"21 ", {{9, "   VÁLTÁS  - kezdete + 3 év                   "}, {10, blank}}},
        {"22 ", {{4, "Megváltozott munkaképességű foglalkoztatott  "}, {8, "   VÉGE    - Nem tölt, kivéve megszünt jogo-  "},
                 {11, "   VÁLTÁS  - Nem tölt "}}},
        {"06 ", {{7, "   VÁLTÁS  - Nem tölt "}, {8, blank}, {9, "   Kezdete minden esetben < 2019.01.01"}}},
        {"11 ", {{7, "   VÁLTÁS  - az igazolás kezdete + 2 év   "}, {9, "   Kezdete minden esetben < 2019.01.01"}}},
        {"99 ", {{4, blank}, {5, blank}}},  // a type without guidance: the titled frame alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tipus);
        snap.shots.clear();
        xb::screen().cls();
        set("wszhaktip", Value(c.tipus));
        term.key(xb::K_ESC);
        EXPECT_TRUE(datkitolt());
        ASSERT_EQ(snap.shots.size(), 1u);
        const std::string& shot = snap.shots[0];
        EXPECT_EQ(fixture::shotText(shot, 3, 5, 14), "┌──kitöltése ─");
        EXPECT_EQ(fixture::shotText(shot, 12, 5, 1), "└");
        for (const auto& [row, text] : c.rows) EXPECT_EQ(fixture::shotText(shot, row, 6, static_cast<int>(text.size())), text) << row;
        EXPECT_EQ(xb::screen().cell(3, 5).ch, ' ');  // put back
    }
    // A blank type shows nothing and takes no key.
    snap.shots.clear();
    set("wszhaktip", Value("   "));
    EXPECT_TRUE(datkitolt());
    EXPECT_TRUE(snap.shots.empty());
}

}  // namespace
