// The company's certificate rows: the re-creation of a missing or outdated copy from the year
// directory's template (rows and all; a failure leaves the old copy whole), the exclusive open
// with the opener's own index, and the seek key of a person's personal row.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/fault_fs.h"
#include "platform/os/file.h"
#include "src/certificates/insurance_period.h"
#include "tests/src/certificates/insurance_period_collection_fixture.h"

namespace {

using bike_test::CollectionTest;
using Fault = xb::os::FaultFileSystem::Fault;
namespace ip = quorvel::insurance_period;

class RowsTable : public CollectionTest {
protected:
    void SetUp() override {
        CollectionTest::SetUp();
        // The template carries one row of its own, which a copy made of it takes along.
        fixture::appendTsv(year("nye11.dbf"), "TAJ\tSORSZAM\tNEV\tTBJ_K_JOV\nsablon\t14\tMinta sor\t5\n");
        std::filesystem::remove(company("nye11.dbf"));
    }
    std::vector<xb::FieldDef> templateFields() const {
        return xb::Table::open(year("nye11.dbf"), {false, true})->fields();
    }
    // Last year's layout, without TBJ_K_JOV, with one row of its own.
    void makeOutdated() const {
        std::vector<xb::FieldDef> fields;
        for (const xb::FieldDef& f : templateFields())
            if (f.name != "TBJ_K_JOV") fields.push_back(f);
        xb::Table::create(company("nye11.dbf"), fields);
        fixture::appendTsv(company("nye11.dbf"),
                           xb::cp852::toUtf8("TAJ\tTORZSSZAM\tSORSZAM\tNEV\n111111111\t00001\t4\tKovács Ödön\n"));
    }
    std::vector<std::string> temporaries() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(company("")))
            if (e.path().extension() == ".tmp") out.push_back(e.path().filename().string());
        return out;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const fixture::Row& r : rows()) out.push_back(r.text("NEV"));
        return out;
    }
};

TEST_F(RowsTable, AMissingOrOutdatedCopyIsMadeAnewFromTheTemplateAndACurrentOneKeepsItsRows) {
    struct Case {
        const char* what;
        int copy;  // 0 none, 1 outdated, 2 current
        std::vector<std::string> names;
    };
    for (const Case& c : {Case{"missing", 0, {"Minta sor"}}, Case{"without TBJ_K_JOV", 1, {"Minta sor"}},
                          Case{"current", 2, {"Kovács Ödön"}}}) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(company("nye11.dbf"));
        if (c.copy == 1) makeOutdated();
        if (c.copy == 2)
            tsv(company("nye11.dbf"), "nye11", "TAJ\tTORZSSZAM\tSORSZAM\tNEV\n111111111\t00001\t4\tKovács Ödön\n");
        EXPECT_TRUE(ip::recreateFromTemplate());
        EXPECT_EQ(xb::Table::open(company("nye11.dbf"), {false, true})->fields(), templateFields());
        EXPECT_EQ(names(), c.names);
        EXPECT_TRUE(temporaries().empty());
    }
}

TEST_F(RowsTable, AFailedCopyLeavesTheOutdatedTableWholeAndNoTemporary) {
    // The writes of a whole re-creation, each then failed in turn.
    uint64_t writes = 0;
    {
        makeOutdated();
        xb::os::FaultFileSystem counting;
        xb::os::setFileSystem(&counting);
        EXPECT_TRUE(ip::recreateFromTemplate());
        xb::os::setFileSystem(nullptr);
        writes = counting.writes();
        std::filesystem::remove(company("nye11.dbf"));
    }
    ASSERT_GT(writes, 1u);
    for (uint64_t at = 1; at <= writes; ++at) {
        for (Fault fault : {Fault::DiskFull, Fault::IoError}) {
            SCOPED_TRACE(std::to_string(at) + (fault == Fault::DiskFull ? " full disk" : " I/O error"));
            makeOutdated();
            const std::string before = fixture::readFile(company("nye11.dbf"));
            xb::os::FaultFileSystem faulty;
            faulty.arm(at, fault);
            xb::os::setFileSystem(&faulty);
            bool failed = false;
            try {
                ip::recreateFromTemplate();
            } catch (const xb::Error&) {
                failed = true;
            }
            xb::os::setFileSystem(nullptr);
            EXPECT_TRUE(faulty.faulted());
            // Either the old table as it was (the failure reported) or the whole new one: a
            // write that fails on the old file once the new one is in place changes neither.
            if (failed)
                EXPECT_TRUE(fixture::readFile(company("nye11.dbf")) == before);
            else
                EXPECT_EQ(names(), std::vector<std::string>{"Minta sor"});
            EXPECT_TRUE(temporaries().empty());
            // The next run makes it.
            EXPECT_TRUE(ip::recreateFromTemplate());
            EXPECT_EQ(names(), std::vector<std::string>{"Minta sor"});
            std::filesystem::remove(company("nye11.dbf"));
        }
    }
}

TEST_F(RowsTable, TheCollectionBuildsItsOwnKeysWhateverAnotherOpenerLeft) {
    fixture::makeTableTsv(company("nye11.dbf"), "nye11",
                          "TAJ\tTORZSSZAM\tSORSZAM\n222222222\t00002\t9\n111111111\t00003\t5\n111111111\t00001\t4\n");
    {
        // Another opener's key in the same index file.
        auto t = xb::Table::open(company("nye11.dbf"), {true, false});
        t->indexOn("torzsszam", company("nye11.ntx"));
    }
    quorvel::OpenTable t = ip::openCertificateRows(ip::kCollection);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->exclusive());
    ASSERT_EQ(t->orderCount(), 2);
    EXPECT_EQ(t->indexKey(1), "taj  + str(sorszam,3)");
    EXPECT_EQ(t->indexKey(2), "torzsszam + str(sorszam,3)");
    EXPECT_EQ(t->order(), 1);
    EXPECT_EQ(t.text("torzsszam"), "00001      ");  // at the top of TAJ, then type
    EXPECT_TRUE(t->seek(xb::Value(ip::personalRowKey("111111111"))));
    EXPECT_FALSE(t->seek(xb::Value(ip::personalRowKey("222222222"))));
}

TEST(PersonalRowKey, TheTajPaddedToNineCharactersAndTheTypeInThree) {
    EXPECT_EQ(ip::personalRowKey("123456789"), "123456789  4");
    EXPECT_EQ(ip::personalRowKey("12345678"), "12345678   4");
    EXPECT_EQ(ip::personalRowKey(""), "           4");
}

}  // namespace
