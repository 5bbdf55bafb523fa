// The employee browser and its record screens, run by key scripts over a company's tables
// with the pages as they stand: the opening, the orders and the typed jump, the new
// employee's number, a number stored meanwhile by another workstation, the removal while pay
// items exist, locks held elsewhere, the copy to a new number, and the locks of the table
// editor and of Ctrl+Backspace let go.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "src/lookup/lookup.h"
#include "src/masterdata/masterdata.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

// Sent right after Home in the number field, where it clears the text to the field's end; without
// it the next number would be typed over the leftovers of the refused one.
constexpr int kCtrlY = 25;
constexpr int kEditorKey = 159;

// Sets the same four fields that fillAtTheQuestion supplies for a new employee, so the change
// screen can be left page by page without any of them being typed.
fixture::Record employee(const char* number, const char* name, const char* place) {
    return {{"torzsszam", Value(number)}, {"nev", Value(name)},  {"mhely", Value(place)},
            {"adoszam", Value("8312345671")}, {"bfor", Value("1")}, {"amin", Value("1")}};
}

// Each test queues its keys first and then runs the browser over a small company. Keys are
// consumed only while dolg() runs, so hooks such as fillAtTheQuestion may be set after the script
// is written.
class EmployeeBrowser : public ScreensTest {
protected:
    static void SetUpTestSuite() {
        quorvel::registerLookupFunctions();
        quorvel::registerMasterdataScreens();
    }
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::declarePublics({{"M_Min_Ber", 200000}});
        // Two rows are bait for the opening's seeding of this table: X53 carries a name of the
        // company's own that must survive, and H9 is a live row that the opening must mark
        // deleted.
        fixture::makeTable(year("help.dbf"), "help",
                           {{{"tipus", Value("1")}, {"kod", Value("1")}, {"nev", Value("Havibéres")}},
                            {{"tipus", Value("2")}, {"kod", Value("1")}, {"nev", Value("Teljes munkaidő")}},
                            {{"tipus", Value("X")}, {"kod", Value("53")}, {"nev", Value("Saját név")}},
                            {{"tipus", Value("H")}, {"kod", Value("9")}, {"nev", Value("4Gy.kedv-re jogosító gyermek")}}});
        fixture::makeTable(year("szakkep.dbf"), "szakkep", {{{"kod", Value("001")}, {"megnev", Value("Asztalos")}}});
        fixture::makeTable(company("kparam.dbf"), "kparam", {{}});
        fixture::makeTable(company("kifhely.dbf"), "kifhely", {{{"kifhely", Value("1")}, {"nev", Value("Pénztár")}}});
        fixture::makeTable(company("mhely.dbf"), "mhely",
                           {{{"mhely", Value("000001")}, {"nev", Value("Iroda")}},
                            {{"mhely", Value("000002")}, {"nev", Value("Raktár")}}});
        // Empty on purpose: a removal is refused while the employee has rows here, so the removal
        // test adds its own.
        fixture::makeTable(company("ber.dbf"), "ber");
        // The three sort differently under each order: by number 1, 2, 3; by name Ács (2), Kovács
        // (1), Szűcs (3); by place 2 and 3 in 000001, then 1 in 000002. Changing a name or place
        // here shifts the expected numbers in the order and jump test.
        fixture::makeTable(company("dolgozo.dbf"), "dolgozo",
                           {employee("00000000001", "Kovács Ödön", "000002"),
                            employee("00000000002", "Ács Péter", "000001"),
                            employee("00000000003", "Szűcs Éva", "000001")});
    }
    std::string company(const std::string& rel) const { return year("1/" + rel); }
    // Includes rows marked deleted, so its size counts every record ever appended; a removal does
    // not lower it.
    std::vector<fixture::Row> stored(const char* table = "dolgozo.dbf") const {
        return fixture::readTable(company(table));
    }
    // Returns all matches, not just the first, so a size of 1 also proves that the number was not
    // stored twice.
    std::vector<fixture::Row> live(const char* number) const {
        std::vector<fixture::Row> out;
        for (const auto& r : stored())
            if (!r.deleted && r.text("TORZSSZAM") == number) out.push_back(r);
        return out;
    }
    // The fields without which a new employee is not stored, beyond the number and the name
    // that the script types, given at the first "O.k. ?" (the pages would ask them).
    void fillAtTheQuestion(std::function<void()> also = {}) {
        // Runs whenever the program waits for a key and looks for the question on the current
        // screen. It acts once per filled_: a second question in the same run finds the flag set
        // and relies on the values given at the first.
        back.onWait = [this, also] {
            if (filled_ || !fixture::shown({xb::screen().save()}, "O.k. ?")) return;
            filled_ = true;
            xb::setVar("wadoszam", Value("8999999999 "));
            xb::setVar("wbfor", Value("1"));
            xb::setVar("wamin", Value("1"));
            xb::setVar("wmhely", Value("000002"));
            // Called while the question still stands, after the last check on page one and before
            // the answer; that gap is where another workstation can take the number.
            if (also) also();
        };
    }
    // Pages 2 and 3 left from their first fields as they stand.
    void laterPages() { term.key(xb::K_PGDN).key(xb::K_PGDN); }
    // Each script must end by leaving the browser. The areas are closed so the next round opens
    // its tables afresh, and a key left over means that a screen took fewer keys than expected.
    void run() {
        quorvel::dolg();
        wa.closeAll();
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
    // Compares lower-cased names, so the file is found whatever case it was created in.
    static bool fileIn(const std::string& dir, const std::string& lowerName) {
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (xb::lower(e.path().filename().string()) == lowerName) return true;
        return false;
    }
    // A test that runs several entries must reset this before each one, or the later questions go
    // unfilled.
    bool filled_ = false;
};

TEST_F(EmployeeBrowser, OpeningSeedsTheCodesAndLeavesTheMenusTablesOpen) {
    term.key(xb::K_F2).key(xb::K_F11);  // silent, and a key of no meaning: the tone
    term.key(xb::K_ESC);
    // Called directly, not through run(), because run() closes every work area and the checks
    // below ask which ones the browser left open.
    quorvel::dolg();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("Törzsszám"));
    EXPECT_TRUE(sawText("Kovács Ödön"));
    ASSERT_EQ(term.tones().size(), 1u);
    EXPECT_EQ(term.tones()[0].hz, 100);
    EXPECT_TRUE(sawText("F8-Másolás"));
    EXPECT_TRUE(sawText("/Ins-Tétel felvitel/Enter-Módositás/Del-Törlés/"));
    for (const char* alias : {"kparam", "ber", "kifhely", "szakkep"}) EXPECT_NE(wa.areaOf(alias), 0) << alias;
    for (const char* alias : {"dolgozo", "mhely", "help"}) EXPECT_EQ(wa.areaOf(alias), 0) << alias;
    EXPECT_FALSE(xb::varExists("wnev"));
    EXPECT_FALSE(xb::varExists("kul"));
    wa.closeAll();
    EXPECT_TRUE(fileIn(year(""), "szakkep.ntx"));

    // Keyed by type and code run together, so type X with code 120 is "X120"; the deleted mark is
    // kept beside the name.
    std::map<std::string, std::pair<std::string, bool>> help;
    for (const auto& r : fixture::readTable(year("help.dbf")))
        help[r.text("TIPUS") + r.text("KOD")] = {r.text("NEV"), r.deleted};
    EXPECT_EQ(help["P1"].first, "Családi kedv.");
    EXPECT_EQ(help["X120"].first, "Tanuló szakkép.szerz");
    EXPECT_EQ(help["X53"].first, "Saját név");
    EXPECT_TRUE(help["H9"].second);
}

TEST_F(EmployeeBrowser, AnEmptyCompanyStartsWithTheNewEmployee) {
    fixture::makeTable(company("dolgozo.dbf"), "dolgozo");
    term.type("00000000005").type("Új Ember").key(xb::K_PGDN);  // the entry opened by itself
    laterPages();
    term.key(xb::K_ENTER);  // "  Igen  "
    term.key(xb::K_ESC);
    fillAtTheQuestion();
    run();
    ASSERT_EQ(live("00000000005").size(), 1u);
    EXPECT_EQ(live("00000000005")[0].text("MHELY"), "000002");
}

TEST_F(EmployeeBrowser, OrdersAndTheTypedJumpChooseTheEmployee) {
    struct Case {
        std::vector<int> keys;
        const char* number;  // the one Enter then opens
    };
    // Place order, for example: F7 puts 2 first, since 000001 comes before 000002. Typing "0"
    // stays on that first match, and Down moves to 3, the other employee of the same place.
    const Case cases[] = {
        {{}, "00000000001"},
        {{xb::K_F6, 's'}, "00000000003"},
        {{xb::K_F6, 'k'}, "00000000001"},  // sought as "K", which lies before "Á"
        {{xb::K_F7}, "00000000002"},
        {{xb::K_F7, xb::K_F5}, "00000000001"},
        {{xb::K_F7, '0', xb::K_DOWN}, "00000000003"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        back.shots.clear();
        for (int k : c.keys) term.key(k);
        term.key(xb::K_ENTER).keys({xb::K_ESC, xb::K_ESC, xb::K_ESC});  // the change screen, each page left
        term.key(xb::K_ESC);
        run();
        EXPECT_TRUE(sawText(std::string("Dolgozó     : ") + c.number));
    }
}

TEST_F(EmployeeBrowser, ANewEmployeesNumberIsCheckedInNumberOrderWhateverTheBrowseShows) {
    struct Case {
        int order;
        const char* number;
    };
    // The rounds share one table, so each stores a number of its own; order 0 means that no order
    // key is pressed.
    const Case cases[] = {{0, "00000000009"}, {xb::K_F6, "00000000008"}, {xb::K_F7, "00000000007"}};
    size_t count = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        back.shots.clear();
        filled_ = false;
        if (c.order) term.key(c.order);
        term.key(xb::K_INS);
        term.type("12A").key(xb::K_PGDN).timeout();                             // not digits: the message
        term.key(xb::K_HOME).key(kCtrlY).type(" 5").key(xb::K_PGDN).timeout();  // a leading blank
        term.key(xb::K_HOME).key(kCtrlY).type("00000000002");                   // in use: kept silently
        term.key(xb::K_HOME).key(kCtrlY).key(xb::K_PGDN);                       // blank: kept silently
        term.type(c.number);                                                    // accepted
        term.type("Új Ember").key(xb::K_PGDN);                                  // the name ends the page
        laterPages();
        term.key(xb::K_ENTER);                                                  // "  Igen  "
        term.key(xb::K_ESC);
        fillAtTheQuestion();
        run();
        EXPECT_TRUE(sawText(" Numerikus adatot kérek ! "));
        // This message belongs to a clash found at saving time; its absence shows that the used
        // number was already refused in the field.
        EXPECT_FALSE(sawText("közben más munkaállomás"));
        ASSERT_EQ(live(c.number).size(), 1u);
        EXPECT_EQ(live(c.number)[0].text("NEV"), "Új Ember");
        EXPECT_EQ(live("00000000002").size(), 1u);
        // Three employees at the start, then 4, 5 and 6: the refused numbers of each round left no
        // record behind.
        EXPECT_EQ(stored().size(), ++count);
    }
}

TEST_F(EmployeeBrowser, ANumberStoredElsewhereMeanwhileSendsTheEntryBackToPageOne) {
    // Declared outside the hook so the other workstation lives on after the hook returns, until it
    // is sent its signal at the end.
    std::optional<Peer> other;
    const std::string dbf = company("dolgozo.dbf"), ntx = company("dolgozo.ntx");
    fillAtTheQuestion([&] {
        other.emplace([dbf, ntx](int in, int out) {
            auto t = xb::Table::open(dbf, {false, false});
            // With the index attached the append also enters the number there; otherwise a search
            // through the index would miss the new record.
            t->setIndex({ntx});
            if (!t->appendBlank()) ::_exit(91);
            t->put("torzsszam", Value("00000000009"));
            t->put("nev", Value("Másik gépen"));
            t->unlock();
            Peer::sendOn(out);
            Peer::receiveOn(in);
        });
        // Holds the hook until the other side has stored and unlocked its record, so the clash is
        // certain before the question is answered.
        ASSERT_EQ(other->receive(), '.');
    });
    term.key(xb::K_INS).type("00000000009").type("Új Ember").key(xb::K_PGDN);
    laterPages();
    term.key(xb::K_ENTER);  // "  Igen  ": taken meanwhile
    term.timeout();         // the message
    term.key(xb::K_HOME).key(kCtrlY).type("00000000010").key(xb::K_PGDN);  // the name kept
    laterPages();
    term.key(xb::K_ENTER);
    term.key(xb::K_ESC);
    run();
    EXPECT_TRUE(sawText("A törzsszámot közben más munkaállomás felvitte"));
    ASSERT_EQ(live("00000000009").size(), 1u);
    EXPECT_EQ(live("00000000009")[0].text("NEV"), "Másik gépen");
    ASSERT_EQ(live("00000000010").size(), 1u);
    EXPECT_EQ(live("00000000010")[0].text("NEV"), "Új Ember");  // typed before, kept
    other->send();
    EXPECT_EQ(other->finish(), 0);
}

TEST_F(EmployeeBrowser, RemovalWaitsUntilThePayItemsAreGone) {
    fixture::makeTable(company("ber.dbf"), "ber",
                       {{{"torzsszam", Value("00000000001")}, {"jogcim", Value("A01")}, {"honap", Value(" 3")}}});
    term.key(xb::K_DEL).key('I').timeout().key(xb::K_ESC);
    run();
    EXPECT_TRUE(sawText("A törléshez a tötölje a számfejtett tételeket! "));
    EXPECT_EQ(live("00000000001").size(), 1u);

    {
        // Marking the pay item deleted is enough: the row stays in the table, yet the removal
        // below goes through.
        auto t = xb::Table::open(company("ber.dbf"), {true, false});
        t->goTo(1);
        t->deleteRecord();
        t->close();
    }
    back.shots.clear();
    term.key(xb::K_DEL).key('I').key(xb::K_ESC);
    run();
    EXPECT_FALSE(sawText("A törléshez"));
    EXPECT_TRUE(live("00000000001").empty());
    // Still three records, because removal only marks the employee deleted.
    EXPECT_EQ(stored().size(), 3u);
}

TEST_F(EmployeeBrowser, ChangeAndRemovalAreRefusedWhileAnotherWorkstationHoldsTheRecord) {
    struct Case {
        int key, page;
        const char* message;
    };
    // A page key of 0 means that there are no pages to pass: removal asks at once, while a change
    // reaches its question only after three pages.
    const Case cases[] = {{xb::K_ENTER, xb::K_PGDN, "A dolgozó rekordját más munkaállomás zárolja"},
                          {xb::K_DEL, 0, "a dolgozó nem törölhető"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        back.shots.clear();
        Peer other(fixture::lockingRecord(company("dolgozo.dbf"), 1));
        ASSERT_EQ(other.receive(), '.');
        term.key(c.key);
        if (c.page) {  // the change's pages left as they are
            term.key(c.page);
            laterPages();
        }
        // The timeouts run out the retries for the lock, and the blank then answers the message.
        term.key(c.key == xb::K_DEL ? 'I' : xb::K_ENTER).timeout(10).key(' ').key(xb::K_ESC);
        run();
        EXPECT_TRUE(sawText(c.message));
        EXPECT_EQ(live("00000000001").size(), 1u);
        // Ends the other workstation and with it the lock, so the next round starts with a free
        // record.
        other.send();
        EXPECT_EQ(other.finish(), 0);
    }
    EXPECT_EQ(stored().size(), 3u);
}

TEST_F(EmployeeBrowser, TheCopyTakesOnlyAFreeNumber) {
    struct Case {
        const char* name;
        std::function<void()> keys;
        const char* told;
        bool copied;
    };
    // The successful copy comes last, since its record stays in the table and would upset the
    // count of three in the other cases.
    const Case cases[] = {
        {"unchanged", [&] { term.key(xb::K_ENTER); }, nullptr, false},
        {"in use", [&] { term.type("00000000002").key(xb::K_ESC); }, nullptr, false},
        {"not digits", [&] { term.type("12A").key(xb::K_ENTER).timeout().key(xb::K_ESC); }, " Numerikus adatot kérek ! ",
         false},
        {"new", [&] { term.type("00000000007"); }, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        back.shots.clear();
        term.key(xb::K_F8);
        c.keys();
        term.key(xb::K_ESC);
        run();
        EXPECT_TRUE(sawText("Régi törzsszam:00000000001"));
        if (c.told) {
            EXPECT_TRUE(sawText(c.told));
        }
        EXPECT_EQ(live("00000000001").size(), 1u);
        EXPECT_EQ(live("00000000002").size(), 1u);
        EXPECT_EQ(stored().size(), c.copied ? 4u : 3u);
    }
    ASSERT_EQ(live("00000000007").size(), 1u);
    EXPECT_EQ(live("00000000007")[0].text("NEV"), "Kovács Ödön");
}

TEST_F(EmployeeBrowser, TheTableEditorsAndCtrlBackspacesLocksAreLetGo) {
    const std::string dbf = company("dolgozo.dbf");
    // Tries the lock from another workstation and gives its exit code: 0 if the lock was granted,
    // 1 if refused.
    auto othersLock = [dbf](bool file) {
        Peer other([dbf, file] {
            auto t = xb::Table::open(dbf, {false, false});
            t->goTo(1);
            return (file ? t->flock() : t->rlock()) ? 0 : 1;
        });
        return other.finish();
    };
    std::map<size_t, int> lockedAt;  // keys left in the script -> another workstation's lock
    back.onWait = [&] {
        const size_t left = term.scriptLeft();
        // Probes once for each count of remaining keys. Of four keys, 3 are left inside the
        // editor, 2 after it and 1 after Ctrl+Backspace; only that last stage tries the record
        // lock, the others the whole file.
        if (!lockedAt.count(left)) lockedAt[left] = othersLock(left != 1);
    };
    term.key(kEditorKey).key(xb::K_ESC);  // the editor, left at once
    term.key(xb::K_CTRL_BS);
    term.key(xb::K_ESC);
    run();
    EXPECT_TRUE(sawText("TORZSSZAM"));
    EXPECT_EQ(lockedAt[3], 1);  // in the editor: the file is this workstation's
    EXPECT_EQ(lockedAt[2], 0);  // the editor closed
    EXPECT_EQ(lockedAt[1], 0);  // Ctrl+Backspace returned: the record is free
}

}  // namespace
