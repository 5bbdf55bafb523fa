// A workstation's store log as a file: made, taken over, appended to, emptied in place.
#include "src/payroll/store_logs.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/os/path.h"
#include "platform/os/process.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/payroll/journal_codec.h"
#include "src/payroll/legacy_journals.h"
#include "src/payroll/payroll_run.h"
#include "src/payroll/store_apply.h"
#include "src/payroll/store_checkpoints.h"
#include "src/payroll/store_locks.h"
#include "src/payroll/store_log_codec.h"
#include "src/payroll/store_replay.h"
#include "src/ui/prelude.h"

namespace quorvel {

namespace {

constexpr const char* kLogPrefix = "paystore";
constexpr const char* kLogEnd = ".log";
constexpr int kMaxLogs = 16;  // processes of one workstation storing at the same time
// What a log is laid out to at its first emptying: a checkpoint's worth of records and the
// header, so that later appends write in place and a sync of one changes no file size.
constexpr uint64_t kLogAllocation = (uint64_t(2) << 20) + (uint64_t(64) << 10);

}  // namespace

std::string bootTag() {
    const std::string boot = xb::os::fileSystem().bootId();
    if (boot.empty()) return {};
    const std::string both = xb::hostName() + '\n' + boot;
    const uint64_t h = checksum(both.data(), both.size());
    std::string raw;
    for (int i = 0; i < 8; ++i) raw += static_cast<char>((h >> (8 * i)) & 0xff);
    return hexOf(raw);
}

bool liveStoreUnderWay(xb::os::File& f) {
    std::string b(kLogHeader, '\0');
    b.resize(f.read(b.data(), b.size(), 0));
    return storeUnderWay(b);
}

std::string readLog(xb::os::File& f) {
    std::string out(static_cast<size_t>(f.size()), '\0');
    out.resize(out.empty() ? 0 : f.read(out.data(), out.size(), 0));
    return out;
}

// The log opened again through the file system now installed, when the one it was opened
// through is gone; false when that fails.
bool reopenIfStale(OwnLog& log) {
    const uint64_t gen = xb::os::fileSystemGeneration();
    if (!log.file || log.generation == gen) return static_cast<bool>(log.file);
    log.file.reset();
    try {
        std::unique_ptr<xb::os::File> f = xb::os::fileSystem().open(log.path, xb::os::OpenMode::OpenOrCreate);
        if (!f->lock(kLiveByte, 1, true)) return false;
        log.file = std::move(f);
        log.generation = gen;
    } catch (const xb::Error&) {
        return false;
    }
    return true;
}

bool isStoreLog(const std::string& name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.rfind(kLogPrefix, 0) == 0 && lower.size() > 4 && lower.compare(lower.size() - 4, 4, kLogEnd) == 0;
}

void noteWritten(OwnLog& log, const PayrollRun& t, const StoredPayment& p, bool jogcimWritten) {
    auto add = [&](const OpenTable& tb) {
        if (tb)
            for (const std::string& f : tb->filePaths()) log.toSync.insert(f);
    };
    add(t.ber);
    if (p.withResult) add(t.jar);
    if (jogcimWritten) add(t.jogcim);
}

namespace {

// The header's `appended`: a pending store's record is none that readers wait for.
uint64_t lastBegun(const OwnLog& log) { return log.pending ? log.pending->rec.seq - 1 : log.nextSeq - 1; }

}  // namespace

void writeLogHeader(OwnLog& log) {
    if (!log.file || log.end == 0) return;
    if (!reopenIfStale(log)) throw xb::Error("A rögzítési napló nem nyitható meg", "open", log.path);
    const std::string h = encodeLogHeader(log.applied, lastBegun(log), log.tag, log.firstSeq);
    log.file->write(h.data(), h.size(), 0);
}

// The log emptied in place: a header of a new generation, whose first record is the next
// one, and the first record's place zeroed (so that a reader of the layout before
// generations finds it empty too). Not synced.
void writeEmptyLog(OwnLog& log) {
    log.firstSeq = log.nextSeq;
    log.applied = log.nextSeq - 1;
    std::string h = encodeLogHeader(log.applied, log.nextSeq - 1, log.tag, log.firstSeq);
    h.append(4, '\0');
    log.file->write(h.data(), h.size(), 0);
}

// The log laid out to kLogAllocation with zero bytes past what it holds (a zero tail ends
// the records): written once, made durable by the sync that follows.
void allocateLog(OwnLog& log) {
    if (log.allocated >= kLogAllocation) return;
    uint64_t at = std::max(log.file->size(), log.end);
    const std::string zeros(64 << 10, '\0');
    while (at < kLogAllocation) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(zeros.size(), kLogAllocation - at));
        log.file->write(zeros.data(), n, at);
        at += n;
    }
    log.allocated = at;
}

// What a failed append may have left past the whole records made no part of the log: cut
// off while the file still grows, its first bytes zeroed once it is laid out in place.
namespace {

void cutBack(OwnLog& log) {
    if (log.allocated == 0) {
        log.file->truncate(log.end);
    } else if (log.end == 0) {
        writeEmptyLog(log);
    } else {
        const std::string zeros(4, '\0');
        log.file->write(zeros.data(), zeros.size(), log.end);
    }
    log.cutPending = false;
}

}  // namespace

bool attachLog(OwnLog& log, const PayrollRun& t, const StoreOptions& o, const EmployeeLock* held, std::string& cause) {
    const uint64_t listed = xb::os::directoryListed(o.companyHostDir);
    const bool unchanged = listed != 0 && listed == log.foundAtListing;
    const bool replaced = !unchanged && log.file && log.fileId.known() && xb::os::fileSystem().id(log.path) != log.fileId;
    if (log.file && !replaced) log.foundAtListing = listed;
    if (log.file && (replaced || !reopenIfStale(log))) {
        // Lost to another process meanwhile (only when the file system was changed under it).
        std::optional<StoreResult> untold = std::move(log.untold);
        if (log.pending && !untold) {
            StoreResult r;
            r.message = kStoreNotMade;
            r.earlier = xb::alltrim(log.pending->rec.p.key.torzsszam);
            untold = std::move(r);
        }
        const std::string dir = log.dir, terminal = log.terminal;
        log = OwnLog{};
        log.dir = dir;
        log.terminal = terminal;
        log.untold = std::move(untold);
    }
    if (log.cutPending) {
        try {
            cutBack(log);
            writeLogHeader(log);
        } catch (const xb::Error& e) {
            cause = storeFaultCause(e);
            return false;
        }
    }
    if (log.file) return true;
    for (int n = 0; n < kMaxLogs; ++n) {
        const std::string path = inDirectory(o.companyHostDir, storeLogName(o.terminal, n));
        if (ownLogAt(path)) continue;
        std::unique_ptr<xb::os::File> f;
        try {
            const bool existed = xb::os::fileSystem().exists(path);
            f = xb::os::fileSystem().open(path, xb::os::OpenMode::OpenOrCreate);
            if (!f->lock(kLiveByte, 1, true)) continue;
            if (!existed) xb::os::fileSystem().syncDirectory(o.companyHostDir);
        } catch (const xb::Error& e) {
            cause = storeFaultCause(e);
            return false;
        }
        log.fileId = f->id();
        log.file = std::move(f);
        log.path = path;
        log.generation = xb::os::fileSystemGeneration();
        // An earlier process of this workstation left records: replayed as any dead log's.
        LogCompletion c;
        ParsedLog emptied;
        try {
            c = replayLockedLog(*log.file, t, o, held, nullptr, &emptied);
        } catch (const xb::Error& e) {
            c.done = -1;
            c.cause = storeFaultCause(e);
        }
        auto laidOut = [&log] {
            const uint64_t size = log.file->size();
            log.allocated = size >= kLogAllocation ? size : 0;
        };
        if (c.done == 0 || c.done == -1) {
            // Kept as records of this log to complete before any store of its own.
            ParsedLog left = parseLog(readLog(*log.file));
            log.unapplied = std::move(left.records);
            log.end = left.end;
            log.tag = left.tag;
            log.nextSeq = log.unapplied.empty() ? 1 : log.unapplied.back().seq + 1;
            log.firstSeq = log.unapplied.empty() ? 0 : log.unapplied.front().seq;
            laidOut();
        } else if (emptied.headerOk) {
            // Emptied in place by an earlier process: numbered on from it, so that no record
            // of an earlier generation left in the file can follow a new one.
            log.nextSeq = std::max({emptied.appended, emptied.applied, emptied.firstSeq > 0 ? emptied.firstSeq - 1 : 0}) + 1;
            log.applied = log.nextSeq - 1;
            log.tag = emptied.tag;
            laidOut();
        }
        if (log.unapplied.empty() && log.allocated == 0) {
            // Laid out at once, so that only the first store's sync records a new size (made
            // durable by it: nothing needs the zero bytes before a record follows them). A
            // fault stops this store; the next one appends to the log as it stands, and its
            // first checkpoint lays it out.
            try {
                allocateLog(log);
            } catch (const xb::Error& e) {
                log.allocated = 0;
                cause = storeFaultCause(e);
                return false;
            }
        }
        return true;
    }
    cause = "A rögzítési napló nem nyitható meg";
    return false;
}

LogRecord appendRecord(OwnLog& log, const StoredPayment& p, uint32_t before, bool apart) {
    LogRecord rec{log.nextSeq, p, before};
    std::string bytes;
    uint64_t at = log.end;
    if (at == 0) {
        log.tag = bootTag();
        log.applied = rec.seq - 1;
        log.firstSeq = rec.seq;
    }
    const std::string header = encodeLogHeader(log.applied, apart ? rec.seq - 1 : rec.seq, log.tag, log.firstSeq);
    if (at == 0) bytes = header;
    bytes += encodeLogRecord(rec.seq, encodeJournal(p, before));
    try {
        // The header says a store is under way before its record can be seen; a record whose
        // sync runs apart is not under way until its apply begins.
        if (at > 0 && !apart) log.file->write(header.data(), header.size(), 0);
        log.file->write(bytes.data(), bytes.size(), at);
        if (apart) log.file->beginSync();
        else log.file->sync();
    } catch (...) {
        log.cutPending = true;
        try {
            cutBack(log);
            writeLogHeader(log);  // no store under way after all
        } catch (...) {
        }
        throw;
    }
    log.emptyUnsynced = false;
    log.end = at + bytes.size();
    ++log.nextSeq;
    if (log.stores++ == 0) log.first = std::chrono::steady_clock::now();
    return rec;
}

namespace {

// The run's tables where they stood, and the area selected, for a completion made between a
// run's steps.
class PositionsKept {
public:
    explicit PositionsKept(const PayrollRun& t) : area_(areas().selected()) {
        for (const OpenTable* o : {&t.ber, &t.jar, &t.jogcim})
            if (*o) kept_.emplace_back(**o);
    }
    ~PositionsKept() {
        try {
            for (Kept& k : kept_) k.restore();
            areas().select(area_);
        } catch (...) {
        }
    }
    PositionsKept(const PositionsKept&) = delete;
    PositionsKept& operator=(const PositionsKept&) = delete;

private:
    struct Kept {
        explicit Kept(xb::Table& t) : table(&t), order(t.order()), recno(t.eof() ? 0 : t.recno()) {}
        void restore() {
            table->setOrder(order);
            table->goTo(recno);
        }
        xb::Table* table;
        int order;
        uint32_t recno;  // 0: past the end
    };
    int area_;
    std::vector<Kept> kept_;
};

}  // namespace

bool completePending(OwnLog& log, HeldLocks* held, bool keepPositions) {
    if (!log.pending) return true;
    const PendingStore ps = std::move(*log.pending);
    log.pending.reset();
    // Told as a store of its own would be, and whose it was.
    auto failed = [&log, &ps](StoreStatus status, std::string cause, const std::string& what) {
        StoreResult r;
        r.status = status;
        r.cause = std::move(cause);
        r.message = r.cause.empty() ? what : r.cause + ";" + what;
        if (ps.apart) r.earlier = xb::alltrim(ps.rec.p.key.torzsszam);
        log.untold = std::move(r);
        return false;
    };
    try {
        log.file->endSync();
        // Opened again since its sync began: the sync of this opening makes it durable.
        if (log.generation != ps.generation) log.file->sync();
    } catch (const xb::Error& e) {
        // Never durable: cut off, as an append whose sync failed.
        log.end = ps.at;
        log.nextSeq = ps.rec.seq;
        if (log.stores > 0) --log.stores;
        log.cutPending = true;
        try {
            cutBack(log);
            writeLogHeader(log);
        } catch (...) {
        }
        return failed(StoreStatus::NotStored, storeFaultCause(e), kStoreNotMade);
    }
    const std::string notCompleted = "A rögzítés nem fejeződött be, a következő számfejtés befejezi!";
    const PayrollRun& t = *ps.run;
    std::optional<PositionsKept> positions;
    if (keepPositions) positions.emplace(t);
    HeldLocks own{t};
    if (!held) {
        if (!(own.ber = lockWithin(*t.ber, ps.lockWait)) || (ps.rec.p.withResult && !(own.jar = lockWithin(*t.jar, ps.lockWait)))) {
            log.unapplied.push_back(ps.rec);
            return failed(StoreStatus::ApplyFailed, "", notCompleted);
        }
    }
    try {
        if (ps.apart) writeLogHeader(log);  // under way
        std::string why;
        bool marked = false;
        if (!applyPayment(ps.rec.p, ps.rec.before, t, why, &marked)) {
            log.unapplied.push_back(ps.rec);
            return failed(StoreStatus::ApplyFailed, "", notCompleted);
        }
        noteWritten(log, t, ps.rec.p, marked);
    } catch (const xb::Error& e) {
        log.unapplied.push_back(ps.rec);
        // A damaged index stays damaged until it is rebuilt, and the rebuild completes it.
        return failed(StoreStatus::ApplyFailed, storeFaultCause(e),
                      isDamagedIndex(e) ? "A rögzítés nem fejeződött be, az indexelés befejezi!" : notCompleted);
    }
    try {
        log.applied = ps.rec.seq;
        writeLogHeader(log);
    } catch (const xb::Error& e) {
        log.applied = ps.rec.seq - 1;
        log.unapplied.push_back(ps.rec);
        return failed(StoreStatus::ApplyFailed, storeFaultCause(e), notCompleted);
    }
    return true;
}

void keepPaymentLock(OwnLog& log, const StoreOptions& o, const PaymentKey& key, const EmployeeLock* held) {
    std::shared_ptr<PaymentLockHold> hold;
    if (held && sameKey(held->key(), key)) {
        hold = StoreLogs::holdOf(*held);
    } else if (std::unique_ptr<EmployeeLock> own = EmployeeLock::tryTake(o.companyHostDir, key)) {
        hold = StoreLogs::holdOf(*own);
    }
    if (hold) {
        if (std::find(log.pinned.begin(), log.pinned.end(), hold) == log.pinned.end()) log.pinned.push_back(hold);
    } else {
        log.mustCheckpoint = true;
    }
}

std::string storeLogName(const std::string& terminal, int n) {
    const std::string j = journalName(terminal);
    const size_t pre = std::strlen(kJournalPrefix);
    return std::string(kLogPrefix) + j.substr(pre, j.size() - pre - 4) + (n > 0 ? "-" + std::to_string(n + 1) : std::string()) + kLogEnd;
}

bool storedElsewhereUnfinished(const std::string& companyHostDir, const PaymentKey& key) {
    for (const std::string& name : xb::os::directoryNames(companyHostDir)) {
        const std::string path = inDirectory(companyHostDir, name);
        if (!isStoreLog(name) || ownLogAt(path)) continue;
        try {
            std::unique_ptr<xb::os::File> f = xb::os::fileSystem().open(path, xb::os::OpenMode::ReadOnly);
            const ParsedLog log = parseLog(readLog(*f));
            if (std::any_of(log.records.begin(), log.records.end(), [&](const LogRecord& r) { return sameKey(r.p.key, key); }))
                return true;
        } catch (const xb::Error&) {
        }
    }
    return false;
}

}  // namespace quorvel
