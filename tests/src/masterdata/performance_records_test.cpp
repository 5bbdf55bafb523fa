// The performance-record browser and its screens: the amount proposed from the rate, a day
// without records, Enter and Del with nothing visible, the day's filter, a record held by
// another workstation, the missing template.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/text/dates.h"
#include "src/masterdata/masterdata.h"
#include "src/masterdata/performance.h"
#include "src/ui/open_table.h"
#include "tests/src/masterdata/performance_fixture.h"

using perftest::PerformanceTest;
using screens_test::Peer;
using xb::Value;

namespace {

// Drives the record browser and its new, change and delete screens, then checks what reached the
// table on disk. A test either starts teljes, which opens the tables itself, or calls
// openAsBrowser first and then one screen directly. The onWait hook acts in the middle of a
// screen, to look at it or to change a record behind its back. records() comes last because it
// closes the work areas.
class PerformanceRecords : public PerformanceTest {
protected:
    // The tables as the browser opens them, TELJES on the records of `day`.
    void openAsBrowser(const std::string& day) {
        xb::os::setDefaultDirectory("1");
        for (auto [name, area] : {std::pair{"dolgozo", 2}, {"darab", 10}, {"teljes", 11}}) {
            quorvel::OpenOptions o;
            o.area = area;
            // The handle is a temporary; releasing it leaves the table open in its area after the
            // loop. TELJES is opened last, so the filter below falls on it.
            quorvel::openTable(name, o).release();
        }
        // The filter names wdatum, so the variable must exist before goTop evaluates it. It
        // belongs to the fixture and outlives this call.
        p.declare("wdatum", Value(xb::ctod(day)));
        wa.current().setFilter("datum =wdatum");
        wa.current().goTop();
    }
    // Rows come in the order they were stored, deleted ones included, so rows[7] is record 8
    // whatever the index or filter.
    std::vector<fixture::Row> records() {
        wa.closeAll();
        return fixture::readTable(company("teljes.dbf"));
    }
    int tones(double hz) const {
        int n = 0;
        for (const auto& t : term.tones()) n += t.hz == hz;
        return n;
    }
    xb::Private p;
    bool sawProposal = false;
    std::string firstRow, secondRow;
};

TEST_F(PerformanceRecords, ThePiecesProposeTheAmountRoundedHalfAwayFromZero) {
    openAsBrowser("2022.03.15");
    const struct {
        const char* kod;
        double pieces, amount;
    } cases[] = {{"C3", 7.5, 23}, {"C3", 0.5, 2}, {"A1", 1, 13}, {"B2", 10, 0}};
    p.declare("wdarab", Value(0));
    p.declare("wosszeg", Value(0));
    for (const auto& c : cases) {
        wa.select("darab");
        // The case's code reaches oszam only through the record this seek leaves DARAB on.
        ASSERT_TRUE(wa.current().seek(Value(c.kod)));
        xb::setVar("wdarab", Value(c.pieces));
        EXPECT_TRUE(quorvel::oszam());
        EXPECT_EQ(val("wosszeg").num(), c.amount) << c.kod << " " << c.pieces;
    }
    EXPECT_EQ(term.text(13, 40, 6), "Festés");
}

TEST_F(PerformanceRecords, ADayWithoutRecordsOpensTheNewRecordAndTheTypedAmountIsStored) {
    term.key(xb::K_ENTER);  // today's day
    term.type("00001").key(xb::K_ENTER);
    term.keys({xb::K_ENTER}).type("C3").key(xb::K_ENTER).type("2").key(xb::K_ENTER);
    term.type("7.5");  // the last place filled leaves the field
    back.onWait = [&] {
        // The variable does not exist until the record screen is up, hence the findVar test. The
        // proposal, 7.5 times 3 rounded to 23, has to be caught here because the 20 typed next
        // replaces it.
        if (xb::findVar("wosszeg") && val("wosszeg").num() == 23) sawProposal = true;
    };
    term.type("20").key(xb::K_ENTER).key(xb::K_ENTER);  // the amount typed over; O.k.
    term.key(xb::K_ESC);
    quorvel::teljes();
    EXPECT_TRUE(sawProposal);
    EXPECT_EQ(term.scriptLeft(), 0u);
    const auto rows = records();
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[8].text("TORZSSZAM"), "00001");
    EXPECT_EQ(rows[8].text("NEV"), "Kovács Ödön");
    EXPECT_EQ(rows[8].text("KOD"), "C3");
    EXPECT_EQ(rows[8]["DATUM"].date(), xb::Date::today());
    EXPECT_EQ(rows[8].num("ORA"), 2);
    EXPECT_EQ(rows[8].num("DARAB"), 7.5);
    EXPECT_EQ(rows[8].num("OSSZEG"), 20);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(PerformanceRecords, AnEmptyDayNeverTrapsAndEnterOrDelOpenNothing) {
    term.key(xb::K_ENTER);
    term.key(xb::K_ESC);                                   // the new record left at once
    term.keys({xb::K_ENTER, xb::K_DEL, xb::K_INS});        // two tones; Ins opens it again
    term.key(xb::K_ESC).key(xb::K_ESC);                    // left again, and the browser
    quorvel::teljes();
    EXPECT_EQ(term.scriptLeft(), 0u);
    // Enter and Del sound one tone each, while Ins and the two Esc keys add none at this pitch.
    EXPECT_EQ(tones(100), 2);
    EXPECT_FALSE(sawText("Törölhetem"));
    EXPECT_EQ(records().size(), 8u);
}

TEST_F(PerformanceRecords, TheDaysRecordsInIndexOrderAndADelete) {
    term.type("20220315");
    back.onWait = [&] {
        // Only the first picture of the day's rows is kept, since the delete changes them. B2 was
        // stored last, as record 8, and ZZ as record 3, so B2 on top proves the index order.
        if (firstRow.empty() && term.text(8, 4, 5) == "00003") firstRow = term.row(8), secondRow = term.row(9);
    };
    term.key(xb::K_DEL).key('I');  // Igen in the question
    term.key(xb::K_ESC);
    quorvel::teljes();
    EXPECT_NE(firstRow.find("B2"), std::string::npos) << firstRow;
    EXPECT_NE(secondRow.find("ZZ"), std::string::npos) << secondRow;
    const auto rows = records();
    EXPECT_TRUE(rows[7].deleted);  // B2 of 2022.03.15
    for (size_t i = 0; i < 7; ++i) EXPECT_FALSE(rows[i].deleted) << i;
}

TEST_F(PerformanceRecords, ARecordHeldElsewhereIsReportedAndNotChanged) {
    // B2 comes first in the index for that day, so goTop stops on record 8, the one the peer
    // locks.
    openAsBrowser("2022.03.15");  // on record 8, B2 of 00003
    Peer peer(fixture::lockingRecord(company("teljes.dbf"), 8));
    ASSERT_EQ(peer.receive(), '.');
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("6000");
    term.key(xb::K_ENTER).key(xb::K_ENTER);
    term.timeout();  // the message: one attempt at the lock, no waiting
    quorvel::modrecTL();
    EXPECT_TRUE(sawText("Rekord foglalt, a módosítás nem történt meg!"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    peer.finish();
    EXPECT_EQ(records()[7].num("OSSZEG"), 5000);
}

// The fixture has no record on 16 March. One row with C3 and a blank row under it therefore show
// that the browser changed its day and left the two records of the 15th behind.
TEST_F(PerformanceRecords, ARecordStoredForAnotherDayTakesTheBrowserThere) {
    term.type("20220315").key(xb::K_INS);
    term.type("00001").key(xb::K_ENTER).type("20220316").type("C3").key(xb::K_ENTER);
    term.key(xb::K_ENTER).type("1").keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.key(xb::K_ESC);
    quorvel::teljes();
    EXPECT_EQ(term.text(8, 4, 5), "00001");
    EXPECT_NE(term.row(8).find("C3"), std::string::npos) << term.dump();
    EXPECT_EQ(xb::trim(term.text(9, 4, 70)), "");
    const auto rows = records();
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[8]["DATUM"].date(), xb::ctod("2022.03.16"));
    // One piece at a rate of 3, with the proposed amount accepted by Enter.
    EXPECT_EQ(rows[8].num("OSSZEG"), 3);
}

// The screen opens while TELJES stands on record 8. If the fields were written although the append
// failed, they would land in that record, which is why its amount is checked as well as the row
// count.
TEST_F(PerformanceRecords, ARefusedAppendIsSaidAndWritesNothing) {
    openAsBrowser("2022.03.15");
    Peer peer(fixture::lockingFile(company("teljes.dbf")));
    ASSERT_EQ(peer.receive(), '.');
    term.type("00001").key(xb::K_ENTER).key(xb::K_ENTER).type("C3").key(xb::K_ENTER);
    term.key(xb::K_ENTER).type("1").keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.timeout(40);  // the append's retries and the message
    quorvel::ujrecTL();
    EXPECT_TRUE(sawText("File foglalt, a felvitel nem történt meg!"));
    peer.finish();
    const auto rows = records();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[7].num("OSSZEG"), 5000);  // the record the screen stood on is untouched
}

TEST_F(PerformanceRecords, ADeleteOfARecordSavedElsewhereMeanwhileIsRefused) {
    openAsBrowser("2022.03.15");  // on record 8
    bool changed = false;
    back.onWait = [&] {
        if (changed) return;
        // Set before the write, so the change is made at the first wait only, while the question
        // is open and before the queued answer is taken.
        changed = true;
        auto t = xb::Table::open(company("teljes.dbf"), {false, false});
        t->goTo(8);
        ASSERT_TRUE(t->rlock());
        t->put("OSSZEG", Value(7000));
        t->close();
    };
    term.key('I').timeout();
    quorvel::torrecTL();
    EXPECT_TRUE(sawText("A rekordot közben módosították, a törlés nem történt meg!"));
    const auto rows = records();
    EXPECT_FALSE(rows[7].deleted);
    // The other station's amount survives, so the refused delete neither marked the record nor put
    // old values back.
    EXPECT_EQ(rows[7].num("OSSZEG"), 7000);
}

// The company's own teljes.dbf is still there; the missing table of the year directory alone is
// enough to stop the browser.
TEST_F(PerformanceRecords, WithoutTheYearsTemplateTheBrowserIsNotReady) {
    std::remove(inst.dir("2022/teljes.dbf").c_str());
    term.timeout();
    quorvel::teljes();
    EXPECT_TRUE(sawText("Fejlesztés alatt"));
}

}  // namespace
