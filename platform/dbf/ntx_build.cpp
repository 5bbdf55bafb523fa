// NtxIndex::build: sorts the entries and writes the tree bottom-up, full pages level by
// level, into a temporary file that is renamed over the old index under its lock.
#include <algorithm>
#include <atomic>
#include <bit>
#include <ctime>
#include <unistd.h>

#include "platform/dbf/ntx.h"
#include "platform/dbf/ntx_format.h"
#include "platform/os/file.h"
#include "platform/os/replace_file.h"
#include "platform/value/error.h"

namespace xb {
namespace {

using namespace ntx;

// One entry in the sort: eight key bytes as a big-endian number (so that most comparisons
// are one integer comparison) and the entry's place in the key block; twelve bytes.
struct Item {
    uint32_t hi, lo;
    uint32_t at;
    uint64_t head() const { return (uint64_t(hi) << 32) | lo; }
    void setHead(uint64_t h) {
        hi = static_cast<uint32_t>(h >> 32);
        lo = static_cast<uint32_t>(h);
    }
};

// Record numbers by place: base + i + 1, or a list.
struct Recnos {
    const uint32_t* list;  // nullptr: dense
    uint32_t base = 0;
    uint32_t operator()(const Item& e) const { return list ? list[e.at] : base + e.at + 1; }
};

// Sorts by key bytes, then record number: a stable radix sort on the eight bytes at hand,
// then each run of equal bytes on the next eight, so the keys themselves are read only
// where their beginnings tie. Small runs go to a comparison sort.
class Sorter {
public:
    Sorter(const char* keys, size_t keySize, size_t n, Recnos rec) : keys_(keys), ks_(keySize), n_(n), rec_(rec) {}

    uint64_t word(uint32_t at, size_t off) const {
        const unsigned char* k = reinterpret_cast<const unsigned char*>(keys_) + size_t(at) * ks_ + off;
        uint64_t w = 0;
        if (off + 8 <= ks_) {
            std::memcpy(&w, k, 8);
            if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
            return w;
        }
        for (size_t i = 0; i < 8; ++i) w = (w << 8) | (off + i < ks_ ? k[i] : 0);
        return w;
    }

    // `a` holds the words at `off` in head.
    void sort(Item* a, size_t n, size_t off) {
        if (n < 2) return;
        if (n <= kInsertion) {
            for (size_t i = 1; i < n; ++i) {
                Item x = a[i];
                size_t j = i;
                for (; j > 0 && less(x, a[j - 1], off); --j) a[j] = a[j - 1];
                a[j] = x;
            }
            return;
        }
        if (n <= kSmall) {
            std::sort(a, a + n, [&](const Item& x, const Item& y) { return less(x, y, off); });
            return;
        }
        // (Digits of 11 bits: six passes whose counts stay in the processor's cache.)
        if (n >= (size_t(1) << 16))
            radix<11>(a, n);
        else
            radix<8>(a, n);
        std::vector<std::pair<size_t, size_t>> runs;  // of equal heads
        for (size_t i = 0; i < n;) {
            size_t j = i + 1;
            const uint64_t h = a[i].head();
            while (j < n && a[j].head() == h) ++j;
            if (j - i > 1) runs.emplace_back(i, j - i);
            i = j;
        }
        if (off + 8 >= ks_) {  // the keys are equal: by record number
            auto byRec = [&](const Item& x, const Item& y) { return rec_(x) < rec_(y); };
            for (auto [i, len] : runs)
                if (!std::is_sorted(a + i, a + i + len, byRec)) std::sort(a + i, a + i + len, byRec);
            return;
        }
        for (auto [i, len] : runs)
            for (size_t k = i; k < i + len; ++k) {
                if (k + 8 < n) __builtin_prefetch(keys_ + size_t(a[k + 8].at) * ks_ + off + 8);
                a[k].setHead(word(a[k].at, off + 8));
            }
        for (auto [i, len] : runs) sort(a + i, len, off + 8);
    }

private:
    static constexpr size_t kInsertion = 32, kSmall = 96;

    bool less(const Item& x, const Item& y, size_t off) const {
        if (x.head() != y.head()) return x.head() < y.head();
        for (size_t o = off + 8; o < ks_; o += 8) {
            uint64_t p = word(x.at, o), q = word(y.at, o);
            if (p != q) return p < q;
        }
        return rec_(x) < rec_(y);
    }

    // Least significant digit first; a digit that all share costs no pass.
    template <int D>
    void radix(Item* a, size_t n) {
        constexpr int kRadix = 1 << D, kDigits = (64 + D - 1) / D;
        constexpr uint64_t kMask = kRadix - 1;
        count_.assign(size_t(kDigits) * kRadix, 0);
        for (size_t i = 0; i < n; ++i) {
            uint64_t h = a[i].head();
            for (int d = 0; d < kDigits; ++d) ++count_[size_t(d) * kRadix + ((h >> (D * d)) & kMask)];
        }
        if (!tmp_) tmp_.reset(new Item[n_]);  // (left uninitialised: every pass writes it first)
        Item* src = a;
        Item* dst = tmp_.get();
        for (int d = 0; d < kDigits; ++d) {
            uint32_t* c = count_.data() + size_t(d) * kRadix;
            if (c[(a[0].head() >> (D * d)) & kMask] == n) continue;
            uint32_t sum = 0;
            for (int v = 0; v < kRadix; ++v) {
                uint32_t k = c[v];
                c[v] = sum;
                sum += k;
            }
            for (size_t i = 0; i < n; ++i) dst[c[(src[i].head() >> (D * d)) & kMask]++] = src[i];
            std::swap(src, dst);
        }
        if (src != a) std::memcpy(a, src, n * sizeof(Item));
    }

    const char* keys_;
    size_t ks_;
    size_t n_;
    Recnos rec_;
    std::unique_ptr<Item[]> tmp_;
    std::vector<uint32_t> count_;
};

// Nodes of one level of the tree: node j holds items [start[j], start[j] + count[j]) of the
// level, and the item after them goes up as the separator of the next level. The leaf
// level holds every entry, so its items are the positions themselves (no list).
struct Level {
    std::vector<uint32_t> items;  // positions in the sorted order (above the leaves)
    size_t size = 0;
    bool leaves = false;
    std::vector<uint32_t> start, count;
    uint32_t firstPage = 0;  // page number of node 0
    uint32_t item(size_t i) const { return leaves ? static_cast<uint32_t>(i) : items[i]; }
};

// Splits a level of n items into as few nodes as hold them, the keys spread evenly: every
// node then keeps at least half a page, as the later changes expect.
void partition(Level& lv, std::vector<uint32_t>& up, size_t maxKeys) {
    const size_t n = lv.size;
    const size_t nodes = n == 0 ? 1 : (n + 1 + maxKeys) / (maxKeys + 1);
    const size_t keys = n - (nodes - 1), base = keys / nodes, extra = keys % nodes;
    size_t pos = 0;
    lv.start.reserve(nodes);
    lv.count.reserve(nodes);
    up.reserve(nodes - 1);
    for (size_t j = 0; j < nodes; ++j) {
        size_t cnt = base + (j < extra ? 1 : 0);
        lv.start.push_back(static_cast<uint32_t>(pos));
        lv.count.push_back(static_cast<uint32_t>(cnt));
        pos += cnt;
        if (j + 1 < nodes) up.push_back(lv.item(pos++));
    }
}

// The file a build replaces, held under its write lock so that no workstation changes it
// while it is replaced.
struct OldFile {
    std::unique_ptr<os::File> file;
    bool ours = false;  // a header of this format: its counter can be marked
    uint8_t version[2] = {0, 0};
};

// Readers hold the lock only for a search, so a short wait is enough.
OldFile lockOld(const std::string& path, uint16_t& version) {
    OldFile o;
    auto& fs = os::fileSystem();
    if (!fs.exists(path)) return o;
    o.file = fs.open(path, os::OpenMode::ReadWrite);
    NtxIndex::endReadBatches(path);  // this process's own reads of the file first
    // (<chrono> does not compile with the code-page-852 literals.)
    bool waiting = false;  // said to the readers, who then begin no new batch
    for (int tries = 0; !o.file->lock(kLockOffset, 1, true); ++tries) {
        if (tries == 600) throw Error("Az indexet más munkaállomás használja", "INDEX", path);
        if (!waiting) waiting = o.file->lock(kIntentOffset, 1, true);
        timespec pause{0, tries < 20 ? 250000 : 5000000};
        ::nanosleep(&pause, nullptr);
    }
    if (waiting) o.file->unlock(kIntentOffset, 1);
    uint8_t b[4];
    if (o.file->read(b, 4, 0) == 4 && knownSignature(get16(b))) {
        version = static_cast<uint16_t>(get16(b + 2) + 1);
        o.ours = true;
        std::memcpy(o.version, b + 2, 2);
    }
    return o;
}

// An entry of the sorted order: its key bytes (good until the next entry is asked for)
// and record number.
struct Sorted {
    const char* key;
    uint32_t rec;
};

// The shape: leaves first, then each level above; page numbers in that order.
std::vector<Level> shapeOf(size_t m, const Header& h, const std::string& hostPath) {
    std::vector<Level> levels(1);
    levels[0].leaves = true;
    levels[0].size = m;
    uint64_t pages = 0;
    for (;;) {
        std::vector<uint32_t> up;
        partition(levels.back(), up, h.maxKeys);
        levels.back().firstPage = static_cast<uint32_t>(pages + 1);
        pages += levels.back().start.size();
        if (levels.back().start.size() == 1) break;
        levels.emplace_back();
        levels.back().size = up.size();
        levels.back().items = std::move(up);
    }
    if ((pages + 1) * kPageSize > 0xFFFFFFFFull) throw Error("Az indexfájl túl nagy", "INDEX", hostPath);
    return levels;
}

// Writes the pages of the tree, leaves first, in large writes. `at(pos)` gives the entry at
// a place of the sorted order: the leaves ask for theirs in rising order, then the levels
// above for their separators.
template <class At>
void writePages(os::File& out, const Header& h, const std::vector<Level>& levels, At& at, size_t ks) {
    constexpr size_t kChunk = 256;  // pages a write
    std::vector<uint8_t> buf(kChunk * kPageSize);
    size_t inBuf = 0;
    uint64_t written = kPageSize;
    // The disk starts on what is written every so many writes, while the rest is made.
    constexpr uint64_t kStart = 4 * kChunk * kPageSize;
    uint64_t started = kPageSize;
    auto emit = [&]() {
        out.write(buf.data(), inBuf * kPageSize, written);
        written += inBuf * kPageSize;
        inBuf = 0;
        if (written - started >= kStart) {
            out.startSync(started, written - started);
            started = written;
        }
    };
    const size_t item = ks + 8, base = 2 + 2 * (size_t(h.maxKeys) + 1);
    // Every page has the same offset table: items in order.
    std::vector<uint8_t> table(base);
    for (size_t i = 0; i <= h.maxKeys; ++i) put16(table.data() + 2 + 2 * i, static_cast<uint16_t>(base + i * item));
    for (size_t l = 0; l < levels.size(); ++l) {
        const Level& lv = levels[l];
        for (size_t j = 0; j < lv.start.size(); ++j) {
            uint8_t* pg = buf.data() + inBuf * kPageSize;
            const size_t cnt = lv.count[j], st = lv.start[j];
            std::memcpy(pg, table.data(), base);
            put16(pg, static_cast<uint16_t>(cnt));
            std::memset(pg + base, 0, kPageSize - base);
            for (size_t i = 0; i <= cnt; ++i) {
                uint8_t* it = pg + base + i * item;
                if (l > 0) put32(it, static_cast<uint32_t>((levels[l - 1].firstPage + st + i) * kPageSize));
                if (i < cnt) {
                    const Sorted e = at(lv.item(st + i));
                    put32(it + 4, e.rec);
                    std::memcpy(it + 8, e.key, ks);
                }
            }
            if (++inBuf == kChunk) emit();
        }
    }
    if (inBuf > 0) emit();
}

}  // namespace

void NtxIndex::build(const std::string& hostPath, const std::string& keyText,
                     const std::string& forText, int keySize, int decimals, bool unique,
                     std::vector<Entry> entries) {
    if (keySize < 1 || keySize > kMaxKeySize)
        throw Error("Hibás kulcshossz: " + std::to_string(keySize), "INDEX", keyText);
    const size_t ks = size_t(keySize), n = entries.size();
    Packed p;
    p.keys.assign(n * ks, ' ');
    p.recnos.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const std::string& src = entries[i].key;
        std::memcpy(p.keys.data() + i * ks, src.data(), std::min(src.size(), ks));
        p.recnos[i] = entries[i].recno;
    }
    std::vector<Entry>().swap(entries);
    buildPacked(hostPath, keyText, forText, keySize, decimals, unique, std::move(p));
}

namespace {

// Writes the tree of the m sorted entries that `at` gives under a temporary name and puts
// it in place of the old file, under that file's lock.
template <class At>
void writeTree(const std::string& hostPath, Header h, const std::vector<Level>& levels, size_t m, At& at) {
    h.root = static_cast<uint32_t>((levels.back().firstPage) * kPageSize);

    uint16_t version = 0;
    OldFile old = lockOld(hostPath, version);
    h.version = version;

    auto& fs = os::fileSystem();
    // An empty index (a table just made or emptied) is written often and costs little: the
    // folder is looked through where a build has entries.
    if (m > 0) NtxIndex::removeLeftoverBuilds(hostPath);
    const std::string tmp = os::temporaryName(hostPath);
    bool marked = false;
    try {
        auto out = fs.open(tmp, os::OpenMode::Create);
        writePages(*out, h, levels, at, size_t(h.keySize));
        uint8_t head[kPageSize];
        encodeHeader(h, head);
        out->write(head, kPageSize, 0);
        // An empty index is what a ZAP or a new table builds, whose own truncation is not
        // synced either: a power loss can cost nothing that a re-index does not rebuild,
        // and the sync would be most of the time of emptying a work file per employee.
        if (m > 0) out->sync();
        out.reset();
        // Whoever has the old file open looks at the path once its counter has moved. It
        // moves before the rename, so that no interruption leaves the counter standing on
        // a file that is no longer at the path.
        if (old.ours) {
            uint8_t v[2];
            put16(v, version);
            old.file->write(v, 2, kOffVersion);
            marked = true;
        }
        fs.rename(tmp, hostPath);
    } catch (...) {
        try {
            fs.remove(tmp);
        } catch (const std::exception&) {
        }
        // The old file stays in place: as it was.
        if (marked) {
            try {
                old.file->write(old.version, 2, kOffVersion);
            } catch (const std::exception&) {
            }
        }
        throw;
    }
    // `old` closes here, after the rename: a workstation waiting for its lock then finds
    // the path naming the new file.
}

// The entries in key order, then record order; a repeated entry kept once, and of a unique
// order the first record of each key only. Entries of `distinct` record numbers repeat none.
std::vector<Item> sortedOrder(const char* keys, size_t ks, size_t n, Recnos rec, bool unique, bool distinct) {
    std::vector<Item> order;
    order.reserve(n);
    {
        Sorter sorter(keys, ks, n, rec);
        for (size_t i = 0; i < n; ++i) {
            Item e;
            e.setHead(sorter.word(static_cast<uint32_t>(i), 0));
            e.at = static_cast<uint32_t>(i);
            order.push_back(e);
        }
        sorter.sort(order.data(), n, 0);
    }
    if (distinct && !unique) return order;
    auto sameKey = [&](const Item& a, const Item& b) {
        return std::memcmp(keys + size_t(a.at) * ks, keys + size_t(b.at) * ks, ks) == 0;
    };
    size_t m = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (m > 0 && (unique || rec(order[m - 1]) == rec(order[i])) && sameKey(order[m - 1], order[i]))
            continue;
        order[m++] = order[i];
    }
    order.resize(m);
    return order;
}

void checkPacked(const NtxIndex::Packed& entries, size_t ks, const std::string& hostPath,
                 const std::string& keyText, size_t& n) {
    n = entries.recnos.empty() ? entries.keys.size() / ks : entries.recnos.size();
    if (n > 0xFFFFFFF0u) throw Error("Túl sok indexkulcs", "INDEX", hostPath);
    if (entries.keys.size() != n * ks) throw Error("Hibás kulcshossz", "INDEX", keyText);
}

// A run as the runs' file keeps it: each entry its key bytes, then its record number.
struct RunReader {
    os::File* file;
    uint64_t off, left;  // the next entry's place, and the entries after it
    size_t entry;
    std::vector<char> buf;
    size_t at = 0, have = 0;

    uint64_t head = 0;  // the current key's first eight bytes as a number that orders as they do

    const char* current() const { return buf.data() + at; }
    uint32_t rec() const { return get32(reinterpret_cast<const uint8_t*>(current()) + entry - 4); }
    bool load() {  // the next entry current; false past the run's end
        if (at + entry < have) {
            at += entry;
            setHead();
            return true;
        }
        if (left == 0) return false;
        const size_t n = std::min<uint64_t>(left, std::max<size_t>(1, (8 * 1024) / entry));
        buf.resize(n * entry);
        if (file->read(buf.data(), buf.size(), off) != buf.size())
            throw Error("Az index építése közben elveszett a rendezett adat", "INDEX", file->path());
        off += buf.size();
        left -= n;
        at = 0;
        have = buf.size();
        setHead();
        return true;
    }
    void setHead() {
        const unsigned char* k = reinterpret_cast<const unsigned char*>(current());
        const size_t ks = entry - 4;
        head = 0;
        for (size_t i = 0; i < 8; ++i) head = (head << 8) | (i < ks ? k[i] : 0u);
    }
};

// The runs merged in key order, then record order, the repeats left out as sortedOrder does.
class Merge {
public:
    Merge(os::File& file, const std::vector<std::pair<uint64_t, uint64_t>>& runs, size_t ks, bool unique)
        : ks_(ks), unique_(unique) {
        for (const auto& [off, n] : runs) {
            RunReader r{&file, off, n, ks + 4, {}, 0, 0};
            // (`at + entry < have` is false at first: load reads the first entries)
            r.at = 0;
            r.have = 0;
            if (r.load()) readers_.push_back(std::move(r));
        }
        for (size_t i = 0; i < readers_.size(); ++i) heap_.push_back(i);
        std::make_heap(heap_.begin(), heap_.end(), later());
    }

    // The next kept entry; false at the end.
    bool next(Sorted& out) {
        while (!heap_.empty()) {
            std::pop_heap(heap_.begin(), heap_.end(), later());
            RunReader& r = readers_[heap_.back()];
            const bool repeat = kept_ && std::memcmp(r.current(), last_.data(), ks_) == 0 &&
                                (unique_ || r.rec() == lastRec_);
            if (!repeat) {
                last_.assign(r.current(), ks_);
                lastRec_ = r.rec();
                kept_ = true;
            }
            if (r.load())
                std::push_heap(heap_.begin(), heap_.end(), later());
            else
                heap_.pop_back();
            if (!repeat) {
                out = {last_.data(), lastRec_};
                return true;
            }
        }
        return false;
    }

private:
    struct Later {
        const Merge* m;
        bool operator()(size_t a, size_t b) const {
            const RunReader &x = m->readers_[a], &y = m->readers_[b];
            if (x.head != y.head) return x.head > y.head;
            int c = m->ks_ > 8 ? std::memcmp(x.current() + 8, y.current() + 8, m->ks_ - 8) : 0;
            return c != 0 ? c > 0 : x.rec() > y.rec();
        }
    };
    Later later() const { return Later{this}; }

    size_t ks_;
    bool unique_;
    std::vector<RunReader> readers_;
    std::vector<size_t> heap_;
    std::string last_;
    uint32_t lastRec_ = 0;
    bool kept_ = false;
};

}  // namespace

namespace {

void buildSorted(const std::string& hostPath, const std::string& keyText, const std::string& forText,
                 int keySize, int decimals, bool unique, const NtxIndex::Packed& entries, bool distinct) {
    Header h = makeHeader(keyText, forText, keySize, decimals, unique);
    const size_t ks = size_t(keySize);
    size_t n = 0;
    checkPacked(entries, ks, hostPath, keyText, n);
    const char* keys = entries.keys.data();
    const Recnos rec{entries.recnos.empty() ? nullptr : entries.recnos.data()};
    distinct = distinct || entries.recnos.empty();
    const std::vector<Item> order = sortedOrder(keys, ks, n, rec, unique, distinct);
    const size_t m = order.size();
    auto at = [&](size_t pos) {
        // The keys lie in the order they came: fetch the ones some items on (both ends, a key
        // may cross a cache line) while this one is copied.
        constexpr size_t kAhead = 32;
        if (pos + kAhead < m) {
            const char* k = keys + size_t(order[pos + kAhead].at) * ks;
            __builtin_prefetch(k);
            __builtin_prefetch(k + ks - 1);
        }
        const Item& e = order[pos];
        return Sorted{keys + size_t(e.at) * ks, rec(e)};
    };
    writeTree(hostPath, h, shapeOf(m, h, hostPath), m, at);
}

}  // namespace

void NtxIndex::buildPacked(const std::string& hostPath, const std::string& keyText,
                           const std::string& forText, int keySize, int decimals, bool unique,
                           Packed entries) {
    buildSorted(hostPath, keyText, forText, keySize, decimals, unique, entries, false);
}

void NtxIndex::removeLeftoverBuilds(const std::string& hostPath) {
    os::removeLeftoverTemporariesIn(os::directoryOf(hostPath), ".ntx");
}

NtxIndex::Builder::Builder(std::string hostPath, std::string keyText, std::string forText, int keySize,
                           int decimals, bool unique, size_t runBytes)
    : path_(std::move(hostPath)), keyText_(std::move(keyText)), forText_(std::move(forText)),
      keySize_(keySize), decimals_(decimals), unique_(unique) {
    if (keySize < 1 || keySize > kMaxKeySize)
        throw Error("Hibás kulcshossz: " + std::to_string(keySize), "INDEX", keyText_);
    runEntries_ = std::max<size_t>(64, runBytes / (size_t(keySize) + kSortBytesPerEntry));
}

void NtxIndex::Builder::expect(size_t n) {
    n = std::min(n, runEntries_);
    run_.keys.reserve(n * size_t(keySize_));
    expected_ = n;
}

NtxIndex::Builder::~Builder() {
    runsFile_.reset();
    if (!runsPath_.empty()) {
        try {
            os::fileSystem().remove(runsPath_);
        } catch (const std::exception&) {
        }
    }
}

// While every record number is the one after the last (a table's records one by one), the
// numbers are not kept: an entry's place gives it.
char* NtxIndex::Builder::add(uint32_t recno) {
    if (runCount_ == runEntries_) spill();
    if (recno <= lastRecno_) rising_ = false;
    lastRecno_ = recno;
    if (dense_ && recno != added_ + 1) {
        dense_ = false;
        run_.recnos.reserve(std::max(expected_, runCount_ + 1));
        for (size_t i = 0; i < runCount_; ++i) run_.recnos.push_back(static_cast<uint32_t>(added_ - runCount_ + i + 1));
    }
    if (!dense_) run_.recnos.push_back(recno);
    ++added_;
    const size_t ks = size_t(keySize_), at = runCount_ * ks;
    if (at + ks > run_.keys.size()) {  // (in steps: the bytes are touched as they are used)
        size_t want = at + ks + 65536;
        const size_t room = run_.keys.capacity();
        if (want > room) want = at + ks <= room ? room : std::max(want, 2 * room);
        run_.keys.resize(std::min(runEntries_ * ks, want));
    }
    ++runCount_;
    return run_.keys.data() + at;
}

char* NtxIndex::Builder::addRange(uint32_t first, size_t& n) {
    if (runCount_ == runEntries_) spill();
    n = std::max<size_t>(1, std::min(n, runEntries_ - runCount_));
    if (first <= lastRecno_) rising_ = false;
    lastRecno_ = first + static_cast<uint32_t>(n - 1);
    if (dense_ && first != added_ + 1) {
        dense_ = false;
        run_.recnos.reserve(std::max(expected_, runCount_ + n));
        for (size_t i = 0; i < runCount_; ++i) run_.recnos.push_back(static_cast<uint32_t>(added_ - runCount_ + i + 1));
    }
    if (!dense_)
        for (size_t i = 0; i < n; ++i) run_.recnos.push_back(first + static_cast<uint32_t>(i));
    added_ += n;
    const size_t ks = size_t(keySize_), at = runCount_ * ks;
    if (at + n * ks > run_.keys.size()) {  // (in steps, as add makes them)
        size_t want = at + n * ks + 65536;
        const size_t room = run_.keys.capacity();
        if (want > room) want = at + n * ks <= room ? room : std::max(want, 2 * room);
        run_.keys.resize(std::min(runEntries_ * ks, want));
    }
    runCount_ += n;
    return run_.keys.data() + at;
}

// The run so far, sorted, to the end of the runs' file.
void NtxIndex::Builder::spill() {
    const size_t ks = size_t(keySize_), n = runCount_;
    if (n == 0) return;
    if (!runsFile_) {
        removeLeftoverBuilds(path_);
        runsPath_ = os::temporaryName(path_);
        runsFile_ = os::fileSystem().open(runsPath_, os::OpenMode::Create);
    }
    const char* keys = run_.keys.data();
    const Recnos rec{dense_ ? nullptr : run_.recnos.data(), static_cast<uint32_t>(added_ - n)};
    const std::vector<Item> order = sortedOrder(keys, ks, n, rec, unique_, rising_);
    std::vector<char> out;
    out.reserve(64 * 1024 + ks + 4);
    const uint64_t start = runsEnd_;
    for (const Item& e : order) {
        out.insert(out.end(), keys + size_t(e.at) * ks, keys + size_t(e.at + 1) * ks);
        uint8_t r[4];
        put32(r, rec(e));
        out.insert(out.end(), r, r + 4);
        if (out.size() >= 64 * 1024) {
            runsFile_->write(out.data(), out.size(), runsEnd_);
            runsEnd_ += out.size();
            out.clear();
        }
    }
    if (!out.empty()) runsFile_->write(out.data(), out.size(), runsEnd_);
    runsEnd_ += out.size();
    runs_.emplace_back(start, order.size());
    runsEntries_ += order.size();
    runCount_ = 0;
    run_.recnos.clear();
}

void NtxIndex::Builder::finish() {
    if (runs_.empty()) {
        run_.keys.resize(runCount_ * size_t(keySize_));
        buildSorted(path_, keyText_, forText_, keySize_, decimals_, unique_, run_, rising_);
        return;
    }
    spill();
    std::string().swap(run_.keys);  // (the run's memory goes before the merge)
    std::vector<uint32_t>().swap(run_.recnos);
    Header h = makeHeader(keyText_, forText_, keySize_, decimals_, unique_);
    // Record numbers given in rising order (a table's) repeat no entry across runs: unless the
    // order is unique, every entry of the runs is kept, and only otherwise does a merge count.
    size_t m = runsEntries_;
    if (unique_ || !rising_) {
        m = 0;
        Merge count(*runsFile_, runs_, size_t(keySize_), unique_);
        Sorted e;
        while (count.next(e)) ++m;
    }
    if (m > 0xFFFFFFF0u) throw Error("Túl sok indexkulcs", "INDEX", path_);
    const std::vector<Level> levels = shapeOf(m, h, path_);
    // The leaves ask in rising order; the separators that go up are kept as they pass, for
    // the levels above.
    static const std::vector<uint32_t> none;
    const std::vector<uint32_t>& ups = levels.size() > 1 ? levels[1].items : none;
    std::string upKeys;
    std::vector<uint32_t> upRecs;
    Merge merge(*runsFile_, runs_, size_t(keySize_), unique_);
    size_t next = 0;  // the place of the entry the merge gives next
    Sorted cur{nullptr, 0};
    auto at = [&](size_t pos) {
        if (pos < next) {  // a separator, kept as it passed
            const size_t i = size_t(std::lower_bound(ups.begin(), ups.end(), uint32_t(pos)) - ups.begin());
            return Sorted{upKeys.data() + i * size_t(keySize_), upRecs[i]};
        }
        while (next <= pos) {
            if (!merge.next(cur)) throw Error("Az index építése közben elveszett a rendezett adat", "INDEX", path_);
            if (upRecs.size() < ups.size() && ups[upRecs.size()] == next) {
                upKeys.append(cur.key, size_t(keySize_));
                upRecs.push_back(cur.rec);
            }
            ++next;
        }
        return cur;
    };
    writeTree(path_, h, levels, m, at);
}

}  // namespace xb
