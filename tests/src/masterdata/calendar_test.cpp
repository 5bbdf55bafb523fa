// The working-day calendar's change screen: what a save writes (the month text never), what
// Esc and "no" keep, and a month another workstation holds or saved meanwhile.
#include <gtest/gtest.h>

#include <filesystem>

#include "src/masterdata/masterdata.h"
#include "src/masterdata/side_tables.h"
#include "src/ui/browse_edit.h"
#include "src/ui/open_table.h"
#include "tests/src/masterdata/masterdata_fixture.h"

using namespace masterdata_test;
using xb::Value;

namespace {

class Calendar : public MasterdataTest {
protected:
    // The calendar open as its browser opens it, on the month `honap`.
    quorvel::OpenTable openOn(const std::string& honap) {
        quorvel::OpenOptions o;
        o.area = 5;
        o.indexes = {"ido"};
        quorvel::OpenTable t = quorvel::openTable("ido", o);
        EXPECT_TRUE(t);
        EXPECT_TRUE(t->seek(Value(honap)));
        return t;
    }
    fixture::Row month(const std::string& honap) {
        for (const fixture::Row& r : fixture::readTable(company("ido.dbf")))
            if (r["HONAP"].str() == honap) return r;
        ADD_FAILURE() << "no month " << honap;
        return {};
    }
};

TEST_F(Calendar, ASaveWritesTheDaysAndTheMarkAndKeepsTheMonthText) {
    struct Case {
        const char* name;
        std::vector<int> keys;  // after the typed working days
        double munap, funap, modosit;
    };
    // March ships with 22 working days and 1 paid holiday.
    const Case cases[] = {
        {"yes", {'2', '1', xb::K_ENTER, '2', xb::K_ENTER, xb::K_ENTER}, 21, 2, 1},
        // A full field is left by itself.
        {"fraction and the largest value", {'2', '0', '.', '5', xb::K_ENTER, '9', '9', '.', '9', '9', xb::K_ENTER}, 20.5, 99.99, 1},
        {"Esc in the read", {'2', '1', xb::K_ESC}, 22, 1, 0},
        {"no", {'2', '1', xb::K_ENTER, xb::K_ENTER, xb::K_RIGHT, xb::K_ENTER}, 22, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(company("ido.ntx"));
        inst.buildCompany("2022", {"ido"});
        quorvel::OpenTable t = openOn(" 3");
        script(c.keys);
        quorvel::modrecid();
        EXPECT_EQ(wa.selected(), 5);
        t.close();
        const fixture::Row r = month(" 3");
        EXPECT_EQ(r.num("MUNAP"), c.munap);
        EXPECT_EQ(r.num("FUNAP"), c.funap);
        EXPECT_EQ(r.num("MODOSIT"), c.modosit);
        EXPECT_EQ(r["HONAP"].str(), " 3");
        EXPECT_EQ(fixture::readTable(company("ido.dbf")).size(), 12u);
    }
}

TEST_F(Calendar, TheMonthIsShownNotEntered) {
    quorvel::OpenTable t = openOn("12");
    term.keys({xb::K_ESC});
    quorvel::modrecid();
    ASSERT_FALSE(back.shots.empty());
    const std::string& first = back.shots.front();
    EXPECT_EQ(shotText(first, 11, 18, 18), "Hónap        :  12");
    EXPECT_EQ(shotText(first, 12, 18, 21), "Munkanap     :  21.00");
    // The cursor waits on the working days.
    EXPECT_EQ(xb::screen().row(), 12);
}

TEST_F(Calendar, AMonthHeldOrSavedElsewhereIsNotOverwritten) {
    // Another workstation holds March locked.
    {
        quorvel::OpenTable t = openOn(" 3");
        Peer peer(fixture::lockingRecord(company("ido.dbf"), t->recno()));
        ASSERT_EQ(peer.receive(), '.');
        // One try at the lock, then the message.
        term.keys({'2', '1', xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).timeout();
        quorvel::modrecid();
        EXPECT_TRUE(sawText(quorvel::edit_text::kLockedChange));
    }
    EXPECT_EQ(month(" 3").num("MUNAP"), 22);
    EXPECT_EQ(month(" 3").num("MODOSIT"), 0);

    // Another workstation saves March while this screen has it open.
    quorvel::OpenTable t = openOn(" 3");
    const uint32_t rec = t->recno();
    bool saved = false;
    back.onWait = [&] {
        if (saved) return;
        saved = true;
        Peer other([&] {
            auto o = xb::Table::open(company("ido.dbf"), {false, false});
            o->goTo(rec);
            if (!o->rlock()) return 91;
            o->put("FUNAP", Value(3));
            o->unlock();
            return 0;
        });
        EXPECT_EQ(other.finish(), 0);
    };
    term.keys({'2', '1', xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).timeout();
    quorvel::modrecid();
    EXPECT_TRUE(sawText(quorvel::edit_text::kChangedChange));
    t.close();
    EXPECT_EQ(month(" 3").num("MUNAP"), 22);
    EXPECT_EQ(month(" 3").num("FUNAP"), 3);
    EXPECT_EQ(month(" 3").num("MODOSIT"), 0);
}

TEST_F(Calendar, TheBrowserChangesTheCompanysMonthNeverTheTemplate) {
    // The year directory, which holds the template of the same name, is the default.
    xb::os::setDefaultDirectory("");
    term.keys({xb::K_DOWN, xb::K_DOWN, xb::K_ENTER, '2', '1', xb::K_ENTER, '2', xb::K_ENTER, xb::K_ENTER});
    // Ins and Del only redraw.
    term.keys({xb::K_INS, xb::K_DEL, xb::K_ESC});
    quorvel::ido();
    EXPECT_EQ(month(" 3").num("MUNAP"), 21);
    EXPECT_EQ(month(" 3").num("FUNAP"), 2);
    EXPECT_EQ(month(" 3").num("MODOSIT"), 1);
    EXPECT_EQ(fixture::readTable(company("ido.dbf")).size(), 12u);
    std::vector<double> template3;
    for (const fixture::Row& r : fixture::readTable(year("ido.dbf")))
        if (r["HONAP"].str() == " 3") template3 = {r.num("MUNAP"), r.num("FUNAP"), r.num("MODOSIT")};
    EXPECT_EQ(template3, (std::vector<double>{22, 1, 0}));
    EXPECT_TRUE(sawText("Fizetett ünnep"));
    EXPECT_EQ(wa.areaOf("ido"), 0);
    EXPECT_NE(wa.areaOf("kparam"), 0);
}

TEST_F(Calendar, AnEmptyCalendarWaitsForAKeyAndAddsNothing) {
    fixture::makeTable(company("ido.dbf"), "ido");
    std::filesystem::remove(company("ido.ntx"));
    // Enter has no month to open: a tone; Ins and Del only redraw; Esc leaves.
    term.keys({xb::K_ENTER, xb::K_INS, xb::K_DEL, xb::K_ESC});
    quorvel::ido();
    EXPECT_TRUE(fixture::readTable(company("ido.dbf")).empty());
    EXPECT_FALSE(sawText("Munkanap     :"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

}  // namespace
