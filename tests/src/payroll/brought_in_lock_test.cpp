// The brought-in data screen under the lock of the employee's brought-in data: a second
// workstation holding it keeps the screen out with nothing changed.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/cp852.h"
#include "src/lookup/lookup.h"
#include "src/payroll/brought_in.h"
#include "src/payroll/payroll.h"
#include "src/payroll/payroll_store.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

// The brought-in data screen hoz() is run twice for one employee, first while a second process
// holds that employee's lock and then after it has let go. The first run has to show the busy
// message and leave ber and jar as they were; the second has to store the same amounts back. The
// two processes keep step by single bytes, so the order of receive, send and finish decides what
// each run meets.
void tsv(const std::string& hostPath, const char* schema, const std::string& text) {
    fixture::makeTableTsv(hostPath, schema, xb::cp852::toUtf8(text));
}

class BroughtInLock : public ScreensTest {
protected:
    // The lookup functions are registered once for the suite, before the first screen runs.
    static void SetUpTestSuite() { quorvel::registerLookupFunctions(); }
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::makeTable(year("hozcsjk.dbf"), "hozcsjk");
        tsv(company("dolgozo.dbf"), "dolgozo", "TORZSSZAM\tNEV\tMHELY\n00001\tKovács Ödön\t000001\n");
        tsv(company("jogcim.dbf"), "jogcim", "JOGCIM\tNEV\tTIPUS\n600\tHozott bérjövedelem\t1\n");
        // The item has neither month nor payment date, which makes it brought-in data. The jar row
        // below carries the matching sum of 900000.
        tsv(company("ber.dbf"), "ber", "TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\n00001\t\t\t600\t900000\n");
        tsv(company("jar.dbf"), "jar", "TORZSSZAM\tHONAP\tSZJAALAP\n00001\t\t900000\n");
    }
    std::string company(const std::string& rel) const { return year("1/" + rel); }
};

TEST_F(BroughtInLock, AnotherWorkstationOnTheEmployeesBroughtInDataKeepsTheScreenOut) {
    const std::string dir = company("");
    Peer other([dir](int in, int out) -> int {
        // The key is the employee with a blank month of two spaces and an empty date, so it covers
        // the brought-in data and not a month's payroll.
        auto lock = quorvel::EmployeeLock::tryTake(dir, {"00001", "  ", xb::Date()});
        Peer::sendOn(out, lock ? 'L' : 'X');
        // The lock lives as long as this function, so the wait for a byte is what keeps it held
        // while the screen runs. The time limit ends the peer even if the test stops early.
        Peer::receiveOn(in, 20000);
        return 0;
    });
    // An 'X' would mean that the peer got no lock, and the run below would then prove nothing.
    ASSERT_EQ(other.receive(), 'L');
    const auto ber = fixture::readTable(company("ber.dbf"));
    const auto jar = fixture::readTable(company("jar.dbf"));
    term.type("00001").key(xb::K_ENTER);  // the employee
    term.key(xb::K_ENTER);                // the message
    quorvel::hoz();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText(quorvel::brought_in::kBroughtInBusy));
    const auto afterBer = fixture::readTable(company("ber.dbf"));
    ASSERT_EQ(afterBer.size(), ber.size());
    EXPECT_FALSE(afterBer[0].deleted);
    EXPECT_EQ(afterBer[0].num("OSSZEG"), 900000);
    const auto afterJar = fixture::readTable(company("jar.dbf"));
    ASSERT_EQ(afterJar.size(), jar.size());
    EXPECT_EQ(afterJar[0].num("SZJAALAP"), 900000);
    other.send();
    // The peer has to be gone before the second visit, otherwise its lock could still be in place.
    EXPECT_EQ(other.finish(), 0);

    // Once it lets go, the same visit stores the data back as they were.
    term.type("00001").key(xb::K_ENTER).key(xb::K_ESC);
    quorvel::hoz();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    // Storing back may leave deleted records behind, so the live ones are counted: one item and
    // one result, neither lost nor doubled.
    int live = 0;
    for (const fixture::Row& r : fixture::readTable(company("ber.dbf")))
        if (!r.deleted) {
            ++live;
            EXPECT_EQ(r.num("OSSZEG"), 900000);
        }
    EXPECT_EQ(live, 1);
    int results = 0;
    for (const fixture::Row& r : fixture::readTable(company("jar.dbf")))
        if (!r.deleted) {
            ++results;
            EXPECT_EQ(r.num("SZJAALAP"), 900000);
        }
    EXPECT_EQ(results, 1);
}

}  // namespace
