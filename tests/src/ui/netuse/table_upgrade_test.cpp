// A company's copy brought up to its template's structure: a whole copy keeps its records
// and gains the template's fields; a failure, a missing template or a process killed at any
// change leaves the old copy and, once the next upgrade has run, no temporary.
#include <filesystem>
#include <functional>

#include "netuse_fixture.h"
#include "platform/os/fault_fs.h"
#include "platform/os/file.h"
#include "platform/text/text.h"
#include "platform/value/date.h"
#include "src/ui/netuse.h"
#include "src/ui/open_table.h"

using namespace netuse_test;
using namespace quorvel;
using xb::Value;
using Fault = xb::os::FaultFileSystem::Fault;

namespace {

struct TableUpgrade : NetUseTest {
    void SetUp() override {
        NetUseTest::SetUp();
        std::filesystem::create_directories(inst.dir("2022/1"));
        xb::declarePublic("path", Value("1"));
        xb::declarePublic("terminal", Value("3"));
        inst.buildYear("2022", {"tb_ellat"});
        templateBytes = fixture::readFile(inst.dir("2022/tb_ellat.dbf"));
    }
    std::string company(const std::string& f) const { return inst.dir("2022/1/" + f); }
    std::vector<xb::FieldDef> templateFields() const {
        return xb::Table::open(inst.dir("2022/tb_ellat.dbf"), {false, true})->fields();
    }
    // Last year's layout: no calculation period, a field the template no longer has, and
    // TPSZAZ kept as a text; `change` alters it further.
    void makeOld(const std::function<void(std::vector<xb::FieldDef>&)>& change = {}, double napok = 12) const {
        std::vector<xb::FieldDef> fields;
        for (xb::FieldDef f : templateFields()) {
            if (f.name.rfind("SZAM_", 0) == 0) continue;
            if (f.name == "TPSZAZ") f = {"TPSZAZ", 'C', 3, 0};
            fields.push_back(f);
        }
        fields.push_back({"REGI", 'C', 5, 0});
        if (change) change(fields);
        xb::Table::create(company("tb_ellat.dbf"), fields);
        fixture::appendRecords(company("tb_ellat.dbf"),
                               {{{"torzsszam", Value("00001")}, {"nev", Value("Kovacs Eva")},
                                 {"tpalap", Value(1234.56)}, {"igkezd", Value(xb::Date::fromYmd(2021, 9, 2))},
                                 {"regi", Value("x")}, {"tpszaz", Value("60")}, {"napok", Value(napok)}},
                                {{"torzsszam", Value("00002")}, {"nev", Value("Torolt Tibor")}},
                                {{"torzsszam", Value("00003")}, {"nev", Value("Nagy Ede")}, {"tpalap", Value(10.0)}}});
        auto t = xb::Table::open(company("tb_ellat.dbf"), {true, false});
        t->goTo(2);
        t->deleteRecord();
        t->close();
    }
    OpenTable held() const { return openTable("tb_ellat", {.exclusive = true}); }
    // The files of the company directory that are temporaries.
    std::vector<std::string> temporaries() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(inst.dir("2022/1"))) {
            const std::string n = e.path().filename().string();
            if (n.size() > 4 && n.substr(n.size() - 4) == ".tmp") out.push_back(n);
        }
        return out;
    }
    std::string templateBytes;
};

}  // namespace

TEST_F(TableUpgrade, AWholeCopyKeepsItsRecordsAndGainsTheTemplatesFields) {
    makeOld();
    OpenTable old = held();
    ASSERT_TRUE(old);
    ASSERT_FALSE(old.has("SZAM_IDO_K"));
    EXPECT_TRUE(std::filesystem::exists(company("tb_el1.ntx")));  // built at the open
    const int area = old.area();
    EXPECT_TRUE(upgradeToTemplate(old, "tb_ellat"));
    EXPECT_FALSE(old);
    EXPECT_FALSE(wa.used(area));

    EXPECT_EQ(xb::Table::open(company("tb_ellat.dbf"), {false, true})->fields(), templateFields());
    const auto rows = fixture::readTable(company("tb_ellat.dbf"));
    ASSERT_EQ(rows.size(), 2u);  // the deleted case is not carried over
    EXPECT_FALSE(rows[0].deleted);
    EXPECT_EQ(rows[0].text("TORZSSZAM"), "00001");
    EXPECT_EQ(rows[0].text("NEV"), "Kovacs Eva");
    EXPECT_EQ(rows[0].num("TPALAP"), 1234.56);
    EXPECT_EQ(rows[0].num("NAPOK"), 12);
    EXPECT_EQ(rows[0]["IGKEZD"].date(), xb::Date::fromYmd(2021, 9, 2));
    EXPECT_TRUE(rows[0]["SZAM_IDO_K"].date().empty());  // new in the template
    EXPECT_EQ(rows[0].num("TPSZAZ"), 0);                 // another kind of value: dropped
    EXPECT_EQ(rows[0].fields.count("REGI"), 0u);          // no longer in the template
    EXPECT_EQ(rows[1].text("TORZSSZAM"), "00003");
    EXPECT_EQ(rows[1].num("TPALAP"), 10);

    // The old copy's index files went with it; the next open builds them from the new one.
    EXPECT_FALSE(std::filesystem::exists(company("tb_el1.ntx")));
    EXPECT_TRUE(temporaries().empty());
    EXPECT_EQ(fixture::readFile(inst.dir("2022/tb_ellat.dbf")), templateBytes);
    OpenTable now = held();
    ASSERT_TRUE(now);
    EXPECT_TRUE(now.has("SZAM_IDO_K"));
    EXPECT_EQ(now->orderCount(), 3);
    now->goTop();  // TB_el1: by the start of the benefit
    EXPECT_EQ(now.trimmed("nev"), "Nagy Ede");
}

TEST_F(TableUpgrade, AFailureLeavesTheOldCopyHeldAndNoTemporary) {
    struct Case {
        const char* what;
        std::function<void(std::vector<xb::FieldDef>&)> layout;
        Fault fault;
        uint64_t at;  // the write that fails
        bool shared = false;
        double napok = 12;
    } cases[] = {
        {"a full disk", {}, Fault::DiskFull, 1},
        {"an I/O error at a record", {}, Fault::IoError, 3},
        {"a value too wide for the template's field",
         [](std::vector<xb::FieldDef>& f) {
             for (auto& d : f)
                 if (d.name == "NAPOK") d.width = 6;
         },
         Fault::None, 0, false, 12345},
        {"a memo field", [](std::vector<xb::FieldDef>& f) { f.push_back({"MEGJ", 'M', 10, 0}); }, Fault::None, 0},
        {"a copy held in shared use", {}, Fault::None, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeOld(c.layout, c.napok);
        const std::string before = fixture::readFile(company("tb_ellat.dbf"));
        OpenTable old = c.shared ? openTable("tb_ellat") : held();
        ASSERT_TRUE(old);
        xb::os::FaultFileSystem faulty;
        if (c.fault != Fault::None) faulty.arm(c.at, c.fault);
        xb::os::setFileSystem(&faulty);
        EXPECT_THROW(upgradeToTemplate(old, "tb_ellat"), xb::Error);
        xb::os::setFileSystem(nullptr);
        EXPECT_EQ(faulty.faulted(), c.fault != Fault::None);
        ASSERT_TRUE(old);  // still held, as it was
        EXPECT_EQ(old->exclusive(), !c.shared);
        EXPECT_FALSE(old.has("SZAM_IDO_K"));
        old.close();
        EXPECT_EQ(fixture::readFile(company("tb_ellat.dbf")), before);
        EXPECT_TRUE(temporaries().empty());
        EXPECT_EQ(fixture::readFile(inst.dir("2022/tb_ellat.dbf")), templateBytes);
    }
}

TEST_F(TableUpgrade, AMissingTemplateIsReportedAndChangesNothing) {
    makeOld();
    const std::string before = fixture::readFile(company("tb_ellat.dbf"));
    std::filesystem::remove(inst.dir("2022/tb_ellat.dbf"));
    OpenTable old = held();
    ASSERT_TRUE(old);
    PauseBackend keys;
    EXPECT_FALSE(upgradeToTemplate(old, "tb_ellat"));
    EXPECT_TRUE(openFailureReported());
    EXPECT_EQ(keys.pauses, std::vector<double>{9.0});  // its message box
    ASSERT_TRUE(old);
    EXPECT_TRUE(old->exclusive());
    old.close();
    EXPECT_EQ(fixture::readFile(company("tb_ellat.dbf")), before);
    EXPECT_TRUE(temporaries().empty());
}

// A process killed at any change of the upgrade leaves the old copy whole; its temporary is
// removed by the next upgrade on this host, which then succeeds.
TEST_F(TableUpgrade, AProcessKilledAtAnyChangeLeavesTheOldCopy) {
    uint64_t changes = 0;
    {
        makeOld();
        OpenTable old = held();
        xb::os::FaultFileSystem counting;
        xb::os::setFileSystem(&counting);
        EXPECT_TRUE(upgradeToTemplate(old, "tb_ellat"));
        xb::os::setFileSystem(nullptr);
        changes = counting.changes();
    }
    ASSERT_GT(changes, 2u);
    for (uint64_t at = 1; at <= changes; ++at) {
        SCOPED_TRACE(at);
        makeOld();
        const std::string before = fixture::readFile(company("tb_ellat.dbf"));
        fixture::Peer killed([&] {
            OpenTable old = held();
            if (!old) ::_exit(3);
            xb::os::FaultFileSystem faulty;
            faulty.arm(at, Fault::Crash);
            xb::os::setFileSystem(&faulty);
            try {
                upgradeToTemplate(old, "tb_ellat");
            } catch (const xb::Error&) {
            }
            ::_exit(faulty.crashed() ? 0 : 4);  // killed there: nothing after it is done
        });
        ASSERT_EQ(killed.finish(), 0);
        EXPECT_EQ(fixture::readFile(company("tb_ellat.dbf")), before);
        EXPECT_EQ(fixture::readFile(inst.dir("2022/tb_ellat.dbf")), templateBytes);

        OpenTable old = held();
        ASSERT_TRUE(old);
        EXPECT_TRUE(upgradeToTemplate(old, "tb_ellat"));
        EXPECT_TRUE(temporaries().empty());
        const auto rows = fixture::readTable(company("tb_ellat.dbf"));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].text("NEV"), "Kovacs Eva");
        EXPECT_EQ(rows[1].text("NEV"), "Nagy Ede");
    }
}
