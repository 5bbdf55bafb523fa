// One employee's payment stored all or nothing: the employee lock that keeps two workstations
// out of one payment, the store log that a crash can never leave half applied, and the
// replay of logs (and of the journals of earlier versions) that a crash left behind.
//
// A store is prepared without changing anything (the new items, the result record built and
// checked), then appended to the workstation's store log and made durable (the one sync of a
// store), then applied to `ber`, `jogcim` and `jar` under the file locks of `ber` and `jar`
// without syncing them. A checkpoint (when the log has grown so long, within about a second
// after a run or an individual store, at process exit) syncs the tables the stores wrote and
// empties the log; the payment
// locks of the stores since the last checkpoint stay held until it. Applying a record deletes
// the payment's live items and appends the record's, so applying it twice leaves the same
// tables (doc/payroll-store-log.md).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/value/date.h"
#include "platform/value/value.h"
#include "src/payroll/result_record.h"

namespace xb {
class Error;
class Table;
namespace os {
class File;
}
}  // namespace xb

namespace quorvel {

// One payment: employee, month (" 3"; blank for brought-in data) and payment date (empty for
// brought-in data, which are every item of the employee without a payment date, whatever
// month it names, and his result record of blank month and empty date).
struct PaymentKey {
    std::string torzsszam;
    std::string honap;
    xb::Date kida;
    bool operator==(const PaymentKey&) const = default;
};

// A text padded with blanks to `n` characters (never cut), as a key's field compares.
inline std::string padded(std::string s, size_t n) {
    if (s.size() < n) s.append(n - s.size(), ' ');
    return s;
}
// Two keys of one payment, blanks after the number and the month aside.
inline bool sameKey(const PaymentKey& a, const PaymentKey& b) {
    return padded(a.torzsszam, 11) == padded(b.torzsszam, 11) && padded(a.honap, 2) == padded(b.honap, 2) && a.kida == b.kida;
}

// The lock of one payment, a byte-range lock in a lock file of the company: another process
// sees it at once and a dead process leaves none behind. Released when the object goes.
struct PaymentLockHold;
class StoreLogs;

class EmployeeLock {
public:
    // Takes the lock without waiting; null when another holder has it (or the lock file
    // cannot be opened). A lock this process keeps only for a store not yet checkpointed is
    // taken over.
    static std::unique_ptr<EmployeeLock> tryTake(const std::string& companyHostDir, const PaymentKey& key);
    // tryTake tried again for up to `wait` seconds (a key Esc gives up at once).
    static std::unique_ptr<EmployeeLock> takeWithin(const std::string& companyHostDir, const PaymentKey& key, double wait);
    ~EmployeeLock();
    EmployeeLock(const EmployeeLock&) = delete;
    EmployeeLock& operator=(const EmployeeLock&) = delete;
    const PaymentKey& key() const { return key_; }

    // Where the lock of a key lies: the file's name in the company directory and the byte;
    // no two keys share both.
    static std::pair<std::string, uint64_t> placeOf(const PaymentKey& key);

private:
    friend class StoreLogs;
    EmployeeLock(PaymentKey key, std::shared_ptr<PaymentLockHold> hold);
    PaymentKey key_;
    // Shared with the store log while a store of this payment awaits its checkpoint: the
    // byte is let go when neither holds it any more.
    std::shared_ptr<PaymentLockHold> hold_;
};

// The message of a payment that another workstation is computing.
extern const char* const kPaymentBusy;
// The message of a payment another workstation has stored whose run has not yet finished
// storing it (its checkpoint is still to come).
extern const char* const kPaymentStoring;
// Whether a store log of another process holds a record of the payment: stored there, its
// lock kept until that log's checkpoint.
bool storedElsewhereUnfinished(const std::string& companyHostDir, const PaymentKey& key);
// The message of a store that could not be made.
extern const char* const kStoreNotMade;

using ItemFields = std::vector<std::pair<std::string, xb::Value>>;

// The fields of a pay item in the order the store copies them from the work file; kisbe and
// berbe copy the same.
inline constexpr const char* kItemFields[] = {
    "torzsszam", "nev",       "honap",  "kida",      "jogcim",    "tipus",    "amin",
    "jcn",       "osszeg",    "mhely",  "nap",       "ora",       "tol",      "ig",
    "szazalek",  "munkaszam", "gyujto", "szamla",    "hatarozat", "szjaalap", "aanov",
    "rendszeres", "szja100",  "linado", "forrado",   "termado",   "szhaszaz"};

// What a store writes: the payment's new items (each in the field order of kItemFields) and
// its result record (or its removal).
struct StoredPayment {
    PaymentKey key;
    std::vector<ItemFields> items;
    bool withResult = true;  // false: `jar` is not touched (the brought-in write-back keeps its own)
    ResultRecordValues result;
};

// The items of the payment from a work table of the pay-item layout: its records of the key
// (not deleted), in its current order, each with the fields of kItemFields.
std::vector<ItemFields> itemsOfPayment(xb::Table& work, const PaymentKey& key);

// A store and a journal's completion work on the run's tables (src/payroll/payroll_run.h),
// open in this process: `ber` with its order on "torzsszam+honap+dtoc(kida)+jogcim", `jar`
// (needed when a payment has a result record) and `jogcim` (the pay codes to mark as used;
// may be closed). The run's other tables are not touched.
struct PayrollRun;

struct StoreOptions {
    std::string companyHostDir;
    std::string terminal;  // the workstation character of the journal's name
    double lockWait = 5;   // seconds a refused file lock is tried again (Esc gives up)
    // A checkpoint at the store that finds the log this many bytes long, this many stores
    // (each keeps its payment lock, an open file, until the checkpoint), or this many seconds
    // since the first of them, not yet checkpointed. A group run stores without the clock.
    uint64_t checkpointBytes = uint64_t(2) << 20;
    int checkpointEvery = 1024;
    double checkpointSeconds = 1;
    // A run that goes on to another payment at once (the group run): the record's sync runs
    // while it goes on, and the apply comes at the next store, the next wait for a key, the
    // payment's next computation, a checkpoint or finishStores(), whichever is first. Stored
    // then means written to the log with its sync under way; a sync or apply that fails
    // afterwards is told by the next store (which then stores nothing) or finishStores().
    bool syncApart = false;
};

enum class StoreStatus {
    Stored,       // durable in the store log and applied
    NotStored,    // nothing changed (a lock not granted, the log not written, ...)
    ApplyFailed,  // durable in the store log but its apply failed: it stays to be completed
};

struct StoreResult {
    StoreStatus status = StoreStatus::NotStored;
    // What to tell the user when not Stored: the cause (when a file failed) on its first line,
    // what became of the store on the second (Uzenet's ";").
    std::string message;
    // The file fault that stopped it: a damaged index named with its remedy, a full disk with
    // its directory, or another file error with its file; empty when none did (a lock refused).
    std::string cause;
    bool lockRefused = false;  // NotStored because the file lock of `ber` or `jar` was not had
    // The personnel number of an earlier store whose sync ran apart, when the result tells
    // what became of that one (this store was then not made); empty: this store's own.
    std::string earlier;
    bool ok() const { return status == StoreStatus::Stored; }
};

// The store of a prepared payment. The caller holds the payment's employee lock (`held`, so
// that a record left for the same payment is completed under it); the store keeps that lock
// until its checkpoint. The file locks of `ber` and `jar` are released again whatever happens.
StoreResult storePayment(const StoredPayment& p, const PayrollRun& t, const StoreOptions& o,
                         const EmployeeLock* held = nullptr);

// The stores made with their syncs apart completed, the run's tables left where they stood:
// Stored, or what became of the first that failed (its message names the employee). A run
// that made any calls it at its end, before its tables close.
StoreResult finishStores();

// The checkpoint of this process's stores: the tables they wrote synced, the store logs
// emptied, the payment locks they kept let go. A run calls it at its end; it also happens at
// the store past the interval and at process exit. False when a store stays to be
// completed (its record and its lock stay) or a sync failed (tried again at the next one).
bool checkpointStores();
// The checkpoint put off while the program goes on (a run's end, the individual run between
// two employees): made once `seconds` have passed since the first store not yet
// checkpointed, at the next store or wait for a key, or at process exit, whichever comes
// first; at once when they have passed already. A payment lock kept meanwhile holds off
// another workstation's computation of that payment, which waits for it (kPaymentWait).
void checkpointSoon(double seconds = 1);
// The checkpoint put off by checkpointSoon, made when it is due; false while one is left
// waiting (not yet due, or a sync failed).
bool checkpointWhenDue();
// The longest a computation waits for another workstation's payment lock: more than a
// checkpoint put off is ever put off by.
inline constexpr double kPaymentWait = 2;

// The store logs of the company and the journals earlier versions left: a log whose process
// is gone is replayed in record order, each record under its payment lock (a live process's
// applied records are in the tables already; one whose apply failed, or is under way, is
// left), and this process's own records not yet applied are applied; a journal whose payment
// lock can be had is completed (or, when unreadable, removed). `held` is a lock this process
// holds already, whose records are completed under it.
struct JournalRecovery {
    int completed = 0;
    bool inProgressLeft = false;  // a store another process is still making (or a lock it holds)
    bool failed = false;          // a journal whose completion failed; it stays
    bool heldLeft = false;        // the journal of `held`'s payment is among those that failed
    std::string cause;            // the file fault of a failure: the held payment's, else the first one
};
JournalRecovery completeJournals(const PayrollRun& t, const StoreOptions& o, const EmployeeLock* held = nullptr);

// The one call for the readers and changers of the stored payroll of a company (its DOS
// directory, as `path` holds it): removes the journals' temporaries that killed processes of
// this host left; when any journal is there, opens `ber`, `jar` and `jogcim`
// of that directory in free work areas (shared, with their standing indexes) and completes
// every journal it can. False when a journal of a store in progress (or one that could not be
// completed, or tables that could not be opened) is left. Call it while this process has
// none of those tables open: a second open in one process would meet its own locks.
bool completePayrollJournals(const std::string& companyDosDir);
// Tried again for up to `waitSeconds` while a store in progress is left; Esc gives up.
bool completePayrollJournals(const std::string& companyDosDir, double waitSeconds);
// Whether a store stands to be completed in the company's directory: a journal, a log of a
// process that is gone, or a live one's record not yet applied.
bool payrollJournalsLeft(const std::string& companyDosDir);
// The host directory of a company's DOS directory (a trailing "\" or blank aside), whatever
// directory the caller stands in.
std::string hostDirectoryOf(const std::string& companyDosDir);

// The journal's file name of a workstation, as earlier versions wrote it (under a temporary
// of the kit renamed into place); one left is completed, and a temporary that a killed
// process of this host left is removed, by the next store or completion in the company.
std::string journalName(const std::string& terminal);
// The store log of a workstation: the first of its processes has `storeLogName(t, 0)`, a
// further one running at the same time the next name free.
std::string storeLogName(const std::string& terminal, int n = 0);

// The file fault of an error as the user is to read it (StoreResult::cause).
std::string storeFaultCause(const xb::Error& e);

// Serialisation of a journal's payload (a store log record's too), exposed for the tests of
// a torn or foreign file.
std::string encodeJournal(const StoredPayment& p, uint32_t berCountBefore);
bool decodeJournal(const std::string& bytes, StoredPayment& p, uint32_t& berCountBefore);

}  // namespace quorvel
