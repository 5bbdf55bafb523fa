// The index orders of a table: attaching and building them, keeping them current with the
// record, and the cursor's walk over the controlling order.
#include "platform/dbf/index_set.h"

#include <algorithm>
#include <cstring>

#include "platform/dbf/ntx.h"
#include "platform/dbf/ntx_format.h"
#include "platform/dbf/table.h"
#include "platform/dbf/table_detail.h"
#include "platform/expr/builtins.h"
#include "platform/expr/functions.h"
#include "platform/os/replace_file.h"

namespace xb {

using tabledetail::removeQuietly;
using tabledetail::retryLock;

namespace {

bool nameChar(char c, bool first) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (!first && c >= '0' && c <= '9');
}

bool isDtos(std::string_view s) {
    return s.size() == 4 && (s[0] | 0x20) == 'd' && (s[1] | 0x20) == 't' && (s[2] | 0x20) == 'o' &&
           (s[3] | 0x20) == 's';
}

// Takes every entry out of an index where it lies, while it holds at most `most`; false when
// it holds more (or an entry cannot be taken out), and it is then to be built anew.
bool emptiedInPlace(NtxIndex& ntx, int most) {
    std::string key;
    for (int n = 0; ntx.first(); ++n) {
        if (n >= most) return false;
        key.assign(ntx.key());
        if (!ntx.remove(key, ntx.recno())) return false;
    }
    return true;
}

// One step of a walk over an index in shared use: the index read under its shared lock,
// which a batch of steps keeps (NtxIndex::beginRead).
class ReadStep {
public:
    ReadStep(bool shared, NtxIndex& n) : ntx_(n) {
        if (!shared) return;
        if (!retryLock([&] { return n.beginRead(); }, 10000)) throw Error("Az index foglalt", "INDEX", n.path());
        active_ = true;
    }
    ~ReadStep() {
        if (active_) ntx_.endRead();
    }
    ReadStep(const ReadStep&) = delete;
    ReadStep& operator=(const ReadStep&) = delete;

private:
    NtxIndex& ntx_;
    bool active_ = false;
};

}  // namespace

IndexSet::IndexSet(Table& table) : t_(table) {}
IndexSet::~IndexSet() = default;

// ---------------------------------------------------------------------------------------
// The orders

std::string IndexSet::keyText(int n) const {
    int i = n == 0 ? order_ : n;
    if (i < 1 || i > count()) return {};
    return orders_[static_cast<size_t>(i - 1)].keyText;
}

std::string IndexSet::file(int n) const {
    int i = n == 0 ? order_ : n;
    if (i < 1 || i > count()) return {};
    return orders_[static_cast<size_t>(i - 1)].ntx->path();
}

void IndexSet::close() {
    std::exception_ptr err;
    for (auto& o : orders_) {
        try {
            if (!t_.readOnly_) o.ntx->flush();
        } catch (...) {
            if (!err) err = std::current_exception();
        }
    }
    orders_.clear();  // (a kept lock goes with its file)
    order_ = 0;
    keep_ = false;
    if (err) std::rethrow_exception(err);
}

void IndexSet::flush() {
    for (auto& o : orders_) o.ntx->flush();
}

void IndexSet::commit() {
    for (auto& o : orders_) o.ntx->commit();
}

template <class F>
auto IndexSet::withRecord(uint32_t r, F&& fn) {
    Table& t = t_;
    std::string saveBuf = t.buf_;
    uint32_t saveRec = t.recno_;
    bool saveEof = t.eof_;
    auto restore = [&] {
        t.buf_ = saveBuf;
        t.recno_ = saveRec;
        t.eof_ = saveEof;
        std::fill(t.memoCached_.begin(), t.memoCached_.end(), 0);
    };
    if (r == 0 || !t.loadRecord(r)) t.setPhantom();
    try {
        auto result = fn();
        restore();
        return result;
    } catch (...) {
        restore();
        throw;
    }
}

dbf::KeyPlan IndexSet::planKey(const std::string& text) const {
    dbf::KeyPlan plan;
    const FunctionRegistry::Entry* dtos = functions().find("DTOS");
    const bool standardDtos = dtos && dtos->fn.target<StandardDtos>() != nullptr;
    size_t i = 0, bareDates = 0;
    auto blanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    auto name = [&] {
        size_t b = i;
        if (i < text.size() && nameChar(text[i], true))
            while (i < text.size() && nameChar(text[i], i == b)) ++i;
        return std::string_view(text).substr(b, i - b);
    };
    for (;;) {
        blanks();
        std::string_view id = name();
        if (id.empty()) return {};
        blanks();
        bool call = i < text.size() && text[i] == '(';
        if (call) {
            if (!standardDtos || !isDtos(id)) return {};
            ++i;
            blanks();
            id = name();
            blanks();
            if (id.empty() || i >= text.size() || text[i] != ')') return {};
            ++i;
            blanks();
        }
        int pos = t_.fieldPos(id);
        if (pos < 0) return {};
        const FieldDef& f = t_.header_.fields[static_cast<size_t>(pos)];
        const bool date = f.type == 'D';
        if (date ? f.width != 8 : (call || f.type != 'C')) return {};
        if (date && !call) ++bareDates;
        plan.parts.push_back({t_.header_.offsets[static_cast<size_t>(pos)], static_cast<uint32_t>(f.width), date});
        if (i == text.size()) break;
        if (text[i] != '+') return {};
        ++i;
    }
    // A date joins nothing with "+" but through DTOS (the evaluator refuses it).
    if (bareDates > 0 && plan.parts.size() > 1) return {};
    plan.type = bareDates > 0 ? 'D' : 'C';
    return plan;
}

// A key of the plan's type and size is read from the record; any other is evaluated.
void IndexSet::usePlan(Order& o) const {
    o.plan = planKey(o.keyText);
    if (o.plan.type != o.spec.type || (o.spec.type == 'D' && o.spec.size != 8)) o.plan = {};
}

IndexSet::Order IndexSet::makeOrder(std::unique_ptr<NtxIndex> ntx) {
    Order o;
    o.keyText = ntx->keyText();
    o.forText = ntx->forText();
    o.key = t_.compileKey(o.keyText);
    if (!o.forText.empty()) o.forCond = t_.compileCondition(o.forText);
    Value sample = withRecord(0, [&] {
        Value v;
        o.key(v);
        return v;
    });
    o.spec = dbf::keySpecOf(sample, o.keyText);
    o.spec.size = ntx->keySize();
    o.spec.decimals = ntx->decimals();
    usePlan(o);
    o.ntx = std::move(ntx);
    return o;
}

void IndexSet::attach(const std::string& ntxPath, bool whole) {
    orders_.push_back(makeOrder(whole ? openWhole(ntxPath) : NtxIndex::open(ntxPath, false)));
}

void IndexSet::build(const std::string& ntxPath, const std::string& keyText, const std::string& forText,
                     bool unique, KeyFn key, Condition forCond) {
    Table& t = t_;
    t.refreshCount();
    const uint32_t n = t.count_;
    Value sample = withRecord(n > 0 ? 1 : 0, [&] {
        Value v;
        key(v);
        return v;
    });
    Order probe;
    probe.spec = dbf::keySpecOf(sample, keyText);
    probe.key = key;
    probe.keyText = keyText;
    usePlan(probe);

    // The keys side by side, in runs of a bounded size: the build sorts them where they lie.
    const size_t ks = static_cast<size_t>(probe.spec.size);
    NtxIndex::Builder entries(ntxPath, keyText, forText, probe.spec.size, probe.spec.decimals, unique);
    entries.expect(n);
    std::string saveBuf = t.buf_;
    uint32_t saveRec = t.recno_;
    bool saveEof = t.eof_;
    bool wasBulk = t.records_.bulk();
    t.records_.setBulk(true);
    if (!t.exclusive_) t.records_.dropWindow();  // what an earlier pass read may have changed since
    std::string key1;
    try {
        if (probe.plan.valid() && !forCond) {
            // Nothing to evaluate: the keys come from the file's bytes as they are read.
            // A window's records at a time, their keys into places side by side.
            const size_t len = t.header_.recordLength;
            uint32_t r = 1;
            while (r <= n) {
                uint32_t got = n - r + 1;
                const char* rec = t.records_.windowRecords(r, got);
                if (got == 0) break;
                size_t places = got;
                char* place = entries.addRange(r, places);
                for (size_t i = 0; i < places; ++i, rec += len, place += ks) probe.plan.encode(rec, ks, place);
                r += static_cast<uint32_t>(places);
            }
            if (r <= n && r <= t.count_) t.count_ = r - 1;  // a record cut off by a stopped writer
        } else {
            for (uint32_t r = 1; r <= n; ++r) {
                if (!t.loadRecord(r)) break;
                if (forCond && !forCond()) continue;
                keyOf(probe, key1);
                if (key1.size() != ks) throw Error("Hibás kulcshossz", "INDEX", keyText);
                std::memcpy(entries.add(r), key1.data(), ks);
            }
        }
    } catch (...) {
        t.records_.setBulk(wasBulk);
        t.buf_ = saveBuf;
        t.recno_ = saveRec;
        t.eof_ = saveEof;
        throw;
    }
    t.records_.setBulk(wasBulk);
    t.buf_ = saveBuf;
    t.recno_ = saveRec;
    t.eof_ = saveEof;
    std::fill(t.memoCached_.begin(), t.memoCached_.end(), 0);
    entries.finish();
}

void IndexSet::replace(const std::string& ntxPath, const std::string& keyText, const std::string& forText,
                       bool unique, KeyFn key, Condition fc) {
    os::FileSystem& fs = os::fileSystem();
    if (t_.exclusive_) {
        build(ntxPath, keyText, forText, unique, key, fc);
        return;
    }
    // The new file is made under a name of its own first: what a killed replacement left
    // under such names goes now.
    NtxIndex::removeLeftoverBuilds(ntxPath);
    if (!fs.exists(ntxPath)) {
        // Two stations may both find it missing: the first file put in place stands (the
        // other may already be changing it), and the second build is dropped.
        const std::string fresh = os::temporaryName(ntxPath);
        try {
            build(fresh, keyText, forText, unique, key, fc);
            if (!fs.renameIfAbsent(fresh, ntxPath)) removeQuietly(fresh);
        } catch (...) {
            removeQuietly(fresh);
            throw;
        }
    } else {
        // Others have the table open: the old file's write lock keeps their index changes
        // out from the first record read until the new file has taken its place; they open
        // the new file when they next take the lock.
        std::unique_ptr<NtxIndex> old;
        try {
            old = NtxIndex::open(ntxPath, false);
        } catch (Error&) {
            old.reset();  // a broken old file is simply replaced
        }
        if (old && !retryLock([&] { return old->lockExclusive(); }, 10000))
            throw TableBusy("Az indexet más munkaállomás használja", "INDEX", ntxPath);
        const std::string fresh = os::temporaryName(ntxPath);
        try {
            build(fresh, keyText, forText, unique, key, fc);
            if (old) old->markReplaced();
            fs.rename(fresh, ntxPath);
        } catch (...) {
            removeQuietly(fresh);
            if (old) old->unlock();
            throw;
        }
        if (old) old->unlock();
    }
}

void IndexSet::replaceFile(const std::string& ntxPath) {
    std::unique_ptr<NtxIndex> old = NtxIndex::open(ntxPath, false);
    const std::string keyText = old->keyText(), forText = old->forText();
    const bool unique = old->unique();
    old.reset();
    KeyFn key = t_.compileKey(keyText);
    Condition fc = forText.empty() ? Condition() : t_.compileCondition(forText);
    replace(ntxPath, keyText, forText, unique, std::move(key), std::move(fc));
}

// A partial file (another tool's build over part of the table) would miss records in every
// seek and be mixed further by our changes: it is rebuilt whole before it becomes an order.
std::unique_ptr<NtxIndex> IndexSet::openWhole(const std::string& ntxPath) {
    auto ntx = NtxIndex::open(ntxPath, t_.readOnly_);
    if (!ntx->partial()) return ntx;
    if (t_.readOnly_)
        throw Error("Részleges index (a tábla csak egy részére készült); csak olvasásra megnyitott "
                    "táblánál nem építhető újra",
                    "SET INDEX", ntxPath);
    const std::string keyText = ntx->keyText(), forText = ntx->forText();
    const bool unique = ntx->unique();
    ntx.reset();
    replace(ntxPath, keyText, forText, unique, t_.compileKey(keyText),
            forText.empty() ? Condition() : t_.compileCondition(forText));
    return NtxIndex::open(ntxPath, false);
}

void IndexSet::rebuildAll() {
    if (orders_.empty()) return;
    struct Spec {
        std::string path, keyText, forText;
        bool unique;
    };
    std::vector<Spec> specs;
    for (auto& o : orders_) specs.push_back({o.ntx->path(), o.keyText, o.forText, o.ntx->unique()});
    int keep = order_;
    close();
    for (auto& s : specs) {
        build(s.path, s.keyText, s.forText, s.unique, t_.compileKey(s.keyText),
              s.forText.empty() ? Condition() : t_.compileCondition(s.forText));
        orders_.push_back(makeOrder(NtxIndex::open(s.path, false)));
    }
    order_ = keep;
}

void IndexSet::replaceAll() {
    std::vector<std::string> paths;
    for (const Order& o : orders_) paths.push_back(o.ntx->path());
    const int keep = order_;
    close();
    for (const std::string& p : paths) replaceFile(p);
    for (const std::string& p : paths) attach(p, true);
    order_ = keep;
}

bool IndexSet::emptyEach(int most) {
    bool inPlace = true;
    for (Order& o : orders_) inPlace = inPlace && emptiedInPlace(*o.ntx, most);
    return inPlace;
}

// ---------------------------------------------------------------------------------------
// Keeping the indexes current

void IndexSet::keyOf(Order& o, std::string& out) {
    if (o.plan.valid()) {
        o.plan.encode(t_.buf_.data(), static_cast<size_t>(o.spec.size), out);
        return;
    }
    o.key(keyValue_);
    dbf::encodeKey(o.spec, keyValue_, out);
}

bool IndexSet::includedIn(Order& o) { return !o.forCond || o.forCond(); }

void IndexSet::beginChange() {
    if (oldKeysValid_) return;
    oldKeysValid_ = true;
    if (!recordIndexed_ || orders_.empty()) return;
    oldKeys_.resize(orders_.size());
    oldIncluded_.assign(orders_.size(), 0);
    for (size_t i = 0; i < orders_.size(); ++i) {
        oldIncluded_[i] = includedIn(orders_[i]);
        if (oldIncluded_[i]) keyOf(orders_[i], oldKeys_[i]);
    }
}

void IndexSet::lock(Order& o, bool exclusive) {
    if (t_.exclusive_ || o.held) return;
    NtxIndex& ntx = *o.ntx;
    ++tabledetail::epoch;
    bool ok = retryLock([&] { return exclusive ? ntx.lockExclusive() : ntx.lockShared(); }, 10000);
    if (!ok) {
        ntx.unlock();  // (a writer that waited says so no longer)
        throw Error("Az index foglalt", "INDEX", ntx.path());
    }
    o.held = keep_ && exclusive;
}

void IndexSet::unlock(Order& o) {
    if (t_.exclusive_ || o.held) return;
    o.ntx->unlock();
}

bool IndexSet::stepLocks(Order& o) {
    if (t_.exclusive_) return false;
    if (!keep_) return true;
    lock(o, true);
    return false;
}

void IndexSet::keepLocks(bool on) {
    if (on) {
        keep_ = !t_.exclusive_;
        return;
    }
    keep_ = false;
    std::exception_ptr err;
    for (Order& o : orders_) {
        if (!o.held) continue;
        o.held = false;
        try {
            o.ntx->unlock();
        } catch (...) {
            if (!err) err = std::current_exception();
        }
    }
    if (err) std::rethrow_exception(err);
}

// The keys the buffered record has now; true when an index must change.
bool IndexSet::plan() {
    newKeys_.resize(orders_.size());
    newIncluded_.assign(orders_.size(), 0);
    bool any = false;
    for (size_t i = 0; i < orders_.size(); ++i) {
        Order& o = orders_[i];
        bool inc = includedIn(o);
        newIncluded_[i] = inc;
        if (inc) keyOf(o, newKeys_[i]);
        bool wasInc = recordIndexed_ && oldKeysValid_ && i < oldIncluded_.size() && oldIncluded_[i];
        if (!(wasInc && inc && oldKeys_[i] == newKeys_[i])) any = true;
    }
    return any;
}

void IndexSet::update(uint32_t r) {
    const bool exclusive = t_.exclusive_;
    for (size_t i = 0; i < orders_.size(); ++i) {
        Order& o = orders_[i];
        bool inc = newIncluded_[i];
        const std::string& nk = newKeys_[i];
        bool wasInc = recordIndexed_ && oldKeysValid_ && i < oldIncluded_.size() && oldIncluded_[i];
        if (wasInc && inc && oldKeys_[i] == nk) continue;
        lock(o, true);
        try {
            if (wasInc) o.ntx->remove(oldKeys_[i], r);
            // In shared use a rebuild may already hold this record's entry.
            if (inc && (exclusive || !o.ntx->seekEntry(nk, r))) o.ntx->insert(nk, r);
            if (!exclusive) o.ntx->flush();
        } catch (...) {
            unlock(o);
            throw;
        }
        unlock(o);
        o.moved = true;  // the cursor must find the record at its new key
    }
}

// ---------------------------------------------------------------------------------------
// The cursor over the controlling order

bool IndexSet::positionFromIndex(bool forward, std::string_view within) {
    Table& t = t_;
    NtxIndex& ntx = *controlling().ntx;
    for (;;) {
        if (forward ? ntx.atEnd() : ntx.atBegin()) return false;
        if (!within.empty()) {
            const std::string_view k = ntx.key();
            if (k.size() < within.size() || k.compare(0, within.size(), within) != 0) return false;
        }
        uint32_t r = ntx.recno();
        // Another workstation's append is in the file before its key is in the index, so the
        // count read again covers every record an entry may name; beyond it is no record.
        if (r > t.count_) t.refreshCount();
        if (r < 1 || r > t.count_ || !t.loadRecord(r)) {
            t.setPhantom();
            ntx::corrupt(ntx.path(), "a tábla végén túli rekordszám");
        }
        if (t.visible()) return true;
        if (!(forward ? ntx.next() : ntx.prev())) return false;
    }
}

bool IndexSet::syncCursor() {
    NtxIndex& ntx = *controlling().ntx;
    // The cursor keeps its entry across locks and other stations' changes; an entry with
    // this record number is this record's.
    Order& o = controlling();
    const uint32_t recno = t_.recno_;
    if (!o.moved && !t_.eof_ && ntx.recno() == recno) return true;
    o.moved = false;
    keyOf(o, keyScratch_);
    if (ntx.seekEntry(keyScratch_, recno)) return true;
    // The entry is not where this record's key says (another station changed the record, or
    // a FOR condition leaves it out): go on from the place it would have.
    ntx.seek(keyScratch_);
    while (!ntx.atEnd() && ntx.key() == keyScratch_ && ntx.recno() < recno) ntx.next();
    return false;
}

void IndexSet::top() {
    Order& o = controlling();
    ReadStep step(stepLocks(o), *o.ntx);
    bool ok = o.ntx->first() && positionFromIndex(true);
    if (!ok) t_.setPhantom();
}

void IndexSet::bottom() {
    Order& o = controlling();
    ReadStep step(stepLocks(o), *o.ntx);
    bool ok = o.ntx->last() && positionFromIndex(false);
    if (!ok) t_.setPhantom();
}

void IndexSet::skip(long n) {
    Table& t = t_;
    Order& o = controlling();
    NtxIndex& ntx = *o.ntx;
    ReadStep step(stepLocks(o), ntx);
    if (n == 0) {
        if (!t.eof_) t.loadRecord(t.recno_);
        return;
    }
    if (n > 0) {
        t.bof_ = false;
        if (t.eof_) return;
        bool exact = syncCursor();
        while (n-- > 0) {
            if (exact && !ntx.next()) {
                t.setPhantom();
                break;
            }
            exact = true;
            if (!positionFromIndex(true)) {
                t.setPhantom();
                break;
            }
        }
    } else {
        bool fromEnd = t.eof_;
        if (!fromEnd) syncCursor();
        t.bof_ = false;
        while (n++ < 0) {
            bool moved = (fromEnd || ntx.atEnd()) ? ntx.last() : ntx.prev();
            fromEnd = false;
            if (!moved || !positionFromIndex(false)) {
                bool top = ntx.first() && positionFromIndex(true);
                if (!top) t.setPhantom();
                t.bof_ = true;
                break;
            }
        }
    }
}

bool IndexSet::seek(const Value& key, bool soft) {
    Order& o = controlling();
    std::string k = dbf::seekKey(o.spec, key);
    ReadStep step(stepLocks(o), *o.ntx);
    o.ntx->seek(k);
    // The key's own entries first: once they end, nothing further can be found, and only a
    // soft seek reads on, to the next visible record after them.
    if (positionFromIndex(true, k)) return true;
    if (!soft || !positionFromIndex(true)) t_.setPhantom();
    return false;
}

void IndexSet::skipInKey(const Value& key) {
    Order& o = controlling();
    NtxIndex& ntx = *o.ntx;
    const std::string k = dbf::seekKey(o.spec, key);
    t_.bof_ = false;
    if (!t_.eof_) {
        ReadStep step(stepLocks(o), ntx);
        const bool exact = syncCursor();
        if ((exact && !ntx.next()) || !positionFromIndex(true, k)) t_.setPhantom();
    }
}

}  // namespace xb
