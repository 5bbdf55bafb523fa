// Reads of exclusive use, out of record order and in it: after every kind of change a record
// reads as the file holds it, never as bytes read ahead before the change had it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "dbf_test_util.h"
#include "platform/dbf/table.h"
#include "platform/text/text.h"

using dbftest::TempDir;
using xb::Table;
using xb::Value;

namespace {

// 34-byte records after a 129-byte header: a record lies across the file's first 64 KB edge.
constexpr uint64_t kHeader = 129, kLength = 34;
constexpr uint32_t kBlockEdgeRecord = static_cast<uint32_t>((65536 - kHeader) / kLength + 1);

std::string nameOf(uint32_t r, int generation) { return "G" + std::to_string(generation) + "R" + std::to_string(r); }

struct Model {
    std::vector<std::string> names;  // record r's NAME at [r - 1]
};

struct ChangeCase {
    const char* name;
    uint32_t records;
    // Changes the table open exclusively and the model with it; the records it touched.
    std::function<std::vector<uint32_t>(Table&, Model&)> change;
};

void setName(Table& t, Model& m, uint32_t r, const std::string& name) {
    t.goTo(r);
    t.put("name", Value(name));
    m.names[r - 1] = name;
}

// The records given, then a spread over the whole table read out of record order.
void expectRecords(Table& t, const Model& m, const std::vector<uint32_t>& touched, const char* when) {
    const uint32_t n = static_cast<uint32_t>(m.names.size());
    ASSERT_EQ(t.recCount(), n) << when;
    std::vector<uint32_t> order = touched;
    for (uint32_t k = 0; k < std::min<uint32_t>(n, 4000); ++k) order.push_back(1 + (k * 104729u) % n);
    for (uint32_t r : order) {
        if (r > n) continue;
        t.goTo(r);
        ASSERT_FALSE(t.eof()) << when << ": record " << r;
        EXPECT_EQ(xb::rtrim(t.get("name").str()), m.names[r - 1]) << when << ": record " << r;
    }
}

TEST(ExclusiveReads, ReadsOutOfOrderSeeEveryChange) {
    const std::vector<ChangeCase> cases = {
        {"a write, then a read", 3000,
         [](Table& t, Model& m) {
             std::vector<uint32_t> rs = {7, 1500, 2999};
             for (uint32_t r : rs) setName(t, m, r, nameOf(r, 2));
             t.commit();
             return rs;
         }},
        {"a record across a block edge", 3000,
         [](Table& t, Model& m) {
             std::vector<uint32_t> rs = {kBlockEdgeRecord - 1, kBlockEdgeRecord, kBlockEdgeRecord + 1};
             for (uint32_t r : rs) setName(t, m, r, nameOf(r, 2));
             t.flush();
             return rs;
         }},
        {"appends past a short last block, gathered and then committed", 1000,
         [](Table& t, Model& m) {
             std::vector<uint32_t> rs = {1000};
             for (uint32_t r = 1001; r <= 1700; ++r) {
                 EXPECT_TRUE(t.appendBlank());
                 t.put("name", Value(nameOf(r, 2)));
                 m.names.push_back(nameOf(r, 2));
                 if (r % 97 == 0) {  // a read in the middle sends the gathered ones to the file
                     t.goTo(r / 2);
                     rs.push_back(r - 1);
                 }
             }
             t.commit();
             for (uint32_t r = 1001; r <= 1700; r += 37) rs.push_back(r);
             return rs;
         }},
        {"a zap, then new records in the old ones' places", 3000,
         [](Table& t, Model& m) {
             t.zap();
             m.names.clear();
             for (uint32_t r = 1; r <= 600; ++r) {
                 EXPECT_TRUE(t.appendBlank());
                 t.put("name", Value(nameOf(r, 3)));
                 m.names.push_back(nameOf(r, 3));
             }
             t.flush();
             return std::vector<uint32_t>{1, kBlockEdgeRecord, 600};
         }},
        {"a pack", 3000,
         [](Table& t, Model& m) {
             std::vector<std::string> kept;
             for (uint32_t r = 1; r <= 3000; ++r) {
                 if (r % 3 == 0) {
                     t.goTo(r);
                     t.deleteRecord();
                 } else {
                     kept.push_back(m.names[r - 1]);
                 }
             }
             t.pack();
             m.names = kept;
             return std::vector<uint32_t>{1, kBlockEdgeRecord, 2000};
         }},
        {"a long walk out of order, then a write", 70000,
         [](Table& t, Model& m) {
             for (uint32_t k = 0; k < 70000; ++k) t.goTo(1 + (k * 7919u) % 70000);
             std::vector<uint32_t> rs = {3, kBlockEdgeRecord, 35000, 69999};
             for (uint32_t r : rs) setName(t, m, r, nameOf(r, 2));
             t.commit();
             return rs;
         }},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / "reads.dbf";
        Table::create(path, {{"ID", 'N', 6, 0}, {"NAME", 'C', 10, 0}, {"PAD", 'C', 17, 0}});
        Model m;
        {
            auto t = Table::open(path, {true, false});
            for (uint32_t r = 1; r <= c.records; ++r) {
                ASSERT_TRUE(t->appendBlank());
                t->put("id", Value(static_cast<int>(r)));
                t->put("name", Value(nameOf(r, 1)));
                m.names.push_back(nameOf(r, 1));
            }
            t->close();
        }
        ASSERT_EQ(dbftest::readFile(path).size(), kHeader + kLength * c.records + 1);
        auto t = Table::open(path, {true, false});
        expectRecords(*t, m, {c.records, kBlockEdgeRecord}, "before the change");  // the blocks held
        const std::vector<uint32_t> touched = c.change(*t, m);
        expectRecords(*t, m, touched, "after the change");
        t->close();
        auto shared = Table::open(path, {false, true});
        expectRecords(*shared, m, touched, "as the file holds it");
    }
}

// A file that ends inside its last record: the whole records read, and a record appended
// over the cut one's bytes reads as written.
TEST(ExclusiveReads, AFileCutInsideARecordAndAnAppendOverIt) {
    TempDir dir;
    const std::string path = dir / "cut.dbf";
    Table::create(path, {{"ID", 'N', 6, 0}, {"NAME", 'C', 10, 0}, {"PAD", 'C', 17, 0}});
    Model m;
    {
        auto t = Table::open(path, {true, false});
        for (uint32_t r = 1; r <= 500; ++r) {
            ASSERT_TRUE(t->appendBlank());
            t->put("name", Value(nameOf(r, 1)));
            m.names.push_back(nameOf(r, 1));
        }
        t->close();
    }
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kHeader + kLength * 499 + 12)), 0);
    m.names.pop_back();
    auto t = Table::open(path, {true, false});
    expectRecords(*t, m, {499, 250}, "the cut file");
    t->goTo(500);
    EXPECT_TRUE(t->eof());
    ASSERT_TRUE(t->appendBlank());
    t->put("name", Value(nameOf(500, 2)));
    m.names.push_back(nameOf(500, 2));
    t->flush();
    t->goTo(10);
    expectRecords(*t, m, {500, 499}, "after the append");
}

}  // namespace
