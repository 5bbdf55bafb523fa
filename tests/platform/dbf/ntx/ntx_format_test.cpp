// The NTX layout byte by byte: hand-built files read by the engine, files written by the
// engine checked at the known offsets, damaged files refused with an xb::Error.
#include <random>
#include <tuple>

#include "ntx_fixture.h"
#include "platform/dbf/ntx_file.h"

using namespace ntxtest;
using xb::NtxIndex;

namespace {

std::string headerPage(uint16_t keySize, uint16_t maxKeys, uint16_t half, uint32_t root,
                       const std::string& keyText, const std::string& forText = "",
                       uint16_t version = 1) {
    std::string b(1024, '\0');
    set16(b, 0, 6);
    set16(b, 2, version);
    set32(b, 4, root);
    set32(b, 8, 0);
    set16(b, 12, uint16_t(keySize + 8));
    set16(b, 14, keySize);
    set16(b, 16, 0);
    set16(b, 18, maxKeys);
    set16(b, 20, half);
    b.replace(22, keyText.size(), keyText);
    b.replace(282, forText.size(), forText);
    return b;
}

using Item = std::tuple<uint32_t, uint32_t, std::string>;  // child page, record, key

// Items are put into the offset table's slots back to front, so that a reader which
// ignores the offsets reads garbage.
std::string indexPage(size_t keySize, size_t maxKeys, const std::vector<Item>& items,
                      uint32_t rightChild) {
    std::string b(1024, '\0');
    const size_t item = keySize + 8, base = 2 + 2 * (maxKeys + 1);
    set16(b, 0, uint16_t(items.size()));
    for (size_t i = 0; i <= maxKeys; ++i) set16(b, 2 + 2 * i, uint16_t(base + (maxKeys - i) * item));
    for (size_t i = 0; i <= items.size(); ++i) {
        size_t off = u16(b, 2 + 2 * i);
        if (i == items.size()) {
            set32(b, off, rightChild);
            break;
        }
        auto& [child, rec, key] = items[i];
        set32(b, off, child);
        set32(b, off + 4, rec);
        b.replace(off + 8, keySize, key);
    }
    return b;
}

// Root branch with two entries over three leaves, in a geometry of its own (4 keys a page).
std::string twoLevelFile() {
    std::string head = headerPage(4, 4, 2, 4096, "kod");
    head.replace(538, 7, "KODLIST");  // an order name, as some tools keep one
    return head +
           indexPage(4, 4, {{0, 1, "AA01"}, {0, 2, "AA02"}}, 0) +
           indexPage(4, 4, {{0, 5, "CC01"}, {0, 6, "CC02"}}, 0) +
           indexPage(4, 4, {{0, 8, "EE01"}, {0, 9, "EE02"}}, 0) +
           indexPage(4, 4, {{1024, 4, "BB01"}, {2048, 7, "DD01"}}, 3072);
}

Entries sortedEntries(Entries e) {
    std::sort(e.begin(), e.end());
    return e;
}

}  // namespace

TEST(NtxLayout, ReadsHandBuiltOnePageIndex) {
    ScratchDir dir;
    std::string path = dir.file("dolgozon.ntx");
    writeAll(path, headerPage(10, 50, 25, 1024, "nev", "recno()>0", 7) +
                       indexPage(10, 50, {{0, 3, "ALMA      "}, {0, 1, "BARACK    "}, {0, 2, "KÖRTE     "}}, 0));
    auto idx = NtxIndex::open(path);
    EXPECT_EQ(idx->keyText(), "nev");
    EXPECT_EQ(idx->forText(), "recno()>0");
    EXPECT_EQ(idx->keySize(), 10);
    EXPECT_FALSE(idx->unique());
    EXPECT_EQ(walk(*idx), (Entries{{"ALMA      ", 3}, {"BARACK    ", 1}, {"KÖRTE     ", 2}}));
    EXPECT_TRUE(idx->seek("BAR"));
    EXPECT_EQ(idx->recno(), 1u);
}

// Other tools set bit 0x01 for a FOR condition and 0x08 for a build over part of the table.
// A change writes the FOR bit as the text says and keeps the partial bit (the table engine
// never uses such a file as it stands).
TEST(NtxLayout, SignaturesOfOtherToolsAreReadAndTheForBitFollowsTheText) {
    ScratchDir dir;
    std::string path = dir.file("s.ntx");
    struct Case {
        uint16_t signature;
        const char* forText;
        bool partial;
        uint16_t written;
    } cases[] = {
        {6, "recno()>0", false, 7},  // our files before the FOR bit
        {7, "recno()>0", false, 7},
        {7, "", false, 6},
        {14, "", true, 14},
        {15, "torolt = .F.", true, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        std::string head = headerPage(10, 50, 25, 1024, "nev", c.forText);
        set16(head, 0, c.signature);
        writeAll(path, head + indexPage(10, 50, {{0, 1, "ALMA      "}}, 0));
        auto idx = NtxIndex::open(path);
        EXPECT_EQ(idx->forText(), c.forText);
        EXPECT_EQ(idx->partial(), c.partial);
        idx->insert("BARACK", 2);
        idx->flush();
        EXPECT_EQ(walk(*idx), (Entries{{"ALMA      ", 1}, {"BARACK    ", 2}}));
        EXPECT_EQ(u16(readAll(path), 0), c.written);
    }
}

TEST(NtxLayout, ReadsHandBuiltTwoLevelIndexAndChangesItInItsOwnGeometry) {
    ScratchDir dir;
    std::string path = dir.file("x.ntx");
    writeAll(path, twoLevelFile());
    Entries all = {{"AA01", 1}, {"AA02", 2}, {"BB01", 4}, {"CC01", 5}, {"CC02", 6},
                   {"DD01", 7}, {"EE01", 8}, {"EE02", 9}};
    {
        auto idx = NtxIndex::open(path);
        EXPECT_EQ(walk(*idx), all);
        EXPECT_EQ(walk(*idx, true), all);
        EXPECT_TRUE(idx->seek("BB"));  // an entry of the branch page
        EXPECT_EQ(idx->recno(), 4u);
        EXPECT_FALSE(idx->seek("BC"));
        EXPECT_EQ(idx->recno(), 5u);
        EXPECT_TRUE(idx->seek("DD01"));
        EXPECT_TRUE(idx->next());
        EXPECT_EQ(idx->recno(), 8u);
        EXPECT_FALSE(idx->seek("EE03"));
        EXPECT_TRUE(idx->atEnd());
        EXPECT_TRUE(idx->prev());
        EXPECT_EQ(idx->recno(), 9u);

        // Three more keys in the first leaf split it under the file's own maximum of 4.
        for (uint32_t r = 10; r < 13; ++r) {
            idx->insert("AA0" + std::to_string(r - 7), r);
            all.emplace_back("AA0" + std::to_string(r - 7), r);
        }
        EXPECT_TRUE(idx->remove("DD01", 7));
        all.erase(std::find(all.begin(), all.end(), std::make_pair(std::string("DD01"), 7u)));
        idx->flush();
    }
    TreeShape shape = checkTree(path);
    EXPECT_EQ(shape.entries, sortedEntries(all));
    const std::string b = readAll(path);
    EXPECT_EQ(u16(b, 18), 4);  // the file keeps its geometry
    EXPECT_EQ(b.substr(538, 8), std::string("KODLIST\0", 8));  // and what other tools put there
}

TEST(NtxLayout, WrittenFileHasTheConventionalBytes) {
    ScratchDir dir;
    std::string path = dir.file("ber.ntx");
    const std::string keyText = "torzsszam + jogcim + honap";
    NtxIndex::build(path, keyText, "recno()>0", 12, 2, false,
                    {{"000042102 12", 7}, {"000017", 3}, {"000042102 03", 5}});
    std::string b = readAll(path);
    ASSERT_EQ(b.size(), 2048u);
    EXPECT_EQ(u16(b, 0), 7);  // the FOR bit: other tools take the condition only with it
    EXPECT_EQ(u16(b, 2), 0);        // version of a new file
    EXPECT_EQ(u32(b, 4), 1024u);    // root
    EXPECT_EQ(u32(b, 8), 0u);       // no free page
    EXPECT_EQ(u16(b, 12), 20);      // item size
    EXPECT_EQ(u16(b, 14), 12);      // key size
    EXPECT_EQ(u16(b, 16), 2);       // decimals
    EXPECT_EQ(u16(b, 18), 44);      // (1022 / 22) - 1 = 45, made even
    EXPECT_EQ(u16(b, 20), 22);
    EXPECT_EQ(b.substr(22, keyText.size()), keyText);
    EXPECT_EQ(b.substr(22 + keyText.size(), 256 - keyText.size()), std::string(256 - keyText.size(), '\0'));
    EXPECT_EQ(b[278], 0);  // unique
    EXPECT_EQ(b[280], 0);  // descending
    EXPECT_EQ(b.substr(282, 9), "recno()>0");
    EXPECT_EQ(b.substr(291, 1024 - 291), std::string(1024 - 291, '\0'));

    const size_t p = 1024, base = 2 + 2 * 45;
    EXPECT_EQ(u16(b, p), 3);
    for (size_t i = 0; i <= 44; ++i) EXPECT_EQ(u16(b, p + 2 + 2 * i), base + i * 20) << i;
    const Entries want = {{"000017      ", 3}, {"000042102 03", 5}, {"000042102 12", 7}};
    for (size_t i = 0; i < 3; ++i) {
        size_t it = p + base + i * 20;
        EXPECT_EQ(u32(b, it), 0u);
        EXPECT_EQ(u32(b, it + 4), want[i].second);
        EXPECT_EQ(b.substr(it + 8, 12), want[i].first);  // padded with blanks
    }
    EXPECT_EQ(b.substr(p + base + 60), std::string(1024 - base - 60, '\0'));
}

TEST(NtxLayout, WrittenTwoLevelFileLinksLeavesFromTheRoot) {
    ScratchDir dir;
    std::string path = dir.file("t.ntx");
    std::vector<NtxIndex::Entry> e;
    for (uint32_t i = 45; i >= 1; --i) e.push_back({std::to_string(1000 + i), i});  // 45 = max + 1
    NtxIndex::build(path, "kod", "", 12, 0, true, e);
    std::string b = readAll(path);
    ASSERT_EQ(b.size(), 4u * 1024);
    EXPECT_EQ(u16(b, 0), 6);  // no FOR text, no FOR bit
    EXPECT_EQ(b[278], 1);
    EXPECT_EQ(u32(b, 4), 3072u);  // leaves first, the root last
    const size_t base = 2 + 2 * 45, root = 3072;
    EXPECT_EQ(u16(b, 1024), 22);
    EXPECT_EQ(u16(b, 2048), 22);
    EXPECT_EQ(u16(b, root), 1);
    EXPECT_EQ(u32(b, root + base), 1024u);
    EXPECT_EQ(u32(b, root + base + 4), 23u);
    EXPECT_EQ(b.substr(root + base + 8, 12), "1023        ");
    EXPECT_EQ(u32(b, root + base + 20), 2048u);  // the rightmost child
    EXPECT_EQ(u32(b, 2048 + base + 4), 24u);
    EXPECT_EQ(checkTree(path).entries.size(), 45u);
}

TEST(NtxLayout, VersionCounterIncreasesWithEveryChange) {
    ScratchDir dir;
    std::string path = dir.file("v.ntx");
    NtxIndex::build(path, "kod", "", 4, 0, false, {{"AAAA", 1}});
    EXPECT_EQ(u16(readAll(path), 2), 0);
    {
        auto idx = NtxIndex::open(path);
        idx->insert("BBBB", 2);
        idx->flush();
        EXPECT_EQ(u16(readAll(path), 2), 1);
        idx->insert("CCCC", 3);
        idx->insert("DDDD", 4);
        EXPECT_TRUE(idx->remove("AAAA", 1));
        EXPECT_FALSE(idx->remove("AAAA", 1));  // no change
        idx->flush();
        EXPECT_EQ(u16(readAll(path), 2), 4);
        idx->flush();
        EXPECT_EQ(u16(readAll(path), 2), 4);
    }
    NtxIndex::build(path, "kod", "", 4, 0, false, {});  // a rebuild is a change too
    EXPECT_EQ(u16(readAll(path), 2), 5);
}

TEST(NtxLayout, FreedPagesAreReused) {
    ScratchDir dir;
    std::string path = dir.file("f.ntx");
    std::vector<NtxIndex::Entry> e;
    for (uint32_t i = 1; i <= 300; ++i) e.push_back({std::to_string(100000 + i), i});
    NtxIndex::build(path, "kod", "", 100, 0, false, e);  // 8 keys a page: a deep tree
    const size_t built = readAll(path).size();
    {
        auto idx = NtxIndex::open(path);
        for (uint32_t i = 1; i <= 280; ++i) ASSERT_TRUE(idx->remove(std::to_string(100000 + i), i));
        idx->flush();
        TreeShape shape = checkTree(path);
        EXPECT_EQ(shape.entries.size(), 20u);
        EXPECT_GT(shape.freePages, 20u);
        // A change writes the pages it alters to fresh places before the old ones are
        // free: the file grows by a few pages, not by the pages removed.
        EXPECT_LE(readAll(path).size(), built + 8 * 1024);
        for (uint32_t i = 1; i <= 280; ++i) idx->insert(std::to_string(100000 + i), i);
        idx->flush();
    }
    TreeShape shape = checkTree(path);
    EXPECT_EQ(shape.entries.size(), 300u);
    // New pages come from the free list before the file grows.
    EXPECT_LT(shape.freePages, 5u);
}

TEST(NtxLayout, MalformedFilesAreErrors) {
    ScratchDir dir;
    std::string path = dir.file("m.ntx");
    std::vector<NtxIndex::Entry> e;
    for (uint32_t i = 1; i <= 45; ++i) e.push_back({std::to_string(1000 + i), i});
    NtxIndex::build(path, "kod", "", 12, 0, false, e);  // two leaves at 1024, 2048; root 3072
    const std::string good = readAll(path);
    const size_t base = 2 + 2 * 45;
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"empty file", [](std::string& b) { b.clear(); }},
        {"half a header", [](std::string& b) { b.resize(500); }},
        {"header only", [](std::string& b) { b.resize(1024); }},
        {"root cut", [](std::string& b) { b.resize(3500); }},
        {"signature", [](std::string& b) { set16(b, 0, 5); }},
        {"large-file signature", [](std::string& b) { set16(b, 0, 0x0046); }},
        {"signature with an unknown bit", [](std::string& b) { set16(b, 0, 0x0016); }},
        {"item size", [](std::string& b) { set16(b, 12, 21); }},
        {"key size 0", [](std::string& b) { set16(b, 14, 0); set16(b, 12, 8); }},
        {"too many keys a page", [](std::string& b) { set16(b, 18, 46); }},
        {"half 0", [](std::string& b) { set16(b, 20, 0); }},
        {"half above max/2", [](std::string& b) { set16(b, 20, 23); }},
        {"root 0", [](std::string& b) { set32(b, 4, 0); }},
        {"root unaligned", [](std::string& b) { set32(b, 4, 3000); }},
        {"root past the end", [](std::string& b) { set32(b, 4, 99 * 1024); }},
        {"descending", [](std::string& b) { b[280] = 1; }},
        {"count above max", [](std::string& b) { set16(b, 3072, 45); }},
        {"item offset past the page", [](std::string& b) { set16(b, 3072 + 2, 1020); }},
        {"item offset in the table", [](std::string& b) { set16(b, 1024 + 2, 4); }},
        {"child points at itself", [=](std::string& b) { set32(b, 3072 + base, 3072); }},
        {"child past the end", [=](std::string& b) { set32(b, 3072 + base, 8192); }},
        {"child unaligned", [=](std::string& b) { set32(b, 3072 + base + 20, 2000); }},
        {"leaf with a child", [=](std::string& b) { set32(b, 1024 + base + 40, 2048); }},
        {"branch without a child", [=](std::string& b) { set32(b, 3072 + base + 20, 0); }},
        {"child loop", [=](std::string& b) { set32(b, 3072 + base + 20, 4096); b += b.substr(3072, 1024); }},
    };
    for (auto& c : cases) {
        std::string b = good;
        c.damage(b);
        writeAll(path, b);
        EXPECT_THROW(
            {
                auto idx = NtxIndex::open(path);
                walk(*idx);
                walk(*idx, true);
            },
            xb::Error)
            << c.what;
    }
}

// Random damage to the header, a page or the length: the engine answers or refuses with an
// xb::Error, and never reads or writes out of bounds (the sanitizers watch).
TEST(NtxLayout, FuzzedFilesNeverCrash) {
    ScratchDir dir;
    std::string path = dir.file("z.ntx");
    std::vector<NtxIndex::Entry> e;
    for (uint32_t i = 1; i <= 120; ++i) e.push_back({std::to_string(5000 + i * 7 % 120), i});
    NtxIndex::build(path, "kod", "", 100, 0, false, e);  // three levels of 8-key pages
    const std::string good = readAll(path);
    std::mt19937 rng(20240601);
    int refused = 0;
    for (int round = 0; round < 400; ++round) {
        std::string b = good;
        switch (rng() % 4) {
            case 0:  // header fields
                for (int k = 1 + rng() % 4; k-- > 0;) b[rng() % 300] = char(rng());
                break;
            case 1:  // a page's count and offset table
            {
                size_t page = 1024 * (1 + rng() % (b.size() / 1024 - 1));
                for (int k = 1 + rng() % 4; k-- > 0;) b[page + rng() % 24] = char(rng());
                break;
            }
            case 2:  // anywhere in a page
            {
                size_t page = 1024 * (1 + rng() % (b.size() / 1024 - 1));
                for (int k = 1 + rng() % 8; k-- > 0;) b[page + rng() % 1024] = char(rng());
                break;
            }
            default:
                b.resize(rng() % b.size());
        }
        writeAll(path, b);
        try {
            auto idx = NtxIndex::open(path);
            int steps = 0;
            for (bool ok = idx->first(); ok && steps < 5000; ok = idx->next()) ++steps;
            for (bool ok = idx->last(); ok && steps < 10000; ok = idx->prev()) ++steps;
            idx->seek("5050");
            idx->seekEntry("5003", 3);
            idx->insert("4999", 999);
            idx->insert("5077", 998);
            idx->remove("5050", 50);
            idx->remove("5003", 3);
            idx->flush();
            walk(*idx);
        } catch (const xb::Error&) {
            ++refused;
        }
    }
    EXPECT_GT(refused, 50);
}

// A decoded page keeps its entries in one block, laid out by its room: decoded into exactly
// its size, into less (the block then comes from the heap) or into more, and then changed in
// place by every operation the tree's changes use, it holds what a plain list of its entries
// holds, and writes the bytes of a page image built by hand from that list.
TEST(NtxPage, ChangesInPlaceKeepEveryEntryWhereverTheBlockLies) {
    using xb::ntx::Page;
    using xb::ntx::PageRef;
    constexpr int ks = 5;
    uint16_t maxKeys = 0, half = 0;
    xb::ntx::geometry(ks, maxKeys, half);
    const uint64_t fileEnd = uint64_t(1) << 31;
    std::mt19937 twister(11);
    auto rng = [&] { return uint32_t(twister()); };
    uint32_t nextChild = 2;  // children are distinct pages
    struct Model {
        bool inner = false;
        std::vector<std::string> keys;
        std::vector<uint32_t> recs, kids;  // kids: count+1 in an inner page
    };
    auto randomKey = [&] {
        std::string k(ks, ' ');
        for (char& c : k) c = char('A' + rng() % 26);
        return k;
    };
    auto image = [&](const Model& m) {
        std::vector<Item> items;
        for (size_t i = 0; i < m.keys.size(); ++i) items.emplace_back(m.inner ? m.kids[i] : 0, m.recs[i], m.keys[i]);
        return indexPage(ks, maxKeys, items, m.inner ? m.kids.back() : 0);
    };
    auto expectSame = [&](const Page& p, const Model& m, const std::string& step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(p.count(), int(m.keys.size()));
        EXPECT_EQ(p.leaf(), !m.inner);
        for (int i = 0; i < p.count(); ++i) {
            EXPECT_EQ(std::string(p.key(i), ks), m.keys[size_t(i)]);
            EXPECT_EQ(p.rec(i), m.recs[size_t(i)]);
        }
        for (int i = 0; i <= p.count(); ++i) EXPECT_EQ(p.child(i), m.inner ? m.kids[size_t(i)] : 0u);
        // Written, it is the page of its list; read again, the same.
        if (p.count() <= maxKeys && (m.inner || p.count() > 0)) {
            uint8_t out[1024];
            xb::ntx::encodePage(p, ks, maxKeys, out);
            Page again;
            const std::string hand = image(m);
            xb::ntx::decodePage(out, ks, maxKeys, 1024, fileEnd, again, "t.ntx");
            EXPECT_EQ(again.count(), p.count());
            uint8_t fromHand[1024];
            Page handPage;
            xb::ntx::decodePage(reinterpret_cast<const uint8_t*>(hand.data()), ks, maxKeys, 1024, fileEnd,
                                handPage, "t.ntx");
            xb::ntx::encodePage(handPage, ks, maxKeys, fromHand);
            EXPECT_EQ(std::memcmp(out, fromHand, 1024), 0);
        }
    };
    for (int round = 0; round < 300; ++round) {
        Model m;
        m.inner = round % 2 == 1;
        const size_t n = 1 + rng() % maxKeys;
        for (size_t i = 0; i < n; ++i) {
            m.keys.push_back(randomKey());
            m.recs.push_back(rng());
        }
        if (m.inner)
            for (size_t i = 0; i <= n; ++i) m.kids.push_back(1024 * nextChild++);
        const std::string img = image(m);
        const auto* bytes = reinterpret_cast<const uint8_t*>(img.data());
        const size_t words = Page::wordsFor(bytes, ks, maxKeys);
        const size_t rooms[] = {words, words / 2, words + 40, 0};
        PageRef p(Page::make(rooms[(round / 2) % 4]));
        xb::ntx::decodePage(bytes, ks, maxKeys, 1024, fileEnd, *p, "t.ntx");
        expectSame(*p, m, "decoded");
        for (int op = 0; op < 40; ++op) {
            const int count = p->count();
            switch (rng() % 6) {
                case 0:
                case 1:
                    if (count < maxKeys + 1) {
                        const int i = int(rng() % uint32_t(count + 1));
                        const std::string k = randomKey();
                        const uint32_t r = rng(), c = m.inner ? 1024 * nextChild++ : 0;
                        p->insert(i, k.data(), r, c, rng() % 2 ? maxKeys + 1 : 0);
                        m.keys.insert(m.keys.begin() + i, k);
                        m.recs.insert(m.recs.begin() + i, r);
                        if (m.inner) m.kids.insert(m.kids.begin() + i + 1, c);
                        expectSame(*p, m, "insert at " + std::to_string(i));
                    }
                    break;
                case 2:
                    if (count > 0) {
                        const int i = int(rng() % uint32_t(count));
                        p->erase(i);
                        m.keys.erase(m.keys.begin() + i);
                        m.recs.erase(m.recs.begin() + i);
                        if (m.inner) m.kids.erase(m.kids.begin() + i + 1);
                        expectSame(*p, m, "erase at " + std::to_string(i));
                    }
                    break;
                case 3: {
                    const int keep = int(rng() % uint32_t(count + 1));
                    p->truncate(keep);
                    m.keys.resize(size_t(keep));
                    m.recs.resize(size_t(keep));
                    if (m.inner) m.kids.resize(size_t(keep) + 1);
                    expectSame(*p, m, "truncate to " + std::to_string(keep));
                    break;
                }
                case 4:
                    if (count > 0) {
                        const int i = int(rng() % uint32_t(count));
                        const std::string k = randomKey();
                        const uint32_t r = rng();
                        p->setEntry(i, k.data(), r);
                        m.keys[size_t(i)] = k;
                        m.recs[size_t(i)] = r;
                        if (m.inner) {
                            const uint32_t c = 1024 * nextChild++;
                            p->setChild(i, c);
                            m.kids[size_t(i)] = c;
                        }
                        expectSame(*p, m, "set " + std::to_string(i));
                    }
                    break;
                default: {
                    // What a split or a merge gives a page: entries from elsewhere.
                    Model from;
                    from.inner = m.inner;
                    const size_t k = rng() % (size_t(maxKeys) + 1);
                    std::string keys;
                    for (size_t i = 0; i < k; ++i) {
                        from.keys.push_back(randomKey());
                        keys += from.keys.back();
                        from.recs.push_back(rng());
                    }
                    if (from.inner)
                        for (size_t i = 0; i <= k; ++i) from.kids.push_back(1024 * nextChild++);
                    p->assign(int(k), keys.data(), from.recs.data(), from.inner ? from.kids.data() : nullptr);
                    m = from;
                    expectSame(*p, m, "assign " + std::to_string(k));
                    break;
                }
            }
            if (HasFatalFailure()) return;
        }
        // Emptied into a free page and back into a leaf.
        p->clear(ks, 7 * 1024);
        EXPECT_EQ(p->count(), 0);
        EXPECT_FALSE(p->leaf());
        EXPECT_EQ(p->child(0), 7u * 1024);
        p->clear(ks, 0);
        EXPECT_TRUE(p->leaf());
        EXPECT_EQ(p->child(0), 0u);
    }
}
