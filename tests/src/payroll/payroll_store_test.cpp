// The store of one payment: all or nothing through its journal whatever write a crash stops
// it at, a full disk or a refused append, the cause a file fault is told with, the employee
// lock between processes, a table held by another process, the journal's format, and the
// temporaries of journals that killed processes left.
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
#include "platform/text/dates.h"
#include "platform/value/error.h"
#include "src/payroll/payroll_store.h"
#include "platform/dbf/workareas.h"
#include "src/ui/open_table.h"
#include "support/fixture_install.h"
#include "support/peer.h"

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

// A file system that calls `atRename` just before a journal is renamed into place.
class JournalRenameHook final : public xb::os::FileSystem {
public:
    explicit JournalRenameHook(std::function<void()> atRename) : atRename_(std::move(atRename)) {}
    std::unique_ptr<xb::os::File> open(const std::string& p, xb::os::OpenMode m) override { return base().open(p, m); }
    bool exists(const std::string& p) override { return base().exists(p); }
    void remove(const std::string& p) override { base().remove(p); }
    void rename(const std::string& a, const std::string& b) override {
        if (b.size() > 4 && b.compare(b.size() - 4, 4, ".jrn") == 0) atRename_();
        base().rename(a, b);
    }
    xb::os::FileId id(const std::string& p) override { return base().id(p); }

private:
    static xb::os::FileSystem& base() { return xb::os::posixFileSystem(); }
    std::function<void()> atRename_;
};


struct Tables {
    quorvel::OpenTable ber, jar, jogcim;
    quorvel::StoreTables view() const { return {&*ber, &*jar, &*jogcim}; }
};

// The three tables in free work areas with their standing indexes (built when missing).
Tables openTables() {
    auto one = [](const char* table, std::vector<std::string> indexes) {
        quorvel::OpenOptions o;
        o.directory = "1";
        o.indexes = std::move(indexes);
        return quorvel::openTable(table, o);
    };
    return {one("ber", {"berd", "berm", "ber"}), one("jar", {"jard", "jar", "jarm"}), one("jogcim", {"jogcim"})};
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
        for (xb::Table* tb : {&*t.ber, &*t.jar}) {
            std::vector<uint32_t> plain;
            tb->setOrder(0);
            for (tb->goTop(); !tb->eof(); tb->skip()) plain.push_back(tb->recno());
            for (int n = 1; n <= tb->orderCount(); ++n) {
                tb->setOrder(n);
                std::vector<uint32_t> inOrder;
                for (tb->goTop(); !tb->eof(); tb->skip()) inOrder.push_back(tb->recno());
                std::sort(inOrder.begin(), inOrder.end());
                EXPECT_EQ(inOrder, plain) << tb->path() << " order " << tb->indexFile(n);
            }
        }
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
        auto r = quorvel::storePayment(payment(), t.view(), options(), lock.get());
        EXPECT_EQ(r.status, StoreStatus::Stored) << r.message;
        // Applying again leaves the same tables.
        r = quorvel::storePayment(payment(), t.view(), options(), lock.get());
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
        EXPECT_TRUE(quorvel::storePayment(p, t.view(), options(), lock.get()).ok());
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
                auto r = quorvel::storePayment(payment(), t.view(), o, lock.get());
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
TEST_F(PaymentStore, AFaultAtAnyWriteIsReportedAndNeverLeavesAMixture) {
    using Fault = xb::os::FaultFileSystem::Fault;
    for (Fault fault : {Fault::DiskFull, Fault::IoError}) {
        for (uint64_t n = 1;; ++n) {
            SCOPED_TRACE("write " + std::to_string(n));
            restore();
            StoreStatus status;
            bool fired;
            {
                xb::os::FaultFileSystem fs;
                xb::os::setFileSystem(&fs);
                Tables t = open();
                auto lock = EmployeeLock::tryTake(dir, payment().key);
                fs.arm(n, fault);
                auto r = quorvel::storePayment(payment(), t.view(), options(), lock.get());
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

// A store killed between writing its journal and renaming it leaves its temporary; the next
// completion of the company's journals removes it, and leaves the temporary of a store still
// being made by a live process. The fixed name of earlier stores goes only with the store of
// the workstation it names.
TEST_F(PaymentStore, TheTemporaryOfAKilledStoreGoesAndALiveOneStays) {
    const std::string d = dir;
    auto storeIn = [d](const char* terminal, const StoredPayment& p, std::function<void()> atRename) -> int {
        JournalRenameHook fs(std::move(atRename));
        xb::os::setFileSystem(&fs);
        Tables t = openTables();
        auto lock = EmployeeLock::tryTake(d, p.key);
        if (!lock) return 2;
        quorvel::StoreOptions o;
        o.companyHostDir = d;
        o.terminal = terminal;
        return quorvel::storePayment(p, t.view(), o, lock.get()).ok() ? 0 : 1;
    };
    auto temporaries = [this](const std::string& journal) {
        std::vector<std::string> out;
        for (const std::string& n : xb::os::posixFileSystem().list(dir))
            if (n.rfind(journal + ".", 0) == 0 && n.size() > 4 && n.compare(n.size() - 4, 4, ".tmp") == 0) out.push_back(n);
        return out;
    };
    const std::string j1 = quorvel::journalName("1"), j2 = quorvel::journalName("2");
    fixture::Peer killed([&] { return storeIn("1", payment(), [] { ::_exit(77); }); });
    ASSERT_EQ(killed.finish(), 77);
    ASSERT_EQ(temporaries(j1).size(), 1u);

    StoredPayment other = payment();
    other.key.kida = other.result.kida = kPaid + 1;
    for (ItemFields& item : other.items)
        for (auto& [name, v] : item)
            if (name == "kida") v = Value(kPaid + 1);
    fixture::Peer live([&](int in, int out) {
        return storeIn("2", other, [in, out] {
            fixture::Peer::sendOn(out, 'R');
            fixture::Peer::receiveOn(in, 20000);
        });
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
        EXPECT_TRUE(quorvel::storePayment(payment(), t.view(), options("1"), lock.get()).ok());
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
        auto r = quorvel::storePayment(payment(), t.view(), options(), lock.get());
        EXPECT_EQ(r.status, StoreStatus::NotStored);
        EXPECT_EQ(r.message, quorvel::kStoreNotMade);
    }
    EXPECT_EQ(state(), Payroll::Old);
    EXPECT_FALSE(xb::os::posixFileSystem().exists(dir + "/" + quorvel::journalName("1")));
    holder.send();
    EXPECT_EQ(holder.finish(), 0);
    Tables t = open();
    auto lock = EmployeeLock::tryTake(dir, payment().key);
    EXPECT_TRUE(quorvel::storePayment(payment(), t.view(), options(), lock.get()).ok());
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

}  // namespace
