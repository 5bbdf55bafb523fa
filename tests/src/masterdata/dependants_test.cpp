// The dependants register: the table a company lacks, the new, modify and removal screens
// with their lookups and the employee's name copied at saving time, the locks of another
// workstation, and the browser's order.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "src/lookup/lookup.h"
#include "src/masterdata/dependants.h"
#include "src/masterdata/masterdata.h"
#include "src/ui/open_table.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

class Dependants : public ScreensTest {
protected:
    static void SetUpTestSuite() { quorvel::registerLookupFunctions(); }
    void SetUp() override {
        ScreensTest::SetUp();
        inst.buildCompany();
        // The entitlement titles are not shipped: one of the test's own.
        fixture::appendRecords(year("help.dbf"),
                               {{{"tipus", Value("J")}, {"kod", Value("A")}, {"nev", Value("Saját jog")}}});
    }
    std::string table() const { return year("1/hoz_tart.dbf"); }
    std::vector<fixture::Row> rows() const { return fixture::readTable(table()); }
    // The work areas of the browser, hoz_tart current.
    void openAreas() {
        for (const char* t : {"dolgozo", "help", "hoz_tart"}) {
            quorvel::OpenOptions o;
            o.indexes = {t};
            quorvel::OpenTable h = quorvel::openTable(t, o);
            ASSERT_TRUE(h);
            h.release();
        }
    }
    void dependant(const char* dolgozo, const char* dnev, const char* kapcsolat, const char* nev) {
        fixture::appendRecords(table(), {{{"dolgozo", Value(dolgozo)},
                                          {"dnev", Value(dnev)},
                                          {"kapcsolat", Value(kapcsolat)},
                                          {"nev", Value(nev)}}});
    }
    // Enter through n fields.
    void passFields(int n) {
        for (int i = 0; i < n; ++i) term.key(xb::K_ENTER);
    }
};

TEST_F(Dependants, ANewDependantTakesTheEmployeesNameAndBlankOrCapitalisedCodes) {
    openAreas();
    // An unknown number stays in the field; Down opens the list at the first employee and
    // Enter takes the second one and leaves the field.
    term.type("00009").keys({xb::K_ENTER, xb::K_DOWN, xb::K_DOWN, xb::K_ENTER});
    term.type("1").key(xb::K_ENTER).type("Kis Anna").key(xb::K_ENTER);
    passFields(16);                    // to the qualification
    term.key(xb::K_ENTER).type("a");   // blank qualification, then "a" of the titles
    term.key(xb::K_ENTER);             // "  Igen  "
    quorvel::ujrecht();
    const auto r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].text("DOLGOZO"), "00002");
    EXPECT_EQ(r[0].text("DNEV"), "Szűcs Éva");
    EXPECT_EQ(r[0]["KAPCSOLAT"].str(), "1");
    EXPECT_EQ(r[0]["KEDVTIP"].str(), " ");
    EXPECT_EQ(r[0]["ELTMIN"].str(), " ");
    EXPECT_EQ(r[0]["JOGJOG"].str(), "A");
    EXPECT_EQ(r[0].text("NEV"), "Kis Anna");
    EXPECT_TRUE(sawText("          O.k. ?     "));
    EXPECT_EQ(wa.alias(), "HOZ_TART");
    // The new record is not kept locked.
    Peer peer(fixture::lockingRecord(table(), 1));
    EXPECT_EQ(peer.receive(), '.');
}

TEST_F(Dependants, ACodeNotOfItsTypeIsRefusedAndEscSavesNothing) {
    openAreas();
    term.type("00001").key(xb::K_ENTER).type("7");  // no relationship 7: the cursor stays
    term.key(xb::K_ESC);
    int cursorRow = 0;
    back.onWait = [&] { cursorRow = xb::screen().row(); };
    quorvel::ujrecht();
    back.onWait = nullptr;
    EXPECT_EQ(cursorRow, 6);
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(sawText("          O.k. ?     "));
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_DOWN));
}

TEST_F(Dependants, AChangedNumberStoresTheNewEmployeesNameAndReleasesTheLock) {
    dependant("00001", "Régi név", "1", "Kis Anna");
    openAreas();
    term.type("00002").key(xb::K_ENTER).key(xb::K_CTRL_W).key(xb::K_ENTER);
    quorvel::modrecht();
    const auto r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].text("DOLGOZO"), "00002");
    EXPECT_EQ(r[0].text("DNEV"), "Szűcs Éva");
    EXPECT_EQ(r[0].text("NEV"), "Kis Anna");
    // The screen showed the stored name beside the number, and the shorter prompts.
    ASSERT_FALSE(back.shots.empty());
    EXPECT_EQ(shotText(back.shots.front(), 5, 4, 31), "Dolgozó(v): 00001      Régi név");
    EXPECT_EQ(shotText(back.shots.front(), 16, 4, 23), "Kapcsolat időtartama:  ");
    Peer peer(fixture::lockingRecord(table(), 1));
    EXPECT_EQ(peer.receive(), '.');
}

TEST_F(Dependants, ALockedOrMeanwhileChangedRecordIsNotOverwritten) {
    dependant("00001", "Kovács Ödön", "1", "Kis Anna");
    openAreas();
    {
        Peer peer(fixture::lockingRecord(table(), 1));
        ASSERT_EQ(peer.receive(), '.');
        term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("Nagy Anna").key(xb::K_CTRL_W).key(xb::K_ENTER);
        term.timeout(11);  // the lock's retries and the message
        quorvel::modrecht();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_TRUE(sawText("Rekord foglalt, a módosítás nem történt meg!"));
        EXPECT_EQ(rows()[0].text("NEV"), "Kis Anna");
    }
    // Another workstation saves while the screen is open.
    bool saved = false;
    back.onWait = [&] {
        if (saved) return;
        saved = true;
        auto t = xb::Table::open(table(), {false, false});
        t->goTo(1);
        ASSERT_TRUE(t->rlock());
        t->put("anev", Value("Más Mária"));
        t->flush();
        t->unlock();
    };
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("Nagy Anna").key(xb::K_CTRL_W).key(xb::K_ENTER);
    term.timeout(1);
    quorvel::modrecht();
    EXPECT_EQ(term.scriptLeft(), 0u);
    back.onWait = nullptr;
    EXPECT_TRUE(sawText("A rekordot közben módosították, a módosítás nem történt meg!"));
    EXPECT_EQ(rows()[0].text("NEV"), "Kis Anna");
    EXPECT_EQ(rows()[0].text("ANEV"), "Más Mária");
}

TEST_F(Dependants, AnAppendThatCannotBeHadWritesNothingAndSaysSo) {
    openAreas();
    Peer peer(fixture::lockingFile(table()));
    ASSERT_EQ(peer.receive(), '.');
    term.type("00001").keys({xb::K_ENTER, xb::K_CTRL_W, xb::K_ENTER});
    term.timeout(10).key(' ');  // the append's retries, then the message's key
    quorvel::ujrecht();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("File foglalt"));
    EXPECT_TRUE(rows().empty());
}

TEST_F(Dependants, RemovalAsksWithNoFirstAndOnlyMarksTheRecord) {
    dependant("00001", "Kovács Ödön", "1", "Kis Anna");
    openAreas();
    term.key(xb::K_ENTER);  // the bar stands on " Visszavon "
    quorvel::torrecht();
    EXPECT_FALSE(rows()[0].deleted);
    EXPECT_TRUE(sawText("     Törölhetem ?     "));
    ASSERT_FALSE(back.shots.empty());
    EXPECT_EQ(shotText(back.shots.back(), 6, 4, 24), "Kapcsolat           :  1");
    term.type("I");
    quorvel::torrecht();
    const auto r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].deleted);
    EXPECT_EQ(wa.alias(), "HOZ_TART");
}

TEST_F(Dependants, AnEmptyRegisterOffersTheNewScreenOnceAndNeverTrapsTheUser) {
    // A company without the table gets an empty one with the template's fields.
    std::remove(table().c_str());
    term.keys({xb::K_ESC, xb::K_ESC});  // the new screen left, then the browse
    quorvel::HOZ_TART();
    EXPECT_EQ(term.scriptLeft(), 0u);
    {
        auto t = xb::Table::open(table(), {false, false});
        EXPECT_EQ(t->recCount(), 0u);
        EXPECT_EQ(t->fieldCount(), 23);
    }
    // Only a removed record: Enter and Del open nothing on it, Ins opens the new screen.
    dependant("00001", "Kovács Ödön", "1", "Kis Anna");
    {
        auto t = xb::Table::open(table(), {false, false});
        t->goTo(1);
        ASSERT_TRUE(t->rlock());
        t->deleteRecord();
        t->flush();
    }
    wa.closeAll();
    back.shots.clear();
    term.keys({xb::K_ESC, xb::K_ENTER, xb::K_DEL, xb::K_INS, xb::K_ESC, xb::K_ESC});
    quorvel::HOZ_TART();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(sawText("Dolgozó(v):"));
    EXPECT_FALSE(sawText("     Törölhetem ?     "));
    int refusals = 0;
    for (const auto& t : term.tones()) refusals += t.hz == 100;
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(wa.areaOf("hoz_tart"), 0) << "closed on return";
}

// The company's missing table is made from the year directory's template without a work
// area of its own, so the caller's selection stays; without the template nothing is made and
// the missing template is reported (never as busy).
TEST_F(Dependants, AMissingRegisterIsMadeFromTheTemplateBesideTheWorkAreas) {
    struct Case {
        bool templateThere;
        bool made;
    };
    const std::string tmpl = year("hoz_tart.dbf"), aside = year("hoz_tart.keep");
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.templateThere ? "template" : "no template");
        std::remove(table().c_str());
        if (!c.templateThere) {
            ASSERT_EQ(std::rename(tmpl.c_str(), aside.c_str()), 0);
        }
        quorvel::OpenTable d = quorvel::openTable("dolgozo");
        ASSERT_TRUE(d);
        const int selected = wa.selected();
        back.shots.clear();
        if (!c.made) term.keys({xb::K_ESC, xb::K_ESC});  // whatever the refusal waits for
        EXPECT_EQ(quorvel::ensureDependantsTable(), c.made);
        EXPECT_EQ(wa.selected(), selected);
        EXPECT_EQ(wa.areaOf("hoz_tart"), 0);
        EXPECT_EQ(std::ifstream(table()).good(), c.made);
        EXPECT_EQ(sawText("Alapvető adatbázis hiánya:"), !c.made);
        EXPECT_FALSE(sawText("File foglalt"));
        if (c.made) {
            auto t = xb::Table::open(table(), {false, false});
            EXPECT_EQ(t->recCount(), 0u);
            EXPECT_EQ(t->fieldCount(), 23);
        } else {
            ASSERT_EQ(std::rename(aside.c_str(), tmpl.c_str()), 0);
        }
    }
}

TEST_F(Dependants, TheBrowseRunsByEmployeeRelationshipAndName) {
    dependant("00002", "Szűcs Éva", "1", "Béla");
    dependant("00001", "Kovács Ödön Aladár Ferenc", "3", "Zoli");
    dependant("00001", "Kovács Ödön Aladár Ferenc", "1", "Anna");
    dependant("00001", "Kovács Ödön Aladár Ferenc", "3", "Bori");
    term.key(xb::K_ESC);
    quorvel::HOZ_TART();
    ASSERT_FALSE(back.shots.empty());
    const std::string& shot = back.shots.back();
    EXPECT_EQ(shotText(shot, 19, 14, 47), "/Ins-Tétel felvitel/Enter-Módositás/Del-Törlés/");
    std::vector<std::string> order;
    for (int r = 6; r <= 18; ++r) {
        const std::string row = shotText(shot, r, 4, 70);
        for (const char* name : {"ANNA", "BORI", "ZOLI", "BÉLA"})
            if (row.find(name) != std::string::npos) order.push_back(xb::left(row, 5) + " " + name);
        if (row.find("BORI") != std::string::npos) {
            EXPECT_NE(row.find("KOVÁCS ÖDÖN ALADÁR F"), std::string::npos) << row;
            EXPECT_EQ(row.find("FE"), std::string::npos) << row;
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"00001 ANNA", "00001 BORI", "00001 ZOLI", "00002 BÉLA"}));
}

}  // namespace
