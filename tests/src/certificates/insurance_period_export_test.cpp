// The NYENYI export of the insurance-period certificate rows: the file of the target year against
// its hand-written goldens byte for byte (the usual rows, and the shapes the collection never
// leaves), no row of the year, the path entry, a failing write that keeps the earlier file, the
// tables another workstation holds, and the rows of a real collection printed and exported.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dbf/schema.h"
#include "platform/os/fault_fs.h"
#include "platform/os/file.h"
#include "platform/term/keys.h"
#include "platform/text/cp852.h"
#include "platform/text/text.h"
#include "src/certificates/certificates.h"
#include "platform/text/numbers.h"
#include "src/ui/report.h"
#include "support/golden.h"
#include "tests/src/certificates/insurance_period_collection_fixture.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

// The path typed over the offered "1/nye08.txt" (eleven characters, so nothing of it is left):
// the company directory's file.
const char* const kTyped = "1\\nye0822.txt";

class InsurancePeriodExport : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        xb::setVar("path", Value("1"));
        std::filesystem::create_directories(company(""));
        fixture::makeTableTsv(company("kparam.dbf"), "kparam", "TARGYEV\n2022\n");
        fixture::makeTableTsv(company("dolgozo.dbf"), "dolgozo", "TORZSSZAM\tNEV\n00001\tALMA ANNA\n");
        rows("certificates/insurance_period_export.txt");
    }
    void TearDown() override {
        xb::os::setFileSystem(nullptr);
        xb::os::setDefaultDirectory("");
        ScreensTest::TearDown();
    }
    // The certificate rows of a golden's input, in a copy whose pension-contribution earnings
    // are ten places wide (wider than the template's eight), so that an amount of nine digits
    // can be stored and its line shows what STR makes of it.
    void rows(const std::string& goldenFile) {
        std::filesystem::remove(company("nye11.ntx"));
        std::filesystem::remove(company("nye012.ntx"));
        xb::Schema schema = xb::readSchemaFile(std::string(QUORVEL_SOURCE_DIR) + "/schema/nye11.txt");
        for (xb::FieldDef& f : schema.fields)
            if (f.name == "NYJ_K_JOV") f.width = 10;
        xb::createTableFromSchema(schema, company("nye11.dbf"));
        auto t = xb::Table::open(company("nye11.dbf"), {.exclusive = true, .readOnly = false});
        xb::appendShippedRecords(*t, golden::load(goldenFile)["input"], goldenFile);
    }
    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
    std::string rootName() const { return inst.root().substr(inst.root().find_last_of('/') + 1); }
    std::string output() const { return fixture::readFile(company("nye0822.txt")); }
    // The export with the path typed and Enter, and a key for the message it ends with.
    void exportTyped() {
        term.type(kTyped);
        term.key(xb::K_ENTER);
        term.key(' ');
        quorvel::cnyflop();
        wa.closeAll();
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
    // The files of the company directory that are neither tables nor indexes.
    std::vector<std::string> otherFiles() const {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(company(""))) {
            const std::string ext = xb::lower(e.path().extension().string());
            if (ext != ".dbf" && ext != ".ntx") found.push_back(e.path().filename().string());
        }
        return found;
    }
};

TEST_F(InsurancePeriodExport, TheFileOfTheTargetYear) {
    exportTyped();
    EXPECT_TRUE(golden::sameAs(output(), golden::load("certificates/insurance_period_export.txt")["expected"], "CP852",
                               "\r\n"));
    EXPECT_TRUE(sawText(" NYENYI floppy "));
    EXPECT_TRUE(sawText("Utvonal :"));
    EXPECT_TRUE(sawText("1/nye08.txt"));
    EXPECT_TRUE(sawText("A NYENYI fájl elkészült"));
    EXPECT_TRUE(sawText(rootName() + "/2022/1/nye0822.txt"));
    // The nameless rows are deleted whatever their year; the named row of 2021 stays.
    for (const fixture::Row& r : fixture::readTable(company("nye11.dbf")))
        EXPECT_EQ(r.deleted, r.text("NEV").empty()) << r.text("TAJ") << " " << r.text("TARGYEV");
}

// Esc keeps the name offered, the company's own file, and the run names what it wrote.
TEST_F(InsurancePeriodExport, TheOfferedNameIsInsideTheInstallation) {
    term.keys({xb::K_ESC, ' '});
    quorvel::cnyflop();
    wa.closeAll();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("Utvonal : 1/nye08.txt"));
    EXPECT_TRUE(std::filesystem::exists(company("nye08.txt")));
    EXPECT_TRUE(sawText(rootName() + "/2022/1/nye08.txt"));
}

TEST_F(InsurancePeriodExport, TheShapesTheCollectionNeverLeaves) {
    rows("certificates/insurance_period_export_shapes.txt");
    exportTyped();
    EXPECT_TRUE(golden::sameAs(output(),
                               golden::load("certificates/insurance_period_export_shapes.txt")["expected"], "CP852",
                               "\r\n"));
}

// No row of the target year: the "01" line and a "02" line of blanks of the identifiers'
// widths (10, 11 and 10), nothing more; a second export to the same path replaces the first.
TEST_F(InsurancePeriodExport, NoRowOfTheYearAndASecondExportReplacesTheFirst) {
    exportTyped();
    ASSERT_GT(output().size(), 1000u);
    fixture::makeTableTsv(company("kparam.dbf"), "kparam", "TARGYEV\n2023\n");
    exportTyped();
    EXPECT_EQ(output(), "012023|\r\n02" + std::string(31, ' ') + "|");
    EXPECT_TRUE(otherFiles() == std::vector<std::string>{"nye0822.txt"});
}

// A path outside the installation is refused by the path mapping and nothing is written; an
// all-blank path is refused too. Either refusal says that the file was not made; the nameless
// rows are deleted before the path is asked, as the export always does.
TEST_F(InsurancePeriodExport, APathThatCannotBeWrittenIsRefused) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        const char* reason;
    };
    const Case cases[] = {
        {"outside", {'a', ':', '\\', 'x', '.', 't', 'x', 't', xb::ctrlKey('Y'), xb::K_ENTER, ' '}, "a:\\x.txt"},
        {"blanks", {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', xb::K_ENTER, ' '},
         "Nincs megadva a fájl útvonala."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        back.shots.clear();
        for (int k : c.keys) term.key(k);
        quorvel::cnyflop();
        wa.closeAll();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_TRUE(sawText("A NYENYI fájl nem készült el!"));
        EXPECT_TRUE(sawText(c.reason));
        EXPECT_TRUE(otherFiles().empty());
        EXPECT_FALSE(std::filesystem::exists(inst.dir("nye08.txt")));
    }
}

// A full disk or an I/O error at the file's write: the message with the reason, the earlier
// file of that name whole, no temporary left.
TEST_F(InsurancePeriodExport, AFailedWriteKeepsTheEarlierFile) {
    using Fault = xb::os::FaultFileSystem::Fault;
    const std::string earlier = "the earlier file";
    // A whole export first, so that every standing index exists as in the runs below.
    exportTyped();
    // The writes made before the path is asked (the indexes, the deleted nameless rows), counted
    // at the path's first key wait: the file's own write is the next one.
    uint64_t before = 0;
    {
        rows("certificates/insurance_period_export.txt");
        xb::os::FaultFileSystem counting;
        xb::os::setFileSystem(&counting);
        back.onWait = [&] {
            if (before == 0 && sawText("Utvonal :")) before = counting.writes();
        };
        term.keys({xb::K_ESC, ' '});
        quorvel::cnyflop();
        wa.closeAll();
        back.onWait = {};
        xb::os::setFileSystem(nullptr);
        std::filesystem::remove(company("nye08.txt"));
    }
    ASSERT_GT(before, 0u);
    for (Fault fault : {Fault::DiskFull, Fault::IoError}) {
        SCOPED_TRACE(fault == Fault::DiskFull ? "full disk" : "I/O error");
        back.shots.clear();
        rows("certificates/insurance_period_export.txt");
        fixture::writeFile(company("nye0822.txt"), earlier);
        xb::os::FaultFileSystem faulty;
        xb::os::setFileSystem(&faulty);
        faulty.arm(before + 1, fault);
        exportTyped();
        xb::os::setFileSystem(nullptr);
        EXPECT_TRUE(faulty.faulted());
        EXPECT_TRUE(sawText("A NYENYI fájl nem készült el!"));
        EXPECT_EQ(output(), earlier);
        EXPECT_TRUE(otherFiles() == std::vector<std::string>{"nye0822.txt"});
    }
}

// A table another workstation holds: "File foglalt ", a key, and the export ends before its
// window; no row is deleted and no file is written. The certificate rows are wanted alone, so
// even a shared holder refuses them; kparam is opened once, without retry.
TEST_F(InsurancePeriodExport, ATableHeldElsewhereEndsTheExport) {
    struct Case {
        const char* table;
        bool exclusive;
        int tries;  // the one-second waits of NET_USE
    };
    const Case cases[] = {{"kparam", true, 0}, {"dolgozo", true, 5}, {"nye11", false, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        back.shots.clear();
        const std::string path = company(std::string(c.table) + ".dbf");
        Peer peer([path, exclusive = c.exclusive](int in, int out) -> int {
            auto t = xb::Table::open(path, {.exclusive = exclusive, .readOnly = false});
            Peer::sendOn(out);
            Peer::receiveOn(in, 60000);
            return 0;
        });
        ASSERT_EQ(peer.receive(), '.');
        if (c.tries > 0) term.timeout(c.tries);
        term.key(' ');
        quorvel::cnyflop();
        peer.send();
        EXPECT_EQ(peer.finish(), 0);
        wa.closeAll();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_TRUE(sawText("File foglalt "));
        EXPECT_FALSE(sawText("Utvonal :"));
        EXPECT_TRUE(otherFiles().empty());
        for (const fixture::Row& r : fixture::readTable(company("nye11.dbf"))) EXPECT_FALSE(r.deleted);
    }
}

}  // namespace

namespace {

// The rows as the collection leaves them, printed and exported: one certificate for each
// employee of a category from 1 to 95, and a NYENYI file in which every person's block opens
// with his "04" line and closes with a "90" line that counts the block's lines.
class CollectedRows : public bike_test::CollectionTest {
protected:
    // The collection over every employee: the earlier rows kept, the range as proposed, each
    // of the two pensioners' forms as proposed, the check list's viewer left unprinted.
    void collect() {
        term.keys({xb::K_ESC, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
        for (int i = 0; i < 2; ++i) term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
        term.keys({xb::K_ESC, 'N'});
        quorvel::cnyosz();
        wa.closeAll();
        ASSERT_EQ(term.scriptLeft(), 0u);
        term.typeAhead(' ');
        xb::keyboard().inkey();
    }
};

TEST_F(CollectedRows, ArePrintedAndExportedPersonByPerson) {
    collect();
    const std::vector<fixture::Row> stored = rows();
    ASSERT_FALSE(stored.empty());

    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ESC, 'N'});
    quorvel::cnylis();
    wa.closeAll();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const std::string printed = fixture::readFile(inst.dir("2022/" + quorvel::listWorkFile()));
    size_t certificates = 0;
    for (size_t at = printed.find("Kijelentjük"); at != std::string::npos; at = printed.find("Kijelentjük", at + 1))
        ++certificates;
    // Every employee but 00004 (no category) and 00005 ("00").
    EXPECT_EQ(certificates, 9u);

    term.type("1\\nye0822.txt");
    term.keys({xb::K_ENTER, ' '});
    quorvel::cnyflop();
    wa.closeAll();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const std::string file = fixture::readFile(company("nye0822.txt"));
    std::vector<std::string> lines;
    for (size_t from = 0;;) {
        const size_t end = file.find("\r\n", from);
        lines.push_back(file.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 2;
    }
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "012022|");
    EXPECT_EQ(lines[1], "02" "7654321098" "12345678242" + std::string(10, ' ') + "|");
    std::vector<std::string> blocks;  // the TAJ of each block, from its "90" line
    size_t opened = 2;
    for (size_t i = 2; i < lines.size(); ++i) {
        if (lines[i].substr(0, 2) != "90") continue;
        SCOPED_TRACE(lines[i]);
        EXPECT_EQ(lines[opened].substr(0, 2), "04");
        EXPECT_EQ(lines[opened].substr(2, 9), lines[i].substr(2, 9));
        EXPECT_EQ(lines[i].substr(11, 5), xb::str(static_cast<double>(i - opened + 1), 5, 0));
        blocks.push_back(lines[i].substr(2, 9));
        opened = i + 1;
    }
    EXPECT_EQ(opened, lines.size());
    // One block a person: the two records of 111111111 share one.
    EXPECT_EQ(blocks, (std::vector<std::string>{"101010101", "111111111", "222222222", "777777777", "888888888",
                                                 "999999999"}));
}

}  // namespace
