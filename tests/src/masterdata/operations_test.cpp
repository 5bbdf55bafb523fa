// The piece-rate operations' record screens: a new code stored once (also when another
// workstation stores it at the same moment), the checks of the fields, the code kept on a
// change, and a delete that only "  Igen  " carries out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "src/masterdata/masterdata.h"
#include "src/masterdata/side_tables.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"
#include "tests/src/masterdata/masterdata_fixture.h"

using namespace masterdata_test;
using xb::Value;

namespace {

const char* const kOk = "O.k. ?";

// A station's lock retries take real time, so that the other station gets on meanwhile.
void realPause() { ::usleep(20000); }

class Operations : public MasterdataTest {
protected:
    void SetUp() override {
        MasterdataTest::SetUp();
        fresh();
    }
    void fresh() {
        fixture::makeTable(company("darab.dbf"), "darab",
                           {{{"KOD", Value("V1")}, {"NEV", Value("Vágás")}, {"OSSZEG", Value(12.5)}},
                            {{"KOD", Value("OLD")}, {"NEV", Value("Régi")}, {"OSSZEG", Value(1)}}});
    }
    quorvel::OpenTable open() {
        quorvel::OpenOptions o;
        o.area = 10;
        o.rebuild = true;
        quorvel::OpenTable t = quorvel::openTable("darab", o);
        EXPECT_TRUE(t);
        return t;
    }
    // Code, name and rate of every record, deleted ones marked with "*".
    std::vector<std::string> stored() {
        std::vector<std::string> out;
        for (const fixture::Row& r : fixture::readTable(company("darab.dbf")))
            out.push_back(std::string(r.deleted ? "*" : "") + r["KOD"].str() + "|" + r.text("NEV") + "|" +
                          std::to_string(r.num("OSSZEG")));
        return out;
    }
    void deleteOld() {
        quorvel::OpenTable t = open();
        ASSERT_TRUE(t->seek(Value("OLD")));
        t->rlock();
        t->deleteRecord();
        t->unlock();
    }
    // Each text typed, each followed by Enter.
    void fields(const std::vector<std::string>& texts) {
        for (const std::string& t : texts) term.type(t).key(xb::K_ENTER);
    }
};

TEST_F(Operations, ANewCodeIsStoredOnceInUpperCase) {
    struct Case {
        const char* name;
        std::string code;
        std::vector<std::string> after;
        const char* message;
    };
    const Case cases[] = {
        {"new, lower case", "ab1", {"V1    |Vágás|12.500000", "*OLD   |Régi|1.000000", "AB1   |Csomagolás|3.750000"}, nullptr},
        {"taken", "v1", {"V1    |Vágás|12.500000", "*OLD   |Régi|1.000000"}, quorvel::side_texts::kOperationExists},
        {"deleted before", "old", {"V1    |Vágás|12.500000", "*OLD   |Régi|1.000000", "OLD   |Csomagolás|3.750000"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        deleteOld();
        quorvel::OpenTable t = open();
        back.shots.clear();
        fields({c.code, "Csomagolás"});
        term.type("3.75").key(xb::K_ENTER);  // the full rate leaves its field
        if (c.message) term.timeout();
        quorvel::ujrecdb();
        EXPECT_EQ(wa.selected(), 10);
        t.close();
        EXPECT_EQ(stored(), c.after);
        if (c.message) {
            EXPECT_TRUE(sawText(c.message));
        }
        wa.closeAll();
    }
}

TEST_F(Operations, ABlankCodeOrNameIsRefusedAndEscStoresNothing) {
    quorvel::OpenTable t = open();
    // Enter on the blank code stays there; a code, then Enter on the blank name stays too.
    fields({"", "X", "", "   "});
    term.key(xb::K_ESC);
    quorvel::ujrecdb();
    t.close();
    EXPECT_EQ(stored(), (std::vector<std::string>{"V1    |Vágás|12.500000", "OLD   |Régi|1.000000"}));
    EXPECT_FALSE(sawText(kOk));
}

TEST_F(Operations, TheBrowserChangesKeepingTheCodeAndDeletesOnlyOnYes) {
    // In code order: OLD, V1. Down to V1; the cursor starts on the name.
    term.keys({xb::K_DOWN, xb::K_ENTER, xb::ctrlKey('Y')});
    fields({"Darabolás"});
    term.type("9999.99").key(xb::K_ENTER);  // the full rate leaves its field
    // Del on OLD three times: Enter alone and Esc answer no, "  Igen  " deletes.
    term.keys({xb::K_UP, xb::K_DEL, xb::K_ENTER, xb::K_DEL, xb::K_ESC, xb::K_DEL, xb::K_LEFT, xb::K_LEFT,
               xb::K_ENTER, xb::K_ESC});
    quorvel::darab();
    EXPECT_TRUE(sawText("Kód            :  V1"));
    EXPECT_EQ(stored(), (std::vector<std::string>{"V1    |Darabolás|9999.990000", "*OLD   |Régi|1.000000"}));
    EXPECT_FALSE(wa.used(10));
    EXPECT_TRUE(wa.used(1));
}

TEST_F(Operations, WithoutTheYearTemplateTheBrowserIsNotReady) {
    std::filesystem::remove(year("darab.dbf"));
    term.timeout();
    quorvel::darab();
    EXPECT_TRUE(sawText("Fejlesztés alatt"));
    EXPECT_FALSE(wa.used(1));
    EXPECT_FALSE(wa.used(10));
}

TEST_F(Operations, AnEmptyTableOpensTheNewScreenAndCanBeLeft) {
    fixture::makeTable(company("darab.dbf"), "darab");
    // Esc in the new-record screen; the empty browse then waits: Ins opens the screen again.
    term.keys({xb::K_ESC, xb::K_INS});
    fields({"e1", "Első"});
    term.type("1.00").key(xb::K_ENTER);
    term.key(xb::K_ESC);
    quorvel::darab();
    EXPECT_EQ(stored(), (std::vector<std::string>{"E1    |Első|1.000000"}));
    // The template of the year directory stays empty.
    EXPECT_TRUE(fixture::readTable(year("darab.dbf")).empty());
}

TEST_F(Operations, ACodeStoredElsewhereMeanwhileIsToldAndNotStoredTwice) {
    quorvel::OpenTable t = open();
    // Another workstation stores "NEW" while this one asks "O.k. ?".
    bool done = false;
    back.onWait = [&] {
        if (done || !shown({xb::screen().save()}, kOk)) return;
        done = true;
        Peer other([&] {
            auto o = xb::Table::open(company("darab.dbf"), {false, false});
            o->setIndex({company("darab.ntx")});
            if (!o->appendBlank()) return 91;
            o->put("KOD", Value("NEW"));
            o->put("NEV", Value("Máshol"));
            o->unlock();
            return 0;
        });
        EXPECT_EQ(other.finish(), 0);
    };
    fields({"new", "Itt", "", ""});
    term.timeout();
    quorvel::ujrecdb();
    t.close();
    EXPECT_TRUE(done);
    EXPECT_TRUE(sawText(quorvel::side_texts::kOperationExists));
    EXPECT_EQ(stored().back(), "NEW   |Máshol|0.000000");
    EXPECT_EQ(stored().size(), 3u);
}

TEST_F(Operations, TwoWorkstationsAddingOneCodeAtOnceStoreOneRecord) {
    open().close();  // the index as a browser leaves it
    fixture::Pipe go;
    // Each station types the same new code and confirms when both are at "O.k. ?"; the one
    // that waits for the file lock goes through its retries and its message.
    fields({"twin", "Iker", "", ""});
    term.timeout(20);
    // One opens after the other: a lock wait at the opening would take a typed key.
    fixture::Pipe opened;
    auto station = [&](bool first) {
        if (!first) opened.receive();
        quorvel::OpenTable o = open();
        if (first) opened.send('o');
        bool waited = false;
        back.onWait = [&] {
            realPause();
            if (waited || !shown({xb::screen().save()}, kOk)) return;
            waited = true;
            go.receive();
        };
        quorvel::ujrecdb();
        return sawText(quorvel::side_texts::kOperationExists) ? 2 : 1;
    };
    Peer a([&] { return station(true); }), b([&] { return station(false); });
    go.send('g');
    go.send('g');
    const int ra = a.finish(), rb = b.finish();
    EXPECT_EQ(ra + rb, 3) << ra << " " << rb;
    int twins = 0;
    for (const fixture::Row& r : fixture::readTable(company("darab.dbf"))) twins += r.text("KOD") == "TWIN";
    EXPECT_EQ(twins, 1);
}

TEST_F(Operations, TwoStationsOpeningTheBrowserTogetherStoreOneCode) {
    // Each station rebuilds the index at its opening and stores one code at once, as the
    // new-record screen does.
    term.timeout(40);
    for (int round = 0; round < 10; ++round) {
        fixture::makeTable(company("darab.dbf"), "darab");
        open().close();  // its index, as an earlier opening left it
        fixture::Pipe go;
        auto station = [&] {
            back.onWait = realPause;
            go.receive();
            quorvel::OpenTable o = open();
            if (!o || !quorvel::FIL_LOCK(5)) return 91;
            if (!o->seek(Value("TWIN  "), false)) {
                if (!quorvel::ADD_REC(5)) return 92;
                o->put("KOD", Value("TWIN"));
            }
            o->unlock();
            return 0;
        };
        Peer a(station), b(station);
        go.send('g');
        go.send('g');
        EXPECT_EQ(a.finish() + b.finish(), 0);
        int twins = 0;
        for (const fixture::Row& r : fixture::readTable(company("darab.dbf"))) twins += r.text("KOD") == "TWIN";
        EXPECT_EQ(twins, 1) << "round " << round;
    }
}

}  // namespace
