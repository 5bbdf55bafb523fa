// Tables in one process: navigation with hidden records and filters, the end-of-file
// phantom, searching and summing passes, locks in shared use, pack and zap, copies.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

#include "dbf_test_util.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/os/path.h"

using dbftest::TempDir;
using xb::Date;
using xb::FieldDef;
using xb::Table;
using xb::Value;

namespace {

struct Fixture : ::testing::Test {
    void SetUp() override { xb::tableSettings() = {}; }
    void TearDown() override { xb::tableSettings() = {}; }

    // IDs 1..n; records listed in `deleted` are marked.
    std::string makeTable(const std::string& name, int n, std::vector<int> deleted = {}) {
        std::string p = dir / name;
        Table::create(p, {{"ID", 'N', 4, 0}, {"NAME", 'C', 10, 0}, {"AMT", 'N', 8, 2}, {"NOTE", 'M', 10, 0}});
        auto t = Table::open(p, {true, false});
        for (int i = 1; i <= n; ++i) {
            EXPECT_TRUE(t->appendBlank());
            t->put("id", Value(i));
            t->put("name", Value("N" + std::to_string(i)));
            t->put("amt", Value(i * 1.25));
            if (i % 3 == 0) t->put("note", Value("memo " + std::to_string(i)));
        }
        for (int d : deleted) {
            t->goTo(static_cast<uint32_t>(d));
            t->deleteRecord();
        }
        t->close();
        return p;
    }
    static int id(Table& t) { return static_cast<int>(t.get("ID").num()); }
    static std::vector<int> walk(Table& t) {
        std::vector<int> ids;
        for (t.goTop(); !t.eof(); t.skip()) ids.push_back(id(t));
        return ids;
    }
    static std::vector<int> walkBack(Table& t) {
        std::vector<int> ids;
        for (t.goBottom(); !t.bof(); t.skip(-1)) ids.push_back(id(t));
        return ids;
    }
    TempDir dir;
};

using TableNav = Fixture;
using TableChanges = Fixture;
using TableCopies = Fixture;

}  // namespace

TEST_F(TableNav, RecordOrderWithHiddenRecordsAndFilter) {
    auto t = Table::open(makeTable("n.dbf", 10, {3, 4, 10}), {true, false});
    EXPECT_EQ(walk(*t), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    xb::tableSettings().deletedHidden = true;
    EXPECT_EQ(walk(*t), (std::vector<int>{1, 2, 5, 6, 7, 8, 9}));
    EXPECT_EQ(walkBack(*t), (std::vector<int>{9, 8, 7, 6, 5, 2, 1}));
    t->setFilter([&] { return id(*t) % 2 == 0; }, "id % 2 = 0");
    EXPECT_EQ(walk(*t), (std::vector<int>{2, 6, 8}));
    EXPECT_EQ(walkBack(*t), (std::vector<int>{8, 6, 2}));
    // The filter follows what it reads at every move.
    int limit = 5;
    t->setFilter([&] { return id(*t) > limit; }, "id > limit");
    EXPECT_EQ(walk(*t), (std::vector<int>{6, 7, 8, 9}));
    limit = 7;
    EXPECT_EQ(walk(*t), (std::vector<int>{8, 9}));
    t->clearFilter();
    EXPECT_EQ(t->recCount(), 10u);  // deleted records counted
    // GO n ignores filter and marks.
    t->goTo(3);
    EXPECT_EQ(t->recno(), 3u);
    EXPECT_TRUE(t->deleted());
    EXPECT_FALSE(t->eof());
}

TEST_F(TableNav, EndAndBeginningOfFile) {
    auto t = Table::open(makeTable("e.dbf", 3), {true, false});
    t->goBottom();
    t->skip();
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(t->recno(), 4u);
    // The phantom record: every field empty; no lock, no write.
    EXPECT_EQ(t->get("NAME").str(), std::string(10, ' '));
    EXPECT_EQ(t->get("ID").num(), 0);
    EXPECT_EQ(t->get("NOTE").str(), "");
    EXPECT_FALSE(t->rlock());
    EXPECT_THROW(t->put("id", Value(5)), xb::Error);
    EXPECT_THROW(t->deleteRecord(), xb::Error);
    t->skip();  // stays at the end
    EXPECT_TRUE(t->eof());
    t->skip(-1);
    EXPECT_EQ(id(*t), 3);
    t->skip(-5);
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(id(*t), 1);
    t->skip();
    EXPECT_FALSE(t->bof());
    t->goTo(0);
    EXPECT_TRUE(t->eof());
    t->goTo(99);
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(t->recno(), 4u);
    t->setFilter([] { return false; }, ".F.");
    t->goTop();
    EXPECT_TRUE(t->eof());
    EXPECT_TRUE(t->bof());
    t->clearFilter();
    t->close();

    std::string p = dir / "empty.dbf";
    Table::create(p, {{"A", 'C', 2, 0}});
    auto e = Table::open(p, {true, false});
    EXPECT_TRUE(e->eof());
    EXPECT_TRUE(e->bof());
    EXPECT_EQ(e->recno(), 1u);
    EXPECT_EQ(e->recCount(), 0u);
}

TEST_F(TableNav, LocateContinueCountAndSum) {
    auto t = Table::open(makeTable("l.dbf", 12, {6}), {true, false});
    xb::tableSettings().deletedHidden = true;
    EXPECT_TRUE(t->locate([&] { return id(*t) % 5 == 0; }));
    EXPECT_EQ(id(*t), 5);
    EXPECT_TRUE(t->found());
    EXPECT_TRUE(t->continueLocate());
    EXPECT_EQ(id(*t), 10);
    EXPECT_FALSE(t->continueLocate());
    EXPECT_TRUE(t->eof());
    EXPECT_FALSE(t->found());

    EXPECT_EQ(t->count(), 11);
    EXPECT_EQ(t->count([&] { return id(*t) > 8; }), 4);
    EXPECT_TRUE(t->eof());
    auto totals = t->sum({[&] { return t->get("AMT"); }, [&] { return Value(1); }});
    EXPECT_DOUBLE_EQ(totals[0], (78 - 6) * 1.25);
    EXPECT_DOUBLE_EQ(totals[1], 11);
    // WHILE starts at the current record and stops at the first that fails it.
    t->goTo(3);
    EXPECT_EQ(t->count({}, [&] { return id(*t) < 9; }), 5);  // 3,4,5,7,8
    EXPECT_EQ(id(*t), 9);
    // A pass may write the records it visits.
    t->eval([&] { t->put("amt", Value(0.0)); }, [&] { return id(*t) <= 2; });
    EXPECT_DOUBLE_EQ(t->sum({[&] { return t->get("AMT"); }})[0], (78 - 6 - 1 - 2) * 1.25);
}

TEST_F(TableChanges, SharedWritesNeedTheRecordLock) {
    std::string p = makeTable("s.dbf", 3);
    auto a = Table::open(p, {false, false});
    auto b = Table::open(p, {false, false});  // a second area of the same program
    a->goTo(2);
    EXPECT_THROW(a->put("id", Value(20)), xb::Error);
    ASSERT_TRUE(a->rlock());
    a->put("id", Value(20));
    b->goTo(2);
    EXPECT_FALSE(b->rlock());
    // One record lock per area: locking record 3 releases record 2.
    a->goTo(3);
    ASSERT_TRUE(a->rlock());
    EXPECT_TRUE(b->rlock());
    EXPECT_EQ(id(*b), 20);  // the lock re-reads: a's write is there
    b->goTo(3);
    EXPECT_FALSE(b->rlock());
    // An append releases the earlier lock and locks the new record.
    ASSERT_TRUE(a->appendBlank());
    EXPECT_TRUE(a->recordLocked());
    a->put("id", Value(4));
    EXPECT_TRUE(b->rlock());
    EXPECT_EQ(b->recCount(), 4u);  // another area's append is seen
    b->goTo(4);
    EXPECT_FALSE(b->rlock());
    EXPECT_FALSE(b->flock());
    a->close();
    ASSERT_TRUE(b->flock());
    for (b->goTop(); !b->eof(); b->skip()) b->put("amt", Value(1.0));  // the file lock covers all
    b->close();
    auto c = Table::open(p, {true, false});
    EXPECT_EQ(walk(*c), (std::vector<int>{1, 20, 3, 4}));
    EXPECT_DOUBLE_EQ(c->sum({[&] { return c->get("AMT"); }})[0], 4.0);
}

// Appends of two areas in turn: each area's record goes to the file with its next append's
// claim when nobody appended after it, and on its own when somebody did; a changed last
// record goes the same way. Every value lands in its own record, and each append holds
// the new record's lock only.
TEST_F(TableChanges, SharedAppendsInTurnKeepEveryRecord) {
    std::string p = makeTable("t.dbf", 2);
    auto a = Table::open(p, {false, false});
    auto b = Table::open(p, {false, false});
    a->goTo(2);
    ASSERT_TRUE(a->rlock());
    a->put("id", Value(22));  // the last record, changed, then an append
    for (int i = 3; i <= 8; ++i) {
        Table& t = (i == 5 || i == 6) ? *b : *a;  // b appends twice in a row between a's
        ASSERT_TRUE(t.appendBlank());
        t.put("id", Value(i));
        if (&t != a.get()) continue;  // (a's record stays unwritten meanwhile)
        b->goTo(i == 7 ? 4u : static_cast<uint32_t>(i - 1));
        EXPECT_TRUE(b->rlock()) << i;  // a's record before: released
        b->goTo(static_cast<uint32_t>(i));
        EXPECT_FALSE(b->rlock()) << i;
    }
    a->close();
    b->close();
    auto c = Table::open(p, {true, false});
    EXPECT_EQ(walk(*c), (std::vector<int>{1, 22, 3, 4, 5, 6, 7, 8}));
}

TEST_F(TableChanges, OpenModesConflictBetweenAreasOfOneProgram) {
    std::string p = makeTable("o.dbf", 1);
    auto shared = Table::open(p, {false, false});
    EXPECT_THROW(Table::open(p, {true, false}), xb::TableBusy);
    auto shared2 = Table::open(p, {false, false});
    shared.reset();
    shared2.reset();
    auto ex = Table::open(p, {true, false});
    EXPECT_THROW(Table::open(p, {false, false}), xb::TableBusy);
    EXPECT_THROW(Table::create(p, {{"X", 'C', 1, 0}}), xb::TableBusy);  // nobody empties it under us
    EXPECT_TRUE(ex->rlock());  // exclusive: always
    ex->close();
    EXPECT_NO_THROW(Table::open(p, {true, false}));
}

TEST_F(TableChanges, PackAndZapNeedExclusiveUseAndKeepMemos) {
    std::string p = makeTable("p.dbf", 9, {2, 3, 9});
    {
        auto s = Table::open(p, {false, false});
        EXPECT_THROW(s->pack(), xb::Error);
        EXPECT_THROW(s->zap(), xb::Error);
    }
    auto t = Table::open(p, {true, false});
    t->pack();
    EXPECT_EQ(t->recCount(), 6u);
    EXPECT_EQ(walk(*t), (std::vector<int>{1, 4, 5, 6, 7, 8}));
    t->goTo(4);
    EXPECT_EQ(t->get("NOTE").str(), "memo 6");
    t->goTo(1);
    EXPECT_EQ(t->get("NOTE").str(), "");
    ASSERT_TRUE(t->appendBlank());
    t->put("id", Value(10));
    t->put("note", Value("after pack"));
    t->close();
    EXPECT_FALSE(xb::os::fileSystem().exists(p + ".$pk"));
    EXPECT_FALSE(xb::os::fileSystem().exists(p + ".$pw"));
    t = Table::open(p, {true, false});
    t->goBottom();
    EXPECT_EQ(t->get("NOTE").str(), "after pack");
    EXPECT_EQ(t->recCount(), 7u);
    t->zap();
    EXPECT_EQ(t->recCount(), 0u);
    EXPECT_TRUE(t->eof());
    ASSERT_TRUE(t->appendBlank());
    t->put("note", Value("x"));
    t->close();
    EXPECT_EQ(dbftest::readFile(dir / "p.dbt").size(), 512u + 3u);
}

// A work file emptied again and again: whatever its header said before (a count a commit
// wrote, an older date), after each zap the file itself says no record, dated today.
TEST_F(TableChanges, AZapLeavesTheFileSayingNoRecordWhateverItsHeaderSaidBefore) {
    const std::string p = makeTable("z.dbf", 3);
    auto header = [&] {
        const std::string b = dbftest::readFile(p);
        const auto u = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(b[i])); };
        return std::pair{u(4) | u(5) << 8 | u(6) << 16 | u(7) << 24, u(1) * 10000 + u(2) * 100 + u(3)};  // count, yymmdd
    };
    const Date today = Date::today();
    const auto dated = static_cast<unsigned>((today.year() - 1900) * 10000 + today.month() * 100 + today.day());
    {
        // An older date in the header than today's.
        std::string b = dbftest::readFile(p);
        b[1] = 90;
        dbftest::writeFile(p, b);
    }
    auto t = Table::open(p, {true, false});
    ASSERT_EQ(header().first, 3u);
    for (int round = 0; round < 3; ++round) {
        t->zap();
        EXPECT_EQ(header(), std::pair(0u, dated)) << round;
        EXPECT_EQ(dbftest::readFile(p).size(), 32u + 4 * 32u + 1 + 1) << round;
        for (int i = 0; i <= round; ++i) ASSERT_TRUE(t->appendBlank());
        t->put("id", Value(7));
        if (round == 1) t->commit();  // the count written: the next zap writes it back to none
        else t->flush();
        EXPECT_EQ(header().first, round == 1 ? 2u : 0u) << round;
    }
    t->close();
    t = Table::open(p, {true, false});
    EXPECT_EQ(t->recCount(), 3u);
    EXPECT_EQ(header().first, 3u);
}

TEST_F(TableChanges, AMemoThatRecordsShareIsCopiedOnceAndNeverRewrittenForOne) {
    std::string p = dir / "sh.dbf";
    const std::string dbt = dir / "sh.dbt";
    const size_t hl = 32 + 64 + 1, rl = 15;
    const std::string shared(3000, 's');
    // Records 2..20 name record 1's memo, as files from elsewhere (and our PACK) can have it.
    auto make = [&] {
        Table::create(p, {{"ID", 'N', 4, 0}, {"NOTE", 'M', 10, 0}});
        {
            auto t = Table::open(p, {true, false});
            for (int i = 1; i <= 21; ++i) {
                ASSERT_TRUE(t->appendBlank());
                t->put("id", Value(i));
                if (i == 1) t->put("note", Value(shared));
                if (i == 21) t->put("note", Value("own"));
            }
        }
        std::string b = dbftest::readFile(p);
        for (size_t i = 2; i <= 20; ++i) b.replace(hl + (i - 1) * rl + 5, 10, b.substr(hl + 5, 10));
        dbftest::writeFile(p, b);
    };
    auto blockOf = [&](size_t rec) { return dbftest::readFile(p).substr(hl + (rec - 1) * rl + 5, 10); };
    auto notes = [](Table& t) {
        std::vector<std::string> r;
        for (t.goTop(); !t.eof(); t.skip()) r.push_back(t.get("NOTE").str());
        return r;
    };
    for (bool pack : {false, true}) {
        SCOPED_TRACE(pack ? "after PACK" : "as found");
        make();
        auto t = Table::open(p, {true, false});
        if (pack) {
            t->pack();
            // One copy of each memo: the 3000 characters take 6 blocks, "own" one.
            EXPECT_EQ(dbftest::readFile(dbt).size(), 512u * 7 + 5);
        }
        std::vector<std::string> expect(21, shared);
        expect[20] = "own";
        EXPECT_EQ(notes(*t), expect);
        t->flush();
        const std::string sharedBlock = blockOf(1), ownBlock = blockOf(21);
        // A text that fits the shared memo's blocks goes to the end all the same; a memo
        // that one record names is rewritten where it is.
        t->goTo(3);
        t->put("note", Value("changed"));
        t->goTo(21);
        t->put("note", Value("own2"));
        t->close();
        EXPECT_EQ(blockOf(1), sharedBlock);
        EXPECT_NE(blockOf(3), sharedBlock);
        EXPECT_EQ(blockOf(21), ownBlock);
        t = Table::open(p, {true, false});
        expect[2] = "changed";
        expect[20] = "own2";
        EXPECT_EQ(notes(*t), expect);
    }
}

TEST_F(TableChanges, NoTableGrowsPastTheLockableRecords) {
    // A table of a billion two-byte records, the file sparse: the header says so.
    std::string p = dir / "big.dbf";
    Table::create(p, {{"C", 'C', 1, 0}});
    std::string b = dbftest::readFile(p);
    const uint32_t full = 1000000000;
    std::memcpy(b.data() + 4, &full, 4);
    b.pop_back();  // the end byte
    dbftest::writeFile(p, b);
    const uint64_t size = b.size() + 2ULL * full;
    ASSERT_EQ(::truncate(p.c_str(), static_cast<off_t>(size)), 0);
    for (bool exclusive : {true, false}) {
        SCOPED_TRACE(exclusive ? "exclusive" : "shared");
        auto t = Table::open(p, {exclusive, false});
        EXPECT_EQ(t->recCount(), full);
        try {
            t->appendBlank();
            ADD_FAILURE() << "appended past the lockable range";
        } catch (const xb::TableBusy&) {
            ADD_FAILURE() << "refused as busy";
        } catch (const xb::Error& e) {
            EXPECT_NE(e.message().find("megtelt"), std::string::npos) << e.message();
        }
        t->close();
        EXPECT_EQ(xb::os::fileSystem().open(p, xb::os::OpenMode::ReadOnly)->size(), size);
    }
    // The header lock is free again: a second station is refused the same way, not as busy.
    auto a = Table::open(p, {false, false});
    auto c = Table::open(p, {false, false});
    EXPECT_THROW(a->appendBlank(), xb::Error);
    EXPECT_THROW(c->appendBlank(), xb::Error);  // a held header lock would refuse it quietly
}

TEST_F(TableCopies, StructureRecordsAndAppendFromByName) {
    std::string p = makeTable("src.dbf", 6, {2});
    auto t = Table::open(p, {true, false});
    t->copyStructure(dir / "struct.dbf");
    EXPECT_EQ(t->copyTo(dir / "copy.dbf"), 5u);  // deleted records stay behind
    EXPECT_EQ(t->copyTo(dir / "some.dbf", [&] { return id(*t) >= 4; }), 3u);
    {
        auto s = Table::open(dir / "struct.dbf", {true, false});
        EXPECT_EQ(s->fields(), t->fields());
        EXPECT_EQ(s->recCount(), 0u);
        EXPECT_TRUE(s->hasMemoFile());
        auto c = Table::open(dir / "copy.dbf", {true, false});
        EXPECT_EQ(walk(*c), (std::vector<int>{1, 3, 4, 5, 6}));
        c->goTo(2);
        EXPECT_EQ(c->get("NOTE").str(), "memo 3");
        EXPECT_FALSE(c->deleted());
        auto some = Table::open(dir / "some.dbf", {true, false});
        EXPECT_EQ(walk(*some), (std::vector<int>{4, 5, 6}));
    }
    t->close();  // a table held exclusively is no source for others
    // A target of another layout: fields matched by name (any case), texts padded or cut,
    // numbers re-formatted, the rest dropped.
    std::string q = dir / "dst.dbf";
    Table::create(q, {{"name", 'C', 3, 0}, {"Amt", 'N', 10, 3}, {"NOTE", 'C', 8, 0}, {"ID", 'C', 4, 0}, {"NEW", 'L', 1, 0}});
    auto d = Table::open(q, {false, false});  // shared: every appended record is locked
    EXPECT_EQ(d->appendFrom(p), 5u);
    d->goTo(2);
    EXPECT_EQ(d->get("NAME").str(), "N3 ");
    EXPECT_DOUBLE_EQ(d->get("AMT").num(), 3.75);
    EXPECT_EQ(d->get("AMT").decimals(), 3);
    EXPECT_EQ(d->get("NOTE").str(), "memo 3  ");  // memo into text
    EXPECT_EQ(d->get("ID").str(), "    ");       // a number does not go into text: dropped
    EXPECT_FALSE(d->get("NEW").logic());
}

TEST_F(TableCopies, WorkAreasAliasesAndNames) {
    xb::os::setWorkingDirectory(dir.path());
    xb::os::setInstallationRoot(dir.path());
    makeTable("DOLGOZO.DBF", 2);
    makeTable("jar.dbf", 1);
    {
        xb::WorkAreas wa;
        wa.install();
        EXPECT_EQ(wa.selected(), 1);
        ASSERT_TRUE(wa.use("dolgozo"));
        EXPECT_EQ(wa.alias(), "DOLGOZO");
        wa.select(250);
        ASSERT_TRUE(wa.use("JAR.DBF", {.exclusive = 0, .alias = "j"}));
        EXPECT_EQ(wa.areaOf("J"), 250);
        EXPECT_THROW(wa.select(251), xb::Error);
        wa.select("Dolgozo");
        EXPECT_EQ(wa.selected(), 1);
        EXPECT_EQ(wa.currentArea(), 1);
        wa.select(0);
        EXPECT_EQ(wa.selected(), 2);
        EXPECT_EQ(wa.currentArea(), 0);  // an empty area
        EXPECT_THROW(wa.current(), xb::Error);
        EXPECT_THROW(wa.use("dolgozo"), xb::Error);  // alias in use (and exclusive)
        ASSERT_FALSE(wa.use("dolgozo", {.exclusive = 0, .alias = "d2"}));
        EXPECT_TRUE(wa.netErr());  // held exclusively in area 1
        EXPECT_FALSE(wa.used(2));
        EXPECT_THROW(wa.use("nincs"), xb::Error);

        // The data context of evaluated text.
        int pos = wa.fieldPos(1, "name");
        EXPECT_EQ(pos, 1);
        Value v;
        wa.fieldRead(1, pos, v);
        EXPECT_EQ(v.str(), "N1        ");
        EXPECT_EQ(wa.fieldPos(250, "nosuch"), -1);
        uint64_t g = wa.areaGeneration(1);
        wa.select(1);
        ASSERT_TRUE(wa.use("jar", {.exclusive = 0, .alias = "j1"}));  // replaces dolgozo
        EXPECT_NE(wa.areaGeneration(1), g);
        EXPECT_EQ(wa.alias(1), "J1");
        EXPECT_EQ(wa.areaOf("dolgozo"), 0);

        // New files go where a file of that name is, in any case.
        wa.select("j1");
        wa.copyStructure("Dolgozo");
        EXPECT_FALSE(xb::os::fileSystem().exists(dir / "dolgozo.dbf"));
        wa.select(3);
        ASSERT_TRUE(wa.use("dolgozo"));
        EXPECT_EQ(wa.current().recCount(), 0u);
        wa.closeAll();
        for (int i = 1; i <= xb::WorkAreas::kAreas; ++i) EXPECT_FALSE(wa.used(i));
    }
    xb::os::setWorkingDirectory("");
    xb::os::setInstallationRoot("");
}

// Two stations that both find a table missing: the one that comes second keeps what the
// first made, whether the first still has it open or has already written into it.
TEST_F(TableCopies, AStructureCopiedOnlyWhereNoTableIsKeepsAnotherStationsTable) {
    std::string p = makeTable("src.dbf", 3);
    auto src = Table::open(p, {false, false});
    const std::string target = dir / "new.dbf";
    EXPECT_TRUE(src->copyStructureIfMissing(target));
    {
        auto other = Table::open(target, {false, false});  // the first station works in it
        EXPECT_TRUE(other->appendBlank());
        other->put("id", Value(7));
        EXPECT_FALSE(src->copyStructureIfMissing(target));
    }
    EXPECT_FALSE(src->copyStructureIfMissing(target));  // closed, but it holds a record
    auto t = Table::open(target, {true, false});
    EXPECT_EQ(walk(*t), (std::vector<int>{7}));
}
