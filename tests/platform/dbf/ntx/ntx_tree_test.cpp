// Index behaviour: seeks, the cursor, splits and merges at the edges, thousands of random
// changes against a fresh build, a unique order, the bounded page cache.
#include <cstdio>
#include <cstring>
#include <random>
#include <set>

#include "ntx_fixture.h"
#include "platform/dbf/ntx_file.h"

using namespace ntxtest;
using xb::NtxIndex;

namespace {

std::unique_ptr<NtxIndex> buildAndOpen(const std::string& path, int keySize, const Entries& e,
                                       bool unique = false) {
    NtxIndex::build(path, "kod", "", keySize, 0, unique, toEntries(e));
    return NtxIndex::open(path);
}

std::string pad(std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
}

// Entry i's key in the build tests: out of order, and repeated every 3,001 entries.
std::string scatteredKey(uint32_t i) { return pad(std::to_string(i * 7919u % 3001u) + "-" + std::to_string(i % 7), 12); }

}  // namespace

TEST(NtxSeek, TableOfCases) {
    ScratchDir dir;
    // Code page 852: É is 0x90 and Á 0xB5, both after every ASCII letter.
    auto idx = buildAndOpen(dir.file("s.ntx"), 6,
                            {{"ALMA", 5}, {"BARACK", 3}, {"ALMAFA", 2}, {"ALMA  ", 1},
                             {"KÖRTE", 4}, {"ZAB", 6}, {"ÁRPA", 7}, {"ÉPÍT", 8}});
    EXPECT_EQ(walk(*idx), (Entries{{"ALMA  ", 1}, {"ALMA  ", 5}, {"ALMAFA", 2}, {"BARACK", 3},
                                   {"KÖRTE ", 4}, {"ZAB   ", 6}, {"ÉPÍT  ", 8}, {"ÁRPA  ", 7}}));
    struct Case {
        std::string key;
        bool found;
        uint32_t recno;  // 0: at the end
    } cases[] = {
        {"BARACK", true, 3},     // exact
        {"ALM", true, 1},        // shorter: the first of the duplicates
        {"ALMA  ", true, 1},     // trailing blanks count
        {"ALMAF", true, 2},
        {"BARACKOS", true, 3},   // longer: compared over the key size
        {"BARACL", false, 4},    // not found: on the next greater key
        {"KÖ", true, 4},
        {"ZZ", false, 8},
        {"Á", true, 7},
        {"\xFF", false, 0},      // after the last key
        {"", true, 1},
        {"0", false, 1},         // before the first key
    };
    for (auto& c : cases) {
        EXPECT_EQ(idx->seek(c.key), c.found) << c.key;
        EXPECT_EQ(idx->atEnd(), c.recno == 0) << c.key;
        EXPECT_EQ(idx->recno(), c.recno) << c.key;
        if (c.recno) {
            EXPECT_EQ(idx->key().size(), 6u);
        }
    }
    EXPECT_TRUE(idx->seekEntry("ALMA", 5));  // padded like a stored key
    EXPECT_EQ(idx->recno(), 5u);
    EXPECT_TRUE(idx->next());
    EXPECT_EQ(idx->key(), "ALMAFA");
    EXPECT_FALSE(idx->seekEntry("ALMA", 9));
    EXPECT_TRUE(idx->atEnd());
    EXPECT_FALSE(idx->seekEntry("ALMAF", 2));
}

TEST(NtxSeek, EmptyIndex) {
    ScratchDir dir;
    auto idx = buildAndOpen(dir.file("e.ntx"), 10, {});
    EXPECT_FALSE(idx->seek("A"));
    EXPECT_TRUE(idx->atEnd());
    EXPECT_FALSE(idx->seek(""));
    EXPECT_FALSE(idx->first());
    EXPECT_FALSE(idx->last());
    EXPECT_FALSE(idx->next());
    EXPECT_FALSE(idx->prev());
    EXPECT_EQ(idx->recno(), 0u);
    EXPECT_FALSE(idx->remove("A", 1));
    idx->insert("A", 1);
    EXPECT_TRUE(idx->seek("A"));
}

TEST(NtxCursor, EndsAndChangesUnderTheCursor) {
    ScratchDir dir;
    Entries e;
    for (uint32_t i = 1; i <= 100; ++i) e.emplace_back(std::to_string(1000 + i * 2), i);
    auto idx = buildAndOpen(dir.file("c.ntx"), 100, e);  // 8 keys a page

    EXPECT_TRUE(idx->first());
    EXPECT_FALSE(idx->prev());
    EXPECT_TRUE(idx->atBegin());
    EXPECT_TRUE(idx->next());  // from before the first entry onto it
    EXPECT_EQ(idx->recno(), 1u);
    EXPECT_TRUE(idx->last());
    EXPECT_FALSE(idx->next());
    EXPECT_TRUE(idx->atEnd());
    EXPECT_TRUE(idx->prev());  // from the end onto the last entry
    EXPECT_EQ(idx->recno(), 100u);

    // Splits around the current entry: it keeps its place in the order.
    ASSERT_TRUE(idx->seek("1100"));  // record 50
    for (uint32_t i = 1; i <= 100; ++i) idx->insert(std::to_string(1000 + i * 2 + 1), 200 + i);
    EXPECT_EQ(idx->recno(), 50u);
    EXPECT_TRUE(idx->next());
    EXPECT_EQ(idx->key(), pad("1101", 100));
    EXPECT_TRUE(idx->prev());
    EXPECT_TRUE(idx->prev());
    EXPECT_EQ(idx->key(), pad("1099", 100));

    // The current entry removed: next and prev go to its neighbours.
    ASSERT_TRUE(idx->seek("1100"));
    ASSERT_TRUE(idx->remove("1100", 50));
    EXPECT_TRUE(idx->next());
    EXPECT_EQ(idx->key(), pad("1101", 100));
    ASSERT_TRUE(idx->seek("1101"));
    ASSERT_TRUE(idx->remove("1101", 250));
    EXPECT_TRUE(idx->prev());
    EXPECT_EQ(idx->key(), pad("1099", 100));
    // Everything after the current entry removed: next finds the end.
    ASSERT_TRUE(idx->seek("1150"));
    for (int k = 1151; k <= 1201; ++k) {
        uint32_t rec = k % 2 == 0 ? uint32_t((k - 1000) / 2) : uint32_t(200 + (k - 1001) / 2);
        ASSERT_TRUE(idx->remove(std::to_string(k), rec)) << k;
    }
    EXPECT_EQ(idx->recno(), 75u);
    EXPECT_FALSE(idx->next());
    EXPECT_TRUE(idx->atEnd());
}

TEST(NtxTree, SplitsAtTheEdges) {
    ScratchDir dir;
    const std::string path = dir.file("p.ntx");
    auto keys = [](int n) {
        Entries e;
        for (int i = 1; i <= n; ++i) e.emplace_back(pad(std::to_string(100 + i), 100), uint32_t(i));
        return e;
    };
    // Key size 100: 8 keys a page, at least 4 in every page but the root.
    {
        auto idx = buildAndOpen(path, 100, keys(8));
        EXPECT_EQ(checkTree(path).depth, 0);  // exactly full: one page
        idx->insert("109", 9);                // one more splits it 4 + 1 + 4
        idx->flush();
        TreeShape s = checkTree(path);
        EXPECT_EQ(s.depth, 1);
        EXPECT_EQ(s.treePages, 3u);
        EXPECT_EQ(s.entries, keys(9));
        std::string b = readAll(path);
        EXPECT_EQ(u16(b, u32(b, 4)), 1);
    }
    {
        NtxIndex::build(path, "kod", "", 100, 0, false, toEntries(keys(9)));
        TreeShape s = checkTree(path);
        EXPECT_EQ(s.depth, 1);
        EXPECT_EQ(s.treePages, 3u);
    }
    {
        // 80 keys fill nine leaves and the root exactly; one more splits a leaf and the root.
        auto idx = buildAndOpen(path, 100, keys(80));
        TreeShape s = checkTree(path);
        EXPECT_EQ(s.depth, 1);
        EXPECT_EQ(s.treePages, 10u);
        idx->insert("1000", 81);
        idx->flush();
        s = checkTree(path);
        EXPECT_EQ(s.depth, 2);
        EXPECT_EQ(s.entries.size(), 81u);
        // Removing every key merges the tree back down to one empty root.
        Entries all = s.entries;
        for (size_t i = 0; i < all.size(); ++i) {
            ASSERT_TRUE(idx->remove(all[(i * 37) % all.size()].first, all[(i * 37) % all.size()].second));
            idx->flush();
            s = checkTree(path);
            ASSERT_EQ(s.entries.size(), all.size() - i - 1);
        }
        EXPECT_EQ(s.depth, 0);
        EXPECT_EQ(s.treePages, 1u);
        EXPECT_FALSE(idx->first());
    }
}

// Random inserts and removes (fixed seed), with the cursor moved among them: the file stays
// a sound tree, and walks the same as a fresh build of the same entries.
TEST(NtxTree, RandomChangesEqualAFreshBuild) {
    for (int keySize : {8, 100}) {
        SCOPED_TRACE(keySize);
        ScratchDir dir;
        const std::string path = dir.file("r.ntx");
        std::mt19937 rng(static_cast<unsigned>(12345 + keySize));
        const std::string alphabet = "ABCÁÉÖ 09";
        auto randomKey = [&] {
            std::string k;
            for (int i = 0; i < 3; ++i) k += alphabet[rng() % alphabet.size()];
            return pad(k, static_cast<size_t>(keySize));
        };
        std::set<std::pair<std::string, uint32_t>> model;
        Entries start;
        for (int i = 0; i < 300; ++i) {
            auto e = std::make_pair(randomKey(), uint32_t(1 + rng() % 5000));
            if (model.insert(e).second) start.push_back(e);
        }
        auto idx = buildAndOpen(path, keySize, start);
        for (int op = 1; op <= 4000; ++op) {
            // Now and then stand on an entry and check that after the change the cursor
            // goes on to the entry that follows it.
            bool watch = !model.empty() && rng() % 8 == 0;
            std::pair<std::string, uint32_t> here;
            if (watch) {
                auto it = std::next(model.begin(), static_cast<std::ptrdiff_t>(rng() % model.size()));
                here = *it;
                ASSERT_TRUE(idx->seekEntry(here.first, here.second));
            }
            if (rng() % 10 < 6 || model.empty()) {
                auto e = std::make_pair(randomKey(), uint32_t(1 + rng() % 5000));
                idx->insert(e.first, e.second);
                model.insert(e);
            } else if (rng() % 5 == 0) {
                auto e = std::make_pair(randomKey(), uint32_t(6000 + rng() % 100));
                ASSERT_FALSE(idx->remove(e.first, e.second));
            } else {
                auto it = std::next(model.begin(), static_cast<std::ptrdiff_t>(rng() % model.size()));
                ASSERT_TRUE(idx->remove(it->first, it->second));
                model.erase(it);
            }
            if (watch) {
                auto after = model.upper_bound(here);
                bool more = idx->next();
                ASSERT_EQ(more, after != model.end());
                if (more) {
                    ASSERT_EQ(std::make_pair(std::string(idx->key()), idx->recno()), *after);
                }
            }
            if (op % 1000 == 0) {
                idx->flush();
                ASSERT_EQ(checkTree(path).entries, Entries(model.begin(), model.end()));
            }
        }
        Entries want(model.begin(), model.end());
        EXPECT_EQ(walk(*idx), want);
        EXPECT_EQ(walk(*idx, true), want);
        idx.reset();
        auto reopened = NtxIndex::open(path);
        EXPECT_EQ(walk(*reopened), want);

        Entries shuffled = want;
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        auto fresh = buildAndOpen(dir.file("fresh.ntx"), keySize, shuffled);
        EXPECT_EQ(walk(*fresh), walk(*reopened));
        EXPECT_EQ(checkTree(dir.file("fresh.ntx")).entries, want);
    }
}

TEST(NtxTree, UniqueKeepsTheFirstRecordOfAKey) {
    ScratchDir dir;
    auto idx = buildAndOpen(dir.file("u.ntx"), 4, {{"B", 2}, {"A", 3}, {"A", 1}, {"A", 1}}, true);
    EXPECT_TRUE(idx->unique());
    EXPECT_EQ(walk(*idx), (Entries{{"A   ", 1}, {"B   ", 2}}));
    idx->insert("A", 7);
    idx->insert("C", 5);
    EXPECT_EQ(walk(*idx), (Entries{{"A   ", 1}, {"B   ", 2}, {"C   ", 5}}));

    auto dup = buildAndOpen(dir.file("d.ntx"), 4, {{"A", 1}, {"A", 1}, {"A", 2}});
    EXPECT_EQ(walk(*dup), (Entries{{"A   ", 1}, {"A   ", 2}}));  // a repeated entry once
    dup->insert("A", 2);
    EXPECT_EQ(walk(*dup).size(), 2u);
}

TEST(NtxTree, KeysArePaddedOrCut) {
    ScratchDir dir;
    auto idx = buildAndOpen(dir.file("k.ntx"), 4, {{"ABCDEFGH", 1}, {"X", 2}});
    idx->insert("LONGER THAN FOUR", 3);
    EXPECT_EQ(walk(*idx), (Entries{{"ABCD", 1}, {"LONG", 3}, {"X   ", 2}}));
    EXPECT_TRUE(idx->remove("ABCDXYZ", 1));
    EXPECT_TRUE(idx->remove("X", 2));
}

TEST(NtxTree, BuildRefusesBadParameters) {
    ScratchDir dir;
    const std::string path = dir.file("b.ntx");
    EXPECT_THROW(NtxIndex::build(path, "kod", "", 0, 0, false, {}), xb::Error);
    EXPECT_THROW(NtxIndex::build(path, "kod", "", 257, 0, false, {}), xb::Error);
    EXPECT_THROW(NtxIndex::build(path, std::string(256, 'a'), "", 10, 0, false, {}), xb::Error);
    EXPECT_THROW(NtxIndex::build(path, "kod", std::string(300, 'a'), 10, 0, false, {}), xb::Error);
    EXPECT_FALSE(std::filesystem::exists(path));
    NtxIndex::build(path, std::string(255, 'a'), "", 256, 0, false, {{"x", 1}});
    EXPECT_EQ(NtxIndex::open(path)->keyText(), std::string(255, 'a'));
}

TEST(NtxTree, WritesNeedAWritableIndexAndTheExclusiveLock) {
    ScratchDir dir;
    const std::string path = dir.file("w.ntx");
    NtxIndex::build(path, "kod", "", 4, 0, false, {{"A", 1}});
    auto ro = NtxIndex::open(path, true);
    EXPECT_THROW(ro->insert("B", 2), xb::Error);
    EXPECT_THROW(ro->lockExclusive(), xb::Error);
    EXPECT_TRUE(ro->lockShared());
    EXPECT_TRUE(ro->seek("A"));
    ro->unlock();

    auto rw = NtxIndex::open(path);
    ASSERT_TRUE(rw->lockShared());
    EXPECT_THROW(rw->insert("B", 2), xb::Error);
    EXPECT_THROW(rw->remove("A", 1), xb::Error);
    ASSERT_TRUE(rw->lockExclusive());  // upgrade
    rw->insert("B", 2);
    rw->unlock();
    EXPECT_EQ(walk(*NtxIndex::open(path)).size(), 2u);
}

TEST(NtxTree, PageCacheStaysBounded) {
    ScratchDir dir;
    using xb::ntx::NtxFile;
    const std::string path = dir.file("big.ntx");
    std::mt19937 rng(7);
    std::vector<NtxIndex::Entry> e;
    // Some 24 entries a page, a page taking nearly its kilobyte decoded: more than twice what
    // the cache holds.
    const uint32_t n = uint32_t(52 * (NtxFile::kCacheBytes / xb::ntx::kPageSize));
    for (uint32_t i = 1; i <= n; ++i) e.push_back({std::to_string(rng()) + "-" + std::to_string(i), i});
    NtxIndex::build(path, "nev", "", 30, 0, false, e);
    std::vector<NtxIndex::Entry>().swap(e);
    // (the pages of one path may come on top)
    const size_t bound = NtxFile::kCacheBytes + xb::ntx::kMaxDepth * 2 * xb::ntx::kPageSize;
    ASSERT_GT(readAll(path).size(), 2 * bound);
    auto idx = NtxIndex::open(path);
    auto* file = dynamic_cast<NtxFile*>(idx.get());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(walk(*idx).size(), n);
    EXPECT_LE(file->cachedBytes(), bound);
    EXPECT_GT(file->cachedBytes(), NtxFile::kCacheBytes / 2);
    for (uint32_t i = 0; i < 2000; ++i) {
        idx->seek(std::to_string(rng()));
        idx->insert(std::to_string(rng()), n / 2 + i);
    }
    EXPECT_LE(file->cachedBytes(), bound);
    idx->flush();
    EXPECT_LE(file->cachedBytes(), bound);
    EXPECT_EQ(NtxFile::cachedBytesOfAll(), file->cachedBytes());
    EXPECT_EQ(checkTree(path).entries.size(), n + 2000);
}

// The open indexes of a process share one bound: a walk of one takes the pages another
// used longest ago, down to the floor each keeps, yet never the changed pages of another's
// change in progress, which that index writes itself.
TEST(NtxTree, OpenIndexesShareOneBoundOnTheirPages) {
    ScratchDir dir;
    using xb::ntx::NtxFile;
    using xb::ntx::kPageSize;
    const size_t keys = NtxFile::kCacheBytes / 36;  // a little more than the bound each: either alone fills it
    auto entries = [&](const std::string& prefix) {
        std::vector<NtxIndex::Entry> e;
        for (uint32_t i = 1; i <= keys; ++i) e.push_back({prefix + std::to_string(1000000 + i), i});
        return e;
    };
    const std::string a = dir.file("a.ntx"), b = dir.file("b.ntx");
    NtxIndex::build(a, "kod", "", 30, 0, false, entries("A"));
    NtxIndex::build(b, "kod", "", 30, 0, false, entries("B"));
    auto ia = NtxIndex::open(a);
    auto ib = NtxIndex::open(b);
    auto& fa = dynamic_cast<NtxFile&>(*ia);
    auto& fb = dynamic_cast<NtxFile&>(*ib);
    const size_t bound = NtxFile::kCacheBytes + 2 * xb::ntx::kMaxDepth * 2 * kPageSize;
    ASSERT_EQ(walk(*ia).size(), keys);
    EXPECT_LE(NtxFile::cachedBytesOfAll(), bound);
    // Full, up to the few pages that go at a time.
    const size_t full = NtxFile::kCacheBytes - 64 * kPageSize;
    EXPECT_GE(NtxFile::cachedBytesOfAll(), full);

    // A change in progress in a, its pages not written yet.
    for (uint32_t i = 0; i < 500; ++i) ia->insert("A" + std::to_string(1000000 + i * 199) + "X", 200000 + i);
    const size_t changed = fa.cachedPages();
    ASSERT_EQ(walk(*ib).size(), keys);
    EXPECT_LE(NtxFile::cachedBytesOfAll(), bound);
    EXPECT_GE(NtxFile::cachedBytesOfAll(), full);
    EXPECT_EQ(NtxFile::cachedBytesOfAll(), fa.cachedBytes() + fb.cachedBytes());
    EXPECT_LE(fa.cachedPages(), changed + NtxFile::kFloorPages);
    EXPECT_GE(fa.cachedPages(), NtxFile::kFloorPages);

    ia->flush();
    // a's pages are all clean now and used longer ago than b's: b's walk takes all but a's floor.
    ASSERT_EQ(walk(*ib).size(), keys);
    EXPECT_GE(fa.cachedPages(), NtxFile::kFloorPages);
    EXPECT_LE(fa.cachedPages(), NtxFile::kFloorPages + xb::ntx::kMaxDepth);
    EXPECT_LE(NtxFile::cachedBytesOfAll(), bound);
    ib.reset();
    EXPECT_EQ(NtxFile::cachedBytesOfAll(), fa.cachedBytes());
    EXPECT_EQ(walk(*ia).size(), keys + 500);
    ia.reset();
    EXPECT_EQ(checkTree(a).entries.size(), keys + 500);
    EXPECT_EQ(NtxFile::cachedPagesOfAll(), 0u);
    EXPECT_EQ(NtxFile::cachedBytesOfAll(), 0u);
}

// The build sorts in passes over eight key bytes at a time: whatever the keys share, tie or
// hold (bytes above 0x7F, long common beginnings, many equal keys), and whatever order the
// entries come in, the file holds them by key bytes, then record number, as a plain sort
// does; a unique order keeps the lowest record of a key. Both packed forms give the same.
TEST(NtxBuild, EntriesComeOutAsAPlainSortPutsThem) {
    ScratchDir dir;
    std::mt19937 rng(11);
    auto byte = [&](int lo, int hi) { return static_cast<char>(lo + int(rng() % unsigned(hi - lo + 1))); };
    struct Case {
        const char* what;
        int keySize;
        size_t n;
        std::function<std::string(size_t)> key;
    } cases[] = {
        {"random bytes", 9, 3000, [&](size_t) { std::string k; for (int i = 0; i < 9; ++i) k += byte(0, 255); return k; }},
        {"a long shared beginning", 30, 3000,
         [&](size_t) { return std::string(17, 'K') + byte('A', 'C') + std::string(5, 'x') + byte(0x80, 0x82); }},
        {"few distinct keys", 12, 3000, [&](size_t) { return std::string(1, byte('a', 'c')); }},
        {"one key", 4, 500, [&](size_t) { return std::string("EGY"); }},
        {"short keys", 3, 3000, [&](size_t) { return std::string{byte(0, 2), byte(0x7E, 0x81), byte(0, 255)}; }},
        {"eight bytes", 8, 3000, [&](size_t i) { return std::to_string(i % 97) + "-" + byte('0', '9'); }},
        {"dates and names, enough for the wide passes", 38, 70000,
         [&](size_t i) { return "20" + std::to_string(10 + i % 13) + "0101" + std::to_string(rng() % 5000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<NtxIndex::Entry> in;
        for (size_t i = 0; i < c.n; ++i) {
            std::string k = c.key(i);
            k.resize(size_t(c.keySize), ' ');
            in.push_back({k, uint32_t(rng() % (c.n * 2) + 1)});
            if (i % 50 == 7) in.push_back(in.back());  // the very same entry twice
        }
        std::vector<NtxIndex::Entry> want = in;
        std::sort(want.begin(), want.end(), [](const NtxIndex::Entry& a, const NtxIndex::Entry& b) {
            return a.key != b.key ? a.key < b.key : a.recno < b.recno;
        });
        // std::string compares chars as unsigned bytes only through char_traits: check it.
        ASSERT_LT(std::string("\x7F"), std::string("\x80"));
        Entries all, unique;
        for (auto& e : want) {
            if (all.empty() || all.back() != Entries::value_type(e.key, e.recno)) all.emplace_back(e.key, e.recno);
            if (unique.empty() || unique.back().first != e.key) unique.emplace_back(e.key, e.recno);
        }
        const std::string path = dir.file("b.ntx");
        NtxIndex::build(path, "kod", "", c.keySize, 0, false, in);
        EXPECT_EQ(checkTree(path).entries, all);
        NtxIndex::build(path, "kod", "", c.keySize, 0, true, in);
        EXPECT_EQ(walk(*NtxIndex::open(path)), unique);
        // Packed, record numbers by place.
        NtxIndex::Packed packed;
        for (auto& e : in) packed.keys += e.key;
        NtxIndex::buildPacked(path, "kod", "", c.keySize, 0, false, packed);
        Entries dense;
        for (size_t i = 0; i < in.size(); ++i) dense.emplace_back(in[i].key, uint32_t(i + 1));
        std::sort(dense.begin(), dense.end());
        EXPECT_EQ(walk(*NtxIndex::open(path)), dense);
        // Given one at a time, in runs far smaller than the whole: the very same file.
        for (bool uniq : {false, true}) {
            const std::string whole = dir.file("whole.ntx"), runs = dir.file("runs.ntx");
            std::remove(whole.c_str());
            std::remove(runs.c_str());
            NtxIndex::build(whole, "kod", "", c.keySize, 0, uniq, in);
            NtxIndex::Builder b(runs, "kod", "", c.keySize, 0, uniq, size_t(c.keySize) * 97);
            for (auto& e : in) std::memcpy(b.add(e.recno), e.key.data(), size_t(c.keySize));
            b.finish();
            EXPECT_EQ(readAll(runs), readAll(whole)) << (uniq ? "unique" : "all");
        }
        std::vector<std::string> names = dir.names();
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"b.ntx", "runs.ntx", "whole.ntx"}));  // no runs left
    }
}

// Entries given one at a time keep no record numbers while each is the one after the last:
// whether the numbers run so from 1 to the end, stop doing so within a run or after runs were
// spilled (a FOR condition that leaves records out), or fall back (an entry repeated), the file
// is the one a plain build of the same entries makes, in one run or in many.
TEST(NtxBuild, RecordNumbersByPlaceOrGivenMakeTheSameFile) {
    ScratchDir dir;
    const uint32_t n = 70000;  // enough for the wide passes of the sort
    auto keyOf = scatteredKey;
    struct Case {
        const char* what;
        std::function<std::vector<uint32_t>()> recnos;
    } cases[] = {
        {"1 to n", [&] { std::vector<uint32_t> r; for (uint32_t i = 1; i <= n; ++i) r.push_back(i); return r; }},
        {"a gap late on",
         [&] { std::vector<uint32_t> r; for (uint32_t i = 1; i <= n; ++i) if (i != 65000) r.push_back(i); return r; }},
        {"a gap at the second entry",
         [&] { std::vector<uint32_t> r; for (uint32_t i = 1; i <= n; ++i) if (i != 2) r.push_back(i); return r; }},
        {"not from 1", [&] { std::vector<uint32_t> r; for (uint32_t i = 5; i <= n; ++i) r.push_back(i); return r; }},
        {"an entry repeated after the gap",
         [&] {
             std::vector<uint32_t> r;
             for (uint32_t i = 1; i <= n; ++i) {
                 r.push_back(i);
                 if (i == 40000) r.push_back(i);
             }
             return r;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint32_t> recnos = c.recnos();
        std::vector<NtxIndex::Entry> in;
        for (uint32_t r : recnos) in.push_back({keyOf(r), r});
        for (bool uniq : {false, true}) {
            const std::string whole = dir.file("whole.ntx");
            std::remove(whole.c_str());
            NtxIndex::build(whole, "kod", "", 12, 0, uniq, in);
            for (size_t runBytes : {size_t(16) << 20, size_t(12 + 28) * 9000}) {
                const std::string given = dir.file("given.ntx");
                std::remove(given.c_str());
                NtxIndex::Builder b(given, "kod", "", 12, 0, uniq, runBytes);
                b.expect(in.size());
                for (auto& e : in) std::memcpy(b.add(e.recno), e.key.data(), 12);
                b.finish();
                EXPECT_EQ(readAll(given), readAll(whole)) << (uniq ? "unique" : "all") << ", runs of " << runBytes;
            }
        }
    }
}

// Entries handed over a range of record numbers at a time (a record walk's window) make the
// file that entries given one at a time make: ranges of every size, across the runs' ends,
// from 1 or not, with gaps and a range that goes back.
TEST(NtxBuild, EntriesGivenInRangesMakeTheSameFile) {
    ScratchDir dir;
    const uint32_t n = 70000;
    auto keyOf = scatteredKey;
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, size_t>> ranges;  // first record, how many
    } cases[] = {
        {"1 to n in windows", {{1, 1927}, {1928, 1}, {1929, 30000}, {31929, n - 31928}}},
        {"not from 1, with a gap", {{3, 5000}, {5010, 20000}, {25010, 44990}}},
        {"a range that goes back", {{1, 40000}, {39990, 30011}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool uniq : {false, true}) {
            for (size_t runBytes : {size_t(16) << 20, size_t(12 + 28) * 9000}) {
                const std::string one = dir.file("one.ntx"), ranges = dir.file("ranges.ntx");
                std::remove(one.c_str());
                std::remove(ranges.c_str());
                NtxIndex::Builder a(one, "kod", "", 12, 0, uniq, runBytes), b(ranges, "kod", "", 12, 0, uniq, runBytes);
                a.expect(n);
                b.expect(n);
                for (auto [first, count] : c.ranges) {
                    for (uint32_t r = first; r < first + count; ++r) std::memcpy(a.add(r), keyOf(r).data(), 12);
                    for (uint32_t r = first; r < first + count;) {
                        size_t got = first + count - r;
                        char* key = b.addRange(r, got);
                        ASSERT_GE(got, 1u);
                        for (size_t i = 0; i < got; ++i, ++r) std::memcpy(key + 12 * i, keyOf(r).data(), 12);
                    }
                }
                a.finish();
                b.finish();
                EXPECT_EQ(readAll(ranges), readAll(one)) << (uniq ? "unique" : "all") << ", runs of " << runBytes;
            }
        }
    }
}

// A build in runs that fails on the way, in the runs or in the tree, leaves the old file as
// it was and nothing beside it.
TEST(NtxBuild, ABuildInRunsThatFailsLeavesTheOldFile) {
    ScratchDir dir;
    const std::string path = dir.file("r.ntx");
    NtxIndex::build(path, "kod", "", 10, 0, false, {{"REGI", 1}});
    const std::string old = readAll(path);
    int failures = 0;
    for (int n = 1;; ++n) {
        FaultyFileSystem fs;
        fs.failAtWrite = n;
        try {
            NtxIndex::Builder b(path, "kod", "", 10, 0, false, 10 * 64);
            for (uint32_t i = 1; i <= 5000; ++i) std::memcpy(b.add(i), std::to_string(1000000000 + i * 7919 % 5000).c_str(), 10);
            b.finish();
        } catch (const xb::Error& e) {
            EXPECT_EQ(e.message(), "Betelt a lemez");
            EXPECT_EQ(readAll(path), old) << "write " << n;
            EXPECT_EQ(dir.names(), std::vector<std::string>{"r.ntx"}) << "write " << n;
            ++failures;
            continue;
        }
        break;
    }
    EXPECT_GT(failures, 5);  // the runs, the tree's pages and its header
    Entries want;
    for (uint32_t i = 1; i <= 5000; ++i) want.emplace_back(std::to_string(1000000000 + i * 7919 % 5000), i);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(checkTree(path).entries, want);
}
