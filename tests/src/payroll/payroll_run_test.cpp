// The payroll runs through the headless screen: the group run over a work place computing and
// storing each employee's payment, the leaver left out, the entry left with Esc storing
// nothing, a payment that another workstation is computing, and a store stopped by a damaged
// index or a full disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/fault_fs.h"
#include "platform/os/file.h"
#include "platform/text/cp852.h"
#include "platform/text/text.h"
#include "src/lookup/lookup.h"
#include "src/payroll/entry.h"
#include "src/payroll/payroll.h"
#include "src/payroll/payroll_run.h"
#include "src/payroll/payroll_store.h"
#include "src/payroll/run_checks.h"
#include "src/ui/open_table.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

const xb::Date kPaid = xb::Date::fromYmd(2022, 4, 10);

// 00001's payment of 430,000 on A01, its result record holding its key alone.
quorvel::StoredPayment paymentOf00001() {
    quorvel::StoredPayment p;
    p.key = {"00001", " 3", kPaid};
    p.items = {{{"torzsszam", Value("00001")}, {"honap", Value(" 3")}, {"kida", Value(kPaid)}, {"jogcim", Value("A01")},
                {"osszeg", Value(430000)}}};
    p.result.torzsszam = "00001";
    p.result.honap = " 3";
    p.result.kida = kPaid;
    p.result.fields = {{"torzsszam", Value("00001")}, {"honap", Value(" 3")}, {"kida", Value(kPaid)}};
    return p;
}

void tsv(const std::string& hostPath, const char* schema, const std::string& text) {
    fixture::makeTableTsv(hostPath, schema, xb::cp852::toUtf8(text));
}

class PayrollRun : public ScreensTest {
protected:
    static void SetUpTestSuite() { quorvel::registerLookupFunctions(); }
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::allowProgressMarks();
        inst.buildCompany("2022");
        tsv(company("kparam.dbf"), "kparam", "TARGYEV\tKIDA\tUTDIJ\tNYJ\tEBJ\tEBJ2\tSZOCHOZADO\n2022\t10\tN\t0.1\t0.04\t0.03\t0.13\n");
        tsv(company("mhely.dbf"), "mhely", "MHELY\tNEV\tKIFHELY\n000001\tRaktár\tK01\n000002\tIroda\t   \n");
        tsv(company("ido.dbf"), "ido", "HONAP\tMUNAP\tFUNAP\n 3\t22\t1\n 4\t20\t1\n");
        fixture::makeTable(company("jar.dbf"), "jar");
        xb::setVar("wkida", Value(kPaid));
        xb::setVar("who", Value(" 3"));
    }
    std::string company(const std::string& rel) const { return year("1/" + rel); }
    // Workstation 2's journal of 00001's payment of 430,000, as a crash leaves it; the result
    // record carries `resultField` besides its key.
    void leaveJournalOf00001(const char* resultField) {
        quorvel::StoredPayment p = paymentOf00001();
        p.result.fields.push_back({resultField, Value(1)});
        fixture::writeFile(company(quorvel::journalName("2")), quorvel::encodeJournal(p, 0));
    }
    std::vector<fixture::Row> live(const std::string& table) {
        std::vector<fixture::Row> out;
        for (const fixture::Row& r : fixture::readTable(company(table + ".dbf")))
            if (!r.deleted) out.push_back(r);
        return out;
    }
    std::vector<std::string> itemsOf(const std::string& who) {
        std::vector<std::string> out;
        for (const fixture::Row& r : live("ber"))
            if (r.text("TORZSSZAM") == who) out.push_back(r.text("JOGCIM") + "=" + std::to_string(static_cast<long>(r.num("OSSZEG"))));
        return out;
    }
    // The screens at the key waits, for a failure's message.
    std::string waits() const {
        std::string out;
        for (size_t i = back.shots.size() > 40 ? back.shots.size() - 40 : 0; i < back.shots.size(); ++i) {
            const std::string& shot = back.shots[i];
            for (int r = 0; r < 25; ++r) {
                const std::string row = fixture::shotRow(shot, r);
                if (row.find_first_not_of(' ') != std::string::npos) out += std::to_string(r) + "|" + xb::cp852::toUtf8(row) + "\n";
            }
            out += "----\n";
        }
        return out;
    }
    void run(void (*body)()) {
        try {
            body();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << "\n" << waits();
        }
    }
    // The form: the proposed date and month taken, the work place typed.
    // Six digits fill the work place and end the form.
    void form(const char* workPlace = "000001") { term.keys({xb::K_ENTER, xb::K_ENTER}).type(workPlace); }
};

// Both employees of the work place confirmed with F10 and "Igen"; the leaver is told and left out.
void confirmBoth(xb::HeadlessBackend& term, bool leaver = false) {
    for (int i = 0; i < 2; ++i) term.key(xb::K_ENTER).key(xb::K_F10).key('I');  // the month's payment told
    if (leaver) term.key(xb::K_ENTER);                                             // the leaver's message
}

TEST_F(PayrollRun, TheGroupRunStoresEachPaymentOnceAndLeavesTheLeaverOut) {
    fixture::appendTsv(company("dolgozo.dbf"), "TORZSSZAM\tNEV\tMHELY\tBELEPES\tKILEPES\n00004\tKiss Ede\t000001\t20200101\t20220228\n");
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first run" : "the same payment again");
        form();
        confirmBoth(term, true);
        run(quorvel::ber1);
        EXPECT_EQ(term.scriptLeft(), 0u) << waits();
        EXPECT_TRUE(sawText(" Figyelem kilépett ! Egyedi számfejtéssel számfejthetö. "));
        EXPECT_EQ(itemsOf("00001"), (std::vector<std::string>{"A01=420000", "A02=50000"}));
        EXPECT_EQ(itemsOf("00002"), (std::vector<std::string>{"A01=560000", "L01=25000"}));
        const auto jar = live("jar");
        ASSERT_EQ(jar.size(), 2u);
        EXPECT_EQ(jar[0].text("TORZSSZAM"), "00001");
        EXPECT_EQ(jar[0]["KIDA"].date(), kPaid);
        EXPECT_EQ(jar[0].num("KIF"), 470000);
        EXPECT_EQ(jar[1].text("TORZSSZAM"), "00002");
        EXPECT_EQ(jar[1].num("KIF"), 535000);
        back.shots.clear();
    }
}

// Each employee's entry finds the work file empty: what the one before left is gone, not
// kept as deleted records for every later move to walk.
TEST_F(PayrollRun, TheWorkFileHoldsOnlyTheLastEmployeesItems) {
    form();
    confirmBoth(term);
    run(quorvel::ber1);
    EXPECT_EQ(term.scriptLeft(), 0u) << waits();
    const auto work = fixture::readTable(company("kisber1.dbf"));
    ASSERT_FALSE(work.empty());
    for (const fixture::Row& r : work) {
        EXPECT_FALSE(r.deleted);
        EXPECT_EQ(r.text("TORZSSZAM"), "00002");
    }
}

TEST_F(PayrollRun, EscInTheBrowseStoresNothing) {
    form();
    term.key(xb::K_ENTER).key(xb::K_DEL).key('I').key(xb::K_ESC).key(xb::K_ENTER);  // 00001: A01 deleted, then Esc
    term.key(xb::K_ENTER).key(xb::K_ESC).key(xb::K_ENTER);                         // 00002
    run(quorvel::ber1);
    EXPECT_EQ(term.scriptLeft(), 0u) << waits();
    EXPECT_TRUE(sawText("Esc leütése miatt adatrögzités nem történt !"));
    EXPECT_EQ(itemsOf("00001"), (std::vector<std::string>{"A01=420000", "A02=50000"}));
    EXPECT_TRUE(live("jar").empty());
}

// Every item deleted and the payment stored: its items and result go, nothing else.
TEST_F(PayrollRun, AllItemsDeletedRemoveThePaymentOnly) {
    form();
    confirmBoth(term);
    run(quorvel::ber1);
    EXPECT_EQ(term.scriptLeft(), 0u) << waits();
    ASSERT_EQ(live("jar").size(), 2u);
    back.shots.clear();
    form();
    term.key(xb::K_ENTER).key(xb::K_DEL).key('I').key(xb::K_DEL).key('I');
    term.key(xb::K_ESC).key(xb::K_F10).key('I');  // the form the empty view opens left, then stored
    term.key(xb::K_ENTER).key(xb::K_ESC).key(xb::K_ENTER);
    run(quorvel::ber1);
    EXPECT_EQ(term.scriptLeft(), 0u) << waits();
    EXPECT_TRUE(itemsOf("00001").empty()) << waits();
    EXPECT_EQ(itemsOf("00002"), (std::vector<std::string>{"A01=560000", "L01=25000"}));
    const auto jar = live("jar");
    ASSERT_EQ(jar.size(), 1u);
    EXPECT_EQ(jar[0].text("TORZSSZAM"), "00002");
}

// Another workstation computes 00001's payment: this one is told at once and goes on with the
// next employee.
TEST_F(PayrollRun, APaymentAnotherWorkstationComputesIsLeftToIt) {
    const std::string dir = company("");
    fixture::Peer other([dir](int in, int out) -> int {
        auto lock = quorvel::EmployeeLock::tryTake(dir, {"00001", " 3", kPaid});
        fixture::Peer::sendOn(out, lock ? 'L' : 'X');
        fixture::Peer::receiveOn(in, 20000);
        return 0;
    });
    ASSERT_EQ(other.receive(), 'L');
    form();
    term.key(xb::K_ENTER);                                   // the busy message
    term.key(xb::K_ENTER).key(xb::K_F10).key('I');           // 00002
    run(quorvel::ber1);
    other.send();
    EXPECT_EQ(other.finish(), 0);
    EXPECT_EQ(term.scriptLeft(), 0u) << waits();
    EXPECT_TRUE(sawText(quorvel::kPaymentBusy));
    const auto jar = live("jar");
    ASSERT_EQ(jar.size(), 1u);
    EXPECT_EQ(jar[0].text("TORZSSZAM"), "00002");
}

// The workstation's clerk at the next employee's items, for real time, until the test lets go
// (then Esc); every other wait is the script's.
class HoldAtItemsOf final : public fixture::HeadlessOnTop {
public:
    HoldAtItemsOf(xb::HeadlessBackend& inner, std::string who, int in, int out)
        : HeadlessOnTop(inner), who_(std::move(who)), in_(in), out_(out) {}
    int waitKey(double timeout) override {
        if (released_ || timeout == 0 || fixture::shotText(xb::screen().save(), 5, 40, 5) != who_ ||
            !fixture::shown({xb::screen().save()}, "F10-R"))
            return HeadlessOnTop::waitKey(timeout);
        if (!reached_) fixture::Peer::sendOn(out_, 'W');
        reached_ = true;
        const bool told = fixture::Peer::receiveOn(in_, timeout < 0 ? 15000 : static_cast<int>(timeout * 1000)) != 0;
        if (!told && timeout > 0) return 0;
        released_ = true;
        return xb::K_ESC;
    }
    double now() override { return xb::monotonicSeconds(); }
    bool reached_ = false, released_ = false;

private:
    std::string who_;
    int in_, out_;
};

// Workstation A's group run has stored 00001 and waits on 00002's items: its stores are made
// durable at that wait and 00001 let go, so B's individual run gets him at once, with the items
// A stored (A01 deleted), and is not told he is being computed elsewhere.
TEST_F(PayrollRun, AnEmployeeTheGroupRunStoredIsFreeWhileItWaitsOnTheNext) {
    fixture::Peer a([this](int in, int out) -> int {
        form();
        term.key(xb::K_ENTER).key(xb::K_DEL).key('I').key(xb::K_F10).key('I');  // 00001 without A01
        term.key(xb::K_ENTER);                                                   // 00002's month told
        term.key(xb::K_ENTER);                                                   // after Esc, nothing stored
        HoldAtItemsOf hold(term, "00002", in, out);
        quorvel::ber1();
        return hold.reached_ && term.scriptLeft() == 0 ? 0 : 5;
    });
    ASSERT_EQ(a.receive(15000), 'W');
    xb::setVar("terminal", Value("2"));
    term.timeout(5).key(xb::K_ENTER);  // the results' exclusive trial: A has them open, "File foglalt"
    term.keys({xb::K_ENTER, xb::K_ENTER}).type("00001").keys({xb::K_ENTER, xb::K_ENTER});
    term.key(xb::K_ENTER);                                    // the month's payment told
    term.key(xb::K_ESC).key(xb::K_ENTER).key(xb::K_ESC);      // left with Esc, told, the choice ends
    // From the employee's choice to his items.
    double chosen = -1, reached = -1;
    back.onWait = [&] {
        const std::string shot = xb::screen().save();
        if (reached >= 0) return;
        if (fixture::shown({shot}, "F10-R")) reached = xb::monotonicSeconds() - chosen;
        else if (fixture::shown({shot}, "Törzsszám    (v)")) chosen = xb::monotonicSeconds();
    };
    run(quorvel::ber2);
    back.onWait = nullptr;
    a.send();
    EXPECT_EQ(a.finish(), 0);
    EXPECT_EQ(term.scriptLeft(), 0u) << waits();
    EXPECT_FALSE(sawText(quorvel::kPaymentBusy)) << waits();
    EXPECT_GE(reached, 0) << waits();
    EXPECT_LT(reached, 3.0);
    std::vector<std::string> loaded;
    for (const fixture::Row& r : fixture::readTable(company("kisber2.dbf")))
        if (!r.deleted && r.text("TORZSSZAM") == "00001") loaded.push_back(r.text("JOGCIM"));
    EXPECT_EQ(loaded, std::vector<std::string>{"A02"});
    EXPECT_EQ(itemsOf("00001"), std::vector<std::string>{"A02=50000"});
}

// A payment another workstation has stored but whose run keeps it until its checkpoint is told
// as such, not as one being computed there.
TEST_F(PayrollRun, APaymentStoredElsewhereAndNotYetFinishedIsToldSo) {
    const std::string dir = company("");
    fixture::Peer other([dir](int in, int out) -> int {
        const quorvel::StoredPayment p = paymentOf00001();
        quorvel::PayrollRun t;
        auto one = [](const char* table, std::vector<std::string> indexes) {
            quorvel::OpenOptions o;
            o.directory = "1";
            o.indexes = std::move(indexes);
            return quorvel::openTable(table, o);
        };
        t.ber = one("ber", {"berd", "berm", "ber"});
        t.jar = one("jar", {"jard", "jar", "jarm"});
        t.jogcim = one("jogcim", {"jogcim"});
        quorvel::StoreOptions o;
        o.companyHostDir = dir;
        o.terminal = "2";
        o.checkpointSeconds = 1e9;
        auto lock = quorvel::EmployeeLock::tryTake(dir, p.key);
        const bool stored = lock && quorvel::storePayment(p, t, o, lock.get()).ok();
        lock.reset();
        fixture::Peer::sendOn(out, stored ? 'S' : 'X');
        fixture::Peer::receiveOn(in, 20000);
        return quorvel::checkpointStores() ? 0 : 4;
    });
    ASSERT_EQ(other.receive(), 'S');
    term.timeout(5).key(xb::K_ENTER);  // the results' exclusive trial: the other has them open
    form();
    term.key(xb::K_ENTER);                          // told
    term.key(xb::K_ENTER).key(xb::K_F10).key('I');  // 00002
    run(quorvel::ber1);
    other.send();
    EXPECT_EQ(other.finish(), 0);
    EXPECT_EQ(term.scriptLeft(), 0u) << waits();
    EXPECT_TRUE(sawText("Ezt a dolgozót egy másik munkaállomás számfejtette")) << waits();
    EXPECT_FALSE(sawText(quorvel::kPaymentBusy));
    EXPECT_EQ(itemsOf("00001"), std::vector<std::string>{"A01=430000"});
}

// An income-tax advance typed over the panel with F9: the net pay follows it, the browse's
// next idle call keeps it, and F10 stores it.
TEST_F(PayrollRun, AResultTypedWithF9IsWhatF10Stores) {
    form();
    term.key(xb::K_ENTER).key(xb::K_F9).type("12345").key(xb::K_ENTER);
    for (int i = 0; i < 5; ++i) term.key(xb::K_ENTER);  // TB, CSAK, CSJK, EÜsz, LA as they stand
    term.key(xb::K_DOWN).key(xb::K_UP);                 // the browse goes idle in between
    term.key(xb::K_F10).key('I');
    term.key(xb::K_ENTER).key(xb::K_ESC).key(xb::K_ENTER);  // 00002 left
    run(quorvel::ber1);
    EXPECT_EQ(term.scriptLeft(), 0u) << waits();
    const auto jar = live("jar");
    ASSERT_EQ(jar.size(), 1u);
    EXPECT_EQ(jar[0].num("SZJA"), 12345);
    EXPECT_EQ(jar[0].num("KIF"), 457655);
}

// The individual run: a number typed chooses the first employee whose number begins with it;
// a number no employee has is told and the first employee taken; Esc in the choice ends it.
TEST_F(PayrollRun, TheIndividualRunComputesTheEmployeesChosen) {
    term.keys({xb::K_ENTER, xb::K_ENTER});                          // date and month
    term.type("00002").keys({xb::K_ENTER, xb::K_ENTER});             // number and name
    term.key(xb::K_ENTER).key(xb::K_F10).key('I');                   // 00002 stored
    term.type("9").key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ENTER);  // told, then the first employee
    term.key(xb::K_ENTER).key(xb::K_ESC).key(xb::K_ENTER);           // 00001 left with Esc
    term.key(xb::K_ESC);                                             // the choice ends the run
    run(quorvel::ber2);
    EXPECT_EQ(term.scriptLeft(), 0u) << waits();
    EXPECT_TRUE(sawText("Hibás törzsszámot adott meg!"));
    // The number chosen is written over its own field, not one column beside it.
    EXPECT_TRUE(sawText("Törzsszám    (v) :  00002      ")) << waits();
    EXPECT_FALSE(sawText(": 000002"));
    const auto jar = live("jar");
    ASSERT_EQ(jar.size(), 1u);
    EXPECT_EQ(jar[0].text("TORZSSZAM"), "00002");
}

// The employee chosen, the individual run marks "1" before its checks; a work place without a
// payment place then ends the run.
TEST_F(PayrollRun, TheIndividualRunMarksTheChoiceAndEndsOnAMissingPaymentPlace) {
    term.keys({xb::K_ENTER, xb::K_ENTER});               // date and month
    term.type("00003").keys({xb::K_ENTER, xb::K_ENTER});  // work place 000002, no payment place
    term.key(xb::K_ENTER);                                // its message ends the run
    run(quorvel::ber2);
    EXPECT_EQ(term.scriptLeft(), 0u) << waits();
    bool marked = false;
    for (const std::string& shot : back.shots)
        if (fixture::shown({shot}, "Munkahely:000002 - A kifizet")) marked = fixture::shotText(shot, 2, 78, 1) == "1";
    EXPECT_TRUE(marked) << waits();
    EXPECT_TRUE(live("jar").empty());
}

// Another process holds a record of ber: the store waits a bounded time, says it was not
// made, and the browse comes back with the typed items; Esc then leaves with nothing stored.
TEST_F(PayrollRun, AStoreRefusedByAHeldTableKeepsTheTypedItems) {
    const std::string dir = company("");
    fixture::Peer holder([dir](int in, int out) -> int {
        auto ber = xb::Table::open(dir + "ber.dbf", {});
        ber->goTo(3);
        fixture::Peer::sendOn(out, ber->rlock() ? 'L' : 'X');
        fixture::Peer::receiveOn(in, 30000);
        return 0;
    });
    ASSERT_EQ(holder.receive(), 'L');
    form();
    term.key(xb::K_ENTER).key(xb::K_DEL).key('I');   // 00001: A01 deleted
    term.key(xb::K_F10).key('I').key(xb::K_ENTER);   // refused and told
    term.key(xb::K_ESC).key(xb::K_ENTER);            // the browse again, left
    term.key(xb::K_ENTER).key(xb::K_ESC).key(xb::K_ENTER);
    run(quorvel::ber1);
    holder.send();
    EXPECT_EQ(holder.finish(), 0);
    EXPECT_EQ(term.scriptLeft(), 0u) << waits();
    EXPECT_TRUE(sawText(quorvel::kStoreNotMade));
    // The browse came back without A01.
    bool browsedWithoutA01 = false;
    for (const std::string& shot : back.shots)
        if (fixture::shotText(shot, 19, 4, 7) == " /F10-R" && fixture::shotText(shot, 10, 5, 3) == "A02") browsedWithoutA01 = true;
    EXPECT_TRUE(browsedWithoutA01);
    EXPECT_EQ(itemsOf("00001"), (std::vector<std::string>{"A01=420000", "A02=50000"}));
    EXPECT_TRUE(live("jar").empty());
}

// A file system whose disk fills at the store's record in its log: once the record is
// durable (every write after it fails as on a full disk until the test takes the wrapper
// away), or only for the record's own write (the disk has room again after it).
class FullAtJournal final : public xb::os::FileSystem {
public:
    enum class When { AfterJournal, ForJournal };
    explicit FullAtJournal(When when) : when_(when) {}

    class LogFile final : public xb::os::File {
    public:
        LogFile(FullAtJournal& fs, std::unique_ptr<xb::os::File> f) : fs_(fs), f_(std::move(f)) {}
        size_t read(void* b, size_t n, uint64_t off) override { return f_->read(b, n, off); }
        void write(const void* b, size_t n, uint64_t off) override {
            if (fs_.when_ == When::ForJournal && !fs_.fault.faulted()) fs_.fault.arm(1, xb::os::FaultFileSystem::Fault::DiskFull);
            try {
                f_->write(b, n, off);
            } catch (...) {
                if (fs_.when_ == When::ForJournal) fs_.fault.disarm();
                throw;
            }
        }
        uint64_t size() override { return f_->size(); }
        void truncate(uint64_t s) override { f_->truncate(s); }
        void sync() override {
            f_->sync();
            if (fs_.when_ == When::AfterJournal && f_->size() > 0) fs_.fault.arm(1, xb::os::FaultFileSystem::Fault::DiskFull);
        }
        // A sync begun apart made at its end, as the fault system's files make it: the disk
        // fills just before the apply, whenever that comes.
        void beginSync() override { begun_ = true; }
        void endSync() override {
            if (!begun_) return;
            begun_ = false;
            sync();
        }
        bool lock(uint64_t off, uint64_t len, bool ex) override { return f_->lock(off, len, ex); }
        void unlock(uint64_t off, uint64_t len) override { f_->unlock(off, len); }
        const std::string& path() const override { return f_->path(); }
        xb::os::FileId id() override { return f_->id(); }

    private:
        FullAtJournal& fs_;
        std::unique_ptr<xb::os::File> f_;
        bool begun_ = false;
    };

    std::unique_ptr<xb::os::File> open(const std::string& p, xb::os::OpenMode m) override {
        if (p.find("paystore") != std::string::npos) return std::make_unique<LogFile>(*this, fault.open(p, m));
        return fault.open(p, m);
    }
    bool exists(const std::string& p) override { return fault.exists(p); }
    void remove(const std::string& p) override { fault.remove(p); }
    void rename(const std::string& from, const std::string& to) override { fault.rename(from, to); }
    std::vector<std::string> list(const std::string& d) override { return fault.list(d); }
    bool isDirectory(const std::string& p) override { return fault.isDirectory(p); }
    void makeDirectory(const std::string& p) override { fault.makeDirectory(p); }
    uint64_t freeSpace(const std::string& p) override { return fault.freeSpace(p); }
    xb::os::FileId id(const std::string& p) override { return fault.id(p); }
    void syncDirectory(const std::string& p) override { fault.syncDirectory(p); }

    xb::os::FaultFileSystem fault;

private:
    When when_;
};

// The standing indexes of ber and jar, as a run builds them.
const std::pair<const char*, std::vector<std::string>> kStandingIndexes[] = {{"ber", {"berd", "berm", "ber"}},
                                                                              {"jar", {"jard", "jarm", "jar"}}};

void buildStandingIndexes() {
    for (const auto& [table, indexes] : kStandingIndexes) {
        quorvel::OpenOptions o;
        o.directory = "1";
        o.indexes = indexes;
        ASSERT_TRUE(quorvel::openTable(table, o));
    }
}

// Whether a shot shows the group run at employee 00002.
bool reached00002(const std::vector<std::string>& shots) {
    for (const std::string& shot : shots)
        if (fixture::shotText(shot, 5, 40, 5) == "00002") return true;
    return false;
}

// The first page an index file's header names, its key count made impossible: the file
// opens, and the first change that reaches the page finds it damaged.
void damageRootPage(const std::string& hostPath) {
    std::string bytes = fixture::readFile(hostPath);
    ASSERT_GE(bytes.size(), 2048u) << hostPath;
    uint32_t root = 0;
    for (int i = 0; i < 4; ++i) root |= uint32_t(static_cast<unsigned char>(bytes[static_cast<size_t>(4 + i)])) << (8 * i);
    ASSERT_LT(root + 2, bytes.size());
    bytes[root] = bytes[root + 1] = '\xff';
    fixture::writeFile(hostPath, bytes);
}

struct FaultCase {
    const char* name;
    const char* damaged;  // the index file damaged; none: the disk fills
    const char* outcome;  // the message's second line
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class PayrollRunFault : public PayrollRun, public ::testing::WithParamInterface<FaultCase> {};

// A store stopped by a damaged index of ber or jar, or by a full disk: the group run's store
// is applied while the next employee's is made (its sync ran meanwhile), so the message at
// that store names the employee and the cause, the run stops with the next employee not
// stored, and the journal completes the payment at the next reader.
TEST_P(PayrollRunFault, TheCauseIsToldAndTheRunStops) {
    const FaultCase& c = GetParam();
    buildStandingIndexes();
    FullAtJournal full(FullAtJournal::When::AfterJournal);
    std::string cause;
    if (c.damaged) {
        damageRootPage(company(c.damaged));
        cause = std::string("Sérült index, indexeljen (Szervíz / Indexelés): ") + c.damaged;
    } else {
        xb::os::setFileSystem(&full);
        cause = "Betelt a lemez: ";
    }
    form();
    term.key(xb::K_ENTER).key(xb::K_DEL).key('I');  // 00001: A01 deleted
    term.key(xb::K_F10).key('I');                   // stored, its apply to come
    term.key(xb::K_ENTER).key(xb::K_F10).key('I');  // 00002: the month's payment told, stored
    term.key(xb::K_ENTER).key(xb::K_ENTER);         // 00001's apply stopped there and told
    run(quorvel::ber1);
    xb::os::setFileSystem(nullptr);
    EXPECT_EQ(term.scriptLeft(), 0u) << waits();
    EXPECT_TRUE(sawText(cause)) << waits();
    EXPECT_TRUE(sawText(c.outcome)) << waits();
    if (!c.damaged) {
        // The directory named is the company's.
        std::string dir = company("");
        while (!dir.empty() && dir.back() == '/') dir.pop_back();
        EXPECT_TRUE(sawText(dir.size() > 50 ? dir.substr(dir.size() - 50) : dir)) << waits();
    }
    EXPECT_TRUE(sawText("A(z) 00001 törzsszámú dolgozó előző rögzítése:")) << waits();
    EXPECT_TRUE(reached00002(back.shots)) << waits();
    EXPECT_TRUE(quorvel::payrollJournalsLeft("1"));

    EXPECT_TRUE(quorvel::completePayrollJournals("1"));
    EXPECT_FALSE(quorvel::payrollJournalsLeft("1"));
    EXPECT_EQ(itemsOf("00001"), (std::vector<std::string>{"A02=50000"}));
    EXPECT_EQ(itemsOf("00002"), (std::vector<std::string>{"A01=560000", "L01=25000"}));
    const auto jar = live("jar");
    ASSERT_EQ(jar.size(), 1u);
    EXPECT_EQ(jar[0].text("TORZSSZAM"), "00001");
    EXPECT_EQ(jar[0]["KIDA"].date(), kPaid);
    // Every index of both tables holds every live record again.
    for (const auto& [table, indexes] : kStandingIndexes) {
        quorvel::OpenOptions o;
        o.directory = "1";
        o.indexes = indexes;
        quorvel::OpenTable t = quorvel::openTable(table, o);
        ASSERT_TRUE(t);
        size_t plain = 0;
        t->setOrder(0);
        for (t->goTop(); !t->eof(); t->skip()) ++plain;
        for (int n = 1; n <= t->orderCount(); ++n) {
            t->setOrder(n);
            size_t inOrder = 0;
            for (t->goTop(); !t->eof(); t->skip()) ++inOrder;
            EXPECT_EQ(inOrder, plain) << table << " order " << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PayrollRunFault,
    ::testing::Values(FaultCase{"BerIndex", "berm.ntx", "A rögzítés nem fejeződött be, az indexelés befejezi!"},
                      FaultCase{"JarIndex", "jarm.ntx", "A rögzítés nem fejeződött be, az indexelés befejezi!"},
                      FaultCase{"FullDisk", nullptr, "A rögzítés nem fejeződött be, a következő számfejtés befejezi!"}),
    [](const ::testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });

// The disk full for the journal itself: nothing is stored and the cause is told, the browse
// comes back with the typed items, and leaving it ends the group run before the next employee.
TEST_F(PayrollRun, AJournalTheDiskHasNoRoomForIsToldAndEndsTheRun) {
    FullAtJournal full(FullAtJournal::When::ForJournal);
    xb::os::setFileSystem(&full);
    form();
    term.key(xb::K_ENTER).key(xb::K_DEL).key('I');  // 00001: A01 deleted
    term.key(xb::K_F10).key('I').key(xb::K_ENTER);  // not stored, told
    term.key(xb::K_ESC).key(xb::K_ENTER);           // the browse again, left
    run(quorvel::ber1);
    xb::os::setFileSystem(nullptr);
    EXPECT_EQ(term.scriptLeft(), 0u) << waits();
    EXPECT_TRUE(full.fault.faulted());
    EXPECT_TRUE(sawText("Betelt a lemez: ")) << waits();
    EXPECT_TRUE(sawText(quorvel::kStoreNotMade)) << waits();
    EXPECT_TRUE(sawText("Esc leütése miatt adatrögzités nem történt !"));
    EXPECT_FALSE(reached00002(back.shots)) << waits();
    EXPECT_EQ(itemsOf("00001"), (std::vector<std::string>{"A01=420000", "A02=50000"}));
    EXPECT_TRUE(live("jar").empty());
    for (const std::string& n : xb::os::posixFileSystem().list(company("")))
        EXPECT_EQ(n.find("payjournal"), std::string::npos) << n;
}

// The real file system with every file's synchronous writes noted by the file's name.
class SyncNoting final : public xb::os::FileSystem {
public:
    class Noted final : public xb::os::File {
    public:
        Noted(std::unique_ptr<xb::os::File> f, std::vector<std::string>& synced) : f_(std::move(f)), synced_(synced) {}
        size_t read(void* b, size_t n, uint64_t off) override { return f_->read(b, n, off); }
        void write(const void* b, size_t n, uint64_t off) override { f_->write(b, n, off); }
        uint64_t size() override { return f_->size(); }
        void truncate(uint64_t n) override { f_->truncate(n); }
        void sync() override {
            const std::string& p = f_->path();
            synced_.push_back(p.substr(p.find_last_of('/') + 1));
            f_->sync();
        }
        bool lock(uint64_t off, uint64_t len, bool ex) override { return f_->lock(off, len, ex); }
        void unlock(uint64_t off, uint64_t len) override { f_->unlock(off, len); }
        bool lockWhole(bool ex) override { return f_->lockWhole(ex); }
        const std::string& path() const override { return f_->path(); }
        xb::os::FileId id() override { return f_->id(); }
        bool mayHaveChanged() override { return f_->mayHaveChanged(); }

    private:
        std::unique_ptr<xb::os::File> f_;
        std::vector<std::string>& synced_;
    };
    std::unique_ptr<xb::os::File> open(const std::string& p, xb::os::OpenMode m) override {
        return std::make_unique<Noted>(base().open(p, m), synced);
    }
    bool exists(const std::string& p) override { return base().exists(p); }
    void remove(const std::string& p) override { base().remove(p); }
    void rename(const std::string& from, const std::string& to) override { base().rename(from, to); }
    bool renameIfAbsent(const std::string& from, const std::string& to) override { return base().renameIfAbsent(from, to); }
    std::vector<std::string> list(const std::string& d) override { return base().list(d); }
    bool isDirectory(const std::string& p) override { return base().isDirectory(p); }
    void makeDirectory(const std::string& p) override { base().makeDirectory(p); }
    uint64_t freeSpace(const std::string& p) override { return base().freeSpace(p); }
    xb::os::FileId id(const std::string& p) override { return base().id(p); }
    void syncDirectory(const std::string& p) override { base().syncDirectory(p); }

    std::vector<std::string> synced;  // file names, in the order of their syncs

private:
    static xb::os::FileSystem& base() { return xb::os::posixFileSystem(); }
};

// After each employee the run commits what his work wrote: the tables it only read are never
// forced to disk, nor is the work file, which the next run empties before reading it.
TEST_F(PayrollRun, OnlyWhatTheStoreWroteIsForcedToDisk) {
    // A first run builds the indexes the company lacks; the second stores the same payments.
    form();
    confirmBoth(term);
    run(quorvel::ber1);
    ASSERT_EQ(term.scriptLeft(), 0u) << waits();
    SyncNoting noting;
    xb::os::setFileSystem(&noting);
    form();
    confirmBoth(term);
    run(quorvel::ber1);
    quorvel::checkpointStores();  // the one the run put off
    xb::os::setFileSystem(nullptr);
    EXPECT_EQ(term.scriptLeft(), 0u) << waits();
    ASSERT_EQ(live("jar").size(), 2u);
    bool berSynced = false, jarSynced = false;
    for (const std::string& name : noting.synced) {
        const std::string stem = xb::lower(name.substr(0, name.find('.')));
        berSynced = berSynced || stem == "ber";
        jarSynced = jarSynced || stem == "jar";
        for (const char* onlyRead : {"kparam", "mhely", "dolgozo", "dolgozo2", "dolgozom", "hoz_tart", "help", "havijc", "ido",
                                     "hozcsjk"})
            EXPECT_NE(stem, onlyRead) << name << " was forced to disk";
        EXPECT_NE(stem.rfind("kisber", 0), 0u) << name << " was forced to disk";
    }
    EXPECT_TRUE(berSynced);
    EXPECT_TRUE(jarSynced);
}

// A journal of the payment that cannot be completed (its result names a field `jar` lacks):
// the entry says so instead of loading a payment half stored, and the group run stops there.
TEST_F(PayrollRun, APaymentWhoseJournalCannotBeCompletedIsNotComputed) {
    leaveJournalOf00001("nincsilyen");
    form();
    term.key(xb::K_ENTER);  // the message
    run(quorvel::ber1);
    EXPECT_EQ(term.scriptLeft(), 0u) << waits();
    EXPECT_TRUE(sawText("Az előző rögzítés nem fejeződött be, most nem számfejthető!")) << waits();
    EXPECT_FALSE(reached00002(back.shots)) << waits();
    // The entry never came to its browse.
    for (const std::string& shot : back.shots) EXPECT_NE(fixture::shotText(shot, 19, 4, 7), " /F10-R");
    EXPECT_TRUE(xb::os::fileExists(std::string("1\\") + quorvel::journalName("2")));
}

// The month typed in any of its forms is the right-aligned one, and the calendar record is
// found by the month's number; a month the calendar lacks is told, not computed with 0 days.
TEST_F(PayrollRun, TheMonthTypedFindsItsCalendarRecordOrIsTold) {
    struct Case {
        xb::Date wkida;
        const char* typed;
        const char* ido;  // the calendar's month form
        bool told;
    } cases[] = {{xb::Date::fromYmd(2022, 6, 10), "05", " 4", true},
                 {xb::Date::fromYmd(2022, 6, 10), "5", " 5", false},
                 {xb::Date::fromYmd(2022, 6, 10), "05", "05", false},
                 {xb::Date::fromYmd(2022, 5, 10), "4", " 4", false}};  // "4" + Enter leaves "4 "
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + "/" + c.ido);
        tsv(company("ido.dbf"), "ido", std::string("HONAP\tMUNAP\tFUNAP\n") + c.ido + "\t21\t0\n");
        std::remove(company("ido.ntx").c_str());
        back.shots.clear();
        xb::setVar("wkida", Value(c.wkida));
        term.key(xb::K_ENTER).type(c.typed);
        if (std::string(c.typed).size() < 2) term.key(xb::K_ENTER);
        term.type("000001");
        for (int i = 0; i < 2; ++i) {
            if (c.told) term.key(xb::K_ENTER);
            // The form the empty view opens left each time; Del on the empty view, then left.
            term.keys({xb::K_ESC, xb::K_DEL, xb::K_ESC, xb::K_ESC, xb::K_ENTER});
        }
        const size_t tones = term.tones().size();
        run(quorvel::ber1);
        EXPECT_EQ(term.tones().size(), tones + 2);  // the two Dels only sound the tone
        EXPECT_EQ(term.scriptLeft(), 0u) << waits();
        EXPECT_EQ(xb::getVar("who").str(), c.wkida.month() == 6 ? " 5" : " 4");
        EXPECT_EQ(sawText("A naptárban nincs meg a(z) " + xb::getVar("who").str() + ". hónap, időadat nem készül!"), c.told);
        EXPECT_TRUE(live("jar").empty());
    }
}

// A payment without items opens the new-item form at once; Esc there leaves the browse
// standing, and an item typed with Ins is then stored by F10.
TEST_F(PayrollRun, AnEmptyViewOpensTheItemFormAndEscKeepsTheBrowse) {
    tsv(company("ido.dbf"), "ido", "HONAP\tMUNAP\tFUNAP\n 5\t21\t0\n");
    std::remove(company("ido.ntx").c_str());
    xb::setVar("wkida", Value(xb::Date::fromYmd(2022, 6, 10)));
    term.key(xb::K_ENTER).type("5").key(xb::K_ENTER).type("000001");
    term.key(xb::K_ESC);  // 00001: the form left, the browse stands
    term.key(xb::K_INS).type("A02").keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("50000");
    term.key(xb::K_PGDN).key('I');
    term.key(xb::K_F10).key('I');
    term.key(xb::K_ESC).key(xb::K_ESC).key(xb::K_ENTER);  // 00002: the form, then the browse left
    run(quorvel::ber1);
    EXPECT_EQ(term.scriptLeft(), 0u) << waits();
    // The first wait of 00001's entry is in the form; the next one is the empty browse's.
    int formAt = -1, browseAfter = -1;
    for (size_t i = 0; i < back.shots.size(); ++i) {
        const std::string& shot = back.shots[i];
        const bool inForm = fixture::shotRow(shot, 7).find("rzssz") != std::string::npos;  // "Törzsszám"
        if (inForm && formAt < 0) formAt = static_cast<int>(i);
        if (!inForm && formAt >= 0 && browseAfter < 0 && fixture::shotText(shot, 19, 4, 7) == " /F10-R") browseAfter = static_cast<int>(i);
    }
    EXPECT_GE(formAt, 0) << waits();
    EXPECT_EQ(browseAfter, formAt + 1) << waits();
    std::vector<std::string> may;
    for (const fixture::Row& r : live("ber"))
        if (r.text("HONAP") == " 5")
            may.push_back(r.text("TORZSSZAM") + ":" + r.text("JOGCIM") + "=" + std::to_string(static_cast<long>(r.num("OSSZEG"))));
    EXPECT_EQ(may, (std::vector<std::string>{"00001:A02=50000"}));
    const auto jar = live("jar");
    ASSERT_EQ(jar.size(), 1u);
    EXPECT_EQ(jar[0].text("TORZSSZAM"), "00001");
    EXPECT_EQ(jar[0].text("HONAP"), " 5");
}

// F5 of the run's form: every stored item in a plain browse inside a double frame, each field
// a column headed by its name; the cursor meeting the top and a key the browse does not know
// are silent, Enter and Esc leave it, and the form goes on where it was.
TEST_F(PayrollRun, F5BrowsesEveryStoredItemAndGivesTheFormBack) {
    term.key(xb::K_F5).key(xb::K_UP).type("x").key(xb::K_ENTER);  // left with Enter
    term.key(xb::K_F5).key(xb::K_ESC);                            // and with Esc
    form();
    term.key(xb::K_ENTER).key(xb::K_ESC).key(xb::K_ENTER);  // 00001 left
    term.key(xb::K_ENTER).key(xb::K_ESC).key(xb::K_ENTER);  // 00002 left
    run(quorvel::ber1);
    EXPECT_EQ(term.scriptLeft(), 0u) << waits();
    for (const xb::HeadlessBackend::Tone& t : term.tones()) {
        EXPECT_NE(t.hz, 20) << "a tone at the top of the browse";
        EXPECT_NE(t.hz, 100) << "a tone at a key the browse does not know";
    }
    int browsed = 0, formBack = 0;
    bool wasBrowse = false;
    for (const std::string& shot : back.shots) {
        const bool browse = fixture::shotText(shot, 8, 5, 9) == "TORZSSZAM";
        if (browse) {
            ++browsed;
            EXPECT_EQ(fixture::shotText(shot, 7, 4, 1), "╔");
            EXPECT_EQ(fixture::shotText(shot, 19, 75, 1), "╝");
            EXPECT_EQ(fixture::shotText(shot, 9, 5, 3), "───");
            EXPECT_EQ(fixture::shotText(shot, 10, 5, 5), "00001");
        } else if (wasBrowse) {
            ++formBack;
            EXPECT_NE(fixture::shotRow(shot, 3).find("Kifizetés dátuma :"), std::string::npos) << waits();
            EXPECT_EQ(fixture::shotRow(shot, 8).find("TORZSSZAM"), std::string::npos);
        }
        wasBrowse = browse;
    }
    EXPECT_EQ(browsed, 4) << waits();  // the first browse waits three times, the second once
    EXPECT_EQ(formBack, 2) << waits();
    EXPECT_TRUE(live("jar").empty());
}

// F9 as the last key read stops the group run before the next employee.
TEST_F(PayrollRun, F9ClosingAMessageStopsTheGroupRun) {
    form();
    term.key(xb::K_ENTER).key(xb::K_ESC).key(xb::K_F9);  // 00001 left, its message closed with F9
    run(quorvel::ber1);
    EXPECT_EQ(term.scriptLeft(), 0u) << waits();
    EXPECT_FALSE(reached00002(back.shots));
}

// A store a crash left in its journal is completed when a run starts: the entry loads the
// payment as it was to be stored.
TEST_F(PayrollRun, AJournalLeftByACrashIsCompletedWhenTheRunStarts) {
    leaveJournalOf00001("kif");
    form();
    term.key(xb::K_ENTER).key(xb::K_ESC).key(xb::K_ENTER);
    term.key(xb::K_ENTER).key(xb::K_ESC).key(xb::K_ENTER);
    run(quorvel::ber1);
    EXPECT_EQ(term.scriptLeft(), 0u) << waits();
    EXPECT_EQ(itemsOf("00001"), (std::vector<std::string>{"A01=430000"}));
    EXPECT_FALSE(xb::os::fileExists(std::string("1\\") + quorvel::journalName("2")));
    bool browsed = false;
    for (const std::string& shot : back.shots)
        browsed = browsed || (fixture::shotText(shot, 10, 5, 3) == "A01" && fixture::shotRow(shot, 10).find("430000") != std::string::npos);
    EXPECT_TRUE(browsed);
}

}  // namespace

namespace {

// A company whose employee 00001 is on a monthly wage, so that his first payment of a month
// is generated: the base wage and the paid holiday of the calendar, his standing bonus A02.
class GeneratingRun : public PayrollRun {
protected:
    void SetUp() override {
        PayrollRun::SetUp();
        employees();
        codes("100\tHavi alapbér\t1\tI\t1\tI\n101\tÓrabér\t1\tI\t1\tI\n102\tFizetett ünnep\t1\tI\t1\tI\n"
              "125\tTeljesítménybér\t1\tI\t1\tI\n");
        tsv(company("havijc.dbf"), "havijc", "TORZSSZAM\tJOGCIM\tOSSZEG\n00001\tA02\t50000\n");
        tsv(company("ido.dbf"), "ido", "HONAP\tMUNAP\tFUNAP\n 3\t22\t1\n 4\t20\t1\n 5\t21\t0\n12\t20\t1\n");
    }
    // The group run, another workstation (its order taken) making its change while the
    // message `shown` waits for its key; that change made and every key of the script used.
    void runChangedWhileShown(fixture::Peer& other, const char* shown) {
        char told = 0;
        back.onWait = [&] {
            if (told == 0 && fixture::shown({xb::screen().save()}, shown)) {
                other.send();
                told = other.receive(15000);
            }
        };
        run(quorvel::ber1);
        back.onWait = nullptr;
        other.send();
        EXPECT_EQ(other.finish(), 0);
        EXPECT_EQ(told, 'D') << waits();
        EXPECT_EQ(term.scriptLeft(), 0u) << waits();
    }
    // 00001 and `more` (TORZSSZAM NEV SZUL_DAT MHELY BELEPES ALAPBER AMIN BFOR KOTORA KOTORAHETI
    // KILEPES).
    void employees(const std::string& more = "") {
        tsv(company("dolgozo.dbf"), "dolgozo",
            "TORZSSZAM\tNEV\tSZUL_DAT\tMHELY\tBELEPES\tALAPBER\tAMIN\tBFOR\tKOTORA\tKOTORAHETI\tKILEPES\n"
            "00001\tKovács Ödön\t19750314\t000001\t20150601\t420000\t1\t1\t8\t40\t\n" + more);
        for (const char* f : {"dolgozo.ntx", "dolgozom.ntx", "dolgozon.ntx"}) std::remove(company(f).c_str());
    }
    // The company's own pay codes: the test company's and `more` (JOGCIM NEV TIPUS KIFIZ
    // SZAMITAS SZJA); the run adds the built-in ones.
    void codes(const std::string& more) {
        tsv(company("jogcim.dbf"), "jogcim",
            "JOGCIM\tNEV\tTIPUS\tKIFIZ\tSZAMITAS\tSZJA\nA01\tHavi alapbér\t1\tI\t\t\nA02\tPrémium\t1\tI\t\t\nL01\tLetiltás\t4\tI\t\t\n" + more);
        std::remove(company("jogcim.ntx").c_str());
    }
    // The performance records (TORZSSZAM DATUM KOD ORA OSSZEG), none when empty.
    void performance(const std::string& rows) {
        tsv(company("teljes.dbf"), "teljes", "TORZSSZAM\tDATUM\tKOD\tORA\tOSSZEG\n" + rows);
        std::remove(company("teljes.ntx").c_str());
    }
    // The stored payroll back to the test company's March, no result stored.
    void freshPayroll() {
        tsv(company("ber.dbf"), "ber", xb::cp852::fromUtf8(fixture::supportData("company/ber.tsv")));
        fixture::makeTable(company("jar.dbf"), "jar");
        for (const char* f : {"ber.ntx", "berd.ntx", "berm.ntx", "jar.ntx", "jard.ntx", "jarm.ntx"}) std::remove(company(f).c_str());
    }
    // The stored items of 00001's month `who`: code=amount, in the order stored.
    std::vector<std::string> monthItems(const std::string& who) {
        std::vector<std::string> out;
        for (const fixture::Row& r : live("ber"))
            if (r.text("TORZSSZAM") == "00001" && r.text("HONAP") == who)
                out.push_back(r.text("JOGCIM") + "=" + std::to_string(static_cast<long>(r.num("OSSZEG"))));
        return out;
    }
    // The month as typed into the form, Enter after a single digit.
    void month(const char* typed) {
        term.type(typed);
        if (std::string(typed).size() < 2) term.key(xb::K_ENTER);
    }
    bool employeeShown() const {
        for (const std::string& shot : back.shots)
            if (fixture::shotText(shot, 5, 40, 5) == "00001") return true;
        return false;
    }
};

// A payment date far ahead, or in the next year: the month's items are made with the tax
// year's calendar and period, and stored with their result. A payment without any item is
// not stored, and the entry says so.
TEST_F(GeneratingRun, APaymentDateOfAnotherYearGeneratesAndStoresTheMonth) {
    fixture::appendTsv(company("dolgozo.dbf"), "TORZSSZAM\tNEV\tMHELY\tBELEPES\n00009\tUres Ubul\t000001\t20200101\n");
    struct Case {
        xb::Date wkida;
        const char* typed;
        const char* who;
        xb::Date tol, ig;
    } cases[] = {{xb::Date::fromYmd(2204, 8, 10), "4", " 4", xb::Date::fromYmd(2022, 4, 1), xb::Date::fromYmd(2022, 4, 30)},
                 {xb::Date::fromYmd(2023, 1, 10), "12", "12", xb::Date::fromYmd(2022, 12, 1), xb::Date::fromYmd(2022, 12, 31)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wkida.dtos());
        freshPayroll();
        back.shots.clear();
        xb::setVar("wkida", Value(c.wkida));
        term.key(xb::K_ENTER);
        month(c.typed);
        term.type("000001");
        term.key(xb::K_ENTER);                                        // the date and month warning
        term.key(xb::K_F10).key('I');                                 // 00001 as generated
        term.keys({xb::K_ESC, xb::K_F10, 'I', xb::K_ENTER});          // 00009: no item, told
        run(quorvel::ber1);
        EXPECT_EQ(term.scriptLeft(), 0u) << waits();
        // 420000 over the 20 working days and 1 paid holiday of the calendar.
        EXPECT_EQ(monthItems(c.who), (std::vector<std::string>{"100=400000", "102=20000", "A02=50000"}));
        for (const fixture::Row& r : live("ber"))
            if (r.text("HONAP") == c.who) {
                EXPECT_EQ(r["KIDA"].date(), c.wkida);
                if (r.text("JOGCIM") != "102") {
                    EXPECT_EQ(r["TOL"].date(), c.tol) << r.text("JOGCIM");
                    EXPECT_EQ(r["IG"].date(), c.ig) << r.text("JOGCIM");
                }
            }
        const auto jar = live("jar");
        ASSERT_EQ(jar.size(), 1u);
        EXPECT_EQ(jar[0].text("TORZSSZAM"), "00001");
        EXPECT_EQ(jar[0].text("HONAP"), c.who);
        EXPECT_EQ(jar[0]["KIDA"].date(), c.wkida);
        // 470000 gross less the 15 % income tax of the taxable 420000; no contribution rate is set.
        EXPECT_EQ(jar[0].num("KIF"), 407000);
        EXPECT_TRUE(sawText("A kifizetésnek nincs tétele, adatrögzités nem történt !"));
    }
}

// A run does not start while the company lacks a pay code that an entry of the run would
// generate items of; the codes it needs depend on the month, the calendar and the records.
TEST_F(GeneratingRun, ARunDoesNotStartWithoutTheCodesItWouldGenerate) {
    const char* kBaseAndHoliday = "100\tHavi alapbér\t1\tI\t1\tI\n102\tFizetett ünnep\t1\tI\t1\tI\n";
    const char* kLeaver = "00008\tKilépő Kató\t19800101\t000001\t20150601\t2000\t1\t2\t8\t40\t20220228\n";
    struct Case {
        const char* what;
        const char* codes;
        const char* typed;
        xb::Date wkida;
        const char* teljes;
        const char* more;  // further employees
        bool individual;
        std::vector<int> keys;  // after the form
        const char* told;       // the refusal, or nullptr when the run computes
        std::vector<std::string> stored;
    } cases[] = {
        {"no base wage, no holiday", "", "4", xb::Date::fromYmd(2022, 5, 10), "", "", false, {xb::K_ENTER}, "Hiányzó jogcím: 100, 102", {}},
        {"no holiday code", "100\tHavi alapbér\t1\tI\t1\tI\n", "4", xb::Date::fromYmd(2022, 5, 10), "", "", false, {xb::K_ENTER},
         "Hiányzó jogcím: 102", {}},
        {"a month without a paid holiday", "100\tHavi alapbér\t1\tI\t1\tI\n", "5", xb::Date::fromYmd(2022, 6, 10), "", "", false,
         {xb::K_F10, 'I'}, nullptr, {"100=420000", "A02=50000"}},
        {"performance records", kBaseAndHoliday, "4", xb::Date::fromYmd(2022, 5, 10),
         "00001\t20220405\tK1\t16\t30000\n", "", false, {xb::K_ENTER}, "Hiányzó jogcím: 125", {}},
        // The stored March is loaded, nothing is generated.
        {"a month paid already", "", "3", xb::Date::fromYmd(2022, 4, 10), "", "", false, {xb::K_ENTER, xb::K_ESC, xb::K_ENTER},
         nullptr, {"A01=420000", "A02=50000"}},
        // The group run leaves the leaver out; the individual run may compute him.
        {"a leaver on an hourly wage", kBaseAndHoliday, "4", xb::Date::fromYmd(2022, 5, 10), "", kLeaver, false,
         {xb::K_F10, 'I', xb::K_ENTER}, nullptr, {"100=400000", "102=20000", "A02=50000"}},
        // The individual run works out the codes of the employee chosen, when he is chosen:
        // told, not computed, and the next choice.
        {"the individual run", "", "4", xb::Date::fromYmd(2022, 5, 10), "", "", true,
         {xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ESC}, "Hiányzó jogcím: 100, 102", {}},
        {"the individual run and the leaver", kBaseAndHoliday, "4", xb::Date::fromYmd(2022, 5, 10), "", kLeaver, true,
         {'0', '0', '0', '0', '8', xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ESC}, "Hiányzó jogcím: 101, 10F", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshPayroll();
        employees(c.more);
        codes(c.codes);
        performance(c.teljes);
        back.shots.clear();
        xb::setVar("wkida", Value(c.wkida));
        term.key(xb::K_ENTER);
        month(c.typed);
        if (!c.individual) term.type("000001");
        for (int k : c.keys) term.key(k);
        if (c.individual && !c.told) term.key(xb::K_ESC);
        run(c.individual ? quorvel::ber2 : quorvel::ber1);
        EXPECT_EQ(term.scriptLeft(), 0u) << waits();
        if (c.told) {
            EXPECT_TRUE(sawText(c.told)) << waits();
            EXPECT_TRUE(sawText("Vegye fel a Törzskezelés / Jogcimek definiálása menüpontban!"));
            EXPECT_FALSE(employeeShown());
            if (!c.individual) EXPECT_FALSE(sawText("rzsszám    (v)"));  // no employee choice either
            else EXPECT_EQ(std::count_if(back.shots.begin(), back.shots.end(), [](const std::string& shot) {
                               return fixture::shotText(shot, 2, 78, 1) == "2";
                           }), 0) << waits();  // no entry begun
        } else {
            EXPECT_FALSE(sawText("Hiányzó jogcím"));
        }
        EXPECT_EQ(monthItems(quorvel::normaliseMonth(c.typed)), c.stored);
    }
}

// The company's own files, whatever the year directory's templates: no performance file, or
// none of hozcsjk, and the individual run starts and computes; with performance records of the
// month their items replace the time items. The work file is the company's too.
TEST_F(GeneratingRun, TheIndividualRunWorksOnTheCompanysOwnFiles) {
    struct Case {
        const char* what;
        const char* teljes;  // nullptr: the company has no performance file
        bool hozcsjk;
        std::vector<std::string> stored;
    } cases[] = {
        {"no performance file", nullptr, true, {"100=400000", "102=20000", "A02=50000"}},
        {"no hozcsjk", "", false, {"100=400000", "102=20000", "A02=50000"}},
        // The priced record's 30000; the holiday at 420000 / 21.
        {"performance records", "00001\t20220405\tK1\t16\t30000\n", true, {"102=20000", "125=30000", "A02=50000"}},
    };
    ASSERT_TRUE(xb::os::fileExists("teljes", ".dbf"));  // the year directory's templates
    ASSERT_TRUE(xb::os::fileExists("hozcsjk", ".dbf"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshPayroll();
        if (c.teljes) performance(c.teljes);
        else for (const char* f : {"teljes.dbf", "teljes.ntx"}) std::remove(company(f).c_str());
        if (!c.hozcsjk) for (const char* f : {"hozcsjk.dbf", "hozcsjk.ntx"}) std::remove(company(f).c_str());
        back.shots.clear();
        xb::setVar("wkida", Value(xb::Date::fromYmd(2022, 5, 10)));
        term.key(xb::K_ENTER);
        month("4");
        term.type("00001").keys({xb::K_ENTER, xb::K_ENTER});  // number and name
        term.key(xb::K_F10).key('I');
        term.key(xb::K_ESC);  // the next choice ends the run
        run(quorvel::ber2);
        EXPECT_EQ(term.scriptLeft(), 0u) << waits();
        EXPECT_FALSE(sawText("Alapvető adatbázis hiánya"));
        EXPECT_EQ(monthItems(" 4"), c.stored);
        EXPECT_EQ(live("jar").size(), 1u);
        EXPECT_TRUE(xb::os::fileExists("1\\hozcsjk", ".dbf"));
    }
    EXPECT_TRUE(xb::os::fileExists("1\\kisber1", ".dbf"));
    EXPECT_FALSE(xb::os::fileExists("kisber1", ".dbf"));
}

// Another workstation, at the test's order: `change` on the company's tables opened as a run
// opens them (terminal 2), then 'D' back ('X' when it failed).
fixture::Peer stationAtOrder(std::function<bool(quorvel::PayrollRun&)> change) {
    return fixture::Peer([change](int in, int out) -> int {
        if (!fixture::Peer::receiveOn(in, 20000)) return 3;
        bool done = false;
        {
            quorvel::PayrollRun t;
            auto one = [](const char* table, std::vector<std::string> indexes) {
                quorvel::OpenOptions o;
                o.directory = "1";
                o.indexes = std::move(indexes);
                return quorvel::openTable(table, o);
            };
            t.ber = one("ber", {"berd", "berm", "ber"});
            t.jar = one("jar", {"jard", "jar", "jarm"});
            t.jogcim = one("jogcim", {"jogcim"});
            done = t.ber && t.jar && t.jogcim && change(t);
        }
        done = quorvel::checkpointStores() && done;
        fixture::Peer::sendOn(out, done ? 'D' : 'X');
        fixture::Peer::receiveOn(in, 20000);
        return 0;
    });
}

// The group run takes a payment as it looks at the employee's codes, and his entry loads the
// items that look found. A message between (a new entrant's) lets the payment go: another
// workstation stores it meanwhile, and the entry loads what that one stored, not what the look
// found before.
TEST_F(GeneratingRun, AnItemStoredElsewhereWhileAMessageWaitsIsWhatTheEntryLoads) {
    employees("00002\tÚj Belépő\t19900101\t000001\t20220401\t300000\t1\t1\t8\t40\t\n");
    const xb::Date paid = xb::Date::fromYmd(2022, 5, 10);
    const std::string dir = company("");
    fixture::Peer other = stationAtOrder([dir, paid](quorvel::PayrollRun& t) {
        quorvel::StoredPayment p;
        p.key = {"00002", " 4", paid};
        p.items = {{{"torzsszam", Value("00002")}, {"honap", Value(" 4")}, {"kida", Value(paid)}, {"jogcim", Value("A02")},
                    {"osszeg", Value(12345)}}};
        p.result.torzsszam = "00002";
        p.result.honap = " 4";
        p.result.kida = paid;
        p.result.fields = {{"torzsszam", Value("00002")}, {"honap", Value(" 4")}, {"kida", Value(paid)}};
        quorvel::StoreOptions o;
        o.companyHostDir = dir;
        o.terminal = "2";
        auto lock = quorvel::EmployeeLock::tryTake(dir, p.key);
        return lock && quorvel::storePayment(p, t, o, lock.get()).ok();
    });
    xb::setVar("wkida", Value(paid));
    term.key(xb::K_ENTER);
    month("4");
    term.type("000001");
    term.key(xb::K_F10).key('I');                  // 00001 as generated
    term.key(xb::K_ENTER);                         // 00002: the entrant's message
    term.key(xb::K_ENTER).key(xb::K_F10).key('I');  // the month's payment told; stored as loaded
    runChangedWhileShown(other, "Tárgyhavi belépő");
    EXPECT_EQ(itemsOf("00002"), (std::vector<std::string>{"A01=560000", "L01=25000", "A02=12345"}));  // March's and April's
    EXPECT_EQ(monthItems(" 4"), (std::vector<std::string>{"100=400000", "102=20000", "A02=50000"}));
}

// The pay codes a store looked at serve the employee the group run goes on to at once; a key
// waited for in between (a leaver's message) has them looked at again, so that a code another
// workstation took away meanwhile is missed before the next employee is computed.
TEST_F(GeneratingRun, ACodeTakenAwayWhileALeaversMessageWaitsStopsTheNextEmployee) {
    employees("00008\tKilépő Kató\t19800101\t000001\t20150601\t2000\t1\t2\t8\t40\t20220228\n"
              "00009\tHavi Hugó\t19800101\t000001\t20150601\t300000\t1\t1\t8\t40\t\n");
    fixture::Peer other = stationAtOrder([](quorvel::PayrollRun& t) {
        xb::Table& codes = *t.jogcim;
        if (!codes.seek(Value("102"), false) || !codes.rlock()) return false;
        codes.deleteRecord();
        codes.unlock();
        codes.commit();
        return true;
    });
    xb::setVar("wkida", Value(xb::Date::fromYmd(2022, 5, 10)));
    term.key(xb::K_ENTER);
    month("4");
    term.type("000001");
    term.key(xb::K_F10).key('I');  // 00001 as generated
    term.key(xb::K_ENTER);         // the leaver's message
    term.key(xb::K_ENTER);         // 00009's missing code
    runChangedWhileShown(other, "Figyelem kilépett");
    EXPECT_TRUE(sawText("Hiányzó jogcím: 102")) << waits();
    EXPECT_EQ(monthItems(" 4"), (std::vector<std::string>{"100=400000", "102=20000", "A02=50000"}));
    EXPECT_TRUE(itemsOf("00009").empty());
}

// The browse's first computation takes the pay codes as the generation took them only when no
// key was waited for since they were looked at: a code another workstation made taxable while
// the later payment's message waited is what the stored result is computed with.
TEST_F(GeneratingRun, ACodeChangedWhileAMessageWaitsIsWhatTheBrowseComputesWith) {
    freshPayroll();
    fixture::appendTsv(company("ber.dbf"), "TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\n00001\t 5\t20220610\tA01\t1000\n");
    fixture::Peer other = stationAtOrder([](quorvel::PayrollRun& t) {
        xb::Table& codes = *t.jogcim;
        if (!codes.seek(Value("A02"), false) || !codes.rlock()) return false;
        codes.put("szja", Value("I"));
        codes.unlock();
        codes.commit();
        return true;
    });
    xb::setVar("wkida", Value(xb::Date::fromYmd(2022, 5, 10)));
    term.key(xb::K_ENTER);
    month("4");
    term.type("000001");
    term.key('!');                 // May's later payment told, and gone on with
    term.key(xb::K_F10).key('I');  // as generated
    runChangedWhileShown(other, "Utolsó kifizetési dátum");
    EXPECT_EQ(monthItems(" 4"), (std::vector<std::string>{"100=400000", "102=20000", "A02=50000"}));
    const auto jar = live("jar");
    ASSERT_EQ(jar.size(), 1u);
    // 470000 gross less the 15 % income tax of all of it, A02 taxable now.
    EXPECT_EQ(jar[0].num("KIF"), 399500);
}

// The employee's number and name on row 5 stay inside the form's frame: a name of 30
// characters is cut at the right border.
TEST_F(GeneratingRun, TheEmployeeShownByTheGroupRunStaysInsideTheFrame) {
    employees("00002\tKovácsné Szentgyörgyi Erzsébet\t19750314\t000001\t20150601\t420000\t3\t1\t8\t40\t\n");
    xb::setVar("wkida", Value(xb::Date::fromYmd(2022, 5, 10)));
    term.key(xb::K_ENTER);
    month("4");
    term.type("000001");
    term.key(xb::K_ESC).key(xb::K_ENTER);                  // 00001 left
    term.keys({xb::K_ESC, xb::K_ESC, xb::K_ENTER});        // 00002: nothing generated, the form and the browse left
    run(quorvel::ber1);
    EXPECT_EQ(term.scriptLeft(), 0u) << waits();
    int seen = 0;
    for (const std::string& shot : back.shots)
        if (fixture::shotText(shot, 5, 40, 5) == "00002") {
            ++seen;
            EXPECT_EQ(fixture::shotText(shot, 5, 50, 28), "Kovácsné Szentgyörgyi Erzséb");
            EXPECT_EQ(fixture::shotText(shot, 5, 78, 1), "\xb3");  // the frame's right border
        }
    EXPECT_GT(seen, 0) << waits();
}

}  // namespace
