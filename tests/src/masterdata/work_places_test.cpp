// The work places and payment places in the browse-and-edit family, run by key scripts over
// a company's own tables: the empty browse, keys without a visible record, locks held by a
// second workstation, the delete refusal, the quick adds, two workstations adding one code,
// and every refusal of bad input with the text it shows or its silence.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <thread>

#include "src/lookup/lookup.h"
#include "src/masterdata/masterdata.h"
#include "src/ui/browse_edit.h"
#include "src/ui/open_table.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

constexpr int kCtrlY = 25;  // clears the field from the cursor (Home first: a refused field keeps it at the end)

quorvel::OpenTable openIn(const char* table, int area, std::vector<std::string> indexes = {}) {
    quorvel::OpenOptions o;
    o.area = area;
    o.indexes = std::move(indexes);
    return quorvel::openTable(table, o);
}

fixture::Record place(const char* code, const char* name, const char* pay = "1") {
    return {{"mhely", Value(code)}, {"nev", Value(name)}, {"kifhely", Value(pay)}};
}

class WorkPlaces : public ScreensTest {
protected:
    static void SetUpTestSuite() {
        quorvel::registerLookupFunctions();
        quorvel::registerMasterdataScreens();
    }
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::declarePublics({{"kho", "ő"}});
        fixture::makeTable(company("kparam.dbf"), "kparam", {{}});
        fixture::makeTable(company("kifhely.dbf"), "kifhely", {{{"kifhely", Value("1")}, {"nev", Value("Pénztár")}}});
        fixture::makeTable(company("dolgozo.dbf"), "dolgozo",
                           {{{"torzsszam", Value("00000000001")}, {"nev", Value("Bodnár Béla")}, {"mhely", Value("12")}},
                            {{"torzsszam", Value("00000000002")}, {"nev", Value("Ács Péter")}, {"mhely", Value("30")}}});
        fixture::makeTable(company("mhely.dbf"), "mhely");
    }
    std::string company(const std::string& rel) const { return year("1/" + rel); }
    void places(const std::vector<fixture::Record>& r) { fixture::makeTable(company("mhely.dbf"), "mhely", r); }
    static void markDeleted(const std::string& path, uint32_t rec) {
        auto t = xb::Table::open(path, {true, false});
        t->goTo(rec);
        t->deleteRecord();
        t->close();
    }
    std::vector<fixture::Row> stored(const char* table = "mhely.dbf") { return fixture::readTable(company(table)); }
    int tones(double hz) const {
        int n = 0;
        for (const auto& t : term.tones()) n += t.hz == hz;
        return n;
    }
};

// Typing a whole new work place into the open new-record screen, up to the "O.k. ?".
void typePlace(xb::HeadlessBackend& term, const char* code, const char* name) {
    term.type(code).key(xb::K_ENTER);
    term.type(name).key(xb::K_ENTER);
    term.type("1").key(xb::K_ENTER);  // an existing payment place
    term.type("AB1234").type("CD5678");  // job number and unit, each leaving its field full
}

// Whether some picture showed a message box (its double frame on row 10), and whether one
// showed `says` where the box puts a line of its own: row 12, centred.
bool boxShown(const std::vector<std::string>& shots) {
    const char corner = xb::getVar("DUPLA").str().at(0);
    for (const std::string& shot : shots)
        if (shotText(shot, 10, 0, 80).find(corner) != std::string::npos) return true;
    return false;
}
bool saidCentred(const std::vector<std::string>& shots, const std::string& says) {
    const int len = static_cast<int>(says.size());
    for (const std::string& shot : shots)
        if (shotText(shot, 12, (80 - len) / 2, len) == says) return true;
    return false;
}

// Typed as is, but '|' is Enter, '^' clears the field and '~' a wait that runs out (a
// message box closing by itself).
void play(xb::HeadlessBackend& term, const char* script) {
    for (const char* k = script; *k; ++k) {
        if (*k == '|') term.key(xb::K_ENTER);
        else if (*k == '^') term.key(xb::K_HOME).key(kCtrlY);
        else if (*k == '~') term.timeout();
        else term.key(static_cast<unsigned char>(*k));
    }
}

TEST_F(WorkPlaces, AnEmptyTableOffersTheNewScreenOnceAndWaitsForAKey) {
    term.key(xb::K_ESC);           // the new-record screen the empty browse opened
    term.key(xb::K_DOWN);          // any key: no new screen, no spin
    term.key(xb::K_INS);           // the screen again
    typePlace(term, "12", "Asztalosműhely");
    term.key(xb::K_ENTER);         // "  Igen  "
    term.key(xb::K_ESC);           // the browse
    quorvel::mhely();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["MHELY"].str(), "12    ");
    EXPECT_EQ(rows[0].text("NEV"), "Asztalosműhely");
    EXPECT_EQ(rows[0].text("MUNKASZAM"), "AB1234");
    EXPECT_EQ(rows[0].text("GYUJTO"), "CD5678");
    EXPECT_TRUE(sawText("Munkahely      :"));
    EXPECT_TRUE(sawText("Kifizetőhely"));  // the header takes the start-up letter
    EXPECT_TRUE(sawText("/Ins-Tétel felvitel/Enter-Módositás/Del-Törlés/"));
}

TEST_F(WorkPlaces, EnterAndDelWithNothingVisibleOnlySoundTheTone) {
    places({place("12", "Törölt hely")});
    markDeleted(company("mhely.dbf"), 1);
    term.key(xb::K_ESC);  // the empty call's new-record screen
    term.keys({xb::K_DEL, xb::K_ENTER, xb::K_ESC});
    quorvel::mhely();
    EXPECT_EQ(tones(100), 2);
    EXPECT_FALSE(sawText("Törölhetem ?"));
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].deleted);
}

TEST_F(WorkPlaces, NewCodeChecks) {
    places({place("12", "Meglévő")});
    // a letter: the message and the cursor stays; a taken code and a blank one: silently kept
    term.key(xb::K_INS);
    term.type("1A").key(xb::K_ENTER).key(xb::K_ENTER);  // the message waits for a key
    term.key(xb::K_HOME).key(kCtrlY).type("12").key(xb::K_ENTER);
    term.key(xb::K_HOME).key(kCtrlY).key(xb::K_ENTER);
    term.type("13").key(xb::K_ENTER);  // a new code goes on to the name
    term.type("  ").key(xb::K_ENTER);  // a name of blanks is refused
    term.key(xb::K_ESC);
    term.key(xb::K_ESC);
    quorvel::mhely();
    EXPECT_TRUE(sawText(" Numerikus adatot kérek ! "));
    EXPECT_EQ(stored().size(), 1u);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(WorkPlaces, AChangeIsRefusedWhileAnotherWorkstationHoldsTheRecord) {
    places({place("12", "Régi név")});
    Peer peer(lockingRecord(company("mhely.dbf"), 1));
    ASSERT_EQ(peer.receive(), '.');
    term.key(xb::K_ENTER).key(kCtrlY).type("Új név").key(xb::K_PGDN);
    term.key(xb::K_ENTER);  // "  Igen  "
    term.timeout();         // the message
    term.key(xb::K_ESC);
    quorvel::mhely();
    EXPECT_TRUE(sawText(quorvel::edit_text::kLockedChange));
    EXPECT_EQ(stored()[0].text("NEV"), "Régi név");
}

TEST_F(WorkPlaces, AChangeIsWrittenAndItsLockLetGo) {
    places({place("12", "Régi név")});
    int othersLock = -1;
    back.onWait = [&] {
        // At the browse's first key wait after the change: another workstation locks it.
        if (othersLock != -1 || stored()[0].text("NEV") != "Új név") return;
        Peer other([path = company("mhely.dbf")] {
            auto t = xb::Table::open(path, {false, false});
            t->goTo(1);
            return t->rlock() ? 0 : 1;
        });
        othersLock = other.finish();
    };
    term.key(xb::K_ENTER).key(kCtrlY).type("Új név").key(xb::K_PGDN);
    term.key(xb::K_ENTER);
    term.key(xb::K_ESC);
    quorvel::mhely();
    EXPECT_EQ(stored()[0].text("NEV"), "Új név");
    EXPECT_EQ(othersLock, 0);
}

TEST_F(WorkPlaces, AChangeSavedElsewhereMeanwhileIsNotOverwritten) {
    places({place("12", "Régi név")});
    bool changed = false;
    back.onWait = [&] {
        if (changed || !sawText("O.k. ?")) return;
        changed = true;
        auto t = xb::Table::open(company("mhely.dbf"), {false, false});
        t->goTo(1);
        ASSERT_TRUE(t->rlock());
        t->put("gyujto", Value("ZZ9999"));
        t->close();
    };
    term.key(xb::K_ENTER).key(kCtrlY).type("Új név").key(xb::K_PGDN);
    term.key(xb::K_ENTER);
    term.timeout();
    term.key(xb::K_ESC);
    quorvel::mhely();
    EXPECT_TRUE(sawText(quorvel::edit_text::kChangedChange));
    EXPECT_EQ(stored()[0].text("NEV"), "Régi név");
    EXPECT_EQ(stored()[0].text("GYUJTO"), "ZZ9999");
}

TEST_F(WorkPlaces, ADeleteIsRefusedWhileALiveEmployeeHasThePlace) {
    struct Case {
        const char* name;
        bool employeeDeleted;
        int answer;  // at " FIGYELEM!"
        bool told;
        bool removed;
    };
    const Case cases[] = {
        {"yes, employee there", false, 'I', true, false},
        {"no, employee there: still told", false, xb::K_ESC, true, false},
        {"yes, only a deleted employee", true, 'I', false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        back.shots.clear();
        places({place("12", "Műhely")});
        fixture::makeTable(company("dolgozo.dbf"), "dolgozo",
                           {{{"torzsszam", Value("00000000001")}, {"mhely", Value("12")}}});
        if (c.employeeDeleted) markDeleted(company("dolgozo.dbf"), 1);
        term.key(xb::K_DEL).key(c.answer);
        if (c.told) term.timeout();
        if (c.removed) term.key(xb::K_ESC);  // the empty browse's new-record screen
        term.key(xb::K_ESC);
        quorvel::mhely();
        wa.closeAll();
        EXPECT_EQ(sawText("A munkahelyen van dolgozó"), c.told);
        EXPECT_EQ(stored()[0].deleted, c.removed);
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
}

TEST_F(WorkPlaces, ADeleteIsRefusedWhileAnotherWorkstationHoldsTheRecord) {
    places({place("40", "Raktár")});
    Peer peer(lockingRecord(company("mhely.dbf"), 1));
    ASSERT_EQ(peer.receive(), '.');
    term.key(xb::K_DEL).key('I');
    term.timeout();  // the lock's message
    term.key(xb::K_ESC);
    quorvel::mhely();
    EXPECT_TRUE(sawText(quorvel::edit_text::kLockedDelete));
    EXPECT_FALSE(stored()[0].deleted);
}

// The employee's work-place field: the caller's variables and the tables it has open.
class QuickAdd : public WorkPlaces {
protected:
    void SetUp() override {
        WorkPlaces::SetUp();
        places({place("12", "Meglévő")});
        mh = openIn("mhely", 5, {"mhely"});
        kh = openIn("kifhely", 6, {"kifhely"});
        dg = openIn("dolgozo", 7);
        vars.declare("wmhely", Value("77    "));
        vars.declare("wnev", Value("Kovács Anna"));
        vars.declare("wkifhely", Value("1     "));
        vars.declare("wmunkaszam", Value("AB1234"));
        vars.declare("wgyujto", Value("CD5678"));
        dg.select();
    }
    void TearDown() override {
        mh.close();
        kh.close();
        dg.close();
        WorkPlaces::TearDown();
    }
    quorvel::OpenTable mh, kh, dg;
    xb::Private vars;
};

TEST_F(QuickAdd, LeftWithEscStoresNothingAndKeepsTheEmployeesJobNumber) {
    term.timeout();  // "Munkahely felvitel !"
    term.type("Új hely").key(xb::K_ESC);
    EXPECT_FALSE(quorvel::lookupCall("mhvan_"));
    EXPECT_TRUE(sawText("Munkahely felvitel !"));
    EXPECT_EQ(var("wmunkaszam"), "AB1234");
    EXPECT_EQ(var("wgyujto"), "CD5678");
    EXPECT_EQ(var("wkifhely"), "1     ");
    EXPECT_EQ(var("wnev"), "Kovács Anna");
    mh.close();
    EXPECT_EQ(stored().size(), 1u);
}

TEST_F(QuickAdd, InsAcceptsTheCodeWithoutAScreen) {
    xb::keyboard().putKey(xb::K_INS);
    xb::keyboard().inkey();
    EXPECT_TRUE(quorvel::lookupCall("mhvan_"));
    EXPECT_FALSE(sawText("Munkahely felvitel !"));
    mh.close();
    EXPECT_EQ(stored().size(), 1u);
}

TEST_F(QuickAdd, AConfirmedAddHandsItsJobNumberAndUnitToTheEmployee) {
    term.timeout();
    term.type("Új hely").key(xb::K_ENTER);
    term.key(xb::K_HOME).key(kCtrlY).type("1").key(xb::K_ENTER);
    term.type("XY0001").type("ZZ0002");
    term.key(xb::K_ENTER);  // "  Igen  "
    EXPECT_TRUE(quorvel::lookupCall("mhvan_"));
    EXPECT_TRUE(sawText("Munkahely      :  77"));
    EXPECT_EQ(var("wmunkaszam"), "XY0001");
    EXPECT_EQ(var("wgyujto"), "ZZ0002");
    EXPECT_EQ(var("wnev"), "Kovács Anna");
    EXPECT_EQ(wa.alias(), "MHELY");
    mh.close();
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["MHELY"].str(), "77    ");
    EXPECT_EQ(rows[1].text("NEV"), "Új hely");
    EXPECT_EQ(rows[1].text("MUNKASZAM"), "XY0001");
}

TEST_F(QuickAdd, TheEntryBoxGathersANewWorkPlaceAndStoresNothing) {
    vars.declare("wmhn", Value(""));
    term.type("Új hely").key(xb::K_ENTER);
    term.key(xb::K_HOME).key(kCtrlY).type("1").key(xb::K_ENTER);
    term.type("XY0001").type("ZZ0002");
    EXPECT_TRUE(quorvel::MH_kelfel());
    EXPECT_TRUE(sawText("Munkahely felvitel"));
    EXPECT_EQ(xb::trim(var("wmhn")), "Új hely");
    EXPECT_EQ(var("wkifhely"), "1     ");
    EXPECT_EQ(var("wmunkaszam"), "XY0001");
    EXPECT_EQ(var("wgyujto"), "ZZ0002");
    // A code that is a work place already: nothing to gather.
    back.shots.clear();
    xb::setVar("wmhely", Value("12    "));
    EXPECT_TRUE(quorvel::MH_kelfel());
    EXPECT_FALSE(sawText("Munkahely felvitel"));
    mh.close();
    EXPECT_EQ(stored().size(), 1u);
}

// The employee's work-place field: a blank code refused without a word; a new one announced,
// its quick add then refusing a blank name without a word, and left with Esc refusing the
// field. No work place is stored.
struct QuickRefusal {
    const char* what;
    const char* code;
    const char* script;  // as play() types it, before the Esc that leaves the quick add
    const char* says;
    int row, col;  // where the cursor waits before that Esc (row 0: no wait)
};

void PrintTo(const QuickRefusal& r, std::ostream* os) { *os << r.what; }

class QuickAddRefusal : public QuickAdd, public ::testing::WithParamInterface<QuickRefusal> {};

TEST_P(QuickAddRefusal, SaysWhatItsRuleSaysAndStoresNothing) {
    const QuickRefusal& c = GetParam();
    xb::setVar("wmhely", Value(c.code));
    play(term, c.script);
    if (c.row) term.key(xb::K_ESC);
    int cursorRow = 0, cursorCol = 0;
    back.onWait = [&] {
        if (cursorRow || term.scriptLeft() != 1) return;
        cursorRow = xb::screen().row();
        cursorCol = xb::screen().col();
    };
    EXPECT_FALSE(quorvel::lookupCall("mhvan_"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    if (c.says) {
        EXPECT_TRUE(saidCentred(back.shots, c.says)) << c.says;
    } else {
        EXPECT_FALSE(boxShown(back.shots)) << "a message box on a silent refusal";
    }
    EXPECT_EQ(cursorRow, c.row);
    if (c.row) {
        EXPECT_GE(cursorCol, c.col);
    }
    EXPECT_EQ(var("wmunkaszam"), "AB1234");
    mh.close();
    EXPECT_EQ(stored().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    EmployeeWorkPlace, QuickAddRefusal,
    ::testing::Values(QuickRefusal{"BlankCode", "      ", "", nullptr, 0, 0},
                      QuickRefusal{"NewCodeAddLeft", "77    ", "~", "Munkahely felvitel !", 12, 28},
                      QuickRefusal{"NewCodeNameEmpty", "77    ", "~|", "Munkahely felvitel !", 12, 28}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(WorkPlaces, TwoWorkstationsAddingOneCodeStoreItOnce) {
    // This workstation waits at its "O.k. ?" while the other one adds the same code.
    int other = -1;
    back.onWait = [&] {
        if (other != -1 || !sawText("O.k. ?")) return;
        Peer peer([] {
            xb::HeadlessBackend t2;
            xb::WorkAreas w2;
            w2.install();
            w2.setExclusiveDefault(false);
            quorvel::OpenTable m = openIn("mhely", 10, {"mhely"});
            quorvel::OpenTable k = openIn("kifhely", 11, {"kifhely"});
            typePlace(t2, "12", "Másik");
            t2.key(xb::K_ENTER);
            quorvel::ujrecmh();
            return 0;
        });
        other = peer.finish();
    };
    term.key(xb::K_ESC);  // the empty browse's screen
    term.key(xb::K_INS);
    typePlace(term, "12", "Egyik");
    term.key(xb::K_ENTER);
    term.timeout();  // told the code is taken now
    term.key(xb::K_ESC);
    quorvel::mhely();
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(sawText(quorvel::edit_text::kCodeTaken));
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("NEV"), "Másik");
}

TEST_F(WorkPlaces, AHiddenFieldIsWrittenWithTheValueTakenAtSavingTime) {
    quorvel::OpenTable kh = openIn("kifhely", 11, {"kifhely"});
    quorvel::EditForm f;
    f.table = &kh;
    quorvel::EditField code = quorvel::editField("Kód : ", "wkifhely", "kifhely", "!!!!!!");
    code.key = true;
    quorvel::EditField name = quorvel::editField("", "wnev", "nev");
    name.hidden = true;
    f.fields = {code, name};
    f.beforeWrite = [] { xb::setVar("wnev", Value("Mentéskor")); };
    term.type("5").key(xb::K_ENTER).key(xb::K_ENTER);
    EXPECT_TRUE(quorvel::newRecord(f));
    kh.close();
    const auto rows = stored("kifhely.dbf");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].text("NEV"), "Mentéskor");
}

TEST_F(WorkPlaces, TwoWorkstationsConfirmingOneCodeTogetherStoreItOnce) {
    fixture::Pipe ready, go;
    // A workstation that adds the work place 12 and waits at its "O.k. ?" until told to go
    // on: 0 when it stored it, 1 when it was told it did not (the code taken meanwhile, or
    // the file lock still held by the other one when its wait ran out).
    auto station = [&](const char* name) {
        return [&ready, &go, name] {
            xb::HeadlessBackend t2;
            Backend b2{t2};
            bool waited = false;
            b2.onWait = [&] {
                if (waited) {
                    // A scripted wait costs no time; the lock retries need some, or a
                    // loaded machine runs them all out while the other one appends.
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    return;
                }
                if (!shown(b2.shots, "O.k. ?")) return;
                waited = true;
                ready.send('r');
                go.receive();
            };
            xb::WorkAreas w2;
            w2.install();
            w2.setExclusiveDefault(false);
            quorvel::OpenTable m = openIn("mhely", 10, {"mhely"});
            quorvel::OpenTable k = openIn("kifhely", 11, {"kifhely"});
            typePlace(t2, "12", name);
            t2.key(xb::K_ENTER).timeout(40);
            quorvel::ujrecmh();
            return shown(b2.shots, quorvel::edit_text::kCodeTaken) ||
                           shown(b2.shots, quorvel::edit_text::kAppendFailed)
                       ? 1
                       : 0;
        };
    };
    Peer a(station("Egyik"));
    Peer b(station("Másik"));
    ASSERT_EQ(ready.receive(), 'r');
    ASSERT_EQ(ready.receive(), 'r');
    go.send('g');
    go.send('g');
    EXPECT_EQ(a.finish() + b.finish(), 1);
    EXPECT_EQ(stored().size(), 1u);
}

// Payment places.
TEST_F(WorkPlaces, PaymentPlaceCodesFollowTheThreeRules) {
    term.key(xb::K_INS);
    term.type("9X").key(xb::K_ENTER).key(xb::K_ENTER);
    term.key(xb::K_HOME).key(kCtrlY).type("1").key(xb::K_ENTER);  // taken
    term.key(xb::K_HOME).key(kCtrlY).key(xb::K_ENTER);            // blank
    term.type("2").key(xb::K_ENTER).type("Bank").key(xb::K_ENTER);
    term.key(xb::K_ENTER);  // "  Igen  "
    term.key(xb::K_ESC);
    quorvel::khely();
    EXPECT_TRUE(sawText(" Numerikus adatot kérek ! "));
    const auto rows = stored("kifhely.dbf");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["KIFHELY"].str(), "2     ");
    EXPECT_EQ(rows[1].text("NEV"), "Bank");
}

TEST_F(WorkPlaces, APaymentPlaceAddedFromANewWorkPlaceStaysWhenTheWorkPlaceIsAbandoned) {
    term.key(xb::K_ESC);  // the empty browse's screen
    term.key(xb::K_INS);
    term.type("12").key(xb::K_ENTER).type("Műhely").key(xb::K_ENTER);
    term.type("9").key(xb::K_ENTER);   // no such payment place
    term.timeout();                    // "Kifizetöhely felvitel !"
    term.type("Fiók").key(xb::K_ENTER);
    term.key(xb::K_ENTER);             // "  Igen  "
    term.key(xb::K_ESC);               // the work place abandoned at its job number
    term.key(xb::K_ESC);
    quorvel::mhely();
    EXPECT_TRUE(sawText("Kifizetöhely felvitel !"));
    EXPECT_TRUE(stored().empty());
    const auto pay = stored("kifhely.dbf");
    ASSERT_EQ(pay.size(), 2u);
    EXPECT_EQ(pay[1]["KIFHELY"].str(), "9     ");
    EXPECT_EQ(pay[1].text("NEV"), "Fiók");
}

// Every refusal of the organisation screens: what the screen says of the bad input (the
// message box's line on row 12, centred) or that it says nothing, the field the cursor stays
// in, and that neither table was written.
struct Refusal {
    const char* what;
    void (*browser)();
    int opener;          // the key that opens the screen on the browse's first record
    const char* script;  // typed as is; '|' Enter, '^' clears the field, '~' a box closing by itself
    const char* says;    // nullptr: refused without a word
    int row, col;        // the cell the refused field starts at (row 0: no field)
    int escapes;         // the Esc keys that then leave the screens and the browse
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.what; }

class OrganisationRefusal : public WorkPlaces, public ::testing::WithParamInterface<Refusal> {};

TEST_P(OrganisationRefusal, SaysWhatItsRuleSaysAndStoresNothing) {
    const Refusal& c = GetParam();
    places({place("12", "Meglévő")});
    const auto placesBefore = stored();
    const auto paymentBefore = stored("kifhely.dbf");
    term.key(c.opener);
    play(term, c.script);
    for (int i = 0; i < c.escapes; ++i) term.key(xb::K_ESC);
    int cursorRow = -1, cursorCol = -1;
    back.onWait = [&] {
        if (cursorRow >= 0 || term.scriptLeft() != static_cast<size_t>(c.escapes)) return;
        cursorRow = xb::screen().row();
        cursorCol = xb::screen().col();
    };
    c.browser();
    wa.closeAll();
    EXPECT_EQ(term.scriptLeft(), 0u);
    if (c.says) {
        EXPECT_TRUE(saidCentred(back.shots, c.says)) << c.says;
    } else {
        EXPECT_FALSE(boxShown(back.shots)) << "a message box on a silent refusal";
    }
    if (c.row) {
        EXPECT_EQ(cursorRow, c.row);
        EXPECT_GE(cursorCol, c.col);
        EXPECT_LE(cursorCol, c.col + 6);
    }
    const auto placesAfter = stored();
    ASSERT_EQ(placesAfter.size(), placesBefore.size());
    for (size_t i = 0; i < placesAfter.size(); ++i) {
        EXPECT_EQ(placesAfter[i].deleted, placesBefore[i].deleted);
        for (const char* f : {"MHELY", "NEV", "KIFHELY", "MUNKASZAM", "GYUJTO"})
            EXPECT_EQ(placesAfter[i][f].str(), placesBefore[i][f].str()) << f;
    }
    const auto paymentAfter = stored("kifhely.dbf");
    ASSERT_EQ(paymentAfter.size(), paymentBefore.size());
    for (size_t i = 0; i < paymentAfter.size(); ++i)
        EXPECT_EQ(paymentAfter[i].text("NEV"), paymentBefore[i].text("NEV"));
}

constexpr const char* kNumeric = " Numerikus adatot kérek ! ";

INSTANTIATE_TEST_SUITE_P(
    ByScreen, OrganisationRefusal,
    ::testing::Values(
        Refusal{"NewWorkPlaceCodeWithALetter", quorvel::mhely, xb::K_INS, "1A|~", kNumeric, 11, 28, 2},
        Refusal{"NewWorkPlaceCodeAfterABlank", quorvel::mhely, xb::K_INS, " 12|~", kNumeric, 11, 28, 2},
        Refusal{"NewWorkPlaceCodeTaken", quorvel::mhely, xb::K_INS, "12|", nullptr, 11, 28, 2},
        Refusal{"NewWorkPlaceCodeEmpty", quorvel::mhely, xb::K_INS, "|", nullptr, 11, 28, 2},
        Refusal{"NewWorkPlaceNameEmpty", quorvel::mhely, xb::K_INS, "13||", nullptr, 12, 28, 2},
        Refusal{"NewWorkPlacePaymentPlaceEmpty", quorvel::mhely, xb::K_INS, "13|Műhely||", nullptr, 13, 28, 2},
        Refusal{"NewWorkPlacePaymentPlaceAddLeft", quorvel::mhely, xb::K_INS, "13|Műhely|9|~\x1b",
                "Kifizetöhely felvitel !", 13, 28, 2},
        Refusal{"QuickAddedPaymentPlaceNameEmpty", quorvel::mhely, xb::K_INS, "13|Műhely|9|~|",
                "Kifizetöhely felvitel !", 12, 28, 3},
        Refusal{"ChangedWorkPlaceNameEmpty", quorvel::mhely, xb::K_ENTER, "^|", nullptr, 12, 28, 2},
        Refusal{"ChangedWorkPlacePaymentPlaceEmpty", quorvel::mhely, xb::K_ENTER, "|^|", nullptr, 13, 28, 2},
        Refusal{"WorkPlaceAnEmployeeHas", quorvel::mhely, xb::K_DEL, "I~", "A munkahelyen van dolgozó", 0, 0, 1},
        Refusal{"NewPaymentPlaceCodeWithALetter", quorvel::khely, xb::K_INS, "9X|~", kNumeric, 11, 28, 2},
        Refusal{"NewPaymentPlaceCodeTaken", quorvel::khely, xb::K_INS, "1|", nullptr, 11, 28, 2},
        Refusal{"NewPaymentPlaceCodeEmpty", quorvel::khely, xb::K_INS, "|", nullptr, 11, 28, 2},
        Refusal{"NewPaymentPlaceNameEmpty", quorvel::khely, xb::K_INS, "2||", nullptr, 12, 28, 2},
        Refusal{"ChangedPaymentPlaceNameEmpty", quorvel::khely, xb::K_ENTER, "^|", nullptr, 12, 28, 2}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(WorkPlaces, ABusyTableEndsTheBrowserWithItsMessage) {
    Peer peer(fixture::holding(company("kifhely.dbf"), true));
    ASSERT_EQ(peer.receive(), '.');
    term.timeout(5);        // the retries of the open
    term.key(xb::K_ENTER);  // the key after "File foglalt "
    quorvel::khely();
    EXPECT_TRUE(sawText("File foglalt"));
}

}  // namespace

TEST_F(WorkPlaces, TheBrowseOpensItsTablesUnderTheirAliasesAndKeepsWhatTheMenuCloses) {
    // An employee register another screen left open stays where it stands and is opened there
    // again; the browse's own tables find free work areas.
    places({place("12", "Asztalosműhely")});
    quorvel::OpenTable left = openIn("dolgozo", 7, {"dolgozo"});
    left.release();
    struct Seen {
        std::string alias;
        int area = 0;
    };
    std::vector<Seen> during;
    back.onWait = [&] {
        if (!during.empty()) return;
        for (const char* a : {"kparam", "dolgozo", "mhely", "kifhely"}) during.push_back({a, wa.areaOf(a)});
    };
    term.key(xb::K_ESC);
    quorvel::mhely();
    ASSERT_EQ(during.size(), 4u);
    for (const Seen& s : during) EXPECT_NE(s.area, 0) << s.alias;
    EXPECT_EQ(during[1].area, 7);
    // kparam and the employees are the menu's to close; the others are closed.
    EXPECT_NE(wa.areaOf("kparam"), 0);
    EXPECT_EQ(wa.areaOf("dolgozo"), 7);
    EXPECT_EQ(wa.areaOf("mhely"), 0);
    EXPECT_EQ(wa.areaOf("kifhely"), 0);
    // A second run finds them open and opens them again in place.
    const int kparamArea = wa.areaOf("kparam");
    term.key(xb::K_ESC);
    quorvel::mhely();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(wa.areaOf("kparam"), kparamArea);
    EXPECT_EQ(wa.areaOf("dolgozo"), 7);
}
