// This process's registry of its store logs, and when each is checkpointed: the checkpoint
// that syncs what the applied records wrote, empties the log and lets go of the payment locks
// kept for it, at a log's interval, at the next store or key wait once put off, at exit.
#include "src/payroll/store_checkpoints.h"

#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/os/path.h"
#include "platform/os/process.h"
#include "platform/term/backend.h"
#include "platform/term/keyboard.h"
#include "platform/value/error.h"
#include "src/payroll/store_locks.h"

namespace quorvel {

namespace {

struct Registry {
    long pid = xb::processId();
    std::vector<std::unique_ptr<OwnLog>> logs;
    Registry* parent = nullptr;  // a forked child's copy of its parent's, left as it is
};

// When the checkpoint put off by checkpointSoon is due; none when nothing is put off. Kept
// outside the registry (whose look-up asks for the process id) as the key waits' idle hook
// reads it; a forked child starts without it, as without its parent's logs.
std::optional<std::chrono::steady_clock::time_point>& deferredUntil() {
    static std::optional<std::chrono::steady_clock::time_point> due;
    static const bool forgottenInChild = ::pthread_atfork(nullptr, nullptr, [] {
        due.reset();
        xb::keyboard().setIdleHook(0, {});
    }) == 0;
    (void)forgottenInChild;
    return due;
}

void putOff(std::optional<std::chrono::steady_clock::time_point> due);

// The key waits' idle hook: the wait that ran out took the time (on the back end's clock,
// which may be its own), so the checkpoint is due now.
void checkpointAtIdle() {
    if (deferredUntil()) putOff(std::chrono::steady_clock::now());
    checkpointWhenDue();
}

// The checkpoint put off until `due` (none: nothing is put off), and the key waits told when
// to make it.
void putOff(std::optional<std::chrono::steady_clock::time_point> due) {
    deferredUntil() = due;
    if (!due) {
        xb::keyboard().setIdleHook(0, {});
        return;
    }
    const double left = std::chrono::duration<double>(*due - std::chrono::steady_clock::now()).count();
    xb::keyboard().setIdleHook(xb::monotonicSeconds() + left, checkpointAtIdle);
}

// Never destroyed: the checkpoint at exit runs after static objects may be gone.
Registry& registry() {
    static Registry* r = nullptr;
    // A forked child starts without its parent's logs and leaves them alone (their locks are
    // its parent's too).
    if (!r || r->pid != xb::processId()) {
        Registry* fresh = new Registry;
        fresh->parent = r;
        r = fresh;
    }
    return *r;
}

}  // namespace

OwnLog* ownLogAt(const std::string& path) {
    // (Asked just after the directory was listed: one that reads as when the log was last
    // found at its path still holds it there.)
    for (auto& l : registry().logs)
        if (l->file && l->path == path && l->foundAtListing != 0 && l->foundAtListing == xb::os::directoryListed(l->dir))
            return l.get();
    const xb::os::FileId id = xb::os::fileSystem().id(path);
    for (auto& l : registry().logs)
        if (l->file && ((l->path == path && (!id.known() || !l->fileId.known())) || (id.known() && l->fileId == id))) {
            if (l->path == path && id.known() && l->fileId == id) l->foundAtListing = xb::os::directoryListed(l->dir);
            return l.get();
        }
    return nullptr;
}

bool checkpointLog(OwnLog& log) {
    // (One that fails is told by the next store; what it left is the checkpoint's to judge.)
    if (log.pending) completePending(log, nullptr, true);
    if (log.file && log.fileId.known() && xb::os::fileSystem().id(log.path) != log.fileId) {
        // The log was removed under this process (its directory with it): its records are
        // gone, and what they wrote is synced as far as it still can be.
        for (const std::string& path : log.toSync) try {
                if (xb::os::fileSystem().exists(path)) xb::os::fileSystem().open(path, xb::os::OpenMode::ReadOnly)->sync();
            } catch (const xb::Error&) {
            }
        const std::string dir = log.dir, terminal = log.terminal;
        log = OwnLog{};
        log.dir = dir;
        log.terminal = terminal;
        return true;
    }
    if (!log.unapplied.empty()) return false;
    if (log.end > 0 || log.emptyUnsynced) {
        if (!reopenIfStale(log)) return false;
        try {
            if (log.end > 0) {
                for (const std::string& path : log.toSync)
                    if (xb::os::fileSystem().exists(path)) xb::os::fileSystem().open(path, xb::os::OpenMode::ReadOnly)->sync();
                // Emptied in place, never cut: a sync of a later append changes no file
                // size, which would flush the tables' unsynced writes with it.
                allocateLog(log);
                writeEmptyLog(log);
                log.end = 0;
                log.emptyUnsynced = true;
            }
            log.file->sync();
            log.emptyUnsynced = false;
        } catch (const xb::Error&) {
            return false;  // the records (or the emptied log) stay to be synced, the locks held, for the next one
        }
    }
    log.toSync.clear();
    log.pinned.clear();
    log.stores = 0;
    log.mustCheckpoint = false;
    return true;
}

namespace {

void checkpointAtExit() {
    try {
        checkpointStores();
    } catch (...) {
    }
}

}  // namespace

OwnLog& ownLog(const StoreOptions& o) {
    Registry& reg = registry();
    for (auto& l : reg.logs)
        if (l->dir == o.companyHostDir && l->terminal == o.terminal) return *l;
    static long registeredFor = 0;
    if (registeredFor != xb::processId()) {
        registeredFor = xb::processId();
        std::atexit(checkpointAtExit);
    }
    auto l = std::make_unique<OwnLog>();
    l->dir = o.companyHostDir;
    l->terminal = o.terminal;
    reg.logs.push_back(std::move(l));
    return *reg.logs.back();
}

void checkpointIfDue(OwnLog& log, const StoreOptions& o) {
    const auto now = std::chrono::steady_clock::now();
    const double since = std::chrono::duration<double>(now - log.first).count();
    if (log.mustCheckpoint || log.end >= o.checkpointBytes || log.stores >= o.checkpointEvery || since >= o.checkpointSeconds)
        checkpointLog(log);
    if (!deferredUntil()) return;
    const Registry& reg = registry();
    if (now >= *deferredUntil()) checkpointStores();
    else if (std::all_of(reg.logs.begin(), reg.logs.end(), [](const auto& l) { return l->stores == 0 && l->unapplied.empty(); }))
        putOff(std::nullopt);  // what was put off is checkpointed already
}

std::shared_ptr<PaymentLockHold> keptPaymentLock(const std::string& companyHostDir, const std::pair<std::string, uint64_t>& place,
                                                 const xb::os::FileId& lockFile) {
    for (auto& log : registry().logs)
        for (const auto& h : log->pinned)
            if (h->owners == 0 && h->place.second == place.second &&
                ((h->dir == companyHostDir && h->place.first == place.first) || (lockFile.known() && h->fileId == lockFile)))
                return h;
    return nullptr;
}

void completePendingStores() {
    for (auto& l : registry().logs)
        if (l->pending) completePending(*l, nullptr, true);
}

void completePendingOf(const std::string& companyHostDir, const std::pair<std::string, uint64_t>& place) {
    for (auto& l : registry().logs)
        if (l->pending && l->dir == companyHostDir && EmployeeLock::placeOf(l->pending->rec.p.key) == place)
            completePending(*l, nullptr, true);
}

StoreResult finishStores() {
    completePendingStores();
    StoreResult r;
    r.status = StoreStatus::Stored;
    for (auto& l : registry().logs)
        if (l->untold) {
            if (r.ok()) r = std::move(*l->untold);
            l->untold.reset();
        }
    return r;
}

bool checkpointStores() {
    bool ok = true;
    for (auto& l : registry().logs) ok = checkpointLog(*l) && ok;
    if (ok && deferredUntil()) {
        putOff(std::nullopt);
    }
    return ok;
}

void checkpointSoon(double seconds) {
    Registry& reg = registry();
    std::optional<std::chrono::steady_clock::time_point> first;
    for (const auto& l : reg.logs)
        if (l->stores > 0 && (!first || l->first < *first)) first = l->first;
    if (!first) return;
    const auto due = *first + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    if (std::chrono::steady_clock::now() >= due) {
        if (checkpointStores()) return;
    }
    if (!deferredUntil() || due < *deferredUntil()) putOff(due);
}

bool checkpointWhenDue() {
    if (!deferredUntil()) return true;
    if (std::chrono::steady_clock::now() < *deferredUntil()) return false;
    return checkpointStores();
}

}  // namespace quorvel
