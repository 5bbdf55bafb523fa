// The payment locks and the bounded waits for the file locks of the payroll store.
#include "src/payroll/store_locks.h"

#include <time.h>

#include <chrono>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/value/date.h"
#include "platform/value/error.h"
#include "src/payroll/journal_codec.h"
#include "src/payroll/payroll_run.h"
#include "src/payroll/store_checkpoints.h"
#include "src/payroll/store_logs.h"

namespace quorvel {

namespace {

constexpr const char* kLockFile = "payroll.lck";

// The lock files a forked child keeps from its parent, never closed by it.
std::vector<std::shared_ptr<xb::os::File>>& parentsFiles() {
    static auto* files = new std::vector<std::shared_ptr<xb::os::File>>;
    return *files;
}

void keepParentsFile(std::shared_ptr<xb::os::File> f) { parentsFiles().push_back(std::move(f)); }

// A lock file this process keeps open for all its payment locks in it, and the holds taken
// on it (one open file description: the kernel lets it take a byte it holds already, so a
// second hold of one byte in this process is refused here).
struct OpenLockFile {
    std::string path;
    long pid = 0;
    uint64_t generation = 0;  // of the file system it was opened through
    std::shared_ptr<xb::os::File> file;
    xb::os::FileId id;
    std::vector<std::weak_ptr<PaymentLockHold>> holds;
};

// Never destroyed: holds may be let go at exit.
std::vector<OpenLockFile>& openLockFiles() {
    static auto* files = new std::vector<OpenLockFile>;
    return *files;
}

// The lock file at `path`, open in this process through the file system now installed; it
// is opened again when another file has come under its name. Null when it cannot be had.
OpenLockFile* lockFileAt(const std::string& path) {
    const long pid = xb::processId();
    const uint64_t gen = xb::os::fileSystemGeneration();
    std::vector<OpenLockFile>& files = openLockFiles();
    // A forked child's parent's files, and files of a file system gone, are not this
    // process's to use (the child's holds of its parent's keep theirs).
    std::erase_if(files, [&](const OpenLockFile& f) { return f.pid != pid || f.generation != gen; });
    const xb::os::FileId now = xb::os::fileSystem().id(path);
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (it->path != path) continue;
        if (!it->id.known() || (now.known() && now == it->id)) return &*it;
        files.erase(it);  // removed or replaced: the holds on the old file keep it
        break;
    }
    OpenLockFile f;
    try {
        f.file = xb::os::fileSystem().open(path, xb::os::OpenMode::OpenOrCreate);
        f.id = f.file->id();
    } catch (const xb::Error&) {
        return nullptr;
    }
    f.path = path;
    f.pid = pid;
    f.generation = gen;
    files.push_back(std::move(f));
    return &files.back();
}

}  // namespace

PaymentLockHold::~PaymentLockHold() {
    // A forked child shares its parent's lock: only the process that took it lets go.
    if (pid != xb::processId()) {
        keepParentsFile(std::move(file));
        return;
    }
    try {
        if (file) file->unlock(place.second, 1);
    } catch (...) {
    }
}

std::string inDirectory(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

namespace {

// `take` tried again for `wait` seconds until it gives true; a key Esc gives up at once.
template <class Take>
bool retriedWithin(double wait, Take take) {
    if (take()) return true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(wait * 1000));
    while (std::chrono::steady_clock::now() < until) {
        if (xb::keyboard().nextKey() == xb::K_ESC) {
            xb::keyboard().inkey();
            return false;
        }
        timespec ts{0, 20 * 1000 * 1000};
        ::nanosleep(&ts, nullptr);
        if (take()) return true;
    }
    return false;
}

}  // namespace

bool lockWithin(xb::Table& t, double wait) {
    return retriedWithin(wait, [&t] { return t.flock(); });
}

void HeldLocks::release() {
    try {
        if (ber) t.ber->unlock();
        if (jar) t.jar->unlock();
    } catch (...) {
    }
    ber = jar = false;
}

std::pair<std::string, uint64_t> EmployeeLock::placeOf(const PaymentKey& key) {
    // One file for the usual keys, the byte packed from them one to one: the personnel number
    // in base 11 (digits and blank), the month 0 to 12, the payment date's day number.
    const std::string t = padded(key.torzsszam, 11);
    bool usual = t.size() == 11;
    uint64_t tv = 0;
    for (char c : t) {
        if (c == ' ') tv = tv * 11;
        else if (c >= '0' && c <= '9') tv = tv * 11 + static_cast<uint64_t>(c - '0' + 1);
        else usual = false;
    }
    int month = -1;
    const std::string h = padded(key.honap, 2);
    if (h == "  ") month = 0;
    else if (h[1] >= '0' && h[1] <= '9' && (h[0] == ' ' || h[0] == '1')) {
        month = (h[0] == '1' ? 10 : 0) + (h[1] - '0');
        if (month < 1 || month > 12) month = -1;
    }
    if (month < 0) usual = false;
    const int32_t base = xb::Date::fromYmd(1900, 1, 1).julian();
    uint64_t day = 0;
    if (!key.kida.empty()) {
        const int64_t d = int64_t(key.kida.julian()) - base + 1;
        if (d < 1 || d >= (1 << 17)) usual = false;
        else day = static_cast<uint64_t>(d);
    }
    if (usual) return {kLockFile, ((tv * 13 + static_cast<uint64_t>(month)) << 17) | day};
    return {"payroll_" + hexOf(t) + "_" + hexOf(h) + ".lck",
            static_cast<uint64_t>(key.kida.julian())};
}

std::unique_ptr<EmployeeLock> EmployeeLock::takeWithin(const std::string& companyHostDir, const PaymentKey& key, double wait) {
    std::unique_ptr<EmployeeLock> l;
    retriedWithin(wait, [&] { return static_cast<bool>(l = tryTake(companyHostDir, key)); });
    return l;
}

EmployeeLock::EmployeeLock(PaymentKey key, std::shared_ptr<PaymentLockHold> hold)
    : key_(std::move(key)), hold_(std::move(hold)) {}

EmployeeLock::~EmployeeLock() {
    if (hold_) --hold_->owners;
}

std::unique_ptr<EmployeeLock> EmployeeLock::tryTake(const std::string& companyHostDir, const PaymentKey& key) {
    auto place = placeOf(key);
    OpenLockFile* lf = lockFileAt(inDirectory(companyHostDir, place.first));
    if (!lf) return nullptr;
    // Kept by this process for a store not yet checkpointed, and by nobody else.
    if (std::shared_ptr<PaymentLockHold> kept = keptPaymentLock(companyHostDir, place, lf->id)) {
        // A computation of it reads its store applied.
        completePendingOf(companyHostDir, place);
        return StoreLogs::lockOn(key, std::move(kept));
    }
    std::erase_if(lf->holds, [](const std::weak_ptr<PaymentLockHold>& h) { return h.expired(); });
    for (const auto& h : lf->holds)
        if (h.lock()->place.second == place.second) return nullptr;  // held by this process already
    auto hold = std::make_shared<PaymentLockHold>();
    try {
        if (!lf->file->lock(place.second, 1, true)) return nullptr;
    } catch (const xb::Error&) {
        return nullptr;
    }
    hold->fileId = lf->id;
    hold->file = lf->file;
    hold->dir = companyHostDir;
    hold->place = std::move(place);
    lf->holds.push_back(hold);
    return StoreLogs::lockOn(key, std::move(hold));
}

}  // namespace quorvel
