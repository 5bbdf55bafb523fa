// The all-or-nothing store of one payment, its journal and the employee lock.
#include "src/payroll/payroll_store.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/dbf/table.h"
#include "platform/os/file.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/value/error.h"
#include "platform/dbf/workareas.h"
#include "platform/os/path.h"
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
        for (jar.seek(xb::Value(padded(v.torzsszam, 11)), true); !jar.eof() && sameText(jar.get("torzsszam"), v.torzsszam, 11);
             jar.skip())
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

// Applies a journal's payment on tables whose file locks are held. Throws on an I/O error;
// false with `why` when a table refused a change.
bool applyPayment(const StoredPayment& p, uint32_t berCountBefore, const StoreTables& t, std::string& why) {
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
    ber.commit();
    // The in-use marks: best effort, as berbe2 sets them.
    if (t.jogcim) {
        for (const ItemFields& item : p.items)
            for (const auto& [name, v] : item)
                if (name == "jogcim" && t.jogcim->seek(v, false) && t.jogcim->rlock()) {
                    if (t.jogcim->get("flag").str() != "1") t.jogcim->put("flag", xb::Value("1"));
                }
        t.jogcim->unlock();
        t.jogcim->commit();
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
        t.jar->commit();
    }
    return true;
}

struct HeldLocks {
    const StoreTables& t;
    bool ber = false, jar = false;
    ~HeldLocks() {
        try {
            if (ber) t.ber->unlock();
            if (jar) t.jar->unlock();
        } catch (...) {
        }
    }
};

// Under a temporary of this process, so that no other workstation ever takes it for its own.
void writeDurably(const std::string& dir, const std::string& name, const std::string& bytes) {
    xb::os::ReplacingFile f(join(dir, name));
    f.write(bytes);
    f.commit();
}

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

EmployeeLock::EmployeeLock(PaymentKey key, std::unique_ptr<xb::os::File> file, uint64_t offset)
    : key_(std::move(key)), file_(std::move(file)), offset_(offset) {}

EmployeeLock::~EmployeeLock() {
    try {
        if (file_) file_->unlock(offset_, 1);
    } catch (...) {
    }
}

std::unique_ptr<EmployeeLock> EmployeeLock::tryTake(const std::string& companyHostDir, const PaymentKey& key) {
    auto [name, offset] = placeOf(key);
    std::unique_ptr<xb::os::File> f;
    try {
        f = xb::os::fileSystem().open(join(companyHostDir, name), xb::os::OpenMode::OpenOrCreate);
        if (!f->lock(offset, 1, true)) return nullptr;
    } catch (const xb::Error&) {
        return nullptr;
    }
    return std::unique_ptr<EmployeeLock>(new EmployeeLock(key, std::move(f), offset));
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
    // A journal of this workstation still standing is completed first; one that cannot be
    // is never overwritten.
    if (xb::os::fileSystem().exists(join(o.companyHostDir, name))) {
        const Completion c = completeOne(name, t, o, held);
        if (c.done != 1 && xb::os::fileSystem().exists(join(o.companyHostDir, name))) return withCause(c.cause, kStoreNotMade);
    }
    HeldLocks locks{t};
    res.lockRefused = true;
    if (!(locks.ber = lockWithin(*t.ber, o.lockWait))) return res;
    if (p.withResult && !(locks.jar = lockWithin(*t.jar, o.lockWait))) return res;
    res.lockRefused = false;
    const uint32_t before = t.ber->recCount();
    try {
        writeDurably(o.companyHostDir, name, encodeJournal(p, before));
    } catch (const xb::Error& e) {
        return withCause(storeFaultCause(e), kStoreNotMade);
    }
    res.status = StoreStatus::ApplyFailed;
    const char* const notCompleted = "A rögzítés nem fejeződött be, a következő számfejtés befejezi!";
    res.message = notCompleted;
    std::string why;
    try {
        if (!applyPayment(p, before, t, why)) return res;
        removeJournal(o.companyHostDir, name);
    } catch (const xb::Error& e) {
        // A damaged index stays damaged until it is rebuilt, and the rebuild completes it.
        return withCause(storeFaultCause(e), damagedIndex(e) ? "A rögzítés nem fejeződött be, az indexelés befejezi!" : notCompleted);
    }
    res.status = StoreStatus::Stored;
    res.message.clear();
    return res;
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

bool payrollJournalsLeft(const std::string& companyDosDir) {
    for (const std::string& name : xb::os::fileSystem().list(hostDirectoryOf(companyDosDir)))
        if (isJournal(name)) return true;
    return false;
}

bool completePayrollJournals(const std::string& companyDosDir) {
    const std::string dosDir = trimmedDosDir(companyDosDir);
    const std::string hostDir = hostDirOf(dosDir);
    {
        const std::vector<std::string> names = xb::os::fileSystem().list(hostDir);
        clearLeftoverTemporaries(hostDir, names);
        if (std::none_of(names.begin(), names.end(), isJournal)) return true;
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
