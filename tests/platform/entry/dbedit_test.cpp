// DBEDIT and BROWSE over an in-memory table: the layout, the user-function protocol (modes
// in order, one idle call per idle episode, answers 0/1/2, the empty table), moving and
// column scrolling, key bindings, and editing in place.
#include <gtest/gtest.h>

#include <vector>

#include "platform/entry/dbedit.h"
#include "platform/entry/read.h"
#include "tests/platform/entry/entry_fixture.h"
#include "tests/platform/entry/memory_source.h"

using namespace xb;
using xbtest::MemorySource;

namespace {

std::unique_ptr<MemorySource> workPlaces(int n) {
    auto src = std::make_unique<MemorySource>(std::vector<std::pair<std::string, Value>>{
        {"mhely", Value("    ")},
        {"dnev", Value(std::string(30, ' '))},
        {"adoszam", Value(std::string(11, ' '))},
        {"osszeg", Value(0.0, 8, 2)}});
    for (int i = 1; i <= n; ++i) {
        std::string code = (i < 10 ? "000" : "00") + std::to_string(i);
        std::string name = "Munkahely " + std::to_string(i) + " hosszú neve itt";
        name.resize(30, ' ');
        src->append({Value(code), Value(name), Value("1234567891" + std::to_string(i % 10)), Value(i * 1000.5, 8, 2)});
    }
    return src;
}

struct Call {
    int mode;
    long recno;
    int column;
    bool operator==(const Call&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Call& c) {
    return os << "{" << c.mode << "," << c.recno << "," << c.column << "}";
}

class DbEdit : public xbtest::EntryTest {
protected:
    // A recording user function: Esc ends, other keys go on.
    DbEditUdf recorder(MemorySource& src) {
        return [this, &src](int mode, int col) {
            calls.push_back({mode, src.recno(), col});
            if (mode == dbe::Except && keyboard().lastKey() == K_ESC) return dbe::Abort;
            return dbe::Continue;
        };
    }
    std::vector<Call> calls;
};

DbEditSpec pickList() {
    DbEditSpec s;
    s.top = 12;
    s.left = 48;
    s.bottom = 22;
    s.right = 74;
    s.columns = {"subs(dnev,1,20)", "mhely"};
    s.pictures = {"@!", "@!"};
    s.headings = {"Név", "Kód"};
    s.headSep = "══";
    s.colSep = "│";
    s.footSep = "══";
    return s;
}

}  // namespace

TEST_F(DbEdit, ColumnsPicturesHeadingsAndSeparatorsAreDrawnTheCurrentRowLit) {
    screen().setColor("w+/b, n/w");
    auto src = workPlaces(3);
    src->goTop();
    DbEditSpec s;
    s.top = 6;
    s.left = 4;
    s.bottom = 11;
    s.right = 73;
    s.columns = {"mhely", "subs(dnev,1,20)", "adoszam  ", "osszeg"};
    s.pictures = {"@!", "", "@R 99999999-9-99", "9999999.99"};
    s.headings = {"Kód", "Név"};
    s.headSep = "─";
    s.colSep = "│";
    term.key(K_ESC);
    dbedit(*src, s, recorder(*src));
    EXPECT_EQ(term.text(6, 4, 70), "Kód │Név                 │adoszam      │osszeg    " + std::string(20, ' '));
    EXPECT_EQ(term.text(7, 4, 70), std::string(70, '\xC4'));
    EXPECT_EQ(term.text(8, 4, 50), "0001│Munkahely 1 hosszú n│12345678-9-11│   1000.50");
    EXPECT_EQ(term.text(10, 4, 50), "0003│Munkahely 3 hosszú n│12345678-9-13│   3001.50");
    EXPECT_EQ(term.text(11, 4, 70), std::string(70, ' '));
    EXPECT_EQ(term.attrAt(8, 4), 0x70);
    EXPECT_EQ(term.attrAt(8, 73), 0x70);  // the whole row
    EXPECT_EQ(term.attrAt(9, 4), 0x1F);
    EXPECT_EQ(term.text(5, 4, 1), " ");
    EXPECT_EQ(term.text(8, 74, 1), " ");
}

TEST_F(DbEdit, ThePickListLayoutWithItsLastRowAsTheFootingSeparator) {
    auto src = workPlaces(2);
    src->goTo(2);
    term.key(K_ESC);
    dbedit(*src, pickList(), recorder(*src));
    EXPECT_EQ(term.text(12, 48, 27), "Név                 │Kód   ");
    EXPECT_EQ(term.text(13, 48, 27), std::string(27, '\xCD'));
    EXPECT_EQ(term.text(14, 48, 27), "MUNKAHELY 1 HOSSZÚ N│0001  ");
    EXPECT_EQ(term.text(15, 48, 27), "MUNKAHELY 2 HOSSZÚ N│0002  ");
    EXPECT_EQ(term.text(22, 48, 27), std::string(27, '\xCD'));
    EXPECT_EQ(term.attrAt(15, 48), screen().attr(CLR_ENHANCED));  // the record the caller sought
    EXPECT_EQ(src->recno(), 2);  // the pointer stays on the lit row
}

TEST_F(DbEdit, ModesComeInOrderWithOneIdleCallPerIdleEpisode) {
    auto src = workPlaces(3);
    src->goTop();
    term.keys({K_DOWN, K_DOWN, K_DOWN, K_UP, K_UP, K_UP, 'x', K_ESC});
    dbedit(*src, pickList(), recorder(*src));
    const std::vector<Call> expected = {
        {0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {2, 3, 1}, {0, 3, 1}, {0, 2, 1},
        {0, 1, 1}, {1, 1, 1}, {0, 1, 1}, {4, 1, 1}, {0, 1, 1}, {4, 1, 1},
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(term.scriptLeft(), 0u);

    // Keys already waiting are taken without idle calls between them.
    xb::HeadlessBackend t;
    calls.clear();
    src->goTop();
    t.typeAhead(K_DOWN).typeAhead(K_DOWN).key(K_ESC);
    dbedit(*src, pickList(), recorder(*src));
    EXPECT_EQ(calls, (std::vector<Call>{{0, 3, 1}, {4, 3, 1}}));
}

TEST_F(DbEdit, AnIdleAnswerOfTwoDoesNotMakeItSpin) {
    auto src = workPlaces(2);
    src->goTop();
    int idle = 0, reads = 0;
    term.keys({K_DOWN, K_ESC});
    dbedit(*src, pickList(), [&](int mode, int) {
        if (mode == dbe::Idle) {
            ++idle;
            reads = src->moves;
            return dbe::Refresh;  // the payroll browse recomputes here and redraws
        }
        return mode == dbe::Except ? dbe::Abort : dbe::Continue;
    });
    EXPECT_EQ(idle, 2);
    EXPECT_GT(reads, 0);
}

TEST_F(DbEdit, AnswersEndGoOnOrReadAgain) {
    auto src = workPlaces(4);
    src->goTop();
    // 'c' changes the current record and answers 1, 'r' answers 2: the row is read again;
    // 'd' deletes the current record and answers 2: it is gone and the next one is current.
    term.keys({'c', 'r', K_DOWN, 'd', K_ESC});
    dbedit(*src, pickList(), [&](int mode, int) {
        if (mode != dbe::Except) return dbe::Continue;
        switch (keyboard().lastKey()) {
            case 'c':
                src->fieldPut(1, Value(std::string("Átnevezett") + std::string(20, ' ')));
                return dbe::Continue;
            case 'r': return dbe::Refresh;
            case 'd': src->remove(src->recno()); return dbe::Refresh;
            default: return dbe::Abort;
        }
    });
    EXPECT_EQ(src->recno(), 3);
    EXPECT_EQ(term.text(14, 48, 25), "ÁTNEVEZETT          │0001");
    EXPECT_EQ(term.text(15, 48, 25), "MUNKAHELY 3 HOSSZÚ N│0003");
    EXPECT_EQ(term.attrAt(15, 48), screen().attr(CLR_ENHANCED));
}

TEST_F(DbEdit, AnswerOneShowsNoChangeUntilTheTableIsReadAgain) {
    auto src = workPlaces(2);
    src->goTop();
    std::string afterContinue, afterRefresh;
    term.keys({'c', 'p', 'r', 'p', K_ESC});
    int peeks = 0;
    dbedit(*src, pickList(), [&](int mode, int) {
        if (mode != dbe::Except) return dbe::Continue;
        switch (keyboard().lastKey()) {
            case 'c': src->fieldPut(0, Value("9999")); return dbe::Continue;
            case 'r': return dbe::Refresh;
            case 'p': (++peeks == 1 ? afterContinue : afterRefresh) = term.text(14, 69, 4); return dbe::Continue;
            default: return dbe::Abort;
        }
    });
    EXPECT_EQ(afterContinue, "0001");
    EXPECT_EQ(afterRefresh, "9999");
}

TEST_F(DbEdit, AnEmptyTableLetsTheUserLeaveAndNeverSpins) {
    auto src = workPlaces(0);
    src->goTop();
    // Mode 3 in place of the idle call, once per idle episode; Down moves nowhere.
    term.keys({K_DOWN, K_ENTER, K_ESC});
    dbedit(*src, pickList(), recorder(*src));
    EXPECT_EQ(calls, (std::vector<Call>{{3, 1, 1}, {3, 1, 1}, {4, 1, 1}, {3, 1, 1}, {4, 1, 1}}));
    EXPECT_EQ(term.text(14, 48, 27), std::string(27, ' '));

    // An empty-table function that answers 2 without adding anything is not called again
    // until a key came.
    xb::HeadlessBackend t;
    int empties = 0;
    t.key(K_ESC);
    dbedit(*src, pickList(), [&](int mode, int) {
        if (mode == dbe::Empty) {
            ++empties;
            return dbe::Refresh;
        }
        return mode == dbe::Except ? dbe::Abort : dbe::Continue;
    });
    EXPECT_EQ(empties, 1);
    EXPECT_TRUE(src->eof());  // an Enter here takes the blank end-of-file record

    // The new-record screen of an empty table adds a record: the browse shows it.
    xb::HeadlessBackend t2;
    t2.key(K_ESC);
    std::vector<int> modes;
    dbedit(*src, pickList(), [&](int mode, int) {
        modes.push_back(mode);
        if (mode == dbe::Empty) {
            src->append({Value("0042"), Value(std::string(30, 'x')), Value(std::string(11, '1')), Value(1.0, 8, 2)});
            src->goBottom();
            return dbe::Refresh;
        }
        return mode == dbe::Except ? dbe::Abort : dbe::Continue;
    });
    EXPECT_EQ(modes, (std::vector<int>{3, 4}));
    EXPECT_EQ(t2.text(14, 48, 25), "XXXXXXXXXXXXXXXXXXXX│0042");
}

TEST_F(DbEdit, PagesHomeEndAndTheEnds) {
    auto src = workPlaces(20);  // 8 data rows in the pick list
    src->goTop();
    struct Step {
        int key;
        long recno;
        int litRow;
    };
    const std::vector<Step> steps = {
        {K_PGDN, 9, 14},  {K_PGDN, 17, 18},  // the window stays full
        {K_PGDN, 20, 21}, {K_PGUP, 12, 21},
        {K_UP, 11, 20},     {K_HOME, 1, 14},   {K_END, 20, 21},   {K_CTRL_PGUP, 1, 14},
        {K_CTRL_PGDN, 20, 21},
    };
    std::vector<std::pair<long, int>> seen;
    auto litRow = [&] {
        for (int r = 14; r <= 21; ++r)
            if (term.attrAt(r, 48) == screen().attr(CLR_ENHANCED)) return r;
        return -1;
    };
    for (const auto& st : steps) term.key(st.key).key(K_F2);
    term.key(K_ESC);
    keyboard().setKey(K_F2, [&](const KeyEvent&) { seen.emplace_back(src->recno(), litRow()); });
    dbedit(*src, pickList(), recorder(*src));
    ASSERT_EQ(seen.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(seen[i].first, steps[i].recno) << i;
        EXPECT_EQ(seen[i].second, steps[i].litRow) << i;
    }
    EXPECT_EQ(term.text(14, 48, 25), "MUNKAHELY 13 HOSSZÚ │0013");
    keyboard().setKey(K_F2, {});
}

TEST_F(DbEdit, ColumnsScrollSidewaysAndTheUserFunctionGetsTheColumn) {
    auto src = workPlaces(2);
    src->goTop();
    DbEditSpec s;
    s.top = 2;
    s.left = 0;
    s.bottom = 8;
    s.right = 29;
    s.columns = {"mhely", "dnev", "adoszam", "osszeg"};
    term.keys({K_RIGHT, 'a', K_RIGHT, 'a', K_RIGHT, K_RIGHT, 'a', K_LEFT, K_LEFT, K_LEFT, 'a', K_ESC});
    std::vector<std::string> heads;
    dbedit(*src, s, [&](int mode, int col) {
        calls.push_back({mode, src->recno(), col});
        if (mode == dbe::Except) heads.push_back(term.text(2, 0, 30));
        return mode == dbe::Except && keyboard().lastKey() == K_ESC ? dbe::Abort : dbe::Continue;
    });
    ASSERT_EQ(heads.size(), 5u);
    EXPECT_EQ(heads[0], "dnev                          ");  // only whole columns, from the current one
    EXPECT_EQ(heads[1], "adoszam     osszeg            ");
    EXPECT_EQ(heads[2], "adoszam     osszeg            ");
    EXPECT_EQ(heads[3], "mhely                         ");
    std::vector<int> cols;
    for (const auto& c : calls)
        if (c.mode == dbe::Except) cols.push_back(c.column);
    EXPECT_EQ(cols, (std::vector<int>{2, 3, 4, 1, 1}));
}

TEST_F(DbEdit, BoundKeysActInsideAndTheBrowseFollowsTheRecordReached) {
    auto src = workPlaces(10);
    src->goTop();
    KeyEvent seen;
    keyboard().setKey(K_F6, [&](const KeyEvent& ev) {
        seen = ev;
        src->goTo(7);
    });
    // A bound Down runs its handler instead of moving.
    int downs = 0;
    keyboard().setKey(K_DOWN, [&](const KeyEvent&) { ++downs; });
    // A first-letter seek in the user function: past the last key it lands at the end of
    // file, and the browse shows the last record.
    term.keys({K_F6, K_DOWN, 'z', K_ESC});
    long afterSeek = 0;
    dbedit(*src, pickList(), [&](int mode, int) {
        if (mode == dbe::Idle && keyboard().lastKey() == 'z') afterSeek = src->recno();
        if (mode != dbe::Except) return dbe::Continue;
        if (keyboard().lastKey() == 'z') {
            src->goTo(0);  // the end of file
            return dbe::Continue;
        }
        return keyboard().lastKey() == K_ESC ? dbe::Abort : dbe::Continue;
    });
    EXPECT_EQ(seen.key, K_F6);
    EXPECT_EQ(seen.procName, "ENTRYTEST");
    EXPECT_EQ(seen.readVar, "");
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(afterSeek, 10);
    EXPECT_EQ(src->recno(), 10);
    keyboard().setKey(K_F6, {});
    keyboard().setKey(K_DOWN, {});
}

TEST_F(DbEdit, WithoutAUserFunctionEscAndEnterEnd) {
    auto src = workPlaces(3);
    src->goTop();
    term.keys({K_DOWN, 'q', K_ENTER});
    dbedit(*src, pickList());
    EXPECT_EQ(src->recno(), 2);
    term.keys({K_DOWN, K_ESC});
    dbedit(*src, pickList());
    EXPECT_EQ(src->recno(), 3);
}

TEST_F(DbEdit, BrowseEditsTheCurrentCellInPlace) {
    auto src = workPlaces(3);
    src->goTop();
    // Row 1 is the headings, 2 the separator, records from row 3. The first column is the
    // code: Enter, "0100", Enter writes it; Down, Right, Enter, Esc drops an edit of the
    // name; Right twice more and an edit of the amount.
    term.key(K_ENTER).type("0100");  // the code fills its field
    term.keys({K_DOWN, K_RIGHT, K_ENTER}).type("Elvetett").key(K_ESC);
    term.keys({K_RIGHT, K_RIGHT, K_ENTER}).type("12.5").key(K_ENTER);
    term.key(K_ESC);
    browse(*src);
    EXPECT_EQ(src->at(1, 0).str(), "0100");
    EXPECT_EQ(src->at(2, 1).str().substr(0, 11), "Munkahely 2");
    EXPECT_EQ(src->at(2, 3).num(), 12.5);
    EXPECT_EQ(src->at(2, 3).decimals(), 2);
    EXPECT_EQ(term.text(1, 0, 5), "mhely");
    EXPECT_EQ(term.text(3, 0, 4), "0100");
}

TEST_F(DbEdit, BrowseReportsAChangeTheTableRefuses) {
    auto src = workPlaces(1);
    src->goTop();
    src->refuseWrites = true;
    // The message waits for a key (this Esc), then the browse goes on.
    term.key(K_ENTER).type("7777").key(K_ESC).key(K_ESC);
    browse(*src);
    EXPECT_EQ(src->at(1, 0).str(), "0001");
    EXPECT_EQ(term.tones().size(), 1u);
    EXPECT_EQ(term.scriptLeft(), 0u);
}
