// Orders of a table: seeks, navigation in index order, every attached index kept current by
// appends, field writes and deletion marks, rebuilds, relations, keys of every type.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "dbf_test_util.h"
#include "platform/dbf/key.h"
#include "platform/dbf/ntx.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/expr/functions.h"
#include "platform/os/path.h"
#include "platform/expr/builtins.h"

using dbftest::TempDir;
using xb::Date;
using xb::FieldDef;
using xb::Table;
using xb::Value;

namespace {

struct Index : ::testing::Test {
    void SetUp() override {
        xb::tableSettings() = {};
        xb::os::setWorkingDirectory(dir.path());
        xb::os::setInstallationRoot(dir.path());
        wa.install();
    }
    void TearDown() override {
        xb::tableSettings() = {};
        xb::os::setWorkingDirectory("");
        xb::os::setInstallationRoot("");
    }

    // Opens `file` in a new work area (tables must be in work areas for their keys).
    Table& use(const std::string& file, bool exclusive = true) {
        wa.select(0);
        std::string name = file.substr(file.rfind('/') + 1);
        EXPECT_TRUE(wa.use(name, {.exclusive = exclusive ? 1 : 0, .alias = "A" + std::to_string(wa.selected())}));
        return wa.current();
    }
    std::string fruitTable() {
        std::string p = dir / "fruit.dbf";
        Table::create(p, {{"NAME", 'C', 10, 0}, {"BORN", 'D', 8, 0}, {"QTY", 'N', 6, 1}});
        auto t = Table::open(p, {true, false});
        struct R {
            const char* name;
            int y;
            double qty;
        } rows[] = {{"ALMA", 2001, 5},     {"BARACK", 1999, -2.5}, {"korte", 0, 0},   {"", 2022, 12.5},
                    {"CSERESZNYE", 1980, 1}, {"ALMAFA", 2001, -10}, {"ALMA", 1970, 100}};
        for (auto& r : rows) {
            t->appendBlank();
            t->put("name", Value(r.name));
            t->put("born", Value(r.y ? Date::fromYmd(r.y, 6, 1) : Date()));
            t->put("qty", Value(r.qty));
        }
        t->goTo(5);
        t->deleteRecord();
        return p;
    }
    // The entries an order holds, read through the table in index order.
    static std::vector<std::pair<std::string, uint32_t>> entries(Table& t, const std::string& field) {
        std::vector<std::pair<std::string, uint32_t>> out;
        for (t.goTop(); !t.eof(); t.skip()) out.emplace_back(t.get(field).str(), t.recno());
        return out;
    }
    TempDir dir;
    xb::WorkAreas wa;
};

}  // namespace

TEST_F(Index, SeekCases) {
    Table& t = use(fruitTable());
    t.indexOn("NAME", dir / "fruit.ntx");
    struct Case {
        const char* key;
        bool deletedHidden, soft;
        bool found;
        int recno;  // 0: at the end
    } cases[] = {
        {"ALMA", false, false, true, 1},          // the first of equal keys
        {"ALM", false, false, true, 1},           // a shorter key is a prefix
        {"ALMAF", false, false, true, 6},
        {"ALMA      ", false, false, true, 1},    // padded: the whole key
        {"ALMAFA    XYZ", false, false, true, 6}, // longer than the key: compared on its length
        {"AZ", false, false, false, 0},
        {"AZ", false, true, false, 2},            // soft seek: the next greater key
        {"zz", false, true, false, 0},
        {"korte", false, false, true, 3},         // case counts
        {"KORTE", false, false, false, 0},
        {"CSER", false, false, true, 5},
        {"CSER", true, false, false, 0},          // a hidden record is not found
        {"CSER", true, true, false, 3},
        {"", false, false, true, 4},              // blank key sorts first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        xb::tableSettings().deletedHidden = c.deletedHidden;
        EXPECT_EQ(t.seek(Value(c.key), c.soft), c.found);
        EXPECT_EQ(t.found(), c.found);
        if (c.recno == 0) {
            EXPECT_TRUE(t.eof());
        } else {
            EXPECT_FALSE(t.eof());
            EXPECT_EQ(t.recno(), static_cast<uint32_t>(c.recno));
        }
    }
    xb::tableSettings().softSeek = true;
    EXPECT_FALSE(t.seek(Value("B0")));
    EXPECT_EQ(t.recno(), 2u);
    EXPECT_THROW(t.seek(Value(5)), xb::Error);  // a number against a text key
}

namespace {
// Counts the reads of the .dbf files opened through it: the records a table reads.
class RecordReads final : public xb::os::FileSystem {
public:
    uint64_t reads = 0;
    std::unique_ptr<xb::os::File> open(const std::string& p, xb::os::OpenMode m) override {
        auto f = base().open(p, m);
        if (p.size() < 4 || p.compare(p.size() - 4, 4, ".dbf") != 0) return f;
        return std::make_unique<F>(std::move(f), *this);
    }
    bool exists(const std::string& p) override { return base().exists(p); }
    void remove(const std::string& p) override { base().remove(p); }
    void rename(const std::string& a, const std::string& b) override { base().rename(a, b); }
    xb::os::FileId id(const std::string& p) override { return base().id(p); }

private:
    static xb::os::FileSystem& base() { return xb::os::posixFileSystem(); }
    class F final : public xb::os::File {
    public:
        F(std::unique_ptr<xb::os::File> f, RecordReads& fs) : f_(std::move(f)), fs_(fs) {}
        size_t read(void* b, size_t n, uint64_t off) override {
            ++fs_.reads;
            return f_->read(b, n, off);
        }
        void write(const void* b, size_t n, uint64_t off) override { f_->write(b, n, off); }
        uint64_t size() override { return f_->size(); }
        void truncate(uint64_t n) override { f_->truncate(n); }
        void sync() override { f_->sync(); }
        bool lock(uint64_t off, uint64_t len, bool ex) override { return f_->lock(off, len, ex); }
        void unlock(uint64_t off, uint64_t len) override { f_->unlock(off, len); }
        const std::string& path() const override { return f_->path(); }
        xb::os::FileId id() override { return f_->id(); }

    private:
        std::unique_ptr<xb::os::File> f_;
        RecordReads& fs_;
    };
};
}  // namespace

// Many deleted records under a key and after it: a seek reads the key's own records and no
// more, a soft seek still lands on the next live record, and the walk over one key's records
// ends with them.
TEST_F(Index, ASeekReadsNoRecordPastItsKey) {
    const std::string p = dir / "pages.dbf";
    Table::create(p, {{"KEY", 'C', 4, 0}, {"N", 'N', 6, 0}});
    struct Run {
        const char* key;
        int records;
        std::set<int> live;  // which of them (0-based) stay
    } runs[] = {{"A", 1, {0}}, {"B", 3, {}}, {"C", 1000, {}}, {"D", 1, {0}}, {"E", 3, {1, 2}}, {"F", 500, {}}, {"G", 1, {0}}};
    {
        auto t = Table::open(p, {true, false});
        int n = 0;
        for (const auto& r : runs) {
            for (int i = 0; i < r.records; ++i) {
                ASSERT_TRUE(t->appendBlank());
                t->put("key", Value(r.key));
                t->put("n", Value(++n));
                if (!r.live.count(i)) t->deleteRecord();
            }
        }
        t->indexOn("KEY", dir / "pages.ntx");
    }
    // A: 1; B: 2-4; C: 5-1004; D: 1005; E: 1006-1008 (1007 and 1008 live); F: 1009-1508; G: 1509.
    RecordReads fs;
    xb::os::setFileSystem(&fs);
    struct Restore {
        ~Restore() { xb::os::setFileSystem(nullptr); }
    } restore;
    Table& t = use(p, false);  // shared: every record the table moves onto is read afresh
    t.setIndex({dir / "pages.ntx"});
    xb::tableSettings().deletedHidden = true;
    struct Case {
        const char* key;
        bool soft;
        bool found;
        uint32_t recno;     // 0: at the end
        uint64_t maxReads;  // 0: no bound (a soft seek reads on to the next live record)
    } cases[] = {
        {"B", false, false, 0, 3},     // only B's three records, none of C's thousand
        {"B", true, false, 1005, 0},   // soft: on to D, past every hidden C
        {"C", false, false, 0, 1000},
        {"E", false, true, 1007, 2},   // the first live one of its key
        {"E", true, true, 1007, 2},
        {"F", false, false, 0, 500},
        {"F", true, false, 1509, 0},
        {"A", false, true, 1, 1},
        {"", false, true, 1, 1},
        {"H", false, false, 0, 0},
        {"H", true, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.soft ? " soft" : ""));
        const uint64_t before = fs.reads;
        EXPECT_EQ(t.seek(Value(c.key), c.soft), c.found);
        EXPECT_EQ(t.found(), c.found);
        if (c.recno == 0) {
            EXPECT_TRUE(t.eof());
        } else {
            EXPECT_FALSE(t.eof());
            EXPECT_EQ(t.recno(), c.recno);
        }
        if (c.maxReads) {
            EXPECT_LE(fs.reads - before, c.maxReads);
        }
    }

    // The count sees every read: a soft seek past the thousand hidden C records reads each one.
    const uint64_t beforeSoft = fs.reads;
    t.seek(Value("B"), true);
    EXPECT_GE(fs.reads - beforeSoft, 1000u);

    // The walk over E's records: two live ones, then the end, without reading F's 500.
    ASSERT_TRUE(t.seek(Value("E"), false));
    EXPECT_TRUE(t.skipInKey(Value("E")));
    EXPECT_EQ(t.recno(), 1008u);
    uint64_t before = fs.reads;
    EXPECT_FALSE(t.skipInKey(Value("E")));
    EXPECT_TRUE(t.eof());
    EXPECT_LE(fs.reads - before, 1u);
    EXPECT_FALSE(t.skipInKey(Value("E")));  // the end stays the end
    EXPECT_TRUE(t.eof());
    // A plain skip keeps its meaning: on to the next live record whatever its key.
    ASSERT_TRUE(t.seek(Value("E"), false));
    t.skip();
    t.skip();
    EXPECT_EQ(t.recno(), 1509u);
    // A key that the walk began in a prefix: every record whose key begins with it.
    ASSERT_TRUE(t.seek(Value(""), false));
    std::vector<uint32_t> all;
    for (; !t.eof(); t.skipInKey(Value(""))) all.push_back(t.recno());
    EXPECT_EQ(all, (std::vector<uint32_t>{1, 1005, 1007, 1008, 1509}));
    // What a filter hides ends the walk just the same.
    t.setFilter([&] { return t.get("N").num() != 1007; }, "n <> 1007");
    ASSERT_TRUE(t.seek(Value("E"), false));
    EXPECT_EQ(t.recno(), 1008u);
    EXPECT_FALSE(t.skipInKey(Value("E")));
    t.clearFilter();
    t.setOrder(0);
    EXPECT_THROW(t.skipInKey(Value("E")), xb::Error);
}

TEST_F(Index, DateAndNumberKeys) {
    Table& t = use(fruitTable());
    t.indexOn("BORN", dir / "born.ntx");
    EXPECT_TRUE(t.seek(Value(Date::fromYmd(2001, 6, 1))));
    EXPECT_EQ(t.recno(), 1u);
    t.skip();
    EXPECT_EQ(t.recno(), 6u);
    EXPECT_TRUE(t.seek(Value(Date())));  // the empty date sorts first
    EXPECT_EQ(t.recno(), 3u);
    EXPECT_FALSE(t.seek(Value(Date::fromYmd(2001, 6, 2)), true));
    EXPECT_EQ(t.recno(), 4u);
    std::vector<uint32_t> byDate;
    for (t.goTop(); !t.eof(); t.skip()) byDate.push_back(t.recno());
    EXPECT_EQ(byDate, (std::vector<uint32_t>{3, 7, 5, 2, 1, 6, 4}));

    t.indexOn("QTY", dir / "qty.ntx");
    std::vector<double> qty;
    for (t.goTop(); !t.eof(); t.skip()) qty.push_back(t.get("QTY").num());
    EXPECT_EQ(qty, (std::vector<double>{-10, -2.5, 0, 1, 5, 12.5, 100}));
    EXPECT_TRUE(t.seek(Value(-2.5)));
    EXPECT_EQ(t.recno(), 2u);
    EXPECT_FALSE(t.seek(Value(2.0), true));
    EXPECT_EQ(t.get("QTY").num(), 5);
}

TEST_F(Index, NumericKeyTextOrdersLikeNumbers) {
    xb::dbf::KeySpec spec{'N', 8, 2};
    std::vector<double> values = {-99999.99, -1000, -10.5, -10, -9.99, -0.01, 0, 0.01, 9.99, 10, 1000, 99999.99};
    std::vector<std::string> keys;
    for (double v : values) {
        std::string k;
        xb::dbf::encodeKey(spec, Value(v), k);
        keys.push_back(k);
    }
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
    EXPECT_EQ(keys[9], "00010.00");
    std::string wide;
    xb::dbf::encodeKey(spec, Value(1e9), wide);  // too wide: the largest that fits
    EXPECT_EQ(wide, "99999.99");
}

TEST_F(Index, NavigationInIndexOrder) {
    Table& t = use(fruitTable());
    t.indexOn("NAME", dir / "fruit.ntx");
    auto names = [&] {
        std::vector<uint32_t> r;
        for (t.goTop(); !t.eof(); t.skip()) r.push_back(t.recno());
        return r;
    };
    EXPECT_EQ(names(), (std::vector<uint32_t>{4, 1, 7, 6, 2, 5, 3}));
    xb::tableSettings().deletedHidden = true;
    t.setFilter([&] { return t.get("QTY").num() >= 0; }, "qty >= 0");
    EXPECT_EQ(names(), (std::vector<uint32_t>{4, 1, 7, 3}));
    t.goBottom();
    EXPECT_EQ(t.recno(), 3u);
    t.skip(-2);
    EXPECT_EQ(t.recno(), 1u);
    t.skip(-5);
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.recno(), 4u);
    t.goBottom();
    t.skip(1);
    EXPECT_TRUE(t.eof());
    t.skip(-1);
    EXPECT_EQ(t.recno(), 3u);
    t.clearFilter();
    // SET ORDER keeps the record; order 0 is record order.
    t.goTo(6);
    t.setOrder(0);
    t.skip();
    EXPECT_EQ(t.recno(), 7u);
    t.setOrder(1);
    t.skip();
    EXPECT_EQ(t.recno(), 6u);  // ALMA(7) -> ALMAFA(6)
    EXPECT_EQ(t.indexKey(), "NAME");
    EXPECT_THROW(t.setOrder(2), xb::Error);
    // A changed key moves the record: the next skip starts from its new place.
    xb::tableSettings().deletedHidden = false;
    ASSERT_TRUE(t.seek(Value("BARACK")));
    t.put("name", Value("A"));
    t.skip();
    EXPECT_EQ(t.recno(), 1u);  // after A comes ALMA, not CSERESZNYE that followed BARACK
    t.seek(Value("ALMAFA"));
    t.put("name", Value("zzz"));
    t.skip(-1);
    EXPECT_EQ(t.recno(), 3u);  // korte, just before zzz
}

TEST_F(Index, EveryAttachedIndexFollowsEveryChange) {
    std::string p = dir / "m.dbf";
    Table::create(p, {{"CODE", 'C', 6, 0}, {"DAY", 'D', 8, 0}, {"N", 'N', 7, 2}});
    Table& t = use(p);
    t.indexOn("CODE", dir / "code.ntx");
    t.indexOn("DAY", dir / "day.ntx");
    t.indexOn("N", dir / "n.ntx");
    wa.setIndex({"code", "DAY.NTX", "n"});
    ASSERT_EQ(t.orderCount(), 3);
    std::mt19937 rng(7);
    auto code = [&] { return std::string(1, static_cast<char>('A' + rng() % 5)) + std::to_string(rng() % 40); };
    auto day = [&] { return rng() % 6 == 0 ? Date() : Date::fromYmd(2020, 1, 1) + static_cast<int>(rng() % 60); };
    for (int op = 0; op < 4000; ++op) {
        uint32_t n = t.recCount();
        int what = static_cast<int>(rng() % 10);
        if (what < 4 || n == 0) {
            ASSERT_TRUE(t.appendBlank());
            if (rng() % 4) t.put("code", Value(code()));
            if (rng() % 4) t.put("day", Value(day()));
            t.put("n", Value(static_cast<double>(static_cast<int>(rng() % 20001) - 10000) / 100));
        } else {
            t.goTo(static_cast<uint32_t>(1 + rng() % n));
            if (what < 8) {
                t.put(what < 6 ? "code" : "day", what < 6 ? Value(code()) : Value(day()));
                if (rng() % 2) t.put("n", Value(static_cast<double>(rng() % 1000)));
            } else if (what == 8) {
                t.deleteRecord();
            } else {
                t.recall();
            }
        }
        if (op % 5 == 0) t.setOrder(static_cast<int>(rng() % 4));
        if (op % 7 == 0) t.skip(static_cast<long>(rng() % 5) - 2);
    }
    t.flush();
    // Each order, walked, holds every record once, in the order a fresh build gives.
    for (int o = 1; o <= 3; ++o) {
        t.setOrder(o);
        std::vector<std::pair<std::string, uint32_t>> walked, expected;
        const FieldDef& f = t.fields()[static_cast<size_t>(o - 1)];
        for (t.goTop(); !t.eof(); t.skip()) {
            std::string k;
            xb::dbf::KeySpec spec = xb::dbf::keySpecOf(t.get(o - 1), f.name);
            xb::dbf::encodeKey(spec, t.get(o - 1), k);
            walked.emplace_back(k, t.recno());
        }
        for (uint32_t r = 1; r <= t.recCount(); ++r) {
            t.goTo(r);
            std::string k;
            xb::dbf::encodeKey(xb::dbf::keySpecOf(t.get(o - 1), f.name), t.get(o - 1), k);
            expected.emplace_back(k, r);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(walked, expected) << "order " << o;
    }
    // The files agree with the table after closing and reopening too.
    wa.close();
    Table& again = use(p);
    wa.setIndex({"day"});
    uint32_t seen = 0;
    for (again.goTop(); !again.eof(); again.skip()) ++seen;
    EXPECT_EQ(seen, again.recCount());
}

TEST_F(Index, PackAndZapRebuildTheAttachedIndexes) {
    Table& t = use(fruitTable());
    t.indexOn("NAME", dir / "fruit.ntx");
    t.pack();
    EXPECT_EQ(t.recCount(), 6u);
    EXPECT_FALSE(t.seek(Value("CSER")));
    EXPECT_TRUE(t.seek(Value("korte")));
    EXPECT_EQ(t.recno(), 3u);
    EXPECT_TRUE(t.seek(Value("ALMAFA")));
    EXPECT_EQ(t.recno(), 5u);
    t.zap();
    EXPECT_FALSE(t.seek(Value("ALMA")));
    t.appendBlank();
    t.put("name", Value("UJ"));
    EXPECT_TRUE(t.seek(Value("UJ")));
    t.commit();
    auto ntx = xb::NtxIndex::open(dir / "fruit.ntx");
    EXPECT_TRUE(ntx->first());
    EXPECT_EQ(ntx->recno(), 1u);
    EXPECT_FALSE(ntx->next());
}

TEST_F(Index, SharedAreasSeeEachOthersAppendsAndRebuilds) {
    std::string p = fruitTable();
    Table& a = use(p, false);
    a.indexOn("NAME", dir / "fruit.ntx");
    Table& b = use(p, false);
    wa.setIndex({"fruit"});
    ASSERT_TRUE(a.appendBlank());
    a.put("name", Value("DINNYE"));
    a.flush();
    EXPECT_TRUE(b.seek(Value("DINNYE")));
    EXPECT_EQ(b.recno(), 8u);
    // A write under the record's lock moves the entry for every reader.
    EXPECT_FALSE(b.rlock());  // a's append holds it
    a.goTo(1);
    ASSERT_TRUE(a.rlock());   // ... until a locks another record
    ASSERT_TRUE(b.rlock());
    b.put("name", Value("EPER"));
    b.flush();
    EXPECT_FALSE(a.seek(Value("DINNYE")));
    EXPECT_TRUE(a.seek(Value("EPER")));
    // A re-index by one area: the other reads the new file, never a half-built one.
    a.indexOn("NAME", dir / "fruit.ntx");
    EXPECT_TRUE(b.seek(Value("EPER")));
    EXPECT_EQ(b.recno(), 8u);
    ASSERT_TRUE(b.appendBlank());
    b.put("name", Value("FUGE"));
    b.flush();
    EXPECT_TRUE(a.seek(Value("FUGE")));
    EXPECT_EQ(entries(a, "NAME").size(), 9u);
}

TEST_F(Index, RelationSeeksTheChildOnEveryMove) {
    std::string kp = dir / "kid.dbf";
    Table::create(kp, {{"OWNER", 'C', 10, 0}, {"TOY", 'C', 8, 0}});
    {
        auto k = Table::open(kp, {true, false});
        for (auto [o, toy] : {std::pair{"ALMAFA", "labda"}, {"korte", "baba"}, {"ALMA", "kocka"}}) {
            k->appendBlank();
            k->put("owner", Value(o));
            k->put("toy", Value(toy));
        }
    }
    Table& parent = use(fruitTable());
    Table& kid = use(kp);
    kid.indexOn("OWNER", dir / "kid.ntx");
    std::string kidAlias = wa.alias();
    wa.select(wa.areaOf("A1"));
    wa.setRelation("NAME", kidAlias);
    std::vector<std::string> toys;
    for (parent.goTop(); !parent.eof(); parent.skip())
        toys.push_back(kid.eof() ? "-" : kid.get("TOY").str());
    EXPECT_EQ(toys, (std::vector<std::string>{"kocka   ", "-", "baba    ", "-", "-", "labda   ", "kocka   "}));
    parent.skip();  // at the end the child stands at its end too
    EXPECT_TRUE(kid.eof());
    wa.close(wa.areaOf(kidAlias));  // closing the child drops the relation
    parent.goTop();
    EXPECT_EQ(parent.recno(), 1u);
}

// Keys of fields and DTOS() of fields are read from the record bytes: they must be the keys
// the evaluator gives, for every kind of date bytes, when built and when kept current. The
// "+ ''" and "+ 0" variants of each text are evaluated.
TEST_F(Index, KeysReadFromTheRecordAreTheEvaluatedKeys) {
    std::string p = dir / "dates.dbf";
    Table::create(p, {{"NAME", 'C', 6, 0}, {"BORN", 'D', 8, 0}, {"CODE", 'C', 3, 0}});
    const char* raw[] = {"20230515", "        ", "2023051x", "20230230", "00000101", "99991231",
                         "20240229", "20230229", "-2023051", "20231301", "19000101", "2023 515"};
    {
        auto t = Table::open(p, {true, false});
        for (size_t i = 0; i < std::size(raw); ++i) {
            t->appendBlank();
            t->put("name", Value("N" + std::to_string(i % 4)));
            t->put("code", Value(std::to_string(100 + i)));
        }
    }
    // The date bytes as other tools may leave them.
    std::string bytes = dbftest::readFile(p);
    const size_t headerLength = static_cast<size_t>(uint8_t(bytes[8]) | (uint8_t(bytes[9]) << 8));
    const size_t recordLength = static_cast<size_t>(uint8_t(bytes[10]) | (uint8_t(bytes[11]) << 8));
    for (size_t i = 0; i < std::size(raw); ++i) bytes.replace(headerLength + i * recordLength + 7, 8, raw[i]);
    dbftest::writeFile(p, bytes);

    struct Pair {
        const char* planned;
        const char* evaluated;
    } pairs[] = {{"NAME", "NAME + ''"},
                 {"BORN", "BORN + 0"},
                 {"DTOS(BORN)+NAME", "DTOS(BORN) + NAME + ''"},
                 {" name + dtos( born ) +code ", "NAME + DTOS(BORN) + CODE + ''"},
                 {"dtos(BORN)", "DTOS(BORN) + ''"}};
    auto walk = [&](const std::string& file) {
        auto idx = xb::NtxIndex::open(dir / file);
        std::vector<std::pair<std::string, uint32_t>> out;
        for (bool ok = idx->first(); ok; ok = idx->next()) out.emplace_back(std::string(idx->key()), idx->recno());
        return out;
    };
    Table& t = use(p);
    for (size_t k = 0; k < std::size(pairs); ++k) {
        SCOPED_TRACE(pairs[k].planned);
        const std::string a = "p" + std::to_string(k), b = "e" + std::to_string(k);
        wa.indexOn(pairs[k].planned, a);
        wa.indexOn(pairs[k].evaluated, b);
        ASSERT_EQ(walk(a + ".ntx"), walk(b + ".ntx"));
        // Kept current by changes, appends and deletions alike.
        wa.setIndex({a, b});
        t.goTo(3);
        t.put("name", Value("CHANGE"));
        t.goTo(4);
        t.put("born", Value(Date::fromYmd(2020, 1, 1)));
        t.goTo(9);
        t.put("code", Value("999"));
        ASSERT_TRUE(t.appendBlank());
        t.put("name", Value("NEW"));
        t.goTo(2);
        t.deleteRecord();
        t.commit();  // the index pages too
        EXPECT_EQ(walk(a + ".ntx"), walk(b + ".ntx"));
        EXPECT_EQ(walk(a + ".ntx").size(), t.recCount());
    }
}

// A build that takes its keys from the read-ahead window a window at a time writes the file
// that evaluating every record's key writes (the key text in the header apart), over many
// windows, in exclusive and shared use, and where the file ends inside its last record.
TEST_F(Index, AKeyReadFromTheWindowBuildsTheFileOfTheEvaluatedKey) {
    for (bool exclusive : {true, false}) {
        for (bool cut : {false, true}) {
            SCOPED_TRACE(std::string(exclusive ? "exclusive" : "shared") + (cut ? ", cut" : ""));
            std::string p = dir / "many.dbf";
            Table::create(p, {{"NAME", 'C', 30, 0}, {"QTY", 'N', 13, 0}});  // 44 bytes: a window ends inside a record
            {
                auto t = Table::open(p, {true, false});
                for (int i = 1; i <= 9000; ++i) {
                    t->appendBlank();
                    t->put("name", Value("K" + std::to_string(i * 7919 % 4001)));
                    t->put("qty", Value(i));
                }
            }
            if (cut) {
                std::string bytes = dbftest::readFile(p);
                dbftest::writeFile(p, bytes.substr(0, bytes.size() - 20));
            }
            Table& t = use(p, exclusive);
            wa.indexOn("NAME", "planned");
            wa.indexOn("NAME+''", "evaluated");
            const std::string a = dbftest::readFile(dir / "planned.ntx"), b = dbftest::readFile(dir / "evaluated.ntx");
            ASSERT_EQ(a.size(), b.size());
            ASSERT_GT(a.size(), 1024u);
            EXPECT_TRUE(a.compare(1024, std::string::npos, b, 1024, std::string::npos) == 0);
            EXPECT_EQ(t.recCount(), cut ? 8999u : 9000u);
            wa.close();
        }
    }
}

// While DTOS is another function than the standard one, keys that call it are evaluated.
TEST_F(Index, AReplacedDtosIsEvaluated) {
    Table& t = use(fruitTable());
    xb::functions().add("DTOS", [](xb::Args) { return Value("X"); }, 1, 1);
    struct Restore {
        ~Restore() { xb::functions().add("DTOS", xb::StandardDtos{}, 1, 1); }
    } restore;
    wa.indexOn("DTOS(BORN)+NAME", "dn");
    auto idx = xb::NtxIndex::open(dir / "dn.ntx");
    ASSERT_TRUE(idx->first());
    EXPECT_EQ(idx->keySize(), 11);
    EXPECT_EQ(idx->key().substr(0, 1), "X");
    (void)t;
}

// Another tool's index built over part of the table (a WHILE or a scope): signature 15 (the
// FOR bit and the partial bit), FOR text "QTY > 0", one leaf holding record 1 only.
static std::string partialIndexFile() {
    std::string h(1024, '\0'), leaf(1024, '\0');
    auto put16 = [](std::string& b, size_t o, uint16_t v) {
        b[o] = char(v & 0xFF);
        b[o + 1] = char(v >> 8);
    };
    put16(h, 0, 15);
    put16(h, 2, 3);     // version
    put16(h, 4, 1024);  // root
    put16(h, 12, 18);   // item size
    put16(h, 14, 10);   // key size
    put16(h, 18, 50);
    put16(h, 20, 25);
    h.replace(22, 4, "NAME");
    h.replace(282, 7, "QTY > 0");
    const size_t base = 2 + 2 * 51;
    put16(leaf, 0, 1);
    for (size_t i = 0; i <= 50; ++i) put16(leaf, 2 + 2 * i, uint16_t(base + i * 18));
    leaf[base + 4] = 1;
    leaf.replace(base + 8, 10, "ALMA      ");
    return h + leaf;
}

TEST_F(Index, APartialIndexIsRebuiltWholeWhenSetAndRefusedWhereItCannotBe) {
    const std::string p = fruitTable(), ntx = dir / "part.ntx";
    for (bool exclusive : {true, false}) {
        SCOPED_TRACE(exclusive ? "exclusive" : "shared");
        dbftest::writeFile(ntx, partialIndexFile());
        Table& t = use(p, exclusive);
        wa.setIndex({"part"});
        // Every record with QTY > 0, the deleted one included; none of them was there before
        // but record 1.
        std::vector<uint32_t> order;
        for (auto& e : entries(t, "NAME")) order.push_back(e.second);
        EXPECT_EQ(order, (std::vector<uint32_t>{4, 1, 7, 5}));
        EXPECT_TRUE(t.seek(Value("CSER")));
        wa.closeAll();
        const std::string b = dbftest::readFile(ntx);
        EXPECT_EQ(uint8_t(b[0]), 7);  // whole now, and still with its condition
        EXPECT_EQ(b.substr(282, 8), std::string("QTY > 0\0", 8));
    }
    dbftest::writeFile(ntx, partialIndexFile());
    wa.select(0);
    ASSERT_TRUE(wa.use("fruit", {.exclusive = 0, .alias = {}, .readOnly = true}));
    try {
        wa.setIndex({"part"});
        ADD_FAILURE() << "a partial index was taken as an order";
    } catch (const xb::Error& e) {
        EXPECT_NE(std::string(e.what()).find("Részleges index"), std::string::npos) << e.what();
    }
    EXPECT_EQ(dbftest::readFile(ntx), partialIndexFile());
}
