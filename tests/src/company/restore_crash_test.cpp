// A restore cut off while it puts its files in place: killed, or the power lost, at each rename
// in turn (and at the journal's own rename and removal), then the program's start. Every table, memo and index
// of the company and the year directory is then the backup's, or every one is as before the
// restore, and a payment stored after it replaces the payment's items instead of adding to them.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "company_fixture.h"
#include "platform/os/fault_fs.h"
#include "platform/os/file.h"
#include "platform/text/dates.h"
#include "src/company/backup.h"
#include "src/payroll/payroll_run.h"
#include "src/payroll/payroll_store.h"
#include "src/ui/open_table.h"
#include "support/table_orders.h"

using namespace company_test;
using namespace quorvel;

namespace {

namespace fs = std::filesystem;

const xb::Date kPaid = xb::Date::fromYmd(2022, 4, 10);

// The fault file system under a log of its renames and removes, each with the number of the
// change it is, so that a run can be crashed at exactly that change.
class ChangeLog final : public xb::os::FileSystem {
public:
    explicit ChangeLog(xb::os::FaultFileSystem& inner) : inner_(inner) {}
    struct Change {
        uint64_t number;
        std::string what, from, to;
    };
    std::vector<Change> changes;

    std::unique_ptr<xb::os::File> open(const std::string& p, xb::os::OpenMode m) override { return inner_.open(p, m); }
    bool exists(const std::string& p) override { return inner_.exists(p); }
    void remove(const std::string& p) override {
        changes.push_back({inner_.changes() + 1, "remove", p, {}});
        inner_.remove(p);
    }
    void rename(const std::string& a, const std::string& b) override {
        changes.push_back({inner_.changes() + 1, "rename", a, b});
        inner_.rename(a, b);
    }
    std::vector<std::string> list(const std::string& d) override { return inner_.list(d); }
    bool isDirectory(const std::string& p) override { return inner_.isDirectory(p); }
    void makeDirectory(const std::string& p) override { inner_.makeDirectory(p); }
    xb::os::PathKind kindAt(const std::string& p) override { return inner_.kindAt(p); }
    xb::os::DirectoryStamp directoryStamp(const std::string& d) override { return inner_.directoryStamp(d); }
    uint64_t freeSpace(const std::string& p) override { return inner_.freeSpace(p); }
    xb::os::FileId id(const std::string& p) override { return inner_.id(p); }
    void syncDirectory(const std::string& p) override { inner_.syncDirectory(p); }
    std::string bootId() override { return inner_.bootId(); }

private:
    xb::os::FaultFileSystem& inner_;
};

struct RestoreCrash : CompanyTest {
    void SetUp() override {
        CompanyTest::SetUp();
        xb::setDateFormat("yyyy.mm.dd");
        inst.buildYear("2022", {"cegek", "cegek2", "param", "help"});
        dir = inst.buildCompany("2022", {"ber", "jar", "jogcim", "dolgozo"});
        fixture::appendRecords(dir + "/jar.dbf",
                               {{{"torzsszam", "00001"}, {"honap", " 3"}, {"kida", kPaid}, {"kif", 300000}}});
        { PayrollRun t = openRun(); }  // the standing indexes
        term.key(xb::K_ENTER).key('I').key(' ');
        ASSERT_TRUE(qrvment1(1));
        backup = year("ment");
        backedUp = tables();
        // Stored since the backup: 00001's payment changed, his items and indexes with it.
        store({{"A01", 430000}, {"A03", 12345}});
        before = tables();
        ASSERT_TRUE(before != backedUp);
    }
    void TearDown() override {
        xb::os::setFileSystem(nullptr);
        checkpointStores();
        CompanyTest::TearDown();
    }

    PayrollRun openRun() const {
        auto one = [](const char* table, std::vector<std::string> indexes) {
            OpenOptions o;
            o.directory = "1";
            o.indexes = std::move(indexes);
            return openTable(table, o);
        };
        PayrollRun t;
        t.ber = one("ber", {"berd", "berm", "ber"});
        t.jar = one("jar", {"jard", "jar", "jarm"});
        t.jogcim = one("jogcim", {"jogcim"});
        return t;
    }
    // 00001's March payment stored with these items, checkpointed.
    void store(const std::vector<std::pair<std::string, double>>& items) {
        StoredPayment p;
        p.key = {"00001", " 3", kPaid};
        for (const auto& [code, amount] : items)
            p.items.push_back({{"torzsszam", xb::Value("00001")}, {"nev", xb::Value("Kovács Ödön")},
                               {"honap", xb::Value(" 3")},         {"kida", xb::Value(kPaid)},
                               {"jogcim", xb::Value(code)},        {"osszeg", xb::Value(amount)}});
        p.result.torzsszam = "00001";
        p.result.honap = " 3";
        p.result.kida = kPaid;
        p.result.fields = {{"torzsszam", xb::Value("00001")}, {"honap", xb::Value(" 3")}, {"kida", xb::Value(kPaid)}};
        StoreOptions o;
        o.companyHostDir = dir;
        o.terminal = "1";
        o.lockWait = 0.2;
        PayrollRun t = openRun();
        auto lock = EmployeeLock::tryTake(dir, p.key);
        ASSERT_TRUE(lock);
        ASSERT_TRUE(storePayment(p, t, o, lock.get()).ok());
        ASSERT_TRUE(checkpointStores());
    }
    // 00001's March items as code and amount, and every index of ber and jar holding exactly
    // the table's records.
    std::multiset<std::pair<std::string, double>> itemsOf00001() const {
        std::multiset<std::pair<std::string, double>> out;
        for (const fixture::Row& r : fixture::readTable(dir + "/ber.dbf"))
            if (!r.deleted && r.text("TORZSSZAM") == "00001" && r.text("HONAP") == " 3")
                out.insert({r.text("JOGCIM"), r.num("OSSZEG")});
        PayrollRun t = openRun();
        for (xb::Table* tb : {&*t.ber, &*t.jar}) fixture::expectOrdersHoldEveryRecord(*tb);
        return out;
    }
    // Every table, memo and index of the year directory and the company, by relative path.
    std::map<std::string, std::string> tables() const {
        std::map<std::string, std::string> out;
        for (const auto& [rel, data] : fixture::snapshot(year("")))
            if (const std::string ext = fs::path(rel).extension().string();
                (ext == ".dbf" || ext == ".dbt" || ext == ".ntx") && rel.rfind("vissza.uj/", 0) != 0 &&
                rel.rfind("ment/", 0) != 0)
                out[rel] = data;
        return out;
    }
    // The installation's tables as they were before the restore; what a cut-off restore left
    // beside them goes.
    void putBack() const {
        for (const auto& [rel, data] : tables())
            if (!before.count(rel)) fs::remove(year(rel));
        for (const auto& [rel, data] : before) fixture::writeFile(year(rel), data);
        fs::remove_all(year("vissza.uj"));
        for (const auto& e : fs::directory_iterator(year("")))
            if (e.path().filename().string().rfind("vissza.jrn", 0) == 0) fs::remove(e.path());
    }
    bool restore() const {
        RestoreTalk talk;
        talk.notice = [](const std::string&) {};
        talk.confirmed = [](const std::string&, const std::string&) { return true; };
        talk.end = [] {};
        return restoreBackup(backup, "ment/", talk);
    }

    // The renames and removes of a whole restore, numbered as the fault file system counts
    // them (with `power`, as it counts them keeping what a power loss leaves, syncs among them).
    std::vector<ChangeLog::Change> changesOfARestore(bool power) {
        xb::os::FaultFileSystem fault;
        if (power) {
            fault.keepDurableImages();
            fault.crashAtSyncs();
        }
        ChangeLog log(fault);
        xb::os::setFileSystem(&log);
        EXPECT_TRUE(restore());
        xb::os::setFileSystem(nullptr);
        EXPECT_TRUE(tables() == backedUp);
        return log.changes;
    }
    // Each file put in place, the journal's rename before them and its removal after them.
    static std::vector<ChangeLog::Change> cutsOf(const std::vector<ChangeLog::Change>& changes) {
        std::vector<ChangeLog::Change> cuts;
        for (const ChangeLog::Change& c : changes) {
            const bool staged = c.from.find("/vissza.uj/") != std::string::npos;
            const bool placed = c.what == "rename" && staged && c.to.find("/vissza.uj/") == std::string::npos;
            const bool journal = c.to.find("/vissza.jrn") != std::string::npos ||
                                 (c.what == "remove" && c.from.find("/vissza.jrn") != std::string::npos);
            if (placed || journal) cuts.push_back(c);
        }
        return cuts;
    }
    // The restore from the tables before it, killed at the change `at` (with `power`, the power
    // lost there: what was not synced is gone).
    void restoreCutAt(uint64_t at, bool power) {
        putBack();
        xb::os::FaultFileSystem fault;
        if (power) {
            fault.keepDurableImages();
            fault.crashAtSyncs();
        }
        fault.arm(at, xb::os::FaultFileSystem::Fault::Crash);
        xb::os::setFileSystem(&fault);
        EXPECT_FALSE(restore());
        // The staging folder a restore cut off before its journal gives up is removed as it
        // ends, past the file system the fault stops; the power loss leaves it standing.
        if (power) fs::create_directories(year("vissza.uj/1"));
        if (power) fault.powerLoss();
        xb::os::setFileSystem(nullptr);
        EXPECT_TRUE(fault.crashed());
    }
    // The program's start after a restore cut off: the backup's tables or all the ones before,
    // and the next store of the payment replacing its items, whatever the start found.
    void startAndStore(std::set<std::string>& outcomes) {
        const std::string said = finishCutOffRestore();
        const auto now = tables();
        if (now == backedUp) {
            outcomes.insert("backup");
            // The restore was under way once its journal stood: the start says it finished it.
            EXPECT_NE(said.find("megszakadt visszatöltés befejeződött"), std::string::npos) << said;
        } else {
            EXPECT_TRUE(now == before);
            EXPECT_EQ(said, "");
            outcomes.insert("before");
        }
        EXPECT_FALSE(fs::exists(year("vissza.jrn")));
        store({{"A01", 440000}, {"A09", 1}});
        EXPECT_EQ(itemsOf00001(), (std::multiset<std::pair<std::string, double>>{{"A01", 440000}, {"A09", 1}}));
        store({{"A01", 430000}, {"A03", 12345}});
        before = tables();
    }

    std::string dir, backup;
    std::map<std::string, std::string> backedUp, before;
};

}  // namespace

TEST_F(RestoreCrash, AStartAfterAKillAtAnyRenameFindsTheBackupOrTheTablesBefore) {
    const auto cuts = cutsOf(changesOfARestore(false));
    ASSERT_GT(cuts.size(), 10u);
    std::set<std::string> outcomes;
    for (const ChangeLog::Change& cut : cuts) {
        SCOPED_TRACE(cut.what + " " + cut.from + " -> " + cut.to);
        restoreCutAt(cut.number, false);
        startAndStore(outcomes);
    }
    EXPECT_EQ(outcomes, (std::set<std::string>{"backup", "before"}));
}

// The power lost at each of those points leaves only what was synced: the staged files and the
// journal are durable before the first file takes its place.
TEST_F(RestoreCrash, AStartAfterThePowerWentAtAnyRenameFindsTheBackupOrTheTablesBefore) {
    const auto cuts = cutsOf(changesOfARestore(true));
    ASSERT_GT(cuts.size(), 10u);
    std::set<std::string> outcomes;
    for (const ChangeLog::Change& cut : cuts) {
        SCOPED_TRACE(cut.what + " " + cut.from + " -> " + cut.to);
        restoreCutAt(cut.number, true);
        startAndStore(outcomes);
    }
    EXPECT_EQ(outcomes, (std::set<std::string>{"backup", "before"}));
}

// A restore cut off is finished by the next restore as well, before its own archives are
// taken: it says so, and goes on to restore.
TEST_F(RestoreCrash, TheNextRestoreFinishesOneCutOffFirst) {
    xb::os::FaultFileSystem fault;
    ChangeLog log(fault);
    xb::os::setFileSystem(&log);
    ASSERT_TRUE(restore());
    xb::os::setFileSystem(nullptr);
    uint64_t firstPlaced = 0;
    for (const ChangeLog::Change& c : log.changes)
        if (!firstPlaced && c.what == "rename" && c.from.find("/vissza.uj/") != std::string::npos &&
            c.to.find("/vissza.uj/") == std::string::npos && c.to.find("/2022/1/") != std::string::npos)
            firstPlaced = c.number;
    ASSERT_GT(firstPlaced, 0u);
    putBack();
    {
        xb::os::FaultFileSystem crash;
        crash.arm(firstPlaced + 1, xb::os::FaultFileSystem::Fault::Crash);  // ber.dbf in place, not its indexes
        xb::os::setFileSystem(&crash);
        EXPECT_FALSE(restore());
        xb::os::setFileSystem(nullptr);
    }
    ASSERT_TRUE(fs::exists(year("vissza.jrn")));
    EXPECT_TRUE(tables() != backedUp);
    EXPECT_TRUE(tables() != before);

    std::vector<std::string> said;
    RestoreTalk talk;
    talk.notice = [&](const std::string& s) { said.push_back(s); };
    talk.confirmed = [](const std::string&, const std::string&) { return true; };
    talk.end = [] {};
    EXPECT_TRUE(restoreBackup(backup, "ment/", talk));
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said[0].find("megszakadt visszatöltés befejeződött"), std::string::npos) << said[0];
    EXPECT_TRUE(tables() == backedUp);
    EXPECT_FALSE(fs::exists(year("vissza.jrn")));
    EXPECT_FALSE(fs::exists(year("vissza.uj")));
}

// A start while another workstation holds one of the tables the cut-off restore puts in place
// does not finish it and says so; once that workstation has gone, the next start does.
TEST_F(RestoreCrash, AStartBesideAWorkstationInTheTablesLeavesTheRestoreForLater) {
    xb::os::FaultFileSystem fault;
    ChangeLog log(fault);
    xb::os::setFileSystem(&log);
    ASSERT_TRUE(restore());
    xb::os::setFileSystem(nullptr);
    uint64_t journalPlaced = 0;
    for (const ChangeLog::Change& c : log.changes)
        if (c.what == "rename" && c.to.find("/vissza.jrn") != std::string::npos) journalPlaced = c.number;
    ASSERT_GT(journalPlaced, 0u);
    putBack();
    {
        xb::os::FaultFileSystem crash;
        crash.arm(journalPlaced + 1, xb::os::FaultFileSystem::Fault::Crash);  // nothing in place yet
        xb::os::setFileSystem(&crash);
        EXPECT_FALSE(restore());
        xb::os::setFileSystem(nullptr);
    }
    ASSERT_TRUE(fs::exists(year("vissza.jrn")));
    {
        Peer worker(holding(dir + "/ber.dbf", false));
        ASSERT_EQ(worker.receive(), '.');
        try {
            finishCutOffRestore();
            ADD_FAILURE() << "finished beside a workstation in ber";
        } catch (const xb::Error& e) {
            EXPECT_NE(e.message().find("Más munkaállomás használja: 1\\BER"), std::string::npos) << e.message();
        }
        EXPECT_TRUE(tables() == before);
        worker.send();
        EXPECT_EQ(worker.finish(), 0);
    }
    EXPECT_NE(finishCutOffRestore(), "");
    EXPECT_TRUE(tables() == backedUp);
}
