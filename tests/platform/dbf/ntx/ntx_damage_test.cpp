// An index killed at any write of its changes is the tree before the change or the tree
// after it, and stays changeable; files whose pages name a page more than once (built
// here byte by byte) are a damaged index at once, never a long walk or a wrong count.
#include <functional>
#include <set>

#include "ntx_fixture.h"
#include "platform/dbf/table.h"
#include "platform/os/fault_fs.h"
#include "support/peer.h"

using namespace ntxtest;
using xb::NtxIndex;
using Fault = xb::os::FaultFileSystem::Fault;

namespace {

std::string key100(int i) {
    std::string k = std::to_string(i * 7919 % 1000 + 1000);
    k.resize(100, ' ');
    return k;
}

Entries sorted(const std::set<std::pair<std::string, uint32_t>>& s) { return Entries(s.begin(), s.end()); }

}  // namespace

TEST(NtxKill, EveryKillLeavesTheOldTreeOrTheNewAndAChangeableFile) {
    ScratchDir dir;
    const std::string path = dir.file("k.ntx");
    // 40 entries of key size 100 (8 a page); then inserts, some removes, each change
    // flushed under the lock as a shared writer does.
    std::set<std::pair<std::string, uint32_t>> base;
    for (int i = 1; i <= 40; ++i) base.insert({key100(i), uint32_t(i)});
    std::vector<std::set<std::pair<std::string, uint32_t>>> states{base};
    struct Op {
        bool insert;
        int i;
    };
    std::vector<Op> ops;
    for (int i = 41; i <= 90; ++i) {
        ops.push_back({true, i});
        if (i % 3 == 0) ops.push_back({false, i - 35});
    }
    for (const Op& op : ops) {
        auto s = states.back();
        if (op.insert)
            s.insert({key100(op.i), uint32_t(op.i)});
        else
            s.erase({key100(op.i), uint32_t(op.i)});
        states.push_back(s);
    }
    NtxIndex::build(path, "kod", "", 100, 0, false, toEntries(sorted(base)));
    const std::string built = readAll(path);
    for (Fault fault : {Fault::Crash, Fault::TornCrash}) {
        uint64_t n = 1;
        for (bool done = false; !done; ++n) {
            SCOPED_TRACE((fault == Fault::Crash ? "killed at change " : "torn at change ") + std::to_string(n));
            writeAll(path, built);
            size_t committed = 0;
            {
                xb::os::FaultFileSystem ffs;
                xb::os::setFileSystem(&ffs);
                ffs.arm(n, fault);
                try {
                    auto idx = NtxIndex::open(path);
                    for (const Op& op : ops) {
                        ASSERT_TRUE(idx->lockExclusive());
                        if (op.insert)
                            idx->insert(key100(op.i), uint32_t(op.i));
                        else
                            ASSERT_TRUE(idx->remove(key100(op.i), uint32_t(op.i)));
                        idx->unlock();
                        ++committed;
                    }
                } catch (const xb::Error&) {
                }
                done = !ffs.crashed();
                xb::os::setFileSystem(nullptr);
            }
            // Unkilled, a writer that closes leaves every page in the tree or on the free list.
            if (done) checkTree(path);
            auto idx = NtxIndex::open(path);
            Entries got = walk(*idx);
            bool before = got == sorted(states[committed]);
            bool after = committed + 1 < states.size() && got == sorted(states[committed + 1]);
            ASSERT_TRUE(before || after) << got.size() << " entries after " << committed << " changes";
            // Changes go on in the file as it was left.
            auto expect = after ? states[committed + 1] : states[committed];
            for (int i = 200; i < 230; ++i) {
                idx->insert(key100(i), uint32_t(i));
                expect.insert({key100(i), uint32_t(i)});
            }
            idx->flush();
            ASSERT_EQ(walk(*NtxIndex::open(path)), sorted(expect));
            ASSERT_LT(n, 5000u);
        }
        EXPECT_GT(n, 100u);
    }
}

namespace {

// A file of key size 10 (50 keys a page, at least 25) built byte by byte: `pages[i]` is the
// page at offset 1024 * (i + 1), given as its children (empty: a leaf) and its entry count.
struct PageSpec {
    std::vector<uint32_t> children;  // count + 1 offsets for a branch
    int count;
};

std::string handBuilt(const std::vector<PageSpec>& pages, uint32_t root) {
    const size_t ks = 10, item = ks + 8, maxKeys = 50, base = 2 + 2 * (maxKeys + 1);
    std::string b((pages.size() + 1) * 1024, '\0');
    set16(b, 0, 6);
    set16(b, 2, 1);
    set32(b, 4, root);
    set32(b, 8, 0);
    set16(b, 12, uint16_t(item));
    set16(b, 14, uint16_t(ks));
    set16(b, 18, uint16_t(maxKeys));
    set16(b, 20, 25);
    b.replace(22, 3, "KOD");
    uint32_t rec = 1;
    for (size_t p = 0; p < pages.size(); ++p) {
        const size_t off = (p + 1) * 1024;
        const PageSpec& s = pages[p];
        set16(b, off, uint16_t(s.count));
        for (size_t i = 0; i <= maxKeys; ++i) set16(b, off + 2 + 2 * i, uint16_t(base + i * item));
        for (int i = 0; i <= s.count; ++i) {
            const size_t it = off + base + size_t(i) * item;
            set32(b, it, s.children.empty() ? 0 : s.children[size_t(i)]);
            if (i == s.count) break;
            set32(b, it + 4, rec);
            std::string k = "K" + std::to_string(100000000 + rec++);
            b.replace(it + 8, ks, k.substr(0, ks));
        }
    }
    return b;
}

std::vector<uint32_t> repeat(uint32_t child, int times) { return std::vector<uint32_t>(size_t(times), child); }

// Walks forward and backward: the damage is reported, and no walk yields more entries than
// `bound`.
void expectDamaged(const std::string& path, size_t bound) {
    for (bool backward : {false, true}) {
        SCOPED_TRACE(backward ? "backward" : "forward");
        size_t steps = 0;
        try {
            auto idx = NtxIndex::open(path);
            for (bool ok = backward ? idx->last() : idx->first(); ok; ok = backward ? idx->prev() : idx->next())
                ASSERT_LE(++steps, bound);
            ADD_FAILURE() << "walked " << steps << " entries without an error";
        } catch (const xb::Error& e) {
            EXPECT_EQ(e.message().rfind("Sérült indexfájl", 0), 0u) << e.describe();
        }
    }
}

}  // namespace

TEST(NtxDamage, PagesNamedMoreThanOnceAreADamagedFile) {
    ScratchDir dir;
    const std::string path = dir.file("d.ntx");
    struct Case {
        const char* what;
        std::vector<PageSpec> pages;
        uint32_t root;
        size_t bound;
    };
    std::vector<Case> cases;
    // Eight kilobytes: every branch page names the next one as all its children, a chain
    // with no loop that a walk would step through 51^6 times.
    {
        std::vector<PageSpec> p;
        for (uint32_t i = 1; i <= 6; ++i) p.push_back({repeat((i + 1) * 1024, 51), 50});
        p.push_back({{}, 50});
        cases.push_back({"one child named by every item", p, 1024, 400});
    }
    // Two branch pages naming the same two leaves: each leaf is reached from two parents.
    cases.push_back({"a child named by two pages",
                     {{{2048, 3072}, 1}, {{4096, 5120}, 1}, {{4096, 5120}, 1}, {{}, 30}, {{}, 30}},
                     1024,
                     200});
    // A leaf that is the root's child and a grandchild as well.
    cases.push_back({"a page at two depths", {{{2048, 3072}, 1}, {{4096, 3072}, 1}, {{}, 30}, {{}, 30}}, 1024, 200});
    // A branch page whose children are its own ancestor's.
    cases.push_back({"the root named as a child", {{{2048, 3072}, 1}, {{1024, 4096}, 1}, {{}, 30}, {{}, 30}}, 1024, 200});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(path, handBuilt(c.pages, c.root));
        expectDamaged(path, c.bound);
    }
}

// Pages named twice so far apart that the page cache has forgotten the first visit: the
// count of entries a walk may yield, all the file's pages full, still ends it.
TEST(NtxDamage, AWalkLongerThanTheFileCanHoldIsADamagedFile) {
    ScratchDir dir;
    const std::string path = dir.file("w.ntx");
    // Root -> two branch pages -> the same 50 branch pages -> 2,500 leaves of 50 entries.
    const uint32_t kB = 50, kLeaves = kB * kB;
    std::vector<PageSpec> p;
    auto at = [](uint32_t index) { return (index + 1) * 1024; };  // offset of pages[index]
    p.push_back({{at(1), at(2)}, 1});
    std::vector<uint32_t> bs;
    for (uint32_t i = 0; i < kB; ++i) bs.push_back(at(3 + i));
    p.push_back({bs, int(kB) - 1});
    p.push_back({bs, int(kB) - 1});
    for (uint32_t i = 0; i < kB; ++i) {
        std::vector<uint32_t> leaves;
        for (uint32_t j = 0; j < kB; ++j) leaves.push_back(at(3 + kB + i * kB + j));
        p.push_back({leaves, int(kB) - 1});
    }
    for (uint32_t i = 0; i < kLeaves; ++i) p.push_back({{}, 50});
    writeAll(path, handBuilt(p, 1024));
    // A sound file of these pages holds at most pages × 50 entries.
    expectDamaged(path, (p.size() + 1) * 50);
}

// Through a table: COUNT in the order of such a file is the damage, not a count.
TEST(NtxDamage, ATableCountsThroughADamagedIndexWithAnError) {
    ScratchDir dir;
    const std::string dbf = dir.file("t.dbf"), ntx = dir.file("t.ntx");
    xb::Table::create(dbf, {{"KOD", 'C', 10, 0}});
    {
        auto t = xb::Table::open(dbf, {true, false});
        for (int i = 1; i <= 3; ++i) {
            t->appendBlank();
            t->put("kod", xb::Value("K" + std::to_string(100000000 + i)));
        }
    }
    writeAll(ntx, handBuilt({{{2048, 3072}, 1}, {{4096, 5120}, 1}, {{4096, 5120}, 1}, {{}, 30}, {{}, 30}}, 1024));
    for (bool exclusive : {true, false}) {
        SCOPED_TRACE(exclusive ? "exclusive" : "shared");
        auto t = xb::Table::open(dbf, {exclusive, false});
        try {
            t->setIndex({ntx});
            ADD_FAILURE() << "counted " << t->count();
        } catch (const xb::Error& e) {
            EXPECT_EQ(e.message().rfind("Sérült indexfájl", 0), 0u) << e.describe();
        }
    }
}

// A sound walk that steps back now and then (a block writer looking one entry ahead) passes
// more entries than the file holds: that is no damage, in a freshly built, packed file.
TEST(NtxDamage, ASoundWalkThatStepsBackAndForthIsNoDamage) {
    ScratchDir dir;
    const std::string path = dir.file("p.ntx");
    Entries e;
    for (uint32_t i = 1; i <= 6000; ++i) e.push_back({"K" + std::to_string(100000 + i), i});
    NtxIndex::build(path, "kod", "", 10, 0, false, toEntries(e));
    auto idx = NtxIndex::open(path);
    uint32_t expected = 1;
    for (bool ok = idx->first(); ok; ok = idx->next()) {
        ASSERT_EQ(idx->recno(), expected) << "after " << expected - 1 << " entries";
        if (expected % 3 == 0 && idx->next()) {
            ASSERT_TRUE(idx->prev());
            ASSERT_EQ(idx->recno(), expected);
        }
        ++expected;
    }
    EXPECT_EQ(expected, 6001u);
    // Backward the same.
    for (bool ok = idx->last(); ok; ok = idx->prev()) {
        --expected;
        ASSERT_EQ(idx->recno(), expected);
        if (expected % 3 == 0 && idx->prev()) {
            ASSERT_TRUE(idx->next());
            ASSERT_EQ(idx->recno(), expected);
        }
    }
    EXPECT_EQ(expected, 1u);
}

namespace {

// A table of eight records K100000001..K100000008 in that key order, and its index of one leaf.
struct EightRecords {
    ScratchDir dir;
    const std::string dbf = dir.file("e.dbf"), ntx = dir.file("e.ntx");
    EightRecords() {
        xb::Table::create(dbf, {{"KOD", 'C', 10, 0}});
        auto t = xb::Table::open(dbf, {true, false});
        for (int i = 1; i <= 8; ++i) {
            t->appendBlank();
            t->put("kod", xb::Value(key(i)));
        }
        t->indexOn("kod", ntx);
    }
    static std::string key(int i) { return "K" + std::to_string(100000000 + i); }
};

// The record number of entry `i` of the root leaf.
void setRecno(std::string& b, int i, uint32_t recno) {
    const uint32_t root = u32(b, 4);
    set32(b, root + u16(b, root + 2 + 2 * size_t(i)) + 4, recno);
}

}  // namespace

// Every way a walk can take through a damaged index (top and forward, bottom and backward, a
// seek of the damaged entry's key) ends in the damage with the index named, in either open
// mode: never a walk that leaves a record out in silence.
TEST(NtxDamage, EveryWalkThroughADamagedIndexIsRefusedWithTheIndexNamed) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        int entry;  // the damaged entry (0-based), whose key a seek looks for
    };
    const Case cases[] = {
        {"a truncated file", [](std::string& b) { b.resize(1500); }, 3},
        {"the root past the end", [](std::string& b) { set32(b, 4, 64 * 1024); }, 3},
        {"a bad key length", [](std::string& b) { set16(b, 14, 11); }, 3},
        {"a bad key count", [](std::string& b) { set16(b, u32(b, 4), 0xFFFF); }, 3},
        {"the first entry past the table's end", [](std::string& b) { setRecno(b, 0, 99999); }, 0},
        {"a middle entry past the table's end", [](std::string& b) { setRecno(b, 3, 9); }, 3},
        {"the last entry past the table's end", [](std::string& b) { setRecno(b, 7, 99999); }, 7},
        {"an entry naming record 0", [](std::string& b) { setRecno(b, 4, 0); }, 4},
    };
    for (const Case& c : cases) {
        EightRecords f;
        std::string bytes = readAll(f.ntx);
        c.damage(bytes);
        writeAll(f.ntx, bytes);
        const std::pair<const char*, std::function<void(xb::Table&)>> walks[] = {
            {"top and forward", [](xb::Table& t) { for (t.goTop(); !t.eof(); t.skip()) {} }},
            {"bottom and backward", [](xb::Table& t) { for (t.goBottom(); !t.bof(); t.skip(-1)) {} }},
            {"a seek", [&](xb::Table& t) { t.seek(xb::Value(EightRecords::key(c.entry + 1))); }},
        };
        for (bool exclusive : {true, false})
            for (const auto& [how, walk] : walks) {
                SCOPED_TRACE(std::string(c.what) + ", " + how + (exclusive ? ", exclusive" : ", shared"));
                auto t = xb::Table::open(f.dbf, {exclusive, false});
                try {
                    t->setIndex({f.ntx});
                    walk(*t);
                    ADD_FAILURE() << "no damage found";
                } catch (const xb::Error& e) {
                    EXPECT_EQ(e.message().rfind("Sérült indexfájl", 0), 0u) << e.describe();
                    EXPECT_EQ(e.text(), f.ntx);
                }
            }
    }
}

// An entry past the count this station last read is another workstation's append, still open
// and its header's count not yet written: the count read again takes it in, and every walk
// shows the new record.
TEST(NtxDamage, AnotherStationsAppendIsNoDamage) {
    EightRecords f;
    auto t = xb::Table::open(f.dbf, {false, false});
    t->setIndex({f.ntx});
    uint32_t n = 0;
    for (t->goTop(); !t->eof(); t->skip()) ++n;
    ASSERT_EQ(n, 8u);

    fixture::Peer peer([&](int in, int out) {
        auto other = xb::Table::open(f.dbf, {false, false});
        other->setIndex({f.ntx});
        if (!other->appendBlank()) ::_exit(91);
        other->put("kod", xb::Value("K000000000"));
        other->commit();
        fixture::Peer::sendOn(out);
        fixture::Peer::receiveOn(in);
    });
    ASSERT_EQ(peer.receive(), '.');
    t->goTop();
    EXPECT_EQ(t->recno(), 9u);
    std::vector<uint32_t> forward, backward;
    for (t->goTop(); !t->eof(); t->skip()) forward.push_back(t->recno());
    for (t->goBottom(); !t->bof(); t->skip(-1)) backward.push_back(t->recno());
    EXPECT_EQ(forward, (std::vector<uint32_t>{9, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(backward, (std::vector<uint32_t>{8, 7, 6, 5, 4, 3, 2, 1, 9}));
    EXPECT_TRUE(t->seek(xb::Value("K000000000")));
    EXPECT_EQ(peer.finish(), 0);
}
