// A workstation's store log as a file: taken over under its liveness lock, a store's record
// appended and synced before any table changes, what the applies wrote noted, the log emptied
// in place (doc/payroll-store-log.md). Private to the payroll folder.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/file.h"
#include "src/payroll/payroll_store.h"
#include "src/payroll/store_log_codec.h"

namespace quorvel {

struct PaymentLockHold;

// A store made with its sync apart (StoreOptions::syncApart): its record written and its
// sync begun, its apply still to come (completePending).
struct PendingStore {
    LogRecord rec;
    uint64_t at = 0;                  // where its record begins
    const PayrollRun* run = nullptr;  // whose tables it is applied to
    double lockWait = 5;
    uint64_t generation = 0;          // the log's opening its sync was begun on
    bool apart = true;                // its sync runs apart (else it is made, the header saying so)
};

// The log of one workstation's stores in this process.
struct OwnLog {
    std::string dir, terminal, path, tag;
    std::unique_ptr<xb::os::File> file;
    xb::os::FileId fileId;
    // The reading of the directory (xb::os::directoryListed) at which the file was last found
    // at its path: while the directory reads the same, nothing can have replaced it.
    uint64_t foundAtListing = 0;
    uint64_t generation = 0;  // the file system the file was opened through
    uint64_t end = 0;         // the durable records end here; 0: an empty log
    uint64_t nextSeq = 1;
    uint64_t applied = 0;
    uint64_t firstSeq = 0;    // the number of the current generation's first record
    uint64_t allocated = 0;   // laid out to this size, written in place (0: still growing)
    std::vector<LogRecord> unapplied;  // durable, their apply failed: applied first, in order
    std::set<std::string> toSync;      // the files the applied records wrote
    std::vector<std::shared_ptr<PaymentLockHold>> pinned;
    int stores = 0;  // since the last checkpoint
    std::chrono::steady_clock::time_point first;
    bool cutPending = false;       // a failed append may have left bytes past `end`
    bool emptyUnsynced = false;    // emptied by a checkpoint whose sync of the log failed
    bool mustCheckpoint = false;   // a store whose payment lock could not be kept
    // The store whose sync runs apart (the header's `appended` names the record before it
    // until its apply begins), and what became of one that failed, told by the next store.
    std::optional<PendingStore> pending;
    std::optional<StoreResult> untold;
};

// Whether a file name is a store log's.
bool isStoreLog(const std::string& name);
// The log open under its liveness lock, and what a process before this one left in it
// replayed. False with `cause` when no log could be had.
bool attachLog(OwnLog& log, const PayrollRun& t, const StoreOptions& o, const EmployeeLock* held, std::string& cause);

// The store's record appended behind the log's whole records and synced, the header saying a
// store is under way first: the store's one synchronous write. An xb::Error when it failed,
// the log cut back to its whole records (nothing is stored).
// `apart`: the record written and its sync begun, the header left to say nothing of it;
// the caller keeps it as the log's pending store.
LogRecord appendRecord(OwnLog& log, const StoredPayment& p, uint32_t berCountBefore, bool apart = false);
// The pending store completed: its sync waited for, then, under the file locks (`held`'s, or
// taken here within the store's wait), the header saying it is under way (when its sync ran
// apart), its apply and the header saying it is applied. `keepPositions`: the run's tables are
// left standing where they stood (a run between its steps). False when it failed, what became
// of it in `log.untold` (naming its employee when its sync ran apart): a sync that failed cut
// it off (nothing of it is stored), an apply that failed or could not have its locks left it
// to be applied again.
struct HeldLocks;
bool completePending(OwnLog& log, HeldLocks* held, bool keepPositions);
// The payment's lock kept by the log until its checkpoint (`held`'s when it is the payment's);
// one that cannot be kept makes the checkpoint come at the end of this store.
void keepPaymentLock(OwnLog& log, const StoreOptions& o, const PaymentKey& key, const EmployeeLock* held);
// The files an applied record wrote, for the checkpoint to sync.
void noteWritten(OwnLog& log, const PayrollRun& t, const StoredPayment& p, bool jogcimWritten);
// What readers learn of the applies (never synced alone). Until it is written they take the
// records as a store under way, so an error of it leaves the last record to be applied again.
void writeLogHeader(OwnLog& log);
// The log opened again through the file system now installed, when the one it was opened
// through is gone; false when that fails.
bool reopenIfStale(OwnLog& log);
// The log emptied in place: a header of a new generation, whose first record is the next
// one, and the first record's place zeroed. Not synced.
void writeEmptyLog(OwnLog& log);
// The log laid out to its allocation with zero bytes past what it holds: written once, made
// durable by the sync that follows.
void allocateLog(OwnLog& log);

// The liveness lock's byte: held by a log's process for as long as it has the log.
inline constexpr uint64_t kLiveByte = uint64_t(1) << 40;
// Which host and which start of it wrote a log: another one (or one not known) may have lost
// what the log's writer wrote unsynced. Empty when the boot id cannot be read.
std::string bootTag();
// A live writer's log by its header alone: whether a store of it is under way (or failed).
bool liveStoreUnderWay(xb::os::File& f);
// The log's bytes, whole.
std::string readLog(xb::os::File& f);

}  // namespace quorvel
