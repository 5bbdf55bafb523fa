// The store of one payment and the completion of what stores left, as the contract in
// payroll_store.h gives them, in their steps over the store's parts: the journal codec
// (journal_codec.h), the locks and waits (store_locks.h), the apply (store_apply.h), the
// journals of earlier versions (legacy_journals.h), the store logs (store_logs.h, their
// bytes store_log_codec.h), their replay (store_replay.h) and their registry with the
// checkpoints (store_checkpoints.h).
#include "src/payroll/payroll_store.h"

#include <time.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "platform/dbf/table.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/os/replace_file.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/value/error.h"
#include "src/payroll/legacy_journals.h"
#include "src/payroll/payroll_run.h"
#include "src/payroll/store_apply.h"
#include "src/payroll/store_locks.h"
#include "src/payroll/store_checkpoints.h"
#include "src/payroll/store_logs.h"
#include "src/payroll/store_replay.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"

namespace quorvel {

const char* const kPaymentBusy = "Ezt a dolgozót egy másik munkaállomás számfejti!";
const char* const kPaymentStoring =
    "Ezt a dolgozót egy másik munkaállomás számfejtette;a futása a rögzítését még nem fejezte be, próbálja újra!";
const char* const kStoreNotMade = "A rögzítés nem sikerült, az adatok változatlanok!";

std::string storeFaultCause(const xb::Error& e) {
    const std::string& path = e.text();
    const size_t slash = path.rfind('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    // A line of the message box holds at most 70 characters: a long directory keeps its end.
    auto fitted = [](const std::string& head, const std::string& tail) {
        constexpr size_t kLine = 70;
        if (head.size() + tail.size() <= kLine) return head + tail;
        const size_t keep = kLine > head.size() + 3 ? kLine - head.size() - 3 : 0;
        return head + "..." + tail.substr(tail.size() - std::min(keep, tail.size()));
    };
    if (isDamagedIndex(e)) return damagedIndexText(e, 70);
    if (e.message() == "Betelt a lemez") return fitted("Betelt a lemez: ", xb::os::directoryOf(path));
    return fitted(e.message() + (file.empty() ? "" : ": "), file);
}

namespace {

// Whether the directory's names hold `name`, in any letter case (the directory is listed again
// whenever a name was made in it since, so a name not among them is no file there).
bool listed(const std::vector<std::string>& names, const std::string& name) {
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string wanted = lower(name);
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return lower(n) == wanted; });
}

}  // namespace

StoreResult storePayment(const StoredPayment& p, const PayrollRun& t, const StoreOptions& o,
                         const EmployeeLock* held) {
    StoreResult res;
    res.message = kStoreNotMade;
    auto withCause = [&res](std::string cause, const char* what) {
        res.cause = std::move(cause);
        res.message = res.cause.empty() ? std::string(what) : res.cause + ";" + what;
        return res;
    };
    if (!t.ber || (p.withResult && !t.jar)) return res;
    const std::string name = journalName(o.terminal);
    const std::vector<std::string> names = xb::os::directoryNames(o.companyHostDir);
    // The fixed temporary name of earlier stores is this workstation's alone.
    if (listed(names, name + kTemporaryEnd)) xb::os::removeQuietly(inDirectory(o.companyHostDir, name + kTemporaryEnd));
    clearLeftoverTemporaries(o.companyHostDir, names);
    // A journal of this workstation that an earlier version left is completed first; one
    // that cannot be is never passed over.
    if (listed(names, name) && xb::os::fileSystem().exists(inDirectory(o.companyHostDir, name))) {
        const Completion c = completeOne(name, t, o, held);
        if (c.done != 1 && xb::os::fileSystem().exists(inDirectory(o.companyHostDir, name))) return withCause(c.cause, kStoreNotMade);
    }
    OwnLog& log = ownLog(o);
    std::string cause;
    if (!attachLog(log, t, o, held, cause)) return withCause(cause, kStoreNotMade);
    // A store of another run's, on its tables, comes first; one that failed is told before
    // this one is made.
    if (log.pending && log.pending->run != &t) completePending(log, nullptr, false);
    auto told = [&log] {
        StoreResult r = std::move(*log.untold);
        log.untold.reset();
        return r;
    };
    if (log.untold) return told();
    // A record of this payment in the log of a process that is gone is older than this store:
    // applied first, as is every record of such a log.
    for (const std::string& n : names) {
        const std::string path = inDirectory(o.companyHostDir, n);
        // This store's own log was found to be the file at its path just now.
        if (!isStoreLog(n) || (log.file && path == log.path) || ownLogAt(path)) continue;
        const LogCompletion c = replayDeadLog(path, t, o, held, &p.key, false);
        if ((c.done == 0 || c.done == -1) && c.ofKey) return withCause(c.cause, kStoreNotMade);
    }
    // A record of this log whose apply failed comes before this one.
    if (applyLeft(log, t, o, held, cause) != 1) return withCause(cause, kStoreNotMade);
    // The file locks in the store's order (store_locks.h), under the payment's lock the
    // caller holds: `ber`'s, then `jar`'s.
    HeldLocks locks{t};
    res.lockRefused = true;
    if (!(locks.ber = lockWithin(*t.ber, o.lockWait))) return res;
    if (p.withResult && !(locks.jar = lockWithin(*t.jar, o.lockWait))) return res;
    res.lockRefused = false;
    // The store before, whose sync ran apart, applied under the same locks.
    if (log.pending && !completePending(log, &locks, false)) return told();
    const uint32_t before = t.ber->recCount();
    // The record appended and synced: the store's one synchronous write.
    LogRecord rec;
    const uint64_t at = log.end;
    try {
        rec = appendRecord(log, p, before, o.syncApart);
    } catch (const xb::Error& e) {
        return withCause(storeFaultCause(e), kStoreNotMade);
    }
    // The payment's lock kept until the checkpoint: no other workstation stores or replays
    // it before this store is in the synced tables.
    keepPaymentLock(log, o, p.key, held);
    // Applied now, or, its sync apart, at the next store, a checkpoint or the run's end.
    log.pending = PendingStore{std::move(rec), at, &t, o.lockWait, log.generation, o.syncApart};
    if (!o.syncApart && !completePending(log, &locks, false)) return told();
    res.status = StoreStatus::Stored;
    res.message.clear();
    locks.release();
    checkpointIfDue(log, o);
    return res;
}

JournalRecovery completeJournals(const PayrollRun& t, const StoreOptions& o, const EmployeeLock* held) {
    JournalRecovery r;
    const std::vector<std::string> names = xb::os::directoryNames(o.companyHostDir);
    clearLeftoverTemporaries(o.companyHostDir, names);
    for (const std::string& name : names) {
        if (!isJournal(name)) continue;
        const Completion c = completeOne(name, t, o, held);
        if (c.done == 1) {
            ++r.completed;
        } else if (c.done == 0) {
            r.inProgressLeft = xb::os::fileSystem().exists(inDirectory(o.companyHostDir, name)) || r.inProgressLeft;
        } else {
            r.failed = true;
            r.heldLeft = r.heldLeft || c.ofHeld;
            // The held payment's own cause before any other's.
            if (r.cause.empty() || (c.ofHeld && !c.cause.empty())) r.cause = c.cause;
        }
    }
    for (const std::string& name : names) {
        if (!isStoreLog(name)) continue;
        const std::string path = inDirectory(o.companyHostDir, name);
        LogCompletion c;
        if (OwnLog* own = ownLogAt(path)) {
            if (own->unapplied.empty()) continue;
            c.ofHeld = holdsRecordOf(own->unapplied, held);
            c.done = applyLeft(*own, t, o, held, c.cause);
        } else {
            c = replayDeadLog(path, t, o, held);
        }
        if (c.done == 1) {
            ++r.completed;
        } else if (c.done == 0) {
            r.inProgressLeft = true;
        } else if (c.done == -1) {
            r.failed = true;
            r.heldLeft = r.heldLeft || c.ofHeld;
            if (r.cause.empty() || (c.ofHeld && !c.cause.empty())) r.cause = c.cause;
        }
    }
    return r;
}

namespace {

std::string trimmedDosDir(const std::string& companyDosDir) {
    std::string dosDir = companyDosDir;
    while (!dosDir.empty() && (dosDir.back() == '\\' || dosDir.back() == ' ')) dosDir.pop_back();
    return dosDir;
}

std::string hostDirOf(const std::string& dosDir) {
    // `path` is relative to the year directory, whatever directory the caller stands in.
    DefaultDirectory yearDir("");
    return xb::os::mapPath(dosDir.empty() ? std::string(".") : dosDir);
}

}  // namespace

std::string hostDirectoryOf(const std::string& companyDosDir) { return hostDirOf(trimmedDosDir(companyDosDir)); }

namespace {

// A journal, or a store log that asks for a completion, among the names of a directory.
bool completionAsked(const std::string& hostDir, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (isJournal(name) || (isStoreLog(name) && logNeedsCompletion(inDirectory(hostDir, name)))) return true;
    return false;
}

}  // namespace

bool payrollJournalsLeft(const std::string& companyDosDir) {
    const std::string hostDir = hostDirectoryOf(companyDosDir);
    return completionAsked(hostDir, xb::os::directoryNames(hostDir));
}

bool completePayrollJournals(const std::string& companyDosDir) {
    const std::string dosDir = trimmedDosDir(companyDosDir);
    const std::string hostDir = hostDirOf(dosDir);
    {
        const std::vector<std::string> names = xb::os::directoryNames(hostDir);
        clearLeftoverTemporaries(hostDir, names);
        if (!completionAsked(hostDir, names)) return true;
    }
    try {
        auto openOne = [&](const char* table, std::vector<std::string> indexes) {
            OpenOptions o;
            o.exclusive = false;
            o.directory = dosDir;
            o.indexes = std::move(indexes);
            o.wait = 2;
            return openTable(table, o);
        };
        const int selected = areas().selected();
        PayrollRun t;
        t.ber = openOne("ber", {"berd", "berm", "ber"});
        t.jar = openOne("jar", {"jard", "jar", "jarm"});
        t.jogcim = openOne("jogcim", {"jogcim"});
        areas().select(selected);
        if (!t.ber || !t.jar) return false;
        StoreOptions o;
        o.companyHostDir = hostDir;
        JournalRecovery r = completeJournals(t, o);
        return !r.inProgressLeft && !r.failed;
    } catch (const xb::Error&) {
        return false;
    }
}

bool completePayrollJournals(const std::string& companyDosDir, double waitSeconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(waitSeconds * 1000));
    for (;;) {
        if (completePayrollJournals(companyDosDir)) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        if (xb::keyboard().nextKey() == xb::K_ESC) {
            xb::keyboard().inkey();
            return false;
        }
        timespec ts{0, 50 * 1000 * 1000};
        ::nanosleep(&ts, nullptr);
    }
}

}  // namespace quorvel
