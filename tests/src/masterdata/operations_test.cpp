// The piece-rate operations' record screens: a new code stored once (also when another
// workstation stores it at the same moment), the checks of the fields, the code kept on a
// change, and a delete that only "  Igen  " carries out.
#include <gtest/gtest.h>

#include "src/masterdata/side_tables.h"
#include "src/ui/open_table.h"
#include "src/ui/record_screen.h"
#include "tests/src/masterdata/masterdata_fixture.h"

using namespace masterdata_test;
using xb::Value;

namespace {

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
        quorvel::OpenTable t = quorvel::openTable("darab", {.area = 10, .rebuild = true});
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
        {"taken", "v1", {"V1    |Vágás|12.500000", "*OLD   |Régi|1.000000"}, quorvel::side_texts::kCodeTaken},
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
        if (c.message) EXPECT_TRUE(sawText(c.message));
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
    EXPECT_FALSE(sawText(quorvel::side_texts::kOk));
}

TEST_F(Operations, AChangeKeepsTheCodeAndADeleteNeedsYes) {
    {
        quorvel::OpenTable t = open();
        ASSERT_TRUE(t->seek(Value("V1")));
        // The cursor starts on the name.
        term.key(xb::ctrlKey('Y'));
        // A full rate is left by itself.
        fields({"Darabolás"});
        term.type("9999.99").key(xb::K_ENTER);
        quorvel::modrecdb();
        EXPECT_EQ(shotText(back.shots.front(), 11, 10, 23), "Kód            :  V1   ");
    }
    EXPECT_EQ(stored().front(), "V1    |Darabolás|9999.990000");
    for (const auto& answer : std::vector<std::vector<int>>{{xb::K_ENTER}, {xb::K_ESC}}) {
        quorvel::OpenTable t = open();
        ASSERT_TRUE(t->seek(Value("OLD")));
        script(answer);
        quorvel::torrecdb();
        t.close();
        EXPECT_EQ(stored().back(), "OLD   |Régi|1.000000");
    }
    quorvel::OpenTable t = open();
    ASSERT_TRUE(t->seek(Value("OLD")));
    term.keys({xb::K_LEFT, xb::K_LEFT, xb::K_ENTER});
    quorvel::torrecdb();
    t.close();
    EXPECT_EQ(stored().back(), "*OLD   |Régi|1.000000");
}

TEST_F(Operations, ACodeStoredElsewhereMeanwhileIsToldAndNotStoredTwice) {
    quorvel::OpenTable t = open();
    // Another workstation stores "NEW" while this one asks "O.k. ?".
    bool done = false;
    back.onWait = [&] {
        if (done || !shown({xb::screen().save()}, quorvel::side_texts::kOk)) return;
        done = true;
        Peer other([&] {
            wa.close(10);  // this process's copy of the screen's table
            quorvel::OpenTable o = quorvel::openTable("darab", {.area = 10});
            if (!o) return 91;
            return static_cast<int>(quorvel::appendUnique(Value("NEW   "), {{"KOD", Value("NEW")}, {"NEV", Value("Máshol")}}));
        });
        EXPECT_EQ(other.finish(), 0);
    };
    fields({"new", "Itt", "", ""});
    term.timeout();
    quorvel::ujrecdb();
    t.close();
    EXPECT_TRUE(done);
    EXPECT_TRUE(sawText(quorvel::side_texts::kCodeTaken));
    EXPECT_EQ(stored().back(), "NEW   |Máshol|0.000000");
    EXPECT_EQ(stored().size(), 3u);
}

TEST_F(Operations, TwoWorkstationsAddingOneCodeAtOnceStoreOneRecord) {
    open().close();  // the index as a browser leaves it
    fixture::Pipe go;
    auto station = [&] {
        quorvel::OpenTable o = quorvel::openTable("darab", {.area = 10, .rebuild = false});
        if (!o) return 91;
        go.receive();
        switch (quorvel::appendUnique(Value("TWIN  "), {{"KOD", Value("TWIN")}, {"NEV", Value("Iker")}})) {
            case quorvel::NewRecord::Stored: return 1;
            case quorvel::NewRecord::KeyTaken: return 2;
            default: return 93;
        }
    };
    term.timeout(20);  // the file lock's retries of the one that waits
    Peer a(station), b(station);
    go.send('g');
    go.send('g');
    const int ra = a.finish(), rb = b.finish();
    EXPECT_EQ(ra + rb, 3) << ra << " " << rb;
    int twins = 0;
    for (const fixture::Row& r : fixture::readTable(company("darab.dbf"))) twins += r.text("KOD") == "TWIN";
    EXPECT_EQ(twins, 1);
}

}  // namespace
