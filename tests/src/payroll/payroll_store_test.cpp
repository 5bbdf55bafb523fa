// The store of one payment: all or nothing through its journal whatever write a crash stops
// it at, a full disk or a refused append, the cause a file fault is told with, the employee
// lock between processes, a table or a pay code held by another process, the work file's
// items arriving whole, the journal's format, and the temporaries of journals that killed
// processes left.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/os/fault_fs.h"
#include "platform/os/file.h"
#include "platform/os/replace_file.h"
#include "platform/term/backend.h"
#include "platform/term/headless.h"
#include "platform/term/keyboard.h"
#include "platform/text/dates.h"
#include "platform/value/error.h"
#include "src/payroll/payroll_run.h"
#include "src/payroll/payroll_store.h"
#include "platform/dbf/workareas.h"
#include "src/ui/open_table.h"
#include "support/fixture_install.h"
#include "support/peer.h"
#include "support/table_orders.h"

using quorvel::EmployeeLock;
using quorvel::ItemFields;
using quorvel::PaymentKey;
using quorvel::StoredPayment;
using quorvel::StoreStatus;
using xb::Value;

namespace {

// A file system that ends the process at its n-th change (a write, truncate, rename, remove
// or the creation of a file), before it is made; `torn` writes the first half of that write.
class KillingFileSystem final : public xb::os::FileSystem {
public:
    KillingFileSystem(uint64_t n, bool torn) : n_(n), torn_(torn) {}
    void change() {
        if (++count_ == n_) ::_exit(77);
    }
    bool tornAt() { return torn_ && count_ + 1 == n_; }

    class Wrapped final : public xb::os::File {
    public:
        Wrapped(KillingFileSystem& fs, std::unique_ptr<xb::os::File> f) : fs_(fs), f_(std::move(f)) {}
        size_t read(void* b, size_t n, uint64_t off) override { return f_->read(b, n, off); }
        void write(const void* b, size_t n, uint64_t off) override {
            if (fs_.tornAt() && n > 1) f_->write(b, n / 2, off);
            fs_.change();
            f_->write(b, n, off);
        }
        uint64_t size() override { return f_->size(); }
        void truncate(uint64_t s) override {
            fs_.change();
            f_->truncate(s);
        }
        void sync() override { f_->sync(); }
        bool lock(uint64_t off, uint64_t len, bool ex) override { return f_->lock(off, len, ex); }
        void unlock(uint64_t off, uint64_t len) override { f_->unlock(off, len); }
        bool lockWhole(bool ex) override { return f_->lockWhole(ex); }
        const std::string& path() const override { return f_->path(); }
        xb::os::FileId id() override { return f_->id(); }
        bool mayHaveChanged() override { return f_->mayHaveChanged(); }

    private:
        KillingFileSystem& fs_;
        std::unique_ptr<xb::os::File> f_;
    };

    std::unique_ptr<xb::os::File> open(const std::string& p, xb::os::OpenMode m) override {
        if (m == xb::os::OpenMode::Create || (m == xb::os::OpenMode::OpenOrCreate && !base().exists(p))) change();
        return std::make_unique<Wrapped>(*this, base().open(p, m));
    }
    bool exists(const std::string& p) override { return base().exists(p); }
    void remove(const std::string& p) override {
        change();
        base().remove(p);
    }
    void rename(const std::string& a, const std::string& b) override {
        change();
        base().rename(a, b);
    }
    std::vector<std::string> list(const std::string& d) override { return base().list(d); }
    bool isDirectory(const std::string& p) override { return base().isDirectory(p); }
    void makeDirectory(const std::string& p) override { base().makeDirectory(p); }
    uint64_t freeSpace(const std::string& p) override { return base().freeSpace(p); }
    xb::os::FileId id(const std::string& p) override { return base().id(p); }
    void syncDirectory(const std::string& p) override { base().syncDirectory(p); }

private:
    static xb::os::FileSystem& base() { return xb::os::posixFileSystem(); }
    uint64_t n_, count_ = 0;
    bool torn_;
};

const xb::Date kPaid = xb::Date::fromYmd(2022, 4, 10);

// The store's tables of a run.
using Tables = quorvel::PayrollRun;

// The three tables in free work areas with their standing indexes (built when missing).
Tables openTables() {
    auto one = [](const char* table, std::vector<std::string> indexes) {
        quorvel::OpenOptions o;
        o.directory = "1";
        o.indexes = std::move(indexes);
        return quorvel::openTable(table, o);
    };
    Tables t;
    t.ber = one("ber", {"berd", "berm", "ber"});
    t.jar = one("jar", {"jard", "jar", "jarm"});
    t.jogcim = one("jogcim", {"jogcim"});
    return t;
}

class PaymentStore : public ::testing::Test {
protected:
    void SetUp() override {
        xb::tableSettings() = {};
        xb::tableSettings().deletedHidden = true;
        xb::setDateFormat("yyyy.mm.dd");
        wa.install();
        wa.setExclusiveDefault(false);
        dir = inst.buildCompany("2022", {"ber", "jar", "jogcim"});
        fixture::appendRecords(dir + "/jar.dbf",
                               {{{"torzsszam", "00001"}, {"honap", " 3"}, {"kida", kPaid}, {"kif", 300000}},
                                {{"torzsszam", "00002"}, {"honap", " 3"}, {"kida", kPaid}, {"kif", 410000}}});
        { Tables t = openTables(); }
        before = fixture::snapshot(dir);
    }
    void TearDown() override {
        xb::os::setFileSystem(nullptr);
        quorvel::checkpointStores();
        wa.closeAll();
    }

    Tables open() const { return openTables(); }
    void restore() const {
        for (const auto& [rel, bytes] : fixture::snapshot(dir))
            if (!before.count(rel)) ::unlink((dir + "/" + rel).c_str());
        for (const auto& [rel, bytes] : before) fixture::writeFile(dir + "/" + rel, bytes);
    }
    quorvel::StoreOptions options(const char* terminal = "1") const {
        quorvel::StoreOptions o;
        o.companyHostDir = dir;
        o.terminal = terminal;
        o.lockWait = 0.2;
        return o;
    }

    // The new payroll of 00001: A02 gone, A01 changed, A03 new; a new net pay.
    static StoredPayment payment() {
        StoredPayment p;
        p.key = {"00001", " 3", kPaid};
        auto item = [](const char* code, double amount) {
            return ItemFields{{"torzsszam", Value("00001")}, {"nev", Value("Kovács Ödön")}, {"honap", Value(" 3")},
                              {"kida", Value(kPaid)},        {"jogcim", Value(code)},         {"osszeg", Value(amount)}};
        };
        p.items = {item("A01", 430000), item("A03", 12345)};
        p.result.torzsszam = "00001";
        p.result.honap = " 3";
        p.result.kida = kPaid;
        p.result.fields = {{"torzsszam", Value("00001")}, {"honap", Value(" 3")}, {"kida", Value(kPaid)}, {"kif", Value(385000)}};
        return p;
    }

    // The payment's items (code and amount) and net pay, every other live record of both
    // tables as it was, and every index of both agreeing with its table.
    enum class Payroll { Old, New, Mixed };
    Payroll state() const {
        std::multiset<std::pair<std::string, double>> items, others;
        for (const fixture::Row& r : fixture::readTable(dir + "/ber.dbf")) {
            if (r.deleted) continue;
            if (r.text("TORZSSZAM") == "00001" && r.text("HONAP") == " 3")
                items.insert({r.text("JOGCIM"), r.num("OSSZEG")});
            else
                others.insert({r.text("TORZSSZAM") + "/" + r.text("JOGCIM"), r.num("OSSZEG")});
        }
        EXPECT_EQ(others, (std::multiset<std::pair<std::string, double>>{
                              {"00002/A01", 560000}, {"00002/L01", 25000}, {"00003/A01", 148261}}));
        std::vector<double> kif, otherKif;
        for (const fixture::Row& r : fixture::readTable(dir + "/jar.dbf")) {
            if (r.deleted) continue;
            (r.text("TORZSSZAM") == "00001" ? kif : otherKif).push_back(r.num("KIF"));
        }
        EXPECT_EQ(otherKif, std::vector<double>{410000});
        expectIndexesAgree();
        const std::multiset<std::pair<std::string, double>> oldItems{{"A01", 420000}, {"A02", 50000}};
        const std::multiset<std::pair<std::string, double>> newItems{{"A01", 430000}, {"A03", 12345}};
        if (items == oldItems && kif == std::vector<double>{300000}) return Payroll::Old;
        if (items == newItems && kif == std::vector<double>{385000}) return Payroll::New;
        return Payroll::Mixed;
    }
    void expectIndexesAgree() const {
        Tables t = open();
        for (xb::Table* tb : {&*t.ber, &*t.jar}) fixture::expectOrdersHoldEveryRecord(*tb);
    }

    fixture::Installation inst;
    xb::WorkAreas wa;
    std::string dir;
    std::map<std::string, std::string> before;
};

TEST_F(PaymentStore, StoresTheNewPayrollInPlaceOfTheOld) {
    {
        Tables t = open();
        auto lock = EmployeeLock::tryTake(dir, payment().key);
        ASSERT_TRUE(lock);
        auto r = quorvel::storePayment(payment(), t, options(), lock.get());
        EXPECT_EQ(r.status, StoreStatus::Stored) << r.message;
        // Applying again leaves the same tables.
        r = quorvel::storePayment(payment(), t, options(), lock.get());
        EXPECT_EQ(r.status, StoreStatus::Stored);
    }
    EXPECT_EQ(state(), Payroll::New);
    EXPECT_FALSE(xb::os::posixFileSystem().exists(dir + "/" + quorvel::journalName("1")));
    // The pay codes of the items are marked as used.
    for (const fixture::Row& r : fixture::readTable(dir + "/jogcim.dbf"))
        if (r.text("JOGCIM") == "A03" || r.text("JOGCIM") == "A01") {
            EXPECT_EQ(r.text("FLAG"), "1");
        }
}

TEST_F(PaymentStore, NoItemsRemoveThePaymentAndItsResult) {
    StoredPayment p = payment();
    p.items.clear();
    p.result.remove = true;
    {
        Tables t = open();
        auto lock = EmployeeLock::tryTake(dir, p.key);
        EXPECT_TRUE(quorvel::storePayment(p, t, options(), lock.get()).ok());
    }
    for (const fixture::Row& r : fixture::readTable(dir + "/ber.dbf"))
        if (!r.deleted) {
            EXPECT_NE(r.text("TORZSSZAM"), "00001");
        }
    for (const fixture::Row& r : fixture::readTable(dir + "/jar.dbf"))
        if (!r.deleted) {
            EXPECT_NE(r.text("TORZSSZAM"), "00001");
        }
    expectIndexesAgree();
}

// A process ended at every change of one store in turn, whole or with its last write torn:
// after the journals are completed the payment is the old payroll or the new one.
TEST_F(PaymentStore, ACrashAtAnyWriteLeavesTheOldPayrollOrTheNew) {
    for (bool torn : {false, true}) {
        int newSeen = 0, oldSeen = 0;
        uint64_t n = 1;
        for (;; ++n) {
            SCOPED_TRACE("change " + std::to_string(n) + (torn ? " torn" : ""));
            restore();
            const std::string d = dir;
            fixture::Peer child([d, n, torn]() -> int {
                KillingFileSystem fs(n, torn);
                xb::os::setFileSystem(&fs);
                Tables t = openTables();
                auto lock = EmployeeLock::tryTake(d, payment().key);
                if (!lock) return 2;
                quorvel::StoreOptions o;
                o.companyHostDir = d;
                o.terminal = "1";
                auto r = quorvel::storePayment(payment(), t, o, lock.get());
                return r.ok() ? 0 : 1;
            });
            const int rc = child.finish();
            ASSERT_TRUE(rc == 77 || rc == 0) << rc;
            EXPECT_TRUE(quorvel::completePayrollJournals("1"));
            const Payroll s = state();
            ASSERT_NE(s, Payroll::Mixed);
            (s == Payroll::New ? newSeen : oldSeen)++;
            if (rc == 0) break;
        }
        EXPECT_GT(n, 5u);
        EXPECT_GT(oldSeen, 0);
        EXPECT_GT(newSeen, 1);  // a crash after the journal was durable completes the new one
    }
}

// A full disk or an I/O error at any write of the store: the store is reported as not made
// and nothing changed, or as failed in its apply and completed from its journal afterwards.
// (Also a store whose sync runs apart, the fault reported by the run's end at the latest.)
TEST_F(PaymentStore, AFaultAtAnyWriteIsReportedAndNeverLeavesAMixture) {
    using Fault = xb::os::FaultFileSystem::Fault;
    for (bool apart : {false, true})
    for (Fault fault : {Fault::DiskFull, Fault::IoError}) {
        for (uint64_t n = 1;; ++n) {
            SCOPED_TRACE(std::string(apart ? "apart, " : "") + "write " + std::to_string(n));
            restore();
            StoreStatus status;
            bool fired;
            {
                xb::os::FaultFileSystem fs;
                xb::os::setFileSystem(&fs);
                Tables t = open();
                auto lock = EmployeeLock::tryTake(dir, payment().key);
                fs.arm(n, fault);
                quorvel::StoreOptions o = options();
                o.syncApart = apart;
                auto r = quorvel::storePayment(payment(), t, o, lock.get());
                if (apart && r.ok()) {
                    r = quorvel::finishStores();
                    if (!r.ok()) {
                        EXPECT_EQ(r.earlier, "00001");
                    }
                }
                status = r.status;
                fired = fs.faulted();
                fs.disarm();
                t = {};
                lock.reset();
                xb::os::setFileSystem(nullptr);
                if (!fired) {
                    EXPECT_EQ(status, StoreStatus::Stored);
                } else {
                    EXPECT_NE(status, StoreStatus::Stored);
                    EXPECT_FALSE(r.message.empty());
                }
                if (status == StoreStatus::NotStored) {
                    EXPECT_EQ(state(), Payroll::Old);
                }
            }
            EXPECT_TRUE(quorvel::completePayrollJournals("1"));
            const Payroll s = state();
            EXPECT_EQ(s, status == StoreStatus::NotStored ? Payroll::Old : Payroll::New);
            if (!fired) break;
        }
    }
}

// What the user reads of a file fault: a damaged index by its file with the re-index service,
// a full disk by its directory (the end of a long one), any other error with its file.
TEST(StoreFaultCause, NamesTheFileOrTheDirectoryWithTheRemedy) {
    const std::string longDir = "/srv/" + std::string(60, 'd') + "/Quorvel/2022/1";
    const struct {
        xb::Error error;
        std::string cause;
    } cases[] = {
        {xb::Error("Sérült indexfájl: hibás kulcsszám", "NTX", "/q/2022/1/berm.ntx"),
         "Sérült index, indexeljen (Szervíz / Indexelés): berm.ntx"},
        {xb::Error("Sérült indexfájl: csonka fejléc", "NTX", "jard.ntx"), "Sérült index, indexeljen (Szervíz / Indexelés): jard.ntx"},
        {xb::Error("Betelt a lemez", "write", "/q/2022/1/ber.dbf"), "Betelt a lemez: /q/2022/1"},
        {xb::Error("Betelt a lemez", "write", longDir + "/payjournal1.jrn.7-0.h.tmp"),
         "Betelt a lemez: ..." + longDir.substr(longDir.size() - 51)},
        {xb::Error("Fájlhiba: I/O hiba", "write", "/q/2022/1/jar.dbf"), "Fájlhiba: I/O hiba: jar.dbf"},
        {xb::Error("Nincs jogosultság a fájlhoz", "open", ""), "Nincs jogosultság a fájlhoz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.message() + " " + c.error.text());
        const std::string cause = quorvel::storeFaultCause(c.error);
        EXPECT_EQ(cause, c.cause);
        EXPECT_LE(cause.size(), 70u);
    }
}

// A journal's temporary that an earlier version's killed store left goes with the next
// completion of the company's journals, and the temporary of a live process stays. The fixed
// name of earlier stores goes only with the store of the workstation it names.
TEST_F(PaymentStore, TheTemporaryOfAKilledStoreGoesAndALiveOneStays) {
    const std::string d = dir;
    auto temporaries = [this](const std::string& journal) {
        std::vector<std::string> out;
        for (const std::string& n : xb::os::posixFileSystem().list(dir))
            if (n.rfind(journal + ".", 0) == 0 && n.size() > 4 && n.compare(n.size() - 4, 4, ".tmp") == 0) out.push_back(n);
        return out;
    };
    const std::string j1 = quorvel::journalName("1"), j2 = quorvel::journalName("2");
    fixture::Peer killed([&] {
        fixture::writeFile(xb::os::temporaryName(d + "/" + j1), "QVPJ1");
        return 77;
    });
    ASSERT_EQ(killed.finish(), 77);
    ASSERT_EQ(temporaries(j1).size(), 1u);
    fixture::Peer live([&](int in, int out) {
        const std::string tmp = xb::os::temporaryName(d + "/" + j2);
        fixture::writeFile(tmp, "QVPJ1");
        fixture::Peer::sendOn(out, 'R');
        fixture::Peer::receiveOn(in, 20000);
        ::unlink(tmp.c_str());
        return 0;
    });
    ASSERT_EQ(live.receive(), 'R');
    ASSERT_EQ(temporaries(j2).size(), 1u);

    EXPECT_TRUE(quorvel::completePayrollJournals("1"));
    EXPECT_TRUE(temporaries(j1).empty());
    EXPECT_EQ(temporaries(j2).size(), 1u);
    live.send();
    EXPECT_EQ(live.finish(), 0);
    EXPECT_TRUE(temporaries(j2).empty());

    fixture::writeFile(dir + "/" + j1 + ".tmp", "QVPJ1");
    fixture::writeFile(dir + "/" + j2 + ".tmp", "QVPJ1");
    {
        Tables t = open();
        auto lock = EmployeeLock::tryTake(dir, payment().key);
        EXPECT_TRUE(quorvel::storePayment(payment(), t, options("1"), lock.get()).ok());
    }
    EXPECT_FALSE(xb::os::posixFileSystem().exists(dir + "/" + j1 + ".tmp"));
    EXPECT_TRUE(xb::os::posixFileSystem().exists(dir + "/" + j2 + ".tmp"));
}

TEST_F(PaymentStore, TheEmployeeLockKeepsASecondProcessOutOfThePaymentOnly) {
    auto lock = EmployeeLock::tryTake(dir, {"00001", " 3", kPaid});
    ASSERT_TRUE(lock);
    const std::string d = dir;
    fixture::Peer other([d]() -> int {
        int rc = 0;
        if (EmployeeLock::tryTake(d, {"00001", " 3", kPaid})) rc |= 1;                            // the same payment
        if (!EmployeeLock::tryTake(d, {"00001", " 3", xb::Date::fromYmd(2022, 4, 11)})) rc |= 2;  // another date
        if (!EmployeeLock::tryTake(d, {"00001", " 4", kPaid})) rc |= 4;
        if (!EmployeeLock::tryTake(d, {"00002", " 3", kPaid})) rc |= 8;
        if (!EmployeeLock::tryTake(d, {"0000 1", " 3", kPaid})) rc |= 16;
        if (!EmployeeLock::tryTake(d, {"00001", "  ", xb::Date()})) rc |= 32;  // the brought-in data
        return rc;
    });
    EXPECT_EQ(other.finish(), 0);
    lock.reset();
    fixture::Peer after([d]() -> int { return EmployeeLock::tryTake(d, {"00001", " 3", kPaid}) ? 0 : 1; });
    EXPECT_EQ(after.finish(), 0);
}

// The lock file stays open in the process for all its payment locks: a second take of a held
// payment here is refused as elsewhere, one let go is free to another process at once, and a
// lock file removed meanwhile is opened again, so that a lock taken after it keeps another
// process out.
TEST_F(PaymentStore, TheLockFileKeptOpenStillKeepsEachPaymentToOneHolder) {
    const PaymentKey key{"00001", " 3", kPaid}, other{"00002", " 3", kPaid};
    const std::string d = dir;
    auto takenElsewhere = [d](PaymentKey k) {
        fixture::Peer p([d, k]() -> int { return EmployeeLock::tryTake(d, k) ? 0 : 1; });
        return p.finish() == 0;
    };
    auto lock = EmployeeLock::tryTake(dir, key);
    ASSERT_TRUE(lock);
    EXPECT_FALSE(EmployeeLock::tryTake(dir, key));
    EXPECT_TRUE(EmployeeLock::tryTake(dir, other));
    EXPECT_FALSE(takenElsewhere(key));
    lock.reset();
    EXPECT_TRUE(takenElsewhere(key));
    const std::string lockFile = dir + "/" + EmployeeLock::placeOf(key).first;
    ASSERT_TRUE(xb::os::posixFileSystem().exists(lockFile));
    xb::os::posixFileSystem().remove(lockFile);
    lock = EmployeeLock::tryTake(dir, key);
    ASSERT_TRUE(lock);
    EXPECT_TRUE(xb::os::posixFileSystem().exists(lockFile));
    EXPECT_FALSE(takenElsewhere(key));
}

TEST_F(PaymentStore, NoTwoKeysShareALockPlace) {
    std::set<std::pair<std::string, uint64_t>> seen;
    int n = 0;
    for (const char* t : {"00001", "0001", "00001 ", " 00001", "99999999999", "A0001", "", "12345678901"})
        for (const char* h : {" 1", " 9", "10", "12", "  ", "01"})
            for (xb::Date k : {xb::Date(), kPaid, kPaid + 1, xb::Date::fromYmd(2023, 1, 10), xb::Date::fromYmd(1899, 1, 1)}) {
                seen.insert(EmployeeLock::placeOf({t, h, k}));
                ++n;
            }
    // "00001" and "00001 " are the same key once padded to the field's width.
    EXPECT_EQ(seen.size(), static_cast<size_t>(n - 6 * 5));
    // A name with a path in it never leaves the company directory.
    EXPECT_EQ(EmployeeLock::placeOf({"../../x", " 3", kPaid}).first.find('/'), std::string::npos);
}

// The store takes its locks in one order: its file locks first, then under them each pay
// code's record, at once or not at all. The work file's items arrive whole (their social
// contribution tax percentage too); a pay code another process holds keeps its in-use mark
// unset, unreported, and the payment is stored all the same.
TEST_F(PaymentStore, ItemsArriveWholeAndAPayCodeHeldElsewhereStaysUnmarked) {
    fixture::makeTableTsv(dir + "/kisber1.dbf", "ber",
                          "TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\tSZHASZAZ\n"
                          "00001\t 3\t20220410\tA01\t430000\t13.0\n"
                          "00001\t 3\t20220410\tA02\t50000\t13.0\n"
                          "00002\t 3\t20220410\tA01\t560000\t13.0\n");
    const std::string d = dir;
    fixture::Peer holder([d](int in, int out) -> int {
        auto codes = xb::Table::open(d + "/jogcim.dbf", {});
        for (codes->goTop(); !codes->eof(); codes->skip())
            if (codes->get("jogcim").str().rfind("A02", 0) == 0) break;
        if (codes->eof() || !codes->rlock()) return 1;
        fixture::Peer::sendOn(out, 'L');
        fixture::Peer::receiveOn(in, 20000);
        return 0;
    });
    ASSERT_EQ(holder.receive(), 'L');
    {
        Tables t = open();
        auto work = xb::Table::open(dir + "/kisber1.dbf", {});
        StoredPayment p = payment();
        p.items = quorvel::itemsOfPayment(*work, p.key);
        ASSERT_EQ(p.items.size(), 2u);
        auto lock = EmployeeLock::tryTake(dir, p.key);
        const auto r = quorvel::storePayment(p, t, options(), lock.get());
        EXPECT_EQ(r.status, StoreStatus::Stored) << r.message;
        quorvel::checkpointStores();
    }
    holder.send();
    EXPECT_EQ(holder.finish(), 0);
    std::multiset<std::pair<std::string, double>> stored;
    for (const fixture::Row& r : fixture::readTable(dir + "/ber.dbf"))
        if (!r.deleted && r.text("TORZSSZAM") == "00001") {
            stored.insert({r.text("JOGCIM"), r.num("OSSZEG")});
            EXPECT_EQ(r.num("SZHASZAZ"), 13.0) << r.text("JOGCIM");
        }
    EXPECT_EQ(stored, (std::multiset<std::pair<std::string, double>>{{"A01", 430000}, {"A02", 50000}}));
    std::map<std::string, std::string> marks;
    for (const fixture::Row& r : fixture::readTable(dir + "/jogcim.dbf")) marks[r.text("JOGCIM")] = r.text("FLAG");
    EXPECT_EQ(marks["A01"], "1");
    EXPECT_NE(marks["A02"], "1");
}

// A pay code's in-use mark that the pay-code cache holds set is left as it is; one that
// another workstation cleared meanwhile is set again at the next store.
TEST_F(PaymentStore, AMarkClearedElsewhereIsSetAgainAtTheNextStore) {
    auto marks = [this] {
        std::map<std::string, std::string> m;
        for (const fixture::Row& r : fixture::readTable(dir + "/jogcim.dbf")) m[r.text("JOGCIM")] = r.text("FLAG");
        return m;
    };
    Tables t = open();
    auto lock = EmployeeLock::tryTake(dir, payment().key);
    ASSERT_TRUE(lock);
    ASSERT_TRUE(quorvel::storePayment(payment(), t, options(), lock.get()).ok());
    ASSERT_EQ(marks()["A01"], "1");
    ASSERT_TRUE(quorvel::storePayment(payment(), t, options(), lock.get()).ok());
    EXPECT_EQ(marks()["A01"], "1");
    const std::string d = dir;
    fixture::Peer other([d]() -> int {
        auto codes = xb::Table::open(d + "/jogcim.dbf", {});
        for (codes->goTop(); !codes->eof(); codes->skip())
            if (codes->get("jogcim").str().rfind("A01", 0) == 0) {
                if (!codes->rlock()) return 1;
                codes->put("flag", xb::Value(" "));
                codes->close();
                return 0;
            }
        return 2;
    });
    ASSERT_EQ(other.finish(), 0);
    ASSERT_NE(marks()["A01"], "1");
    ASSERT_TRUE(quorvel::storePayment(payment(), t, options(), lock.get()).ok());
    EXPECT_EQ(marks()["A01"], "1");
    t = {};
    EXPECT_EQ(state(), Payroll::New);
}

// Another process holds a record of the payment's items: the wait is bounded, the store is
// not made and nothing changed; once it lets go the store goes through.
TEST_F(PaymentStore, ATableHeldElsewhereStopsTheStoreWithNothingChanged) {
    const std::string d = dir;
    fixture::Peer holder([d](int in, int out) -> int {
        auto ber = xb::Table::open(d + "/ber.dbf", {});
        ber->goTo(2);
        if (!ber->rlock()) return 1;
        fixture::Peer::sendOn(out, 'L');
        fixture::Peer::receiveOn(in, 20000);
        return 0;
    });
    ASSERT_EQ(holder.receive(), 'L');
    {
        Tables t = open();
        auto lock = EmployeeLock::tryTake(dir, payment().key);
        auto r = quorvel::storePayment(payment(), t, options(), lock.get());
        EXPECT_EQ(r.status, StoreStatus::NotStored);
        EXPECT_EQ(r.message, quorvel::kStoreNotMade);
    }
    EXPECT_EQ(state(), Payroll::Old);
    EXPECT_FALSE(xb::os::posixFileSystem().exists(dir + "/" + quorvel::journalName("1")));
    holder.send();
    EXPECT_EQ(holder.finish(), 0);
    Tables t = open();
    auto lock = EmployeeLock::tryTake(dir, payment().key);
    EXPECT_TRUE(quorvel::storePayment(payment(), t, options(), lock.get()).ok());
}

// A journal whose payment another process is storing is left alone; once that lock is free
// the next workstation completes it.
TEST_F(PaymentStore, AJournalOfAStoreInProgressIsLeftAlone) {
    fixture::writeFile(dir + "/" + quorvel::journalName("2"), quorvel::encodeJournal(payment(), 0));
    const std::string d = dir;
    fixture::Peer storing([d](int in, int out) -> int {
        auto lock = EmployeeLock::tryTake(d, {"00001", " 3", kPaid});
        fixture::Peer::sendOn(out, lock ? 'L' : 'X');
        fixture::Peer::receiveOn(in, 20000);
        return 0;
    });
    ASSERT_EQ(storing.receive(), 'L');
    EXPECT_FALSE(quorvel::completePayrollJournals("1"));
    EXPECT_EQ(state(), Payroll::Old);
    storing.send();
    EXPECT_EQ(storing.finish(), 0);
    EXPECT_TRUE(quorvel::completePayrollJournals("1"));
    EXPECT_EQ(state(), Payroll::New);
}

TEST_F(PaymentStore, AJournalReadsBackAndATornOneIsRefused) {
    StoredPayment p = payment(), back;
    uint32_t count = 0;
    const std::string bytes = quorvel::encodeJournal(p, 17);
    ASSERT_TRUE(quorvel::decodeJournal(bytes, back, count));
    EXPECT_EQ(count, 17u);
    EXPECT_EQ(back.key, p.key);
    ASSERT_EQ(back.items.size(), 2u);
    EXPECT_EQ(back.items[1][4].second.str(), "A03");
    EXPECT_EQ(back.items[1][5].second.num(), 12345);
    EXPECT_EQ(back.result.fields[3].second.num(), 385000);
    for (size_t cut : {size_t(0), size_t(5), bytes.size() / 2, bytes.size() - 1})
        EXPECT_FALSE(quorvel::decodeJournal(bytes.substr(0, cut), back, count)) << cut;
    std::string flipped = bytes;
    flipped[20] ^= 1;
    EXPECT_FALSE(quorvel::decodeJournal(flipped, back, count));
}

// ---- the store log: one sync a store, durable at its checkpoint -------------------------------

// The items (code=amount) and net pays of one payment in the files as they stand.
struct Seen {
    std::multiset<std::string> items;
    std::vector<double> kif;
    bool operator==(const Seen&) const = default;
};
Seen seenOf(const std::string& dir, const PaymentKey& k) {
    Seen s;
    for (const fixture::Row& r : fixture::readTable(dir + "/ber.dbf"))
        if (!r.deleted && r.text("TORZSSZAM") == k.torzsszam && r.text("HONAP") == k.honap)
            s.items.insert(r.text("JOGCIM") + "=" + std::to_string(static_cast<long>(r.num("OSSZEG"))));
    for (const fixture::Row& r : fixture::readTable(dir + "/jar.dbf"))
        if (!r.deleted && r.text("TORZSSZAM") == k.torzsszam) s.kif.push_back(r.num("KIF"));
    return s;
}

// A payment of an employee with its items and net pay.
StoredPayment paymentOf(const char* torzsszam, std::vector<std::pair<const char*, double>> items, double kif) {
    StoredPayment p;
    p.key = {torzsszam, " 3", kPaid};
    for (const auto& [code, amount] : items)
        p.items.push_back(ItemFields{{"torzsszam", Value(torzsszam)}, {"nev", Value("Teszt")},   {"honap", Value(" 3")},
                                     {"kida", Value(kPaid)},          {"jogcim", Value(code)}, {"osszeg", Value(amount)}});
    p.result.torzsszam = torzsszam;
    p.result.honap = " 3";
    p.result.kida = kPaid;
    p.result.fields = {{"torzsszam", Value(torzsszam)}, {"honap", Value(" 3")}, {"kida", Value(kPaid)}, {"kif", Value(kif)}};
    return p;
}

const Seen kOld1{{"A01=420000", "A02=50000"}, {300000}}, kNew1{{"A01=430000", "A03=12345"}, {385000}};
const Seen kOld2{{"A01=560000", "L01=25000"}, {410000}}, kNew2{{"A01=600000"}, {450000}};
StoredPayment new2() { return paymentOf("00002", {{"A01", 600000}}, 450000); }

class StoreLog : public PaymentStore {
protected:
    quorvel::StoreOptions deferred(const char* terminal = "1") const {
        quorvel::StoreOptions o = options(terminal);
        o.checkpointSeconds = 1e9;  // only the checkpoints the test asks for
        return o;
    }
    // What the log holds: nothing when it is missing, cut to nothing or emptied in place
    // (its first record's place zeroed), else the written end of its records (the file is
    // laid out past them).
    uint64_t logSize(const char* terminal = "1") const {
        const std::string p = dir + "/" + quorvel::storeLogName(terminal);
        const uint64_t size = fileSize(p);
        if (size <= 128) return size;
        return writtenEnd(fixture::readFile(p));
    }
    // The end of the framed records from byte 128 ("QVSR", length, number, payload,
    // checksum), 0 when none begins there.
    static uint64_t writtenEnd(const std::string& bytes) {
        size_t at = 128;
        while (at + 16 <= bytes.size() && bytes.compare(at, 4, "QVSR") == 0) {
            size_t length = 0;
            for (int i = 3; i >= 0; --i) length = length << 8 | static_cast<unsigned char>(bytes[at + 4 + static_cast<size_t>(i)]);
            at += 16 + length + 8;
        }
        return at == 128 ? 0 : std::min<uint64_t>(at, bytes.size());
    }
    static uint64_t fileSize(const std::string& p) {
        return xb::os::posixFileSystem().exists(p) ? xb::os::posixFileSystem().open(p, xb::os::OpenMode::ReadOnly)->size() : 0;
    }

    // What a run of two stores under a power loss reported: each bit one step made.
    static constexpr int kFirstStored = 1, kCheckpointed = 2, kSecondStored = 4, kPowerLost = 8, kFinished = 16;
    // Power lost at every change (and every sync) in turn of two stores with a checkpoint
    // between them or after both: every write not synced is gone. Each round is completed
    // at the next start and handed to `check` with what the run reported and what each
    // employee holds; the rounds end with the first that the fault no longer reached, and
    // their number is given back.
    // Each employee with his old payment or his new one whole, and the new one where its store
    // was reported made (stores that waited for their syncs).
    static void expectWholeAsReported(int rc, const Seen& s1, const Seen& s2) {
        ASSERT_TRUE(s1 == kOld1 || s1 == kNew1) << rc;
        ASSERT_TRUE(s2 == kOld2 || s2 == kNew2) << rc;
        if (rc & kFirstStored) {
            EXPECT_EQ(s1, kNew1);
        }
        if (rc & kSecondStored) {
            EXPECT_EQ(s2, kNew2);
        }
    }
    // `apart`: the stores' syncs run apart, and the run's end (kFinished) completes them
    // before the checkpoint.
    template <class Check>
    uint64_t losePowerAtEachChange(bool checkpointBetween, Check check, bool apart = false) {
        for (uint64_t n = 1;; ++n) {
            SCOPED_TRACE("change " + std::to_string(n));
            restore();
            const std::string d = dir;
            quorvel::StoreOptions o = deferred();
            o.syncApart = apart;
            fixture::Peer machine([d, o, n, checkpointBetween, apart]() -> int {
                xb::os::FaultFileSystem fs;
                fs.keepDurableImages();
                fs.crashAtSyncs();
                xb::os::setFileSystem(&fs);
                int rc = 0;
                {
                    Tables t = openTables();
                    fs.arm(n, xb::os::FaultFileSystem::Fault::Crash);
                    // (A store whose sync ran apart and that a later result tells of as
                    // failed is no store reported made.)
                    auto told = [&rc](const quorvel::StoreResult& r) {
                        if (r.earlier == "00001") rc &= ~kFirstStored;
                    };
                    auto store = [&](const StoredPayment& p) {
                        auto lock = EmployeeLock::tryTake(d, p.key);
                        if (!lock) return false;
                        const quorvel::StoreResult r = quorvel::storePayment(p, t, o, lock.get());
                        told(r);
                        return r.ok();
                    };
                    if (store(payment())) rc |= kFirstStored;
                    if (checkpointBetween && quorvel::checkpointStores()) rc |= kCheckpointed;
                    if (store(new2())) rc |= kSecondStored;
                    if (apart) {
                        const quorvel::StoreResult end = quorvel::finishStores();
                        told(end);
                        if (end.ok()) rc |= kFinished;
                    }
                    if (!checkpointBetween && quorvel::checkpointStores()) rc |= kCheckpointed;
                    if (fs.crashed()) {
                        fs.powerLoss();
                        rc |= kPowerLost;
                    }
                }
                ::_exit(rc);
            });
            const int rc = machine.finish();
            EXPECT_TRUE(rc >= 0 && rc < 32) << rc;
            if (rc < 0 || rc >= 32) return n;
            EXPECT_TRUE(quorvel::completePayrollJournals("1"));
            check(rc, seenOf(dir, payment().key), seenOf(dir, new2().key));
            if (HasFatalFailure()) return n;
            expectIndexesAgree();
            if (!(rc & kPowerLost)) return n;
        }
    }
};

// Killed after the apply, before any checkpoint: the payment is in the tables already (the
// same machine's page cache) and its record in the log; the next workstation replays it and
// empties the log.
TEST_F(StoreLog, AKillAfterTheApplyBeforeTheCheckpointIsReplayed) {
    const std::string d = dir;
    const quorvel::StoreOptions o = deferred();
    fixture::Peer killed([d, o]() -> int {
        Tables t = openTables();
        auto lock = EmployeeLock::tryTake(d, payment().key);
        if (!lock || !quorvel::storePayment(payment(), t, o, lock.get()).ok()) return 1;
        ::_exit(77);
    });
    ASSERT_EQ(killed.finish(), 77);
    EXPECT_GT(logSize(), 0u);
    EXPECT_TRUE(quorvel::payrollJournalsLeft("1"));
    EXPECT_TRUE(quorvel::completePayrollJournals("1"));
    EXPECT_EQ(state(), Payroll::New);
    EXPECT_EQ(logSize(), 0u);
    EXPECT_FALSE(quorvel::payrollJournalsLeft("1"));
}

// The payment lock of a store stays held until its checkpoint: another workstation can
// neither compute nor replay that payment before it is durable, and after the checkpoint it
// stores it and its store stands (the first workstation's log no longer holds the payment).
TEST_F(StoreLog, ASecondWorkstationStoresThePaymentAfterTheFirstOnesCheckpoint) {
    {
        Tables t = open();
        auto lock = EmployeeLock::tryTake(dir, payment().key);
        ASSERT_TRUE(lock);
        ASSERT_TRUE(quorvel::storePayment(payment(), t, deferred(), lock.get()).ok());
    }  // the tables closed, the store not yet durable
    const std::string d = dir;
    const StoredPayment second = paymentOf("00001", {{"A01", 440000}}, 390000);
    const quorvel::StoreOptions o2 = deferred("2");
    fixture::Peer other([d, second, o2](int in, int out) -> int {
        const bool refused = !EmployeeLock::tryTake(d, second.key);
        fixture::Peer::sendOn(out, refused ? 'R' : 'X');
        fixture::Peer::receiveOn(in, 20000);
        Tables t2 = openTables();
        auto lock = EmployeeLock::tryTake(d, second.key);
        if (!lock) return 2;
        if (!quorvel::storePayment(second, t2, o2, lock.get()).ok()) return 3;
        return quorvel::checkpointStores() ? 0 : 4;
    });
    EXPECT_EQ(other.receive(), 'R');
    EXPECT_TRUE(quorvel::checkpointStores());
    EXPECT_EQ(logSize("1"), 0u);
    other.send();
    EXPECT_EQ(other.finish(), 0);
    EXPECT_TRUE(quorvel::completePayrollJournals("1"));
    EXPECT_EQ(seenOf(dir, payment().key), (Seen{{"A01=440000"}, {390000}}));
    expectIndexesAgree();
}

// The log is laid out at its first emptying and written in place after it: a later store
// changes no file size, and an emptied generation's record is never applied again, even with
// its first bytes back, while the next process of the workstation numbers on from it.
TEST_F(StoreLog, ALogEmptiedInPlaceNeverAppliesAnEarlierGeneration) {
    const std::string d = dir, path = dir + "/" + quorvel::storeLogName("1");
    const quorvel::StoreOptions o = deferred();
    fixture::Peer first([d, o, path]() -> int {
        Tables t = openTables();
        {
            auto lock = EmployeeLock::tryTake(d, new2().key);
            if (!lock || !quorvel::storePayment(new2(), t, o, lock.get()).ok() || !quorvel::checkpointStores()) return 1;
        }
        const uint64_t laidOut = fileSize(path);
        auto lock = EmployeeLock::tryTake(d, payment().key);
        if (!lock || !quorvel::storePayment(payment(), t, o, lock.get()).ok()) return 2;
        if (fileSize(path) != laidOut || laidOut < (uint64_t(2) << 20)) return 3;
        lock.reset();
        if (!quorvel::checkpointStores() || fileSize(path) != laidOut) return 4;
        ::_exit(77);
    });
    ASSERT_EQ(first.finish(), 77);
    EXPECT_EQ(logSize(), 0u);
    std::string bytes = fixture::readFile(path);
    ASSERT_GT(bytes.size(), 132u);
    // Another workstation stores 00001 anew; the first log's earliest record shows again.
    const StoredPayment later = paymentOf("00001", {{"A01", 440000}}, 390000);
    {
        Tables t = open();
        auto lock = EmployeeLock::tryTake(dir, later.key);
        ASSERT_TRUE(lock);
        ASSERT_TRUE(quorvel::storePayment(later, t, deferred("2"), lock.get()).ok());
    }
    ASSERT_TRUE(quorvel::checkpointStores());
    bytes.replace(128, 4, "QVSR");
    fixture::writeFile(path, bytes);
    EXPECT_TRUE(quorvel::completePayrollJournals("1"));
    EXPECT_EQ(seenOf(dir, payment().key), (Seen{{"A01=440000"}, {390000}}));
    EXPECT_EQ(seenOf(dir, new2().key), kNew2);
    // The workstation's next process, killed after its store, is replayed from the same file.
    fixture::writeFile(path, bytes);
    const StoredPayment again = paymentOf("00002", {{"A01", 610000}}, 455000);
    fixture::Peer next([d, o, again]() -> int {
        Tables t = openTables();
        auto lock = EmployeeLock::tryTake(d, again.key);
        if (!lock || !quorvel::storePayment(again, t, o, lock.get()).ok()) return 1;
        ::_exit(77);
    });
    ASSERT_EQ(next.finish(), 77);
    EXPECT_GT(logSize(), 0u);
    EXPECT_TRUE(quorvel::completePayrollJournals("1"));
    EXPECT_EQ(seenOf(dir, again.key), (Seen{{"A01=610000"}, {455000}}));
    EXPECT_EQ(seenOf(dir, payment().key), (Seen{{"A01=440000"}, {390000}}));
    expectIndexesAgree();
}

// A reader on another workstation during a run: the live writer's applied stores are in the
// tables, so it neither waits nor replays; the writer's payment lock is still held.
TEST_F(StoreLog, AReaderDuringARunSeesTheAppliedStoresWithoutWaiting) {
    const std::string d = dir;
    const quorvel::StoreOptions o = deferred("2");
    fixture::Peer run([d, o](int in, int out) -> int {
        Tables t = openTables();
        for (const StoredPayment& p : {payment(), new2()}) {
            auto lock = EmployeeLock::tryTake(d, p.key);
            if (!lock || !quorvel::storePayment(p, t, o, lock.get()).ok()) return 1;
        }
        fixture::Peer::sendOn(out, 'S');
        fixture::Peer::receiveOn(in, 20000);
        return quorvel::checkpointStores() ? 0 : 2;
    });
    ASSERT_EQ(run.receive(), 'S');
    EXPECT_GT(logSize("2"), 0u);
    EXPECT_FALSE(quorvel::payrollJournalsLeft("1"));
    EXPECT_TRUE(quorvel::completePayrollJournals("1"));
    EXPECT_EQ(seenOf(dir, payment().key), kNew1);
    EXPECT_EQ(seenOf(dir, new2().key), kNew2);
    expectIndexesAgree();
    EXPECT_FALSE(EmployeeLock::tryTake(dir, payment().key));
    EXPECT_GT(logSize("2"), 0u);  // nothing replayed the live log
    run.send();
    EXPECT_EQ(run.finish(), 0);
    EXPECT_EQ(logSize("2"), 0u);
    EXPECT_TRUE(EmployeeLock::tryTake(dir, payment().key));
}

// Power lost at every change (and every sync) of a run of two stores with a checkpoint between
// them: every write not synced is gone. Replayed on the next start (another boot: the indexes are built
// again first), each employee has his old payment or his new one whole, and every store that
// was reported made is there.
TEST_F(StoreLog, ALostPowerLeavesEachEmployeeWithTheOldPaymentOrTheNew) {
    int oldSeen = 0, newSeen = 0;
    const uint64_t n = losePowerAtEachChange(true, [&](int rc, const Seen& s1, const Seen& s2) {
        expectWholeAsReported(rc, s1, s2);
        if (HasFatalFailure()) return;
        for (const fixture::Row& r : fixture::readTable(dir + "/ber.dbf"))
            if (!r.deleted && r.text("TORZSSZAM") == "00003") {
                EXPECT_EQ(r.text("JOGCIM"), "A01");
            }
        (s1 == kNew1 ? newSeen : oldSeen)++;
    });
    EXPECT_GT(n, 5u);
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 1);
}

// Power lost at every change (and every sync) of two stores in one checkpoint's interval and
// their checkpoint: the second record is written in place behind the first, under a header
// rewritten to say it is under way, and a recovery finds both records by their numbers
// whichever header the power left. Every store reported made is there, whole.
TEST_F(StoreLog, ALostPowerKeepsEveryStoreOfOneCheckpointsInterval) {
    int bothNew = 0;
    const uint64_t n = losePowerAtEachChange(false, [&](int rc, const Seen& s1, const Seen& s2) {
        expectWholeAsReported(rc, s1, s2);
        if (HasFatalFailure()) return;
        if (s1 == kNew1 && s2 == kNew2) ++bothNew;
    });
    EXPECT_GT(n, 5u);
    EXPECT_GT(bothNew, 1);
}

// The same with the stores' syncs apart, as a group run makes them: a store is reported made
// with its sync under way and applied at the next store (or the run's end), so a power loss
// before then may take it, never half of it; a store the next one completed, and each made
// once the run's end said all were complete, is there whole.
TEST_F(StoreLog, ALostPowerUnderStoresWithTheirSyncsApartLeavesNoPaymentHalfStored) {
    int bothNew = 0, firstOnly = 0;
    const uint64_t n = losePowerAtEachChange(
        false,
        [&](int rc, const Seen& s1, const Seen& s2) {
            ASSERT_TRUE(s1 == kOld1 || s1 == kNew1) << rc;
            ASSERT_TRUE(s2 == kOld2 || s2 == kNew2) << rc;
            if (rc & kSecondStored) {
                EXPECT_EQ(s1, kNew1) << rc;
            }
            if ((rc & kFinished) && (rc & kFirstStored)) {
                EXPECT_EQ(s1, kNew1) << rc;
            }
            if ((rc & kFinished) && (rc & kSecondStored)) {
                EXPECT_EQ(s2, kNew2) << rc;
            }
            if (s1 == kNew1 && s2 == kNew2) ++bothNew;
            if (s1 == kNew1 && s2 == kOld2) ++firstOnly;
        },
        true);
    EXPECT_GT(n, 5u);
    EXPECT_GT(bothNew, 1);
    EXPECT_GT(firstOnly, 0);
}

// A sync run apart that fails is told, with whose store it was, by the next store (which then
// stores nothing) or by the run's end; that payment stays as it was, nothing is left to
// complete, and the same stores made again stand.
TEST_F(StoreLog, ASyncApartThatFailsIsToldAndStoresNothing) {
    for (bool byNextStore : {true, false}) {
        SCOPED_TRACE(byNextStore ? "told by the next store" : "told by the run's end");
        restore();
        xb::os::FaultFileSystem fs;
        xb::os::setFileSystem(&fs);
        quorvel::StoreOptions o = deferred();
        o.syncApart = true;
        {
            Tables t = open();
            auto store = [&](const StoredPayment& p) {
                auto lock = EmployeeLock::tryTake(dir, p.key);
                return quorvel::storePayment(p, t, o, lock.get());
            };
            ASSERT_TRUE(store(payment()).ok());
            fs.failSyncs(true);
            const quorvel::StoreResult told = byNextStore ? store(new2()) : quorvel::finishStores();
            fs.failSyncs(false);
            EXPECT_EQ(told.status, StoreStatus::NotStored);
            EXPECT_EQ(told.earlier, "00001");
            EXPECT_NE(told.message.find(quorvel::kStoreNotMade), std::string::npos) << told.message;
            EXPECT_NE(told.message.find("Szimulált"), std::string::npos) << told.message;
            EXPECT_TRUE(quorvel::finishStores().ok());
            EXPECT_EQ(seenOf(dir, payment().key), kOld1);
            EXPECT_EQ(seenOf(dir, new2().key), kOld2);
            EXPECT_FALSE(quorvel::payrollJournalsLeft("1"));
            ASSERT_TRUE(store(payment()).ok());
            ASSERT_TRUE(store(new2()).ok());
            EXPECT_TRUE(quorvel::finishStores().ok());
        }
        xb::os::setFileSystem(nullptr);
        EXPECT_TRUE(quorvel::checkpointStores());
        EXPECT_EQ(logSize(), 0u);
        EXPECT_EQ(seenOf(dir, payment().key), kNew1);
        EXPECT_EQ(seenOf(dir, new2().key), kNew2);
        expectIndexesAgree();
    }
}

// While a store's sync runs apart, another workstation reads the payroll without waiting and
// finds the payment as it was, taken (being stored there); the store's completion at the run's
// end shows it. A computation of the same payment in the storing process completes the store
// first, the run's tables left standing where they stood.
TEST_F(StoreLog, AStoreWithItsSyncApartIsCompletedBeforeAnyoneReadsItAsStored) {
    const std::string d = dir;
    quorvel::StoreOptions o = deferred("2");
    o.syncApart = true;
    fixture::Peer run([d, o](int in, int out) -> int {
        Tables t = openTables();
        {
            auto lock = EmployeeLock::tryTake(d, payment().key);
            if (!lock || !quorvel::storePayment(payment(), t, o, lock.get()).ok()) return 1;
        }
        fixture::Peer::sendOn(out, 'S');
        fixture::Peer::receiveOn(in, 20000);
        if (!quorvel::finishStores().ok()) return 2;
        fixture::Peer::sendOn(out, 'F');
        fixture::Peer::receiveOn(in, 20000);
        return quorvel::checkpointStores() ? 0 : 3;
    });
    ASSERT_EQ(run.receive(), 'S');
    EXPECT_FALSE(quorvel::payrollJournalsLeft("1"));
    EXPECT_TRUE(quorvel::completePayrollJournals("1"));
    EXPECT_EQ(seenOf(dir, payment().key), kOld1);
    EXPECT_TRUE(quorvel::storedElsewhereUnfinished(dir, payment().key));
    EXPECT_FALSE(EmployeeLock::tryTake(dir, payment().key));
    run.send();
    ASSERT_EQ(run.receive(), 'F');
    EXPECT_EQ(seenOf(dir, payment().key), kNew1);
    expectIndexesAgree();
    run.send();
    EXPECT_EQ(run.finish(), 0);

    // In this process: the payment's lock taken again for its next computation.
    Tables t = open();
    {
        auto lock = EmployeeLock::tryTake(dir, new2().key);
        ASSERT_TRUE(quorvel::storePayment(new2(), t, o, lock.get()).ok());
    }
    quorvel::setOrderTo(*t.ber, "berd");
    t.ber->goTop();
    t.ber->skip();
    const uint32_t at = t.ber->recno();
    const int order = t.ber->order();
    t.jar->goTo(0);
    EXPECT_EQ(seenOf(dir, new2().key), kOld2);
    auto again = EmployeeLock::tryTake(dir, new2().key);
    ASSERT_TRUE(again);
    EXPECT_EQ(seenOf(dir, new2().key), kNew2);
    EXPECT_EQ(t.ber->recno(), at);
    EXPECT_EQ(t.ber->order(), order);
    EXPECT_TRUE(t.jar->eof());
}

// A log that another file has replaced at its path (a restore, a copy) while the directory
// had read the same for a while is noticed by the next store, which takes a log of its own
// again: the file now at the path is the one emptied by its checkpoint.
TEST_F(StoreLog, ALogReplacedAtItsPathIsNoticedByTheNextStore) {
    Tables t = open();
    const quorvel::StoreOptions o = deferred();
    auto store = [&](const StoredPayment& p) {
        auto lock = EmployeeLock::tryTake(dir, p.key);
        return lock && quorvel::storePayment(p, t, o, lock.get()).ok();
    };
    ASSERT_TRUE(store(paymentOf("00003", {{"A01", 150000}}, 120000)));
    ASSERT_TRUE(quorvel::checkpointStores());
    ::usleep(100 * 1000);  // the directory's stamp settles: the next looks trust its listing
    ASSERT_TRUE(store(payment()));
    ASSERT_TRUE(quorvel::checkpointStores());
    const std::string path = dir + "/" + quorvel::storeLogName("1");
    fixture::writeFile(path + ".new", "x");
    ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
    ASSERT_TRUE(store(new2()));
    ASSERT_TRUE(quorvel::checkpointStores());
    EXPECT_EQ(logSize(), 0u);
    EXPECT_EQ(seenOf(dir, payment().key), kNew1);
    EXPECT_EQ(seenOf(dir, new2().key), kNew2);
    EXPECT_FALSE(quorvel::payrollJournalsLeft("1"));
}

// About one synchronous write per stored employee: the store's own record, and the tables'
// syncs shared by every store up to the checkpoint.
TEST_F(StoreLog, AStoreCostsAboutOneSync) {
    Tables t = open();
    const StoredPayment ps[] = {payment(), new2()};
    constexpr int kStores = 100;
    const uint64_t start = xb::os::syncCount();
    for (int i = 0; i < kStores; ++i) {
        const StoredPayment& p = ps[i % 2];
        auto lock = EmployeeLock::tryTake(dir, p.key);
        ASSERT_TRUE(lock);
        ASSERT_TRUE(quorvel::storePayment(p, t, deferred(), lock.get()).ok());
        if (i == 49) {
            ASSERT_TRUE(quorvel::checkpointStores());
            const double perStore = double(xb::os::syncCount() - start) / 50;
            RecordProperty("syncs_per_store_50", std::to_string(perStore));
            EXPECT_LE(perStore, 1.25);
        }
    }
    ASSERT_TRUE(quorvel::checkpointStores());
    const uint64_t syncs = xb::os::syncCount() - start;
    RecordProperty("syncs_per_store_100", std::to_string(double(syncs) / kStores));
    EXPECT_LE(double(syncs) / kStores, 1.25);
    // Without the checkpoint in the middle.
    const uint64_t again = xb::os::syncCount();
    for (int i = 0; i < kStores; ++i) {
        const StoredPayment& p = ps[i % 2];
        auto lock = EmployeeLock::tryTake(dir, p.key);
        ASSERT_TRUE(quorvel::storePayment(p, t, deferred(), lock.get()).ok());
    }
    ASSERT_TRUE(quorvel::checkpointStores());
    const double perStore = double(xb::os::syncCount() - again) / kStores;
    RecordProperty("syncs_per_store_100_one_checkpoint", std::to_string(perStore));
    EXPECT_LE(perStore, 1.1);
    t = {};
    EXPECT_EQ(seenOf(dir, payment().key), kNew1);
    EXPECT_EQ(seenOf(dir, new2().key), kNew2);
}

// The checkpoint comes by itself at the store past its interval, and at process exit.
TEST_F(StoreLog, TheCheckpointComesWithoutTheRunAskingForIt) {
    {
        Tables t = open();
        quorvel::StoreOptions o = options();
        o.checkpointEvery = 2;
        o.checkpointSeconds = 1e9;
        auto lock = EmployeeLock::tryTake(dir, payment().key);
        ASSERT_TRUE(quorvel::storePayment(payment(), t, o, lock.get()).ok());
        EXPECT_GT(logSize(), 0u);
        lock.reset();
        auto lock2 = EmployeeLock::tryTake(dir, new2().key);
        ASSERT_TRUE(quorvel::storePayment(new2(), t, o, lock2.get()).ok());
        EXPECT_EQ(logSize(), 0u);
    }
    const std::string d = dir;
    const quorvel::StoreOptions o = deferred("2");
    fixture::Peer exiting([d, o]() -> int {
        Tables t = openTables();
        auto lock = EmployeeLock::tryTake(d, payment().key);
        if (!lock || !quorvel::storePayment(payment(), t, o, lock.get()).ok()) return 1;
        lock.reset();
        t = {};
        std::exit(0);  // the checkpoint at exit
    });
    EXPECT_EQ(exiting.finish(), 0);
    EXPECT_EQ(logSize("2"), 0u);
    EXPECT_TRUE(EmployeeLock::tryTake(dir, payment().key));
}

// The log's size brings the checkpoint, whatever the clock says; below it the log waits.
TEST_F(StoreLog, TheLogsSizeBringsTheCheckpoint) {
    Tables t = open();
    quorvel::StoreOptions o = deferred();
    o.checkpointBytes = uint64_t(1) << 30;
    auto lock = EmployeeLock::tryTake(dir, payment().key);
    ASSERT_TRUE(quorvel::storePayment(payment(), t, o, lock.get()).ok());
    const uint64_t one = logSize();
    EXPECT_GT(one, 0u);
    o.checkpointBytes = one + 1;  // the next record passes it
    auto lock2 = EmployeeLock::tryTake(dir, new2().key);
    ASSERT_TRUE(quorvel::storePayment(new2(), t, o, lock2.get()).ok());
    EXPECT_EQ(logSize(), 0u);
    EXPECT_EQ(seenOf(dir, new2().key), kNew2);
}

// A checkpoint put off keeps the stored payment's lock: another workstation cannot have it
// until the checkpoint comes due, which a wait for a key that outlasts it makes; then it can,
// and one that waits for the lock (as a computation does) gets it.
TEST_F(StoreLog, AStorePutOffIsCheckpointedByTheWaitThatOutlastsIt) {
    xb::HeadlessBackend term;
    xb::TermBackend* const shown = xb::attachBackend(&term);
    {
        Tables t = open();
        auto lock = EmployeeLock::tryTake(dir, payment().key);
        ASSERT_TRUE(quorvel::storePayment(payment(), t, deferred(), lock.get()).ok());
    }
    quorvel::checkpointSoon(3600);
    EXPECT_FALSE(quorvel::checkpointWhenDue());
    EXPECT_GT(logSize(), 0u);
    const std::string d = dir;
    fixture::Peer busy([d]() -> int { return EmployeeLock::tryTake(d, payment().key) ? 1 : 0; });
    EXPECT_EQ(busy.finish(), 0);
    fixture::Peer waiting([d]() -> int { return EmployeeLock::takeWithin(d, payment().key, quorvel::kPaymentWait) ? 0 : 1; });
    term.timeout().keys({'x'});
    EXPECT_EQ(xb::keyboard().inkey(0), 'x');  // a wait without limit
    EXPECT_EQ(logSize(), 0u);
    EXPECT_TRUE(quorvel::checkpointWhenDue());
    EXPECT_EQ(waiting.finish(), 0);
    EXPECT_EQ(seenOf(dir, payment().key), kNew1);
    xb::attachBackend(shown);
}

// A log that a process gone since left after this process last looked at the directory is
// found by the next store: its older record of the payment is replayed first, and the newer
// store stands.
TEST_F(StoreLog, ALogMadeAfterTheLastLookIsFoundByTheNextStore) {
    {
        Tables t = open();
        auto lock = EmployeeLock::tryTake(dir, new2().key);
        ASSERT_TRUE(quorvel::storePayment(new2(), t, deferred(), lock.get()).ok());
        ASSERT_TRUE(quorvel::checkpointStores());
    }
    const std::string d = dir;
    const quorvel::StoreOptions o = deferred("2");
    fixture::Peer killed([d, o]() -> int {
        Tables t2 = openTables();
        auto lock = EmployeeLock::tryTake(d, payment().key);
        if (!lock || !quorvel::storePayment(payment(), t2, o, lock.get()).ok()) return 1;
        ::_exit(77);
    });
    ASSERT_EQ(killed.finish(), 77);
    ASSERT_GT(logSize("2"), 0u);
    const StoredPayment newer = paymentOf("00001", {{"A01", 777000}}, 500000);
    Tables t = open();
    auto lock = EmployeeLock::tryTake(dir, newer.key);
    ASSERT_TRUE(quorvel::storePayment(newer, t, deferred(), lock.get()).ok());
    EXPECT_EQ(logSize("2"), 0u);
    lock.reset();
    ASSERT_TRUE(quorvel::checkpointStores());
    t = {};
    EXPECT_TRUE(quorvel::completePayrollJournals("1"));
    EXPECT_EQ(seenOf(dir, newer.key), (Seen{{"A01=777000"}, {500000}}));
}

// A second process of the same workstation takes a log of its own; each replays only a log
// whose process is gone.
TEST_F(StoreLog, TwoProcessesOfOneWorkstationKeepTwoLogs) {
    auto lock = EmployeeLock::tryTake(dir, payment().key);
    {
        Tables t = open();
        ASSERT_TRUE(quorvel::storePayment(payment(), t, deferred(), lock.get()).ok());
    }
    const std::string d = dir;
    const quorvel::StoreOptions o = deferred();
    fixture::Peer second([d, o]() -> int {
        Tables t2 = openTables();
        auto l = EmployeeLock::tryTake(d, new2().key);
        if (!l || !quorvel::storePayment(new2(), t2, o, l.get()).ok()) return 1;
        ::_exit(xb::os::posixFileSystem().exists(d + "/" + quorvel::storeLogName("1", 1)) ? 77 : 2);
    });
    EXPECT_EQ(second.finish(), 77);
    lock.reset();
    EXPECT_TRUE(quorvel::completePayrollJournals("1"));
    EXPECT_EQ(seenOf(dir, payment().key), kNew1);
    EXPECT_EQ(seenOf(dir, new2().key), kNew2);
    EXPECT_EQ(xb::os::posixFileSystem().open(dir + "/" + quorvel::storeLogName("1", 1), xb::os::OpenMode::ReadOnly)->size(), 0u);
    EXPECT_TRUE(quorvel::checkpointStores());
}

// A log record reads back whole; a record cut short or changed ends the log there.
TEST_F(StoreLog, ATornRecordEndsTheLogAndIsNeverApplied) {
    const std::string d = dir;
    const quorvel::StoreOptions o = deferred();
    fixture::Peer killed([d, o]() -> int {
        Tables t = openTables();
        auto lock = EmployeeLock::tryTake(d, payment().key);
        if (!lock || !quorvel::storePayment(payment(), t, o, lock.get()).ok()) return 1;
        ::_exit(77);
    });
    ASSERT_EQ(killed.finish(), 77);
    const std::string log = dir + "/" + quorvel::storeLogName("1");
    const std::string whole = fixture::readFile(log);
    // The log is laid out past what it holds: cut relative to its record's written end.
    const size_t end = static_cast<size_t>(writtenEnd(whole));
    ASSERT_GT(end, 136u);
    ASSERT_EQ(whole.find_first_not_of('\0', end), std::string::npos);
    for (size_t cut : {end - 1, end - 9, size_t(130), size_t(127), size_t(3)})
        for (bool inPlace : {false, true}) {
            // Cut off (a log still growing), or torn in place in front of its zero tail.
            SCOPED_TRACE(std::to_string(cut) + (inPlace ? " in place" : " cut"));
            restore();
            fixture::writeFile(log, whole.substr(0, cut) + (inPlace ? std::string(whole.size() - cut, '\0') : std::string()));
            EXPECT_TRUE(quorvel::completePayrollJournals("1"));
            EXPECT_EQ(state(), Payroll::Old);
            EXPECT_EQ(logSize(), 0u);
        }
    std::string flipped = whole;
    flipped[200] ^= 1;
    restore();
    fixture::writeFile(log, flipped);
    EXPECT_TRUE(quorvel::completePayrollJournals("1"));
    EXPECT_EQ(state(), Payroll::Old);
    restore();
    fixture::writeFile(log, whole);
    EXPECT_TRUE(quorvel::completePayrollJournals("1"));
    EXPECT_EQ(state(), Payroll::New);
}

}  // namespace
