// The supplementary employee data run by key scripts over a company's tables: the year's
// template that must be there, the job list the company gets from the year, indexes built
// afresh at each opening, one live record per employee on add and on change, and a record
// that another workstation holds.
#include <gtest/gtest.h>

#include <cstdio>

#include "src/lookup/lookup.h"
#include "src/masterdata/masterdata.h"
#include "src/ui/browse_edit.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

// Queues keys on a scripted terminal, runs quorvel::dolg2() over small tables made for the test,
// then reads the table files back and searches the recorded screens. The script has to be complete
// before the call, because the keys are taken while dolg2 runs. A scriptLeft() of 0 afterwards
// shows that every queued key and wait was used, so a screen that asks for more or less input than
// expected is noticed. Tests that loop over cases make their tables again and clear the recorded
// screens where they search them, so one round cannot answer for the next.
constexpr int kCtrlY = 25;  // clears the field from the cursor

// Fields not named here, such as the job code and its years, are left out of the record; the tests
// that use it compare only number, name and hours.
fixture::Record extra(const char* number, const char* name, double hours = 0) {
    return {{"torzsszam", Value(number)}, {"nev", Value(name)}, {"ora", Value(hours)}};
}

// Every test starts with three registered employees, 101 to 103, and an empty supplementary table
// in the company. An empty table matters to the scripts: the browse then opens the new-record
// screen by itself, and leaving takes one more Esc.
class Supplementary : public ScreensTest {
protected:
    static void SetUpTestSuite() { quorvel::registerLookupFunctions(); }
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::makeTable(year("dolgozo2.dbf"), "dolgozo2");
        // Only the year gets a job list here. The company has none until dolg2 copies it or a test
        // makes one.
        fixture::makeTable(year("kkmk.dbf"), "kkmk",
                           {{{"kjmukod", Value("B0001")}, {"kjmuknev", Value("Vájár")}},
                            {{"kjmukod", Value("A0002")}, {"kjmuknev", Value("Búvár")}}});
        fixture::makeTable(company("dolgozo.dbf"), "dolgozo",
                           {{{"torzsszam", Value("101")}, {"nev", Value("Bodnár Béla")}},
                            {{"torzsszam", Value("102")}, {"nev", Value("Ács Péter")}},
                            {{"torzsszam", Value("103")}, {"nev", Value("Cseh Anna")}}});
        fixture::makeTable(company("dolgozo2.dbf"), "dolgozo2");
    }
    std::string company(const std::string& rel) const { return year("1/" + rel); }
    // Replaces the whole table, so each round of a loop starts from exactly these records.
    void extras(const std::vector<fixture::Record>& r) { fixture::makeTable(company("dolgozo2.dbf"), "dolgozo2", r); }
    std::vector<fixture::Row> stored(const char* table = "dolgozo2.dbf") { return fixture::readTable(company(table)); }
    static void markDeleted(const std::string& path, uint32_t rec) {
        auto t = xb::Table::open(path, {true, false});
        // Record numbers start at 1. The deletion only marks the record: it stays in the file and
        // stored() still counts it.
        t->goTo(rec);
        t->deleteRecord();
        t->close();
    }
    // The new-record screen from the number on, up to its confirmation.
    void typeNew(const char* number) {
        // Enter follows the values that are shorter than their field. After a value that fills its
        // field, an Enter would be taken by the next field instead.
        term.type(number).key(xb::K_ENTER);
        term.type("12").key(xb::K_ENTER);
        term.type("B0001").type("1990").type("2000");  // each leaving its field full
        term.type("1234").key(xb::K_ENTER);
    }
};

TEST_F(Supplementary, WithoutTheYearsTemplateNothingOpens) {
    std::remove(year("dolgozo2.dbf").c_str());
    // This key is meant to stay unread: one key left over proves that dolg2 returned without
    // waiting for input.
    term.key(xb::K_ESC);
    quorvel::dolg2();
    EXPECT_EQ(term.scriptLeft(), 1u);
    EXPECT_TRUE(back.shots.empty());
    EXPECT_TRUE(xb::os::findExisting(company("kkmk.dbf")).empty());
}

TEST_F(Supplementary, TheCompanyGetsTheYearsJobListUnlessItHasOne) {
    struct Case {
        const char* name;
        bool own;
        size_t jobs;
    };
    const Case cases[] = {{"none of its own: copied", false, 2}, {"its own kept", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the list an earlier round left, which would otherwise count as the company's
        // own.
        std::remove(company("kkmk.dbf").c_str());
        // One job against the year's two, so the number of rows alone tells whose list was kept.
        if (c.own) fixture::makeTable(company("kkmk.dbf"), "kkmk", {{{"kjmukod", Value("C0003")}, {"kjmuknev", Value("Saját")}}});
        term.key(xb::K_ESC).key(xb::K_ESC);  // the empty browse's new-record screen, the browse
        quorvel::dolg2();
        wa.closeAll();
        EXPECT_EQ(stored("kkmk.dbf").size(), c.jobs);
        EXPECT_FALSE(xb::os::findExisting(company("kkmk.ntx")).empty());
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
}

TEST_F(Supplementary, TheIndexIsBuiltAfreshAtEachOpening) {
    extras({extra("101", "Bodnár Béla")});
    term.key(xb::K_ESC);
    quorvel::dolg2();
    // Written by a program that left the index alone.
    fixture::appendRecords(company("dolgozo2.dbf"), {extra("102", "Ács Péter")});
    // Forgets the first opening's screens, so the name must come from the second one.
    back.shots.clear();
    term.key(xb::K_ESC);
    quorvel::dolg2();
    EXPECT_TRUE(sawText("Ács Péter"));
    EXPECT_TRUE(sawText("/Ins-Tétel felvitel/Enter-Módositás/Del-Törlés/"));
}

// No Ins is needed, as the empty table opens the new-record screen. Down and Enter pick 101 from
// the list, and the name stored with it comes from the register, since the script never types one.
TEST_F(Supplementary, AnEmployeeIsAddedWithTheRegistersNameAndABlankJobName) {
    term.key(xb::K_DOWN);  // the number field only: Down opens the employee list
    term.key(xb::K_ENTER);                  // its first employee
    term.type("12").key(xb::K_ENTER);
    term.type("B0001").type("1990").type("2000");
    term.type("1234").key(xb::K_ENTER);
    term.key(xb::K_ENTER);  // "  Igen  "
    term.key(xb::K_ESC);
    quorvel::dolg2();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("TORZSSZAM"), "101");
    EXPECT_EQ(rows[0].text("NEV"), "Bodnár Béla");
    EXPECT_EQ(rows[0].num("ORA"), 12);
    EXPECT_EQ(rows[0].text("KKMK"), "B0001");
    EXPECT_EQ(rows[0].text("KKKEZD"), "1990");
    EXPECT_EQ(rows[0].text("KKVEG"), "2000");
    EXPECT_EQ(rows[0].num("TPALAP"), 1234);
    // The job name stays blank although the job list has a name for B0001.
    EXPECT_EQ(rows[0]["KKMKNEV"].str(), std::string(60, ' '));
    // The number is read by itself; the name stands beside it once it is given.
    const std::string* first = nullptr;
    bool named = false;
    for (const auto& shot : back.shots) {
        // Keeps the earliest screen with the number's label; the check on row 8 below shows that
        // the later fields were not drawn yet.
        if (!first && fixture::shotRow(shot, 6).find("Törszszám (v)   : ") != std::string::npos) first = &shot;
        named = named || fixture::shotText(shot, 6, 40, 11) == "Bodnár Béla";
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(fixture::shotRow(*first, 8).find("EÜ dolg."), std::string::npos);
    EXPECT_TRUE(named);
    EXPECT_TRUE(sawText("Táppénz alap              : "));
}

TEST_F(Supplementary, AnAddForAnEmployeeWithALiveRecordIsRefusedAfterTheConfirmation) {
    struct Case {
        const char* name;
        const char* number;
        bool told;
    };
    // The table holds 101 live and 102 deleted. Adding 101 is refused and leaves two rows; adding
    // 102 or 103 appends one, which makes three with the deleted row counted.
    const Case cases[] = {{"live record", "101", true}, {"only a deleted one", "102", false}, {"none", "103", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        back.shots.clear();
        extras({extra("101", "Bodnár Béla", 5), extra("102", "Ács Péter", 6)});
        markDeleted(company("dolgozo2.dbf"), 2);
        term.key(xb::K_INS);
        typeNew(c.number);
        term.key(xb::K_ENTER);  // "  Igen  "
        // The message box closes when its wait runs out. The wait is queued only where a refusal
        // is expected, as nothing else would use it up.
        if (c.told) term.timeout();
        term.key(xb::K_ESC);
        quorvel::dolg2();
        wa.closeAll();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(sawText("Létező rekord"), c.told);
        const auto rows = stored();
        EXPECT_EQ(rows.size(), c.told ? 2u : 3u);
        EXPECT_EQ(rows[0].num("ORA"), 5);
    }
}

TEST_F(Supplementary, AChangeToANumberWithAnotherLiveRecordIsRefused) {
    struct Case {
        const char* name;
        const char* number;
        bool told;
    };
    const Case cases[] = {{"another live record", "102", true}, {"own number", "101", false}, {"free number", "103", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        back.shots.clear();
        extras({extra("101", "Régi név", 5), extra("102", "Ács Péter", 6)});
        // Enter opens the first record, 101, for change, and Ctrl-Y clears the old number before
        // the new one is typed.
        term.key(xb::K_ENTER).key(kCtrlY).type(c.number).key(xb::K_ENTER);
        // PgDn ends the form after the hours, so the remaining fields keep their values.
        term.key(kCtrlY).type("7").key(xb::K_PGDN);
        term.key(xb::K_ENTER);  // "  Igen  "
        if (c.told) term.timeout();
        term.key(xb::K_ESC);
        quorvel::dolg2();
        wa.closeAll();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(sawText("Létező rekord"), c.told);
        const auto rows = stored();
        ASSERT_EQ(rows.size(), 2u);
        if (c.told) {
            EXPECT_EQ(rows[0].text("TORZSSZAM"), "101");
            EXPECT_EQ(rows[0].num("ORA"), 5);
            // A refused change writes nothing at all, not even the name looked up for the new
            // number.
            EXPECT_EQ(rows[0].text("NEV"), "Régi név");
        } else {
            EXPECT_EQ(rows[0].text("TORZSSZAM"), c.number);
            EXPECT_EQ(rows[0].num("ORA"), 7);
            // The third digit tells the cases apart: 101 gives Bodnár Béla, 103 gives Cseh Anna.
            // Even with the number unchanged, the register's name replaces "Régi név".
            EXPECT_EQ(rows[0].text("NEV"), c.number[2] == '1' ? "Bodnár Béla" : "Cseh Anna");
        }
    }
}

TEST_F(Supplementary, ARecordHeldByAnotherWorkstationIsNeitherChangedNorRemoved) {
    struct Case {
        const char* name;
        int key;
        const char* told;
    };
    const Case cases[] = {{"change", xb::K_ENTER, quorvel::edit_text::kLockedChange},
                          {"removal", xb::K_DEL, quorvel::edit_text::kLockedDelete}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        back.shots.clear();
        extras({extra("101", "Bodnár Béla", 5)});
        Peer peer(lockingRecord(company("dolgozo2.dbf"), 1));
        // Waits for the other workstation's sign that it holds record 1; without it the script
        // could run before the lock is taken.
        ASSERT_EQ(peer.receive(), '.');
        term.key(c.key);
        // The change passes the number with Enter, sets the hours to 7 and confirms; the removal
        // only needs its question answered with 'I'. Stored hours of 5 therefore show that the
        // change was not written.
        if (c.key == xb::K_ENTER) term.key(xb::K_ENTER).key(kCtrlY).type("7").key(xb::K_PGDN).key(xb::K_ENTER);
        else term.key('I');
        term.timeout();  // the refusal
        term.key(xb::K_ESC);
        quorvel::dolg2();
        wa.closeAll();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_TRUE(sawText(c.told));
        const auto rows = stored();
        EXPECT_EQ(rows[0].num("ORA"), 5);
        EXPECT_FALSE(rows[0].deleted);
    }
}

}  // namespace
