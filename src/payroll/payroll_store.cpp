// The all-or-nothing store of one payment, its journal and the employee lock.
#include "src/payroll/payroll_store.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/dbf/table.h"
#include "platform/os/file.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/value/error.h"
#include "platform/dbf/workareas.h"
#include "platform/os/path.h"
#include "platform/os/process.h"
#include "platform/os/replace_file.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"

namespace quorvel {

const char* const kPaymentBusy = "Ezt a dolgozót egy másik munkaállomás számfejti!";
const char* const kStoreNotMade = "A rögzítés nem sikerült, az adatok változatlanok!";

namespace {

// The table layer's message of an index file it cannot read.
bool damagedIndex(const xb::Error& e) { return e.message().rfind("Sérült indexfájl", 0) == 0; }

}  // namespace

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
    if (damagedIndex(e))
        return fitted("Sérült index, indexeljen (Szervíz / Indexelés): ", file);
    if (e.message() == "Betelt a lemez") return fitted("Betelt a lemez: ", xb::os::directoryOf(path));
    return fitted(e.message() + (file.empty() ? "" : ": "), file);
}

namespace {

constexpr const char* kLockFile = "payroll.lck";
constexpr const char* kJournalPrefix = "payjournal";
constexpr const char* kJournalMagic = "QVPJ1";

std::string hexOf(const std::string& s) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

std::string padded(std::string s, size_t n) {
    if (s.size() < n) s.append(n - s.size(), ' ');
    return s;
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool sameText(const xb::Value& v, const std::string& s, size_t width) {
    return v.isChar() && padded(v.str(), width) == padded(s, width);
}

// ---- the journal's bytes ------------------------------------------------------------------

void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
void putStr(std::string& out, const std::string& s) {
    put32(out, static_cast<uint32_t>(s.size()));
    out += s;
}
void putValue(std::string& out, const xb::Value& v) {
    char buf[64];
    if (v.isChar()) {
        out += 'C';
        putStr(out, v.str());
    } else if (v.isNum()) {
        out += 'N';
        std::snprintf(buf, sizeof buf, "%.17g %d %d", v.num(), v.width(), v.decimals());
        putStr(out, buf);
    } else if (v.isDate()) {
        out += 'D';
        putStr(out, std::to_string(v.date().julian()));
    } else if (v.isLogic()) {
        out += 'L';
        putStr(out, v.logic() ? "T" : "F");
    } else {
        out += 'U';
        putStr(out, "");
    }
}
void putFields(std::string& out, const ItemFields& f) {
    put32(out, static_cast<uint32_t>(f.size()));
    for (const auto& [name, v] : f) {
        putStr(out, name);
        putValue(out, v);
    }
}

uint64_t checksum(const char* p, size_t n) {
    uint64_t h = 1469598103934665603ULL;
    for (size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(p[i]);
        h *= 1099511628211ULL;
    }
    return h;
}

struct Reader {
    const std::string& s;
    size_t pos = 0;
    bool ok = true;
    uint32_t u32() {
        if (pos + 4 > s.size()) return ok = false, 0;
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v |= uint32_t(static_cast<unsigned char>(s[pos + i])) << (8 * i);
        pos += 4;
        return v;
    }
    std::string str() {
        uint32_t n = u32();
        if (!ok || pos + n > s.size()) return ok = false, std::string();
        std::string r = s.substr(pos, n);
        pos += n;
        return r;
    }
    char ch() {
        if (pos >= s.size()) return ok = false, 0;
        return s[pos++];
    }
    xb::Value value() {
        char t = ch();
        std::string body = str();
        if (!ok) return {};
        switch (t) {
            case 'C': return xb::Value(body);
            case 'N': {
                double n = 0;
                int w = 0, d = 0;
                if (std::sscanf(body.c_str(), "%lf %d %d", &n, &w, &d) != 3) return ok = false, xb::Value();
                return xb::Value(n, w, d);
            }
            case 'D': return xb::Value(xb::Date(static_cast<int32_t>(std::atol(body.c_str()))));
            case 'L': return xb::Value(body == "T");
            case 'U': return {};
            default: ok = false; return {};
        }
    }
    ItemFields fields() {
        ItemFields f;
        uint32_t n = u32();
        if (n > 10000) ok = false;
        for (uint32_t i = 0; ok && i < n; ++i) {
            std::string name = str();
            xb::Value v = value();
            f.emplace_back(std::move(name), std::move(v));
        }
        return f;
    }
};

// ---- locks and waits ------------------------------------------------------------------------

// The table's file lock, tried again for `wait` seconds; a key Esc gives up at once.
bool lockWithin(xb::Table& t, double wait) {
    if (t.flock()) return true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(wait * 1000));
    while (std::chrono::steady_clock::now() < until) {
        if (xb::keyboard().nextKey() == xb::K_ESC) {
            xb::keyboard().inkey();
            return false;
        }
        timespec ts{0, 20 * 1000 * 1000};
        ::nanosleep(&ts, nullptr);
        if (t.flock()) return true;
    }
    return false;
}

// The order of `ber` on employee, month, payment date and code; 0 when it has none.
int paymentOrder(xb::Table& ber) {
    for (int n = 1; n <= ber.orderCount(); ++n) {
        std::string k;
        for (char c : ber.indexKey(n))
            if (c != ' ') k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (k.rfind("torzsszam+honap+dtoc(kida)", 0) == 0) return n;
    }
    return 0;
}

// The brought-in data (an empty payment date) are every item of the employee without one,
// whatever month it names.
bool broughtIn(const PaymentKey& key) { return key.kida.empty(); }

bool itemOf(xb::Table& t, const PaymentKey& key) {
    return !t.deleted() && sameText(t.get("torzsszam"), key.torzsszam, 11) &&
           (broughtIn(key) || sameText(t.get("honap"), key.honap, 2)) && t.get("kida").isDate() &&
           t.get("kida").date() == key.kida;
}

// The record numbers of the payment's live items in `ber`.
std::vector<uint32_t> paymentItems(xb::Table& ber, const PaymentKey& key) {
    std::vector<uint32_t> out;
    const int saved = ber.order();
    const int n = paymentOrder(ber);
    if (n) {
        ber.setOrder(n);
        const bool any = broughtIn(key);
        // The walk keeps to the key's entries: the hidden items of the employees after him are
        // never read.
        const xb::Value k(padded(key.torzsszam, 11) + (any ? std::string() : padded(key.honap, 2)));
        for (ber.seek(k, false); !ber.eof() && sameText(ber.get("torzsszam"), key.torzsszam, 11) &&
                                 (any || sameText(ber.get("honap"), key.honap, 2));
             ber.skipInKey(k))
            if (itemOf(ber, key)) out.push_back(ber.recno());
    } else {
        ber.setOrder(0);
        for (ber.goTop(); !ber.eof(); ber.skip())
            if (itemOf(ber, key)) out.push_back(ber.recno());
    }
    ber.setOrder(saved);
    return out;
}

// The brought-in result record (blank month, empty payment date), which the payroll's result
// writer leaves alone: the employee's record rewritten with the values (a new one when he has
// none), or removed.
bool writeBroughtInResult(xb::Table& jar, const ResultRecordValues& v) {
    uint32_t rec = 0;
    const int saved = jar.order();
    const int n = paymentOrder(jar);
    auto mine = [&] {
        return !jar.deleted() && sameText(jar.get("torzsszam"), v.torzsszam, 11) && sameText(jar.get("honap"), "  ", 2) &&
               (!jar.get("kida").isDate() || jar.get("kida").date().empty());
    };
    if (n) {
        jar.setOrder(n);
        const xb::Value k(padded(v.torzsszam, 11));
        for (jar.seek(k, false); !jar.eof() && sameText(jar.get("torzsszam"), v.torzsszam, 11); jar.skipInKey(k))
            if (mine()) {
                rec = jar.recno();
                break;
            }
    } else {
        jar.setOrder(0);
        for (jar.goTop(); !jar.eof() && !rec; jar.skip())
            if (mine()) rec = jar.recno();
    }
    jar.setOrder(saved);
    if (v.remove) {
        if (!rec) return true;
        jar.goTo(rec);
        if (!jar.rlock()) return false;
        jar.deleteRecord();
    } else {
        if (rec) {
            jar.goTo(rec);
            if (!jar.rlock()) return false;
        } else if (!jar.appendBlank()) {
            return false;
        }
        for (const auto& [name, value] : v.fields)
            if (jar.fieldPos(name) >= 0) jar.put(name, value);
    }
    jar.flush();
    return true;
}

// Applies a payment on tables whose file locks are held, written to the files but not synced
// (a store's checkpoint, or the completion that applies it, syncs them). Throws on an I/O
// error; false with `why` when a table refused a change. `marked`: whether `jogcim` was written.
// A table in exclusive use keeps its index changes in memory until a commit: it is committed
// (synced) as before, so that a checkpoint never empties a log ahead of them.
void writeOut(xb::Table& t) {
    if (t.exclusive()) t.commit();
    else t.flush();
}

bool applyPayment(const StoredPayment& p, uint32_t berCountBefore, const StoreTables& t, std::string& why,
                  bool* marked = nullptr) {
    xb::Table& ber = *t.ber;
    // Records a crashed apply claimed but never filled: blank keys past the count before it.
    const uint32_t count = ber.recCount();
    for (uint32_t r = berCountBefore + 1; berCountBefore > 0 && r <= count; ++r) {
        ber.goTo(r);
        if (!ber.eof() && !ber.deleted() && xb::Value(ber.get("torzsszam")).str().find_first_not_of(' ') == std::string::npos &&
            ber.get("jogcim").str().find_first_not_of(' ') == std::string::npos)
            ber.deleteRecord();
    }
    for (uint32_t r : paymentItems(ber, p.key)) {
        ber.goTo(r);
        ber.deleteRecord();
    }
    for (const ItemFields& item : p.items) {
        if (!ber.appendBlank()) {
            why = "ber";
            return false;
        }
        for (const auto& [name, v] : item) {
            const int pos = ber.fieldPos(name);
            if (pos >= 0 && !v.isNil()) ber.put(pos, v);
        }
    }
    writeOut(ber);
    // The in-use marks: best effort, as berbe2 sets them.
    if (t.jogcim) {
        bool changed = false;
        for (const ItemFields& item : p.items)
            for (const auto& [name, v] : item)
                if (name == "jogcim" && t.jogcim->seek(v, false) && t.jogcim->rlock()) {
                    if (t.jogcim->get("flag").str() != "1") {
                        t.jogcim->put("flag", xb::Value("1"));
                        changed = true;
                    }
                }
        t.jogcim->unlock();
        writeOut(*t.jogcim);
        if (marked) *marked = changed;
    }
    if (p.withResult) {
        if (!t.jar) {
            why = "jar";
            return false;
        }
        const bool written =
            broughtIn(p.key) ? writeBroughtInResult(*t.jar, p.result) : writeResultRecord(*t.jar, p.result).ok();
        if (!written) {
            why = "jar";
            return false;
        }
        writeOut(*t.jar);
    }
    return true;
}

// What an apply wrote made durable: before the record that holds it can go.
void syncApplied(const StoreTables& t) {
    if (t.ber) t.ber->commit();
    if (t.jar) t.jar->commit();
    if (t.jogcim) t.jogcim->commit();
}

struct HeldLocks {
    const StoreTables& t;
    bool ber = false, jar = false;
    void release() {
        try {
            if (ber) t.ber->unlock();
            if (jar) t.jar->unlock();
        } catch (...) {
        }
        ber = jar = false;
    }
    ~HeldLocks() { release(); }
};

constexpr const char* kTemporaryEnd = ".tmp";

// The journal a temporary of the kit was written for ("payjournal1.jrn" of
// "payjournal1.jrn.<pid>-<n>.<host>.tmp"); empty for any other name.
std::string journalOfTemporary(const std::string& name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t jrn = lower.find(".jrn.");
    if (lower.rfind(kJournalPrefix, 0) != 0 || jrn == std::string::npos || lower.compare(lower.size() - 4, 4, kTemporaryEnd) != 0)
        return {};
    return name.substr(0, jrn + 4);
}

// The journals' temporaries that killed processes of this host left among `names`; a live
// writer's, and any of another host, stay.
void clearLeftoverTemporaries(const std::string& dir, const std::vector<std::string>& names) {
    std::vector<std::string> done;
    for (const std::string& n : names) {
        const std::string journal = journalOfTemporary(n);
        if (journal.empty() || std::find(done.begin(), done.end(), journal) != done.end()) continue;
        done.push_back(journal);
        xb::os::removeLeftoverTemporaries(join(dir, journal));
    }
}

std::string readAll(const std::string& path) {
    std::unique_ptr<xb::os::File> f = xb::os::fileSystem().open(path, xb::os::OpenMode::ReadOnly);
    std::string out(static_cast<size_t>(f->size()), '\0');
    size_t got = out.empty() ? 0 : f->read(out.data(), out.size(), 0);
    out.resize(got);
    return out;
}

void removeJournal(const std::string& dir, const std::string& name) {
    xb::os::fileSystem().remove(join(dir, name));
    xb::os::fileSystem().syncDirectory(dir);
}

// What became of one journal: 1 completed (or a torn one removed), 0 left (its lock is held
// elsewhere), -1 failed; whether it was the journal of the payment `held` locks, and the file
// fault that made it fail.
struct Completion {
    int done = 0;
    bool ofHeld = false;
    std::string cause;
};

// Completes one journal under its payment's lock.
Completion completeOne(const std::string& name, const StoreTables& t, const StoreOptions& o, const EmployeeLock* held) {
    const std::string path = join(o.companyHostDir, name);
    StoredPayment p;
    uint32_t before = 0;
    std::string bytes;
    Completion c;
    const auto ended = [&c](int done, std::string cause = {}) {
        c.done = done;
        c.cause = std::move(cause);
        return c;
    };
    try {
        bytes = readAll(path);
    } catch (const xb::Error&) {
        return ended(0);  // gone meanwhile: completed by another
    }
    if (!decodeJournal(bytes, p, before)) {
        // Only a journal never renamed into place can be torn; a foreign file is left alone.
        if (bytes.rfind(kJournalMagic, 0) != 0) return ended(-1);
        removeJournal(o.companyHostDir, name);
        return ended(1);
    }
    std::unique_ptr<EmployeeLock> own;
    const auto same = [](const PaymentKey& a, const PaymentKey& b) {
        return padded(a.torzsszam, 11) == padded(b.torzsszam, 11) && padded(a.honap, 2) == padded(b.honap, 2) && a.kida == b.kida;
    };
    c.ofHeld = held && same(held->key(), p.key);
    if (!c.ofHeld) {
        own = EmployeeLock::tryTake(o.companyHostDir, p.key);
        if (!own) return ended(0);
    }
    if (!xb::os::fileSystem().exists(path)) return ended(1);  // completed by the lock's last holder
    HeldLocks locks{t};
    if (!t.ber || !(locks.ber = lockWithin(*t.ber, o.lockWait))) return ended(-1);
    if (p.withResult && (!t.jar || !(locks.jar = lockWithin(*t.jar, o.lockWait)))) return ended(-1);
    std::string why;
    try {
        if (!applyPayment(p, before, t, why)) return ended(-1);
        syncApplied(t);
        removeJournal(o.companyHostDir, name);
    } catch (const xb::Error& e) {
        return ended(-1, storeFaultCause(e));
    }
    return ended(1);
}

bool isJournal(const std::string& name) {
    const std::string lower = [&] {
        std::string s;
        for (char c : name) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }();
    return lower.rfind(kJournalPrefix, 0) == 0 && lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".jrn") == 0;
}

}  // namespace

// ---- the payment locks kept for a checkpoint, and this process's store logs ------------------

namespace {
void keepParentsFile(std::unique_ptr<xb::os::File> f);
}

struct PaymentLockHold {
    std::string dir;
    std::pair<std::string, uint64_t> place;
    std::unique_ptr<xb::os::File> file;
    xb::os::FileId fileId;  // the lock file, whatever path names it
    int owners = 0;  // EmployeeLock objects on it
    long pid = xb::processId();
    ~PaymentLockHold() {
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
};

class StoreLogs {
public:
    static std::shared_ptr<PaymentLockHold> holdOf(const EmployeeLock& l) { return l.hold_; }
    static std::unique_ptr<EmployeeLock> lockOn(const PaymentKey& key, std::shared_ptr<PaymentLockHold> hold) {
        ++hold->owners;
        return std::unique_ptr<EmployeeLock>(new EmployeeLock(key, std::move(hold)));
    }
};

namespace {

constexpr const char* kLogPrefix = "paystore";
constexpr const char* kLogEnd = ".log";
constexpr const char* kLogMagic = "QVSL1";
constexpr const char* kRecordMagic = "QVSR";
constexpr uint64_t kLogHeader = 128;
// The liveness lock: held by the log's process for as long as it has the log.
constexpr uint64_t kLiveByte = uint64_t(1) << 40;
constexpr int kMaxLogs = 16;  // processes of one workstation storing at the same time

bool sameKey(const PaymentKey& a, const PaymentKey& b) {
    return padded(a.torzsszam, 11) == padded(b.torzsszam, 11) && padded(a.honap, 2) == padded(b.honap, 2) && a.kida == b.kida;
}

bool isStoreLog(const std::string& name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.rfind(kLogPrefix, 0) == 0 && lower.size() > 4 && lower.compare(lower.size() - 4, 4, kLogEnd) == 0;
}

void put64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
uint64_t get64(const std::string& s, size_t at) {
    uint64_t v = 0;
    for (size_t i = 0; i < 8; ++i) v |= uint64_t(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}
uint32_t get32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= uint32_t(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}

// Which host and which start of it wrote a log: another one (or one not known) may have lost
// what the log's writer wrote unsynced. Empty when the boot id cannot be read.
std::string bootTag() {
    const std::string boot = xb::os::fileSystem().bootId();
    if (boot.empty()) return {};
    const std::string both = xb::hostName() + '\n' + boot;
    const uint64_t h = checksum(both.data(), both.size());
    std::string raw;
    for (int i = 0; i < 8; ++i) raw += static_cast<char>((h >> (8 * i)) & 0xff);
    return hexOf(raw);
}

std::string encodeLogHeader(uint64_t applied, uint64_t appended, const std::string& tag) {
    std::string h(kLogHeader, '\0');
    std::memcpy(h.data(), kLogMagic, std::strlen(kLogMagic));
    for (size_t i = 0; i < 8; ++i) h[8 + i] = static_cast<char>((applied >> (8 * i)) & 0xff);
    for (size_t i = 0; i < 8; ++i) h[32 + i] = static_cast<char>((appended >> (8 * i)) & 0xff);
    std::memcpy(h.data() + 16, tag.data(), std::min<size_t>(tag.size(), 16));
    const uint64_t sum = checksum(h.data(), kLogHeader - 8);
    for (size_t i = 0; i < 8; ++i) h[kLogHeader - 8 + i] = static_cast<char>((sum >> (8 * i)) & 0xff);
    return h;
}

std::string encodeLogRecord(uint64_t seq, const std::string& payload) {
    std::string r = kRecordMagic;
    put32(r, static_cast<uint32_t>(payload.size()));
    put64(r, seq);
    r += payload;
    put64(r, checksum(r.data(), r.size()));
    return r;
}

struct LogRecord {
    uint64_t seq = 0;
    StoredPayment p;
    uint32_t before = 0;
};

struct ParsedLog {
    bool headerOk = false;
    uint64_t applied = 0;  // the writer's last applied record (informative, never synced alone)
    std::string tag;
    std::vector<LogRecord> records;  // the whole records, in order
    uint64_t end = 0;                // where they end
    uint64_t appended = 0;  // the writer's last appended record
    bool unapplied() const { return !records.empty() && (!headerOk || applied < records.back().seq); }
};

// A live writer's log by its header alone: whether a store of it is under way (or failed).
bool storeUnderWay(xb::os::File& f) {
    std::string b(kLogHeader, '\0');
    if (f.read(b.data(), b.size(), 0) != b.size()) return true;
    if (b.compare(0, std::strlen(kLogMagic), kLogMagic) != 0 || get64(b, kLogHeader - 8) != checksum(b.data(), kLogHeader - 8))
        return true;  // being written: taken as a store under way
    return get64(b, 8) < get64(b, 32);
}

ParsedLog parseLog(const std::string& b) {
    ParsedLog out;
    if (b.size() < kLogHeader) return out;
    if (b.compare(0, std::strlen(kLogMagic), kLogMagic) == 0 && get64(b, kLogHeader - 8) == checksum(b.data(), kLogHeader - 8)) {
        out.headerOk = true;
        out.applied = get64(b, 8);
        out.appended = get64(b, 32);
        out.tag = b.substr(16, 16);
        while (!out.tag.empty() && out.tag.back() == '\0') out.tag.pop_back();
    }
    uint64_t pos = kLogHeader;
    out.end = pos;
    while (pos + 16 <= b.size()) {
        if (b.compare(pos, 4, kRecordMagic) != 0) break;
        const uint32_t len = get32(b, pos + 4);
        const uint64_t seq = get64(b, pos + 8);
        if (pos + 16 + uint64_t(len) + 8 > b.size()) break;
        if (get64(b, pos + 16 + len) != checksum(b.data() + pos, 16 + len)) break;
        LogRecord r;
        r.seq = seq;
        if (!decodeJournal(b.substr(pos + 16, len), r.p, r.before)) break;
        if (!out.records.empty() && seq != out.records.back().seq + 1) break;
        out.records.push_back(std::move(r));
        pos += 16 + uint64_t(len) + 8;
        out.end = pos;
    }
    return out;
}

std::string readFile(xb::os::File& f) {
    std::string out(static_cast<size_t>(f.size()), '\0');
    out.resize(out.empty() ? 0 : f.read(out.data(), out.size(), 0));
    return out;
}

// The log of one workstation's stores in this process.
struct OwnLog {
    std::string dir, terminal, path, tag;
    std::unique_ptr<xb::os::File> file;
    xb::os::FileId fileId;
    uint64_t generation = 0;  // the file system the file was opened through
    uint64_t end = 0;         // the durable records end here; 0: an empty log
    uint64_t nextSeq = 1;
    uint64_t applied = 0;
    std::vector<LogRecord> unapplied;  // durable, their apply failed: applied first, in order
    std::set<std::string> toSync;      // the files the applied records wrote
    std::vector<std::shared_ptr<PaymentLockHold>> pinned;
    int stores = 0;  // since the last checkpoint
    std::chrono::steady_clock::time_point first;
    bool cutPending = false;       // a failed append may have left bytes past `end`
    bool mustCheckpoint = false;   // a store whose payment lock could not be kept
};

struct Registry {
    long pid = xb::processId();
    std::vector<std::unique_ptr<OwnLog>> logs;
    Registry* parent = nullptr;  // a forked child's copy of its parent's, left as it is
};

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

// The lock files a forked child keeps from its parent, never closed by it.
std::vector<std::unique_ptr<xb::os::File>>& parentsFiles() {
    static auto* files = new std::vector<std::unique_ptr<xb::os::File>>;
    return *files;
}

void keepParentsFile(std::unique_ptr<xb::os::File> f) { parentsFiles().push_back(std::move(f)); }

OwnLog* ownLogAt(const std::string& path) {
    const xb::os::FileId id = xb::os::fileSystem().id(path);
    for (auto& l : registry().logs)
        if (l->file && ((l->path == path && (!id.known() || !l->fileId.known())) || (id.known() && l->fileId == id))) return l.get();
    return nullptr;
}

bool holdsRecordOf(const std::vector<LogRecord>& records, const EmployeeLock* held) {
    return held && std::any_of(records.begin(), records.end(), [&](const LogRecord& r) { return sameKey(r.p.key, held->key()); });
}

void noteWritten(OwnLog& log, const StoreTables& t, const StoredPayment& p, bool jogcimWritten) {
    auto add = [&](xb::Table* tb) {
        if (tb)
            for (const std::string& f : tb->filePaths()) log.toSync.insert(f);
    };
    add(t.ber);
    if (p.withResult) add(t.jar);
    if (jogcimWritten) add(t.jogcim);
}

bool reopenIfStale(OwnLog& log);

// What readers learn of the applies (never synced alone). Until it is written they take the
// records as a store under way, so an error of it leaves the last record to be applied again.
void writeLogHeader(OwnLog& log) {
    if (!log.file || log.end == 0) return;
    if (!reopenIfStale(log)) throw xb::Error("A rögzítési napló nem nyitható meg", "open", log.path);
    const std::string h = encodeLogHeader(log.applied, log.nextSeq - 1, log.tag);
    log.file->write(h.data(), h.size(), 0);
}

// Applies records in order, each under its payment lock (`held`, one taken before, or one
// taken now and kept in `locks`) and the file locks of `ber` and `jar`; `done` counts those
// applied. 1: all applied; 0: a payment lock is held elsewhere; -1: an apply failed (`cause`).
int replayRecords(const std::vector<LogRecord>& records, const StoreTables& t, const StoreOptions& o,
                  const EmployeeLock* held, std::vector<std::unique_ptr<EmployeeLock>>& locks, std::string& cause,
                  size_t& done, std::vector<bool>* jogcimWritten = nullptr) {
    for (; done < records.size(); ++done) {
        const LogRecord& r = records[done];
        const bool ofHeld = held && sameKey(held->key(), r.p.key);
        if (!ofHeld && std::none_of(locks.begin(), locks.end(), [&](const auto& l) { return sameKey(l->key(), r.p.key); })) {
            std::unique_ptr<EmployeeLock> l = EmployeeLock::tryTake(o.companyHostDir, r.p.key);
            if (!l) return 0;
            locks.push_back(std::move(l));
        }
        HeldLocks fl{t};
        if (!t.ber || !(fl.ber = lockWithin(*t.ber, o.lockWait))) return -1;
        if (r.p.withResult && (!t.jar || !(fl.jar = lockWithin(*t.jar, o.lockWait)))) return -1;
        std::string why;
        bool marked = false;
        try {
            if (!applyPayment(r.p, r.before, t, why, &marked)) return -1;
        } catch (const xb::Error& e) {
            cause = storeFaultCause(e);
            return -1;
        }
        if (jogcimWritten) jogcimWritten->push_back(marked);
    }
    return 1;
}

// A power loss (another start of the writer's machine, or one not known) may have kept part
// of what the writer wrote unsynced, a table and its indexes out of step: before its records
// are applied again the indexes are built from the tables as they are.
void rebuildAfterPowerLoss(const ParsedLog& log, const StoreTables& t) {
    const std::string now = bootTag();
    if (log.headerOk && !now.empty() && log.tag == now) return;
    for (xb::Table* tb : {t.ber, t.jar, t.jogcim})
        if (tb) tb->rebuildIndexes();
}

// What became of a log of another process (or of an earlier process of this workstation,
// taken over: `file` open and its liveness lock held): as Completion, 2 when there was nothing
// to do; `ofKey` whether a record of `key` is among those left.
struct LogCompletion {
    int done = 2;  // 1 replayed, 2 nothing to replay, 0 left to its writer, -1 failed
    bool ofHeld = false;
    bool ofKey = false;
    std::string cause;
};

LogCompletion replayLockedLog(xb::os::File& f, const StoreTables& t, const StoreOptions& o, const EmployeeLock* held,
                              const PaymentKey* key) {
    LogCompletion c;
    const ParsedLog log = parseLog(readFile(f));
    if (log.records.empty()) {
        if (f.size() > 0) f.truncate(0);  // a first write cut short: nothing was applied from it
        return c;
    }
    c.ofHeld = holdsRecordOf(log.records, held);
    c.ofKey = key && std::any_of(log.records.begin(), log.records.end(), [&](const LogRecord& r) { return sameKey(r.p.key, *key); });
    std::vector<std::unique_ptr<EmployeeLock>> locks;
    size_t done = 0;
    try {
        rebuildAfterPowerLoss(log, t);
        c.done = replayRecords(log.records, t, o, held, locks, c.cause, done);
        if (c.done != 1) return c;
        // Durable before the records go, and the records gone before the payment locks.
        syncApplied(t);
        f.truncate(0);
        f.sync();
    } catch (const xb::Error& e) {
        c.done = -1;
        c.cause = storeFaultCause(e);
        return c;
    }
    c.ofKey = false;
    return c;
}

LogCompletion replayDeadLog(const std::string& path, const StoreTables& t, const StoreOptions& o, const EmployeeLock* held,
                            const PaymentKey* key = nullptr, bool askLive = true) {
    LogCompletion c;
    std::unique_ptr<xb::os::File> f;
    try {
        if (!xb::os::fileSystem().exists(path)) return c;
        f = xb::os::fileSystem().open(path, xb::os::OpenMode::ReadWrite);
        if (f->size() == 0) return c;
        if (!f->lock(kLiveByte, 1, true)) {
            // A live writer's applied records are in the tables already; one under way or
            // failed is its own to complete (and holds its payment's lock).
            if (askLive && storeUnderWay(*f)) c.done = 0;
            return c;
        }
    } catch (const xb::Error&) {
        return c;  // gone meanwhile
    }
    return replayLockedLog(*f, t, o, held, key);
}

// Whether a log asks for a completion: this process's own with a failed apply, a dead
// process's with records, a live one's with a record not applied.
bool logNeedsCompletion(const std::string& path) {
    if (OwnLog* own = ownLogAt(path)) return !own->unapplied.empty();
    try {
        std::unique_ptr<xb::os::File> f = xb::os::fileSystem().open(path, xb::os::OpenMode::ReadWrite);
        if (f->size() == 0) return false;
        if (!f->lock(kLiveByte, 1, true)) return storeUnderWay(*f);
        const ParsedLog log = parseLog(readFile(*f));
        {
            if (!log.records.empty()) return true;
            f->truncate(0);  // a first write cut short: nothing was applied from it
            return false;
        }
    } catch (const xb::Error&) {
        return false;
    }
}

// The records of this process's log whose apply failed, applied now in order.
int applyLeft(OwnLog& log, const StoreTables& t, const StoreOptions& o, const EmployeeLock* held, std::string& cause) {
    if (log.unapplied.empty()) return 1;
    std::vector<std::unique_ptr<EmployeeLock>> locks;
    std::vector<bool> marked;
    size_t done = 0;
    const int r = replayRecords(log.unapplied, t, o, held, locks, cause, done, &marked);
    for (size_t i = 0; i < done; ++i) {
        log.applied = std::max(log.applied, log.unapplied[i].seq);
        noteWritten(log, t, log.unapplied[i].p, marked[i]);
    }
    if (done) {
        try {
            writeLogHeader(log);
        } catch (const xb::Error& e) {
            log.applied = log.unapplied.front().seq - 1;
            cause = storeFaultCause(e);
            return -1;
        }
    }
    log.unapplied.erase(log.unapplied.begin(), log.unapplied.begin() + static_cast<long>(done));
    return r;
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

// The checkpoint of one log: the files its applied records wrote synced, the log emptied and
// synced, the payment locks it kept let go.
bool checkpointLog(OwnLog& log) {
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
    if (log.end > 0) {
        if (!reopenIfStale(log)) return false;
        try {
            for (const std::string& path : log.toSync)
                if (xb::os::fileSystem().exists(path)) xb::os::fileSystem().open(path, xb::os::OpenMode::ReadOnly)->sync();
            log.file->truncate(0);
            log.file->sync();
        } catch (const xb::Error&) {
            return false;  // the records stay durable, and the locks held, for the next one
        }
        log.end = 0;
    }
    log.toSync.clear();
    log.pinned.clear();
    log.stores = 0;
    log.mustCheckpoint = false;
    return true;
}

void checkpointAtExit() {
    try {
        checkpointStores();
    } catch (...) {
    }
}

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

// The log open under its liveness lock, and what a process before this one left in it
// replayed. False with `cause` when no log could be had.
bool attachLog(OwnLog& log, const StoreTables& t, const StoreOptions& o, const EmployeeLock* held, std::string& cause) {
    const bool replaced = log.file && log.fileId.known() && xb::os::fileSystem().id(log.path) != log.fileId;
    if (log.file && (replaced || !reopenIfStale(log))) {
        // Lost to another process meanwhile (only when the file system was changed under it).
        const std::string dir = log.dir, terminal = log.terminal;
        log = OwnLog{};
        log.dir = dir;
        log.terminal = terminal;
    }
    if (log.cutPending) {
        try {
            log.file->truncate(log.end);
            log.cutPending = false;
        } catch (const xb::Error& e) {
            cause = storeFaultCause(e);
            return false;
        }
    }
    if (log.file) return true;
    for (int n = 0; n < kMaxLogs; ++n) {
        const std::string path = join(o.companyHostDir, storeLogName(o.terminal, n));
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
        try {
            c = replayLockedLog(*log.file, t, o, held, nullptr);
        } catch (const xb::Error& e) {
            c.done = -1;
            c.cause = storeFaultCause(e);
        }
        if (c.done == 0 || c.done == -1) {
            // Kept as records of this log to complete before any store of its own.
            ParsedLog left = parseLog(readFile(*log.file));
            log.unapplied = std::move(left.records);
            log.end = left.end;
            log.tag = left.tag;
            log.nextSeq = log.unapplied.empty() ? 1 : log.unapplied.back().seq + 1;
        }
        return true;
    }
    cause = "A rögzítési napló nem nyitható meg";
    return false;
}

}  // namespace

// ---- the employee lock ----------------------------------------------------------------------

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

EmployeeLock::EmployeeLock(PaymentKey key, std::shared_ptr<PaymentLockHold> hold)
    : key_(std::move(key)), hold_(std::move(hold)) {}

EmployeeLock::~EmployeeLock() {
    if (hold_) --hold_->owners;
}

std::unique_ptr<EmployeeLock> EmployeeLock::tryTake(const std::string& companyHostDir, const PaymentKey& key) {
    auto place = placeOf(key);
    // Kept by this process for a store not yet checkpointed, and by nobody else.
    const xb::os::FileId lockFile = xb::os::fileSystem().id(join(companyHostDir, place.first));
    for (auto& log : registry().logs)
        for (const auto& h : log->pinned)
            if (h->owners == 0 && h->place.second == place.second &&
                ((h->dir == companyHostDir && h->place.first == place.first) || (lockFile.known() && h->fileId == lockFile)))
                return StoreLogs::lockOn(key, h);
    auto hold = std::make_shared<PaymentLockHold>();
    try {
        std::unique_ptr<xb::os::File> f = xb::os::fileSystem().open(join(companyHostDir, place.first), xb::os::OpenMode::OpenOrCreate);
        if (!f->lock(place.second, 1, true)) return nullptr;
        hold->fileId = f->id();
        hold->file = std::move(f);
    } catch (const xb::Error&) {
        return nullptr;
    }
    hold->dir = companyHostDir;
    hold->place = std::move(place);
    return StoreLogs::lockOn(key, std::move(hold));
}

// ---- the payment's items and the journal -------------------------------------------------

std::vector<ItemFields> itemsOfPayment(xb::Table& work, const PaymentKey& key) {
    std::vector<ItemFields> out;
    for (work.goTop(); !work.eof(); work.skip()) {
        if (!itemOf(work, key)) continue;
        ItemFields f;
        for (const char* name : kItemFields) {
            const int pos = work.fieldPos(name);
            if (pos >= 0) f.emplace_back(name, work.get(pos));
        }
        out.push_back(std::move(f));
    }
    return out;
}

std::string journalName(const std::string& terminal) {
    std::string t;
    for (char c : terminal)
        if (std::isalnum(static_cast<unsigned char>(c))) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else t += "_" + hexOf(std::string(1, c));
    return std::string(kJournalPrefix) + t + ".jrn";
}

std::string storeLogName(const std::string& terminal, int n) {
    const std::string j = journalName(terminal);
    const size_t pre = std::strlen(kJournalPrefix);
    return std::string(kLogPrefix) + j.substr(pre, j.size() - pre - 4) + (n > 0 ? "-" + std::to_string(n + 1) : std::string()) + kLogEnd;
}

std::string encodeJournal(const StoredPayment& p, uint32_t berCountBefore) {
    std::string out = kJournalMagic;
    putStr(out, p.key.torzsszam);
    putStr(out, p.key.honap);
    putValue(out, xb::Value(p.key.kida));
    put32(out, berCountBefore);
    put32(out, static_cast<uint32_t>(p.items.size()));
    for (const ItemFields& f : p.items) putFields(out, f);
    out += p.withResult ? '1' : '0';
    putStr(out, p.result.torzsszam);
    putStr(out, p.result.honap);
    putValue(out, xb::Value(p.result.kida));
    out += p.result.remove ? '1' : '0';
    putFields(out, p.result.fields);
    const uint64_t sum = checksum(out.data(), out.size());
    for (int i = 0; i < 8; ++i) out += static_cast<char>((sum >> (8 * i)) & 0xff);
    return out;
}

bool decodeJournal(const std::string& bytes, StoredPayment& p, uint32_t& berCountBefore) {
    const size_t magic = std::strlen(kJournalMagic);
    if (bytes.size() < magic + 8 || bytes.compare(0, magic, kJournalMagic) != 0) return false;
    uint64_t sum = 0;
    for (size_t i = 0; i < 8; ++i) sum |= uint64_t(static_cast<unsigned char>(bytes[bytes.size() - 8 + i])) << (8 * i);
    if (sum != checksum(bytes.data(), bytes.size() - 8)) return false;
    const std::string body = bytes.substr(0, bytes.size() - 8);
    Reader r{body, magic};
    p = {};
    p.key.torzsszam = r.str();
    p.key.honap = r.str();
    xb::Value kida = r.value();
    p.key.kida = kida.isDate() ? kida.date() : xb::Date();
    berCountBefore = r.u32();
    const uint32_t n = r.u32();
    if (n > 100000) return false;
    for (uint32_t i = 0; r.ok && i < n; ++i) p.items.push_back(r.fields());
    p.withResult = r.ch() == '1';
    p.result.torzsszam = r.str();
    p.result.honap = r.str();
    xb::Value rk = r.value();
    p.result.kida = rk.isDate() ? rk.date() : xb::Date();
    p.result.remove = r.ch() == '1';
    p.result.fields = r.fields();
    return r.ok && r.pos == body.size();
}

// ---- the store -------------------------------------------------------------------------

StoreResult storePayment(const StoredPayment& p, const StoreTables& t, const StoreOptions& o,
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
    // The fixed temporary name of earlier stores is this workstation's alone.
    xb::os::removeQuietly(join(o.companyHostDir, name + kTemporaryEnd));
    xb::os::removeLeftoverTemporaries(join(o.companyHostDir, name));
    // A journal of this workstation that an earlier version left is completed first; one
    // that cannot be is never passed over.
    if (xb::os::fileSystem().exists(join(o.companyHostDir, name))) {
        const Completion c = completeOne(name, t, o, held);
        if (c.done != 1 && xb::os::fileSystem().exists(join(o.companyHostDir, name))) return withCause(c.cause, kStoreNotMade);
    }
    OwnLog& log = ownLog(o);
    std::string cause;
    if (!attachLog(log, t, o, held, cause)) return withCause(cause, kStoreNotMade);
    // A record of this payment in the log of a process that is gone is older than this store:
    // applied first, as is every record of such a log.
    for (const std::string& n : xb::os::fileSystem().list(o.companyHostDir)) {
        const std::string path = join(o.companyHostDir, n);
        if (!isStoreLog(n) || ownLogAt(path)) continue;
        const LogCompletion c = replayDeadLog(path, t, o, held, &p.key, false);
        if ((c.done == 0 || c.done == -1) && c.ofKey) return withCause(c.cause, kStoreNotMade);
    }
    // A record of this log whose apply failed comes before this one.
    if (applyLeft(log, t, o, held, cause) != 1) return withCause(cause, kStoreNotMade);
    HeldLocks locks{t};
    res.lockRefused = true;
    if (!(locks.ber = lockWithin(*t.ber, o.lockWait))) return res;
    if (p.withResult && !(locks.jar = lockWithin(*t.jar, o.lockWait))) return res;
    res.lockRefused = false;
    const uint32_t before = t.ber->recCount();
    // The record appended and synced: the store's one synchronous write.
    LogRecord rec{log.nextSeq, p, before};
    try {
        std::string bytes;
        uint64_t at = log.end;
        if (at == 0) {
            log.tag = bootTag();
            log.applied = rec.seq - 1;
        }
        const std::string header = encodeLogHeader(log.applied, rec.seq, log.tag);
        if (at == 0) bytes = header;
        bytes += encodeLogRecord(rec.seq, encodeJournal(p, before));
        try {
            // The header says a store is under way before its record can be seen.
            if (at > 0) log.file->write(header.data(), header.size(), 0);
            log.file->write(bytes.data(), bytes.size(), at);
            log.file->sync();
        } catch (...) {
            log.cutPending = true;
            try {
                log.file->truncate(log.end);
                log.cutPending = false;
                writeLogHeader(log);  // no store under way after all
            } catch (...) {
            }
            throw;
        }
        log.end = at + bytes.size();
        ++log.nextSeq;
    } catch (const xb::Error& e) {
        return withCause(storeFaultCause(e), kStoreNotMade);
    }
    // The payment's lock kept until the checkpoint: no other workstation stores or replays
    // it before this store is in the synced tables.
    std::shared_ptr<PaymentLockHold> hold;
    if (held && sameKey(held->key(), p.key)) {
        hold = StoreLogs::holdOf(*held);
    } else if (std::unique_ptr<EmployeeLock> own = EmployeeLock::tryTake(o.companyHostDir, p.key)) {
        hold = StoreLogs::holdOf(*own);
    }
    if (hold) {
        if (std::find(log.pinned.begin(), log.pinned.end(), hold) == log.pinned.end()) log.pinned.push_back(hold);
    } else {
        log.mustCheckpoint = true;
    }
    if (log.stores++ == 0) log.first = std::chrono::steady_clock::now();
    res.status = StoreStatus::ApplyFailed;
    const char* const notCompleted = "A rögzítés nem fejeződött be, a következő számfejtés befejezi!";
    res.message = notCompleted;
    std::string why;
    bool marked = false;
    try {
        if (!applyPayment(p, before, t, why, &marked)) {
            log.unapplied.push_back(std::move(rec));
            return res;
        }
    } catch (const xb::Error& e) {
        log.unapplied.push_back(std::move(rec));
        // A damaged index stays damaged until it is rebuilt, and the rebuild completes it.
        return withCause(storeFaultCause(e), damagedIndex(e) ? "A rögzítés nem fejeződött be, az indexelés befejezi!" : notCompleted);
    }
    noteWritten(log, t, p, marked);
    try {
        log.applied = rec.seq;
        writeLogHeader(log);
    } catch (const xb::Error& e) {
        log.applied = rec.seq - 1;
        log.unapplied.push_back(std::move(rec));
        return withCause(storeFaultCause(e), notCompleted);
    }
    res.status = StoreStatus::Stored;
    res.message.clear();
    locks.release();
    const double since = std::chrono::duration<double>(std::chrono::steady_clock::now() - log.first).count();
    if (log.mustCheckpoint || log.stores >= o.checkpointEvery || since >= o.checkpointSeconds) checkpointLog(log);
    return res;
}

bool checkpointStores() {
    bool ok = true;
    for (auto& l : registry().logs) ok = checkpointLog(*l) && ok;
    return ok;
}

JournalRecovery completeJournals(const StoreTables& t, const StoreOptions& o, const EmployeeLock* held) {
    JournalRecovery r;
    const std::vector<std::string> names = xb::os::fileSystem().list(o.companyHostDir);
    clearLeftoverTemporaries(o.companyHostDir, names);
    for (const std::string& name : names) {
        if (!isJournal(name)) continue;
        const Completion c = completeOne(name, t, o, held);
        if (c.done == 1) {
            ++r.completed;
        } else if (c.done == 0) {
            r.inProgressLeft = xb::os::fileSystem().exists(join(o.companyHostDir, name)) || r.inProgressLeft;
        } else {
            r.failed = true;
            r.heldLeft = r.heldLeft || c.ofHeld;
            // The held payment's own cause before any other's.
            if (r.cause.empty() || (c.ofHeld && !c.cause.empty())) r.cause = c.cause;
        }
    }
    for (const std::string& name : names) {
        if (!isStoreLog(name)) continue;
        const std::string path = join(o.companyHostDir, name);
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
        if (isJournal(name) || (isStoreLog(name) && logNeedsCompletion(join(hostDir, name)))) return true;
    return false;
}

}  // namespace

bool payrollJournalsLeft(const std::string& companyDosDir) {
    const std::string hostDir = hostDirectoryOf(companyDosDir);
    return completionAsked(hostDir, xb::os::fileSystem().list(hostDir));
}

bool completePayrollJournals(const std::string& companyDosDir) {
    const std::string dosDir = trimmedDosDir(companyDosDir);
    const std::string hostDir = hostDirOf(dosDir);
    {
        const std::vector<std::string> names = xb::os::fileSystem().list(hostDir);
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
        OpenTable ber = openOne("ber", {"berd", "berm", "ber"});
        OpenTable jar = openOne("jar", {"jard", "jar", "jarm"});
        OpenTable jogcim = openOne("jogcim", {"jogcim"});
        areas().select(selected);
        if (!ber || !jar) return false;
        StoreTables t{&*ber, &*jar, jogcim ? &*jogcim : nullptr};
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
