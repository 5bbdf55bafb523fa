// The DBF and DBT layouts: bytes on disk, field conversions, the Python peers in both
// directions, inconsistent and malformed files.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "dbf_test_util.h"
#include "platform/dbf/dbf_format.h"
#include "platform/dbf/table.h"

using dbftest::readFile;
using dbftest::TempDir;
using dbftest::writeFile;
using xb::Date;
using xb::FieldDef;
using xb::Table;
using xb::Value;

namespace {

// One field of each type the tests write. A record is 42 bytes with its deletion flag, and the
// header 193.
const std::vector<FieldDef> kFields = {
    {"NAME", 'C', 12, 0}, {"AMOUNT", 'N', 10, 2}, {"BORN", 'D', 8, 0}, {"ACTIVE", 'L', 1, 0}, {"NOTES", 'M', 10, 0}};

// The first flag asks for exclusive use and the second for read only, so this opens for writing,
// alone.
std::unique_ptr<Table> openEx(const std::string& p) { return Table::open(p, {true, false}); }

// A full record, one with fields left unset, and a blank one. The memos are 21 and 700 bytes, so
// the first takes one 512-byte block and the second two. An ASSERT that fails here ends only this
// function, not the test that called it.
void fillSample(Table& t) {
    ASSERT_TRUE(t.appendBlank());
    t.put("name", Value("Kovács Éva"));
    t.put("amount", Value(1234.5));
    t.put("born", Value(Date::fromYmd(1980, 2, 29)));
    t.put("active", Value(true));
    t.put("notes", Value("első sor\r\nmásodik sor"));
    ASSERT_TRUE(t.appendBlank());
    t.put("name", Value("Nagy"));
    t.put("amount", Value(-0.5));
    t.put("notes", Value(std::string(700, 'x')));
    ASSERT_TRUE(t.appendBlank());  // a blank record
}

}  // namespace

TEST(DbfFormat, BytesOfANewTable) {
    TempDir dir;
    std::string p = dir / "t.dbf";
    Table::create(p, kFields);
    {
        auto t = openEx(p);
        fillSample(*t);
        t->close();
    }
    std::string b = readFile(p);
    ASSERT_GE(b.size(), 32u);
    // Bytes are compared as unsigned: 0x83 held in a signed char would be negative.
    auto u = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
    EXPECT_EQ(u(0), 0x83);             // memo file
    EXPECT_EQ(u(29), 0x64);            // code page 852
    // Numbers in the header have their low byte first. The count has two more bytes, which three
    // records leave unused.
    EXPECT_EQ(u(4) | u(5) << 8, 3);    // count
    int hl = u(8) | u(9) << 8, rl = u(10) | u(11) << 8;
    EXPECT_EQ(hl, 32 + 32 * 5 + 1);
    EXPECT_EQ(rl, 1 + 12 + 10 + 8 + 1 + 10);
    EXPECT_EQ(b[static_cast<size_t>(hl) - 1], 0x0D);
    EXPECT_EQ(std::string(b.data() + 32, 4), std::string("NAME", 4));
    EXPECT_EQ(b[32 + 11], 'C');
    EXPECT_EQ(u(32 + 32 + 16), 10);  // AMOUNT width
    EXPECT_EQ(u(32 + 32 + 17), 2);   // decimals
    // 193 + 3 * 42 + 1 = 320: nothing follows the end byte.
    ASSERT_EQ(b.size(), static_cast<size_t>(hl + 3 * rl + 1));
    EXPECT_EQ(b.back(), 0x1A);
    // The deletion flag is byte 0 and the fields follow without separators: NAME from 1, AMOUNT
    // from 13, BORN from 23, ACTIVE at 31, NOTES from 32. NOTES holds the number of the memo's
    // first block as right-aligned text.
    std::string r1 = b.substr(static_cast<size_t>(hl), static_cast<size_t>(rl));
    EXPECT_EQ(r1.substr(0, 13), " Kovács Éva  ");
    EXPECT_EQ(r1.substr(13, 10), "   1234.50");
    EXPECT_EQ(r1.substr(23, 8), "19800229");
    EXPECT_EQ(r1.substr(31, 1), "T");
    EXPECT_EQ(r1.substr(32, 10), "         1");
    std::string r3 = b.substr(static_cast<size_t>(hl + 2 * rl), static_cast<size_t>(rl));
    EXPECT_EQ(r3, std::string(static_cast<size_t>(rl), ' '));  // blank: empty memo, no block

    std::string m = readFile(dir / "t.dbt");
    // Header: next free block; memo 1 in block 1, memo 2 (702 bytes with its end) in 2-3.
    EXPECT_EQ(static_cast<unsigned char>(m[0]), 4);
    // A block's number times 512 is its place in the file. The text is 8 + 2 + 11 = 21 bytes, and
    // two end bytes close it.
    EXPECT_EQ(m.substr(512, 8), "első sor");
    EXPECT_EQ(m.substr(512 + 21, 2), "\x1A\x1A");
    EXPECT_EQ(m.substr(1024 + 700, 2), "\x1A\x1A");
}

TEST(DbfFormat, NumberWritesTakeWidthAndDecimalsOrFail) {
    // Halves round away from zero, going by the decimal number as written: 2.675 is stored in
    // binary a little below that, yet gives 2.68. The width is judged after rounding, so 99999.5
    // becomes 100000 and no longer fits in five. A negative number that rounds to zero loses its
    // sign, and 0.5 gives up its leading zero to fit in three.
    struct Case {
        int width, dec;
        double v;
        const char* text;  // nullptr: does not fit
    } cases[] = {
        {10, 2, 1234.5, "   1234.50"}, {10, 2, 2.675, "      2.68"}, {10, 2, -2.675, "     -2.68"},
        {5, 0, 2.5, "    3"},          {5, 0, -2.5, "   -3"},         {6, 2, 0.125, "  0.13"},
        {6, 2, -0.001, "  0.00"},      {5, 0, 99999, "99999"},       {5, 0, 99999.5, nullptr},
        {5, 0, 100000, nullptr},       {7, 2, -999.99, "-999.99"},    {6, 2, 1000, nullptr},
        {12, 2, -1000000.005, " -1000000.01"}, {3, 0, -99, "-99"},    {3, 0, -100, nullptr},
        {8, 3, 1.0005, "   1.001"},    {4, 0, 1e300, nullptr},      {3, 2, 0.5, ".50"},
        {3, 2, 1.5, nullptr},
    };
    for (const auto& c : cases) {
        char out[32];
        bool ok = xb::dbf::formatNumber(c.v, c.width, c.dec, out);
        SCOPED_TRACE(c.v);
        if (!c.text) {
            EXPECT_FALSE(ok);
            continue;
        }
        ASSERT_TRUE(ok);
        EXPECT_EQ(std::string(out, static_cast<size_t>(c.width)), c.text);
        // Reading the text back gives the rounded number, not the one passed in.
        EXPECT_DOUBLE_EQ(xb::dbf::parseNumber(out, static_cast<size_t>(c.width)),
                         xb::dbf::roundHalfAway(c.v, c.dec));
    }
}

TEST(DbfFormat, FieldWritesPadCutAndRefuse) {
    TempDir dir;
    std::string p = dir / "t.dbf";
    Table::create(p, {{"C", 'C', 3, 0}, {"N", 'N', 4, 1}, {"D", 'D', 8, 0}, {"L", 'L', 1, 0}});
    auto t = openEx(p);
    ASSERT_TRUE(t->appendBlank());
    // Text longer than the field is cut without an error and shorter text is padded with spaces; a
    // number, by contrast, must fit.
    t->put("c", Value("abcdef"));
    EXPECT_EQ(t->get("C").str(), "abc");
    t->put("c", Value("x"));
    EXPECT_EQ(t->get("C").str(), "x  ");
    t->put("n", Value(12.34));
    EXPECT_DOUBLE_EQ(t->get("N").num(), 12.3);
    // A number read from a field carries the field's width and decimals with it.
    EXPECT_EQ(t->get("N").width(), 4);
    EXPECT_EQ(t->get("N").decimals(), 1);
    // Too wide: an error of that write, and the field keeps its value.
    EXPECT_THROW(t->put("n", Value(123.4)), xb::Error);
    EXPECT_DOUBLE_EQ(t->get("N").num(), 12.3);
    // A value of another type is refused rather than converted, even where the text looks like a
    // number or a date.
    EXPECT_THROW(t->put("n", Value("12")), xb::Error);
    EXPECT_THROW(t->put("c", Value(1)), xb::Error);
    EXPECT_THROW(t->put("d", Value("20220101")), xb::Error);
    EXPECT_THROW(t->put("nosuch", Value(1)), xb::Error);
    t->put("d", Value(Date()));
    EXPECT_TRUE(t->get("D").date().empty());
    t->put("l", Value(false));
    EXPECT_FALSE(t->get("L").logic());
    t->close();
    std::string b = readFile(p);
    // The record is 1 + 3 + 4 + 8 + 1 = 17 bytes and the end byte follows it, hence the 18. The
    // empty date is eight spaces.
    EXPECT_EQ(b.substr(b.size() - 18, 17), " x  12.3        F");
}

TEST(DbfFormat, MemoRewritesInPlaceWhenItFitsAndAtTheEndWhenLonger) {
    TempDir dir;
    std::string p = dir / "m.dbf";
    Table::create(p, {{"ID", 'N', 3, 0}, {"M", 'M', 10, 0}});
    auto t = openEx(p);
    ASSERT_TRUE(t->appendBlank());
    // 600 bytes and the two end bytes make 602, more than one block of 512.
    t->put("m", Value(std::string(600, 'a')));  // blocks 1-2
    ASSERT_TRUE(t->appendBlank());
    t->put("m", Value("b"));  // block 3
    t->goTo(1);
    t->put("m", Value(std::string(100, 'c')));  // fits: stays in block 1
    t->goTo(2);
    // 1002 bytes with the end need two blocks where the memo had one, so it cannot stay in block
    // 3.
    t->put("m", Value(std::string(1000, 'd')));  // longer: at the end, blocks 4-5
    t->goTo(2);
    // The record gives up its block number, but blocks 4 and 5 stay taken: the next free block is
    // still 6 below.
    t->put("m", Value(""));  // empty: no block
    t->close();
    std::string b = readFile(p);
    std::string dbt = readFile(dir / "m.dbt");
    EXPECT_EQ(static_cast<unsigned char>(dbt[0]), 6);
    // The header is 97 bytes and a record 1 + 3 + 10 = 14, so M starts 4 bytes into each record.
    size_t hl = 32 + 64 + 1;
    EXPECT_EQ(b.substr(hl + 4, 10), "         1");
    EXPECT_EQ(b.substr(hl + 14 + 4, 10), std::string(10, ' '));
    t = openEx(p);
    EXPECT_EQ(t->get("M").str(), std::string(100, 'c'));
    t->goTo(2);
    EXPECT_EQ(t->get("M").str(), "");
}

TEST(DbfFormat, PythonPeersReadOurFiles) {
    TempDir dir;
    std::string p = dir / "ours.dbf";
    Table::create(p, kFields);
    {
        auto t = openEx(p);
        fillSample(*t);
        // A deleted record stays in the file with its fields and memo, so the peers can still
        // report its name and its 700 bytes of notes.
        t->goTo(2);
        t->deleteRecord();
    }
    int st = -1;
    std::string out = dbftest::runPython(dir.path(), R"PY(
import sys, dbfread, dbf
d = sys.argv[1]
t = dbfread.DBF(d + '/ours.dbf', encoding='cp852', load=True)
print([f.name for f in t.fields])
for r in t.records:
    print(ascii(r['NAME']), r['AMOUNT'], r['BORN'], r['ACTIVE'], ascii(r['NOTES']))
print('deleted', len(t.deleted), t.deleted[0]['NAME'], len(t.deleted[0]['NOTES']))
u = dbf.Table(d + '/ours.dbf', codepage='cp852')
u.open(dbf.READ_ONLY)
print(len(u), ascii(u[0].name), u[0].amount, ascii(u[0].notes), dbf.is_deleted(u[1]))
u.close()
)PY",
                                          &st);
    ASSERT_EQ(st, 0) << out;
    // ascii() writes accented letters as escapes, so the expected text does not depend on the
    // console's encoding. dbfread drops the padding and lists the deleted record apart, while dbf
    // keeps the spaces and counts all three.
    EXPECT_EQ(out,
              "['NAME', 'AMOUNT', 'BORN', 'ACTIVE', 'NOTES']\n"
              "'Kov\\xe1cs \\xc9va' 1234.5 1980-02-29 True 'els\\u0151 sor\\r\\nm\\xe1sodik sor'\n"
              "'' None None None None\n"
              "deleted 1 Nagy 700\n"
              "3 'Kov\\xe1cs \\xc9va  ' 1234.5 'els\\u0151 sor\\r\\nm\\xe1sodik sor' True\n");
}

TEST(DbfFormat, FilesOfThePythonPeerOpenHere) {
    TempDir dir;
    int st = -1;
    std::string out = dbftest::runPython(dir.path(), R"PY(
import sys, dbf, datetime
d = sys.argv[1]
t = dbf.Table(d + '/peer.dbf', 'NEV C(20); BRUTTO N(10,2); KILEP D; AKTIV L; MEGJ M', dbf_type='db3', codepage='cp852')
t.open(dbf.READ_WRITE)
t.append(('\u0150ri L\u00e1szl\u00f3', 250000.25, datetime.date(2021, 12, 31), True, 'hossz\u00fa ' * 200))
t.append(('M\u00e1sik', -12.5, None, False, ''))
t.append(('T\u00f6r\u00f6lt', 1, None, False, 'x'))
dbf.delete(t[2])
t.close()
print('ok')
)PY",
                                          &st);
    ASSERT_EQ(st, 0) << out;
    auto t = Table::open(dir / "peer.dbf", {false, true});
    // The deleted record counts too, and the walk below stops on it.
    EXPECT_EQ(t->recCount(), 3u);
    ASSERT_EQ(t->fieldCount(), 5);
    EXPECT_EQ(t->fields()[1], (FieldDef{"BRUTTO", 'N', 10, 2}));
    EXPECT_EQ(t->get("nev").str(), "Őri László          ");
    EXPECT_DOUBLE_EQ(t->get("brutto").num(), 250000.25);
    EXPECT_EQ(t->get("kilep").date(), Date::fromYmd(2021, 12, 31));
    EXPECT_TRUE(t->get("aktiv").logic());
    std::string memo;
    // 1400 bytes of text, spread over three blocks of 512, must come back whole.
    for (int i = 0; i < 200; ++i) memo += "hosszú ";
    EXPECT_EQ(t->get("megj").str(), memo);
    t->skip();
    EXPECT_DOUBLE_EQ(t->get("brutto").num(), -12.5);
    EXPECT_TRUE(t->get("kilep").date().empty());
    EXPECT_EQ(t->get("megj").str(), "");
    t->skip();
    EXPECT_TRUE(t->deleted());
    t->close();

    // Written back here, read there again.
    t = Table::open(dir / "peer.dbf", {true, false});
    // This record's memo was empty until now, so the text needs a new block in a memo file that
    // the peer made.
    t->goTo(2);
    t->put("megj", Value("új memó"));
    t->put("brutto", Value(7.0));
    ASSERT_TRUE(t->appendBlank());
    t->put("nev", Value("Új"));
    t->close();
    out = dbftest::runPython(dir.path(), R"PY(
import sys, dbfread
t = dbfread.DBF(sys.argv[1] + '/peer.dbf', encoding='cp852')
for r in t:
    print(ascii(r['NEV']), r['BRUTTO'], ascii((r['MEGJ'] or '')[:12]))
)PY",
                             &st);
    ASSERT_EQ(st, 0) << out;
    // dbfread goes through the records that are not deleted, so the third is absent. The appended
    // one has no number and no memo, printed as None and an empty text.
    EXPECT_EQ(out,
              "'\\u0150ri L\\xe1szl\\xf3' 250000.25 'hossz\\xfa hossz'\n"
              "'M\\xe1sik' 7.0 '\\xfaj mem\\xf3'\n"
              "'\\xdaj' None ''\n");
}

TEST(DbfFormat, CountFollowsTheFileWhenTheHeaderDisagrees) {
    TempDir dir;
    std::string p = dir / "c.dbf";
    Table::create(p, {{"ID", 'N', 5, 0}});
    {
        auto t = openEx(p);
        for (int i = 1; i <= 5; ++i) {
            ASSERT_TRUE(t->appendBlank());
            t->put("id", Value(i));
        }
    }
    std::string b = readFile(p);
    const size_t hl = 32 + 32 + 1, rl = 6;
    // Changes only the low byte of the count, enough for numbers below 256.
    auto withCount = [&](std::string s, uint8_t n) {
        s[4] = static_cast<char>(n);
        return s;
    };
    // The whole records in the file decide, not the header's count. The cut case has 3 * 6 + 2
    // bytes of data and so three records. The junk case has eight bytes after the fifth record,
    // room for one more by size alone, yet still counts five: 0x1A does not begin a record.
    struct Case {
        const char* what;
        std::string bytes;
        uint32_t expect;
    } cases[] = {
        {"header says fewer (stopped before the header)", withCount(b, 3), 5},
        {"header says more than the file holds", withCount(b, 9), 5},
        {"cut in the middle of a record", b.substr(0, hl + 3 * rl + 2), 3},
        {"no end byte", b.substr(0, hl + 5 * rl), 5},
        {"junk after the end byte", withCount(b, 5) + std::string(7, '\x1A'), 5},
        {"empty data area", b.substr(0, hl), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(p, c.bytes);
        {
            auto t = Table::open(p, {false, false});
            EXPECT_EQ(t->recCount(), c.expect);
            t->goBottom();
            // An empty table has no last record to read the id from.
            if (c.expect > 0) {
                EXPECT_EQ(t->get("id").num(), c.expect);
            }
        }
        {
            // The exclusive open sets the header right; a new record goes after the last whole one.
            auto t = openEx(p);
            EXPECT_EQ(t->recCount(), c.expect);
            // In the cut file the new record starts at 65 + 3 * 6 = 83, over the two bytes left of
            // the fourth.
            ASSERT_TRUE(t->appendBlank());
            t->put("id", Value(99));
            t->close();
            std::string a = readFile(p);
            EXPECT_EQ(static_cast<uint8_t>(a[4]), c.expect + 1);
            EXPECT_EQ(a.substr(hl + c.expect * rl, rl), "    99");
        }
    }
}

namespace {
// Counts the reads of every file opened through it.
class CountingFs final : public xb::os::FileSystem {
public:
    // Calls, and the bytes they returned, summed over all files opened through this object.
    uint64_t reads = 0, bytes = 0;
    std::unique_ptr<xb::os::File> open(const std::string& p, xb::os::OpenMode m) override {
        return std::make_unique<F>(base().open(p, m), *this);
    }
    bool exists(const std::string& p) override { return base().exists(p); }
    void remove(const std::string& p) override { base().remove(p); }
    void rename(const std::string& a, const std::string& b) override { base().rename(a, b); }

private:
    // Asks for the POSIX system by name: the current file system would be this very object while
    // it is installed.
    static xb::os::FileSystem& base() { return xb::os::posixFileSystem(); }
    class F final : public xb::os::File {
    public:
        // Takes over the opened file but only refers to the counters, so the CountingFs must
        // outlive the files it opened.
        F(std::unique_ptr<xb::os::File> f, CountingFs& fs) : f_(std::move(f)), fs_(fs) {}
        size_t read(void* b, size_t n, uint64_t off) override {
            ++fs_.reads;
            size_t got = f_->read(b, n, off);
            fs_.bytes += got;
            return got;
        }
        void write(const void* b, size_t n, uint64_t off) override { f_->write(b, n, off); }
        uint64_t size() override { return f_->size(); }
        void truncate(uint64_t n) override { f_->truncate(n); }
        void sync() override { f_->sync(); }
        bool lock(uint64_t off, uint64_t len, bool ex) override { return f_->lock(off, len, ex); }
        void unlock(uint64_t off, uint64_t len) override { f_->unlock(off, len); }
        const std::string& path() const override { return f_->path(); }

    private:
        std::unique_ptr<xb::os::File> f_;
        CountingFs& fs_;
    };
};
}  // namespace

TEST(DbfFormat, BytesAfterTheRecordsAreLookedThroughOnce) {
    // What a crash can leave behind a table: megabytes of zeros after its last record.
    TempDir dir;
    std::string p = dir / "z.dbf";
    Table::create(p, {{"ID", 'N', 5, 0}});
    {
        auto t = openEx(p);
        for (int i = 1; i <= 5; ++i) {
            ASSERT_TRUE(t->appendBlank());
            t->put("id", Value(i));
        }
    }
    // 20 MiB of zeros are room for about 3.5 million records of 6 bytes, so a read for each slot
    // would go far over the limit below.
    const size_t hl = 32 + 32 + 1, rl = 6, tail = 20u << 20;
    std::string b = readFile(p);
    writeFile(p, b.substr(0, hl + 5 * rl) + std::string(tail, '\0'));
    // Declared before Restore and the tables, so it is destroyed after them: the tables go first,
    // then the default file system comes back, then the counters go.
    CountingFs fs;
    xb::os::setFileSystem(&fs);
    struct Restore {
        // A destructor also runs when an ASSERT leaves the test early, so later tests are not left
        // with a pointer to a dead object.
        ~Restore() { xb::os::setFileSystem(nullptr); }
    } restore;
    auto t = Table::open(p, {false, false});
    EXPECT_LT(fs.reads, 1000u);  // read in blocks, not a slot a call
    auto other = Table::open(p, {false, false});
    EXPECT_EQ(t->recCount(), 5u);
    // Taken after both tables have opened and the records are counted, so only the moves are
    // measured.
    uint64_t before = fs.bytes;
    for (int i = 0; i < 10; ++i) {
        t->goBottom();
        EXPECT_EQ(t->get("id").num(), 5);
        t->skip();
        EXPECT_TRUE(t->eof());
        EXPECT_EQ(t->recCount(), 5u);
    }
    EXPECT_LT(fs.bytes - before, 64u * 1024);  // what the moves read, not the tail again
    // Another station's append lands in those bytes, the size staying: it is seen.
    ASSERT_TRUE(other->appendBlank());
    other->put("id", Value(6));
    other->goTop();
    EXPECT_EQ(t->recCount(), 6u);
    t->goBottom();
    EXPECT_EQ(t->get("id").num(), 6);
    // The sixth record took the place of six zeros, so the size alone could not have told t of it.
    EXPECT_EQ(xb::os::fileSystem().open(p, xb::os::OpenMode::ReadOnly)->size(), hl + 5 * rl + tail);
    // A size that changes is looked through again.
    other->close();
    t->close();
    b = readFile(p);
    // Six records, 16 slots of zeros, a deleted record with 8, then zeros to the end. The last
    // slot that holds a record sets the count, so the zeros before it count too, 6 + 16 + 1 = 23,
    // and those after it do not.
    writeFile(p, b.substr(0, hl + 6 * rl) + std::string(16 * rl, '\0') + "*    8" + std::string(50, '\0'));
    t = Table::open(p, {false, false});
    EXPECT_EQ(t->recCount(), 6u + 16 + 1);
}

TEST(DbfFormat, MalformedHeadersAreErrorsNeverCrashes) {
    TempDir dir;
    std::string p = dir / "f.dbf";
    Table::create(p, kFields);
    {
        auto t = openEx(p);
        fillSample(*t);
    }
    const std::string good = readFile(p);
    const size_t hl = 32 + 32 * 5 + 1;
    // Hand-made cases first.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"short header", good.substr(0, 20)},
        {"unknown version", std::string(1, '\x30') + good.substr(1)},
        {"header length past the end", good.substr(0, 8) + "\xFF\x7F" + good.substr(10)},
        {"record length not the fields'", good.substr(0, 10) + "\x05\x00" + good.substr(12)},
        {"unknown field type", good.substr(0, 32 + 11) + "X" + good.substr(32 + 12)},
        {"no terminator", good.substr(0, hl - 1) + "\x00" + good.substr(hl)},
        {"date field of width 3", good.substr(0, 32 + 64 + 16) + "\x03" + good.substr(32 + 64 + 17)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(p, c.bytes);
        EXPECT_THROW(Table::open(p, {false, true}), xb::Error);
    }
    // Then random damage to the header and the first records: opening and reading every
    // field either works or is an xb::Error.
    std::mt19937 rng(12345);
    int opened = 0;
    for (int iter = 0; iter < 1500; ++iter) {
        std::string bad = good;
        int hits = 1 + static_cast<int>(rng() % 4);
        for (int h = 0; h < hits; ++h) {
            // Aims at the header's 193 bytes and the 40 after it, nearly all of the first record.
            size_t at = rng() % std::min<size_t>(bad.size(), hl + 40);
            bad[at] = static_cast<char>(rng() & 0xFF);
        }
        // About one file in eight is also cut short, at the extreme down to nothing.
        if (rng() % 8 == 0) bad.resize(rng() % bad.size());
        writeFile(p, bad);
        try {
            auto t = Table::open(p, {false, true});
            ++opened;
            // Opening may accept damage that only a field read meets, so each field of each record
            // is read and its value dropped. Only xb::Error is caught: another exception would
            // fail the test.
            for (t->goTop(); !t->eof(); t->skip())
                for (int i = 0; i < t->fieldCount(); ++i) t->get(i);
        } catch (const xb::Error&) {
        }
    }
    // Had every file been refused, no field would have been read and the loop would have shown
    // nothing about reading.
    EXPECT_GT(opened, 0);
}
