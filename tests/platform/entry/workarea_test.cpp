// DBEDIT, BROWSE and GET on a real table of a work area: index order, hidden deleted
// records, the record lock of an edit in shared use, a field read by name.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/entry/workarea_source.h"
#include "platform/os/path.h"
#include "support/temp_dir.h"
#include "tests/platform/entry/entry_fixture.h"

using namespace xb;

namespace {

using fixture::TempDir;

// Drives the table browsers and a GET with scripted keys, then checks the painted screen, the
// record pointer and the stored fields. The fixture opens a four-record table shared in area 10,
// ordered by nev, with record 3 deleted and hidden, so the visible order is records 2, 1, 4. Keys
// must be queued in term before a browse or read starts, since that call consumes them. Table
// settings and both directories are global state, set by the constructor and reset by the
// destructor.
class WorkArea : public xbtest::EntryTest {
protected:
    WorkArea() {
        tableSettings() = {};
        os::setWorkingDirectory(dir.path());
        os::setInstallationRoot(dir.path());
        wa.install();
        Table::create(dir / "mhely.dbf", {{"MHELY", 'C', 4, 0}, {"NEV", 'C', 12, 0}, {"LETSZAM", 'N', 5, 0}});
        wa.setExclusiveDefault(false);
        wa.select(10);
        EXPECT_TRUE(wa.use("mhely"));
        const char* rows[][2] = {{"0003", "Cipőgyár"}, {"0001", "Asztalos"}, {"0002", "Bútorüzem"}, {"0004", "Díszlet"}};
        int n = 10;
        for (auto& r : rows) {
            EXPECT_TRUE(wa.appendBlank());
            wa.current().put("mhely", Value(r[0]));
            wa.current().put("nev", Value(r[1]));
            wa.current().put("letszam", Value(n++));
        }
        wa.indexOn("nev", "mhely");
        wa.current().goTo(3);
        EXPECT_TRUE(wa.current().rlock());
        wa.current().deleteRecord();
        tableSettings().deletedHidden = true;
        // Comes after the index and the hiding are in force, so it lands on record 2 (Asztalos),
        // where the browses start.
        wa.current().goTop();
    }
    // The body runs before the members are destroyed, so the tables are closed before dir goes.
    ~WorkArea() override {
        wa.closeAll();
        tableSettings() = {};
        os::setWorkingDirectory("");
        os::setInstallationRoot("");
    }

    TempDir dir;
    WorkAreas wa;
};

DbEditSpec boxSpec() {
    DbEditSpec s;
    s.top = 6;
    s.left = 4;
    s.bottom = 12;
    s.right = 40;
    s.columns = {"nev", "mhely  ", "str(letszam,3)"};
    s.headings = {"Név", "Munkahely", "Fő"};
    s.headSep = "─";
    return s;
}

}  // namespace

TEST_F(WorkArea, DbEditShowsTheTableInIndexOrderWithoutDeletedRecords) {
    std::vector<std::pair<int, long>> calls;
    wa.select(1);  // the browse works on the table it was given, whatever a udf selects
    wa.select(10);
    term.keys({K_DOWN, K_DOWN, K_DOWN, K_UP, K_ESC});
    dbedit(boxSpec(), [&](int mode, int) {
        // The record is read before the switch to area 1; the next call again expects a record of
        // the browsed table, so the browse must reselect its own area before each callback.
        calls.emplace_back(mode, static_cast<long>(wa.current().recno()));
        wa.select(1);
        return mode == dbe::Except ? dbe::Abort : dbe::Continue;
    });
    // The mhely values take 4 characters but the heading takes 9, so the widths are 12 + 1 + 9 + 1
    // + 3 = 26.
    EXPECT_EQ(term.text(6, 4, 27), "Név          Munkahely Fő  ");
    EXPECT_EQ(term.text(8, 4, 26), "Asztalos     0001       11");
    EXPECT_EQ(term.text(9, 4, 26), "Cipőgyár     0003       10");
    EXPECT_EQ(term.text(10, 4, 26), "Díszlet      0004       13");
    EXPECT_EQ(term.text(11, 4, 26), std::string(26, ' '));
    // The third K_DOWN finds no row below record 4 and reports mode 2, followed by an idle call on
    // the same record; K_UP returns to record 1 and K_ESC arrives there as mode 4.
    const std::vector<std::pair<int, long>> expected = {{0, 2}, {0, 1}, {0, 4}, {2, 4}, {0, 4}, {0, 1}, {4, 1}};
    EXPECT_EQ(calls, expected);
    wa.select(10);
    EXPECT_EQ(wa.current().recno(), 1u);  // the pointer on the lit row
}

TEST_F(WorkArea, ADeleteAnsweredWithTwoTakesTheRecordOutOfTheBrowse) {
    term.keys({K_DOWN, K_DEL, K_ESC});
    dbedit(boxSpec(), [&](int mode, int) {
        if (mode != dbe::Except) return dbe::Continue;
        if (keyboard().lastKey() == K_DEL) {
            Table& t = wa.current();
            if (t.rlock()) t.deleteRecord();
            return dbe::Refresh;
        }
        return dbe::Abort;
    });
    EXPECT_EQ(term.text(8, 4, 8), "Asztalos");
    EXPECT_EQ(term.text(9, 4, 8), "Díszlet ");
    // With record 1 gone, Díszlet moves up into row 9 and the highlight stays on that row, now on
    // record 4.
    EXPECT_EQ(term.attrAt(9, 4), screen().attr(CLR_ENHANCED));
    EXPECT_EQ(wa.current().recno(), 4u);
}

TEST_F(WorkArea, BrowseEditsInPlaceUnderARecordLock) {
    // K_DOWN reaches record 1 and K_RIGHT its nev column; Ctrl-Y empties the old name before the
    // new one is typed.
    term.keys({K_DOWN, K_RIGHT, K_ENTER, ctrlKey('Y')}).type("Csizma").key(K_ENTER);
    term.keys({K_RIGHT, K_ENTER}).type("25").key(K_ENTER).key(K_ESC);
    browse();
    Table& t = wa.current();
    t.goTo(1);
    EXPECT_EQ(t.get("nev").str(), "Csizma      ");  // written as the field's width holds
    EXPECT_EQ(t.get("letszam").num(), 25);
    EXPECT_TRUE(t.recordLocked());
    // The index follows the new name: Asztalos, Csizma, Díszlet.
    t.goTop();
    t.skip(1);
    EXPECT_EQ(t.recno(), 1u);
    EXPECT_EQ(term.text(4, 6, 6), "Csizma");
}

TEST_F(WorkArea, AGetOnANameReadsTheFieldOfTheCurrentWorkArea) {
    Table& t = wa.current();
    t.goTo(4);
    ASSERT_TRUE(t.rlock());
    // The variable shares the field's name, so the checks can tell which of the two the GET shows
    // and writes.
    var("nev", Value("változó     "));
    GetList gl;
    gl.add(3, 0, "nev", "@K");
    EXPECT_EQ(term.text(3, 0, 12), "Díszlet     ");
    term.type("Díszletek").key(K_ENTER);
    read(gl);
    EXPECT_EQ(t.get("nev").str(), "Díszletek   ");
    EXPECT_EQ(str("nev"), "változó     ");
}

TEST_F(WorkArea, AnEmptyAreaIsAnError) {
    wa.select(20);
    EXPECT_THROW(dbedit(boxSpec()), Error);
    EXPECT_THROW(browse(), Error);
}
