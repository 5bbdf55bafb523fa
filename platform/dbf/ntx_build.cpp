// NtxIndex::build: sorts the entries and writes the tree bottom-up, full pages level by
// level, into a temporary file that is renamed over the old index under its lock.
#include <algorithm>
#include <atomic>
#include <ctime>
#include <unistd.h>

#include "platform/dbf/ntx.h"
#include "platform/dbf/ntx_format.h"
#include "platform/os/file.h"
#include "platform/value/error.h"

namespace xb {
namespace {

using namespace ntx;

// Nodes of one level of the tree: node j holds items [start[j], start[j] + count[j]) of the
// level, and the item after them goes up as the separator of the next level.
struct Level {
    std::vector<uint32_t> items;  // positions in the sorted order
    std::vector<uint32_t> start, count;
    uint32_t firstPage = 0;  // page number of node 0
};

// Splits a level of n items into as few nodes as hold them, the keys spread evenly: every
// node then keeps at least half a page, as the later changes expect.
void partition(Level& lv, std::vector<uint32_t>& up, size_t maxKeys) {
    const size_t n = lv.items.size();
    const size_t nodes = n == 0 ? 1 : (n + 1 + maxKeys) / (maxKeys + 1);
    const size_t keys = n - (nodes - 1), base = keys / nodes, extra = keys % nodes;
    size_t pos = 0;
    for (size_t j = 0; j < nodes; ++j) {
        size_t cnt = base + (j < extra ? 1 : 0);
        lv.start.push_back(static_cast<uint32_t>(pos));
        lv.count.push_back(static_cast<uint32_t>(cnt));
        pos += cnt;
        if (j + 1 < nodes) up.push_back(lv.items[pos++]);
    }
}

std::string tempName(const std::string& path) {
    static std::atomic<unsigned> serial{0};
    return path + "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp";
}

// Takes the old file's write lock, so that no workstation changes it while it is replaced.
// Readers hold the lock only for a search, so a short wait is enough.
std::unique_ptr<os::File> lockOld(const std::string& path, uint16_t& version) {
    auto& fs = os::fileSystem();
    if (!fs.exists(path)) return nullptr;
    auto old = fs.open(path, os::OpenMode::ReadWrite);
    // (<chrono> does not compile with the code-page-852 literals.)
    for (int tries = 0; !old->lock(kLockOffset, 1, true); ++tries) {
        if (tries == 600) throw Error("Az indexet más munkaállomás használja", "INDEX", path);
        timespec pause{0, 5000000};
        ::nanosleep(&pause, nullptr);
    }
    uint8_t b[4];
    if (old->read(b, 4, 0) == 4 && (get16(b) == kSignature || get16(b) == kSignatureFor))
        version = static_cast<uint16_t>(get16(b + 2) + 1);
    return old;
}

}  // namespace

void NtxIndex::build(const std::string& hostPath, const std::string& keyText,
                     const std::string& forText, int keySize, int decimals, bool unique,
                     std::vector<Entry> entries) {
    Header h = makeHeader(keyText, forText, keySize, decimals, unique);
    const size_t ks = size_t(keySize), n = entries.size();
    if (n > 0xFFFFFFF0u) throw Error("Túl sok indexkulcs", "INDEX", hostPath);

    // Keys side by side; the sort moves small records that carry the first eight key bytes,
    // so that most comparisons never touch the keys.
    std::string keys(n * ks, ' ');
    struct Item {
        uint64_t head;
        uint32_t at;
        uint32_t rec;
    };
    std::vector<Item> order(n);
    for (size_t i = 0; i < n; ++i) {
        char* k = keys.data() + i * ks;
        const std::string& src = entries[i].key;
        std::memcpy(k, src.data(), std::min(src.size(), ks));
        uint64_t head = 0;
        for (size_t b = 0; b < 8; ++b)
            head = (head << 8) | (b < ks ? static_cast<uint8_t>(k[b]) : 0);
        order[i] = {head, static_cast<uint32_t>(i), entries[i].recno};
    }
    std::vector<Entry>().swap(entries);
    auto keyOf = [&](const Item& it) { return keys.data() + size_t(it.at) * ks; };
    auto sameKey = [&](const Item& a, const Item& b) {
        return a.head == b.head && (ks <= 8 || std::memcmp(keyOf(a) + 8, keyOf(b) + 8, ks - 8) == 0);
    };
    std::sort(order.begin(), order.end(), [&](const Item& a, const Item& b) {
        if (a.head != b.head) return a.head < b.head;
        if (ks > 8) {
            int c = std::memcmp(keyOf(a) + 8, keyOf(b) + 8, ks - 8);
            if (c != 0) return c < 0;
        }
        return a.rec < b.rec;
    });
    // A repeated entry is kept once; a unique order keeps the first record of each key.
    size_t m = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (m > 0 && sameKey(order[m - 1], order[i]) && (unique || order[m - 1].rec == order[i].rec))
            continue;
        order[m++] = order[i];
    }
    order.resize(m);

    // The shape: leaves first, then each level above; page numbers in that order.
    std::vector<Level> levels(1);
    levels[0].items.resize(m);
    for (size_t i = 0; i < m; ++i) levels[0].items[i] = static_cast<uint32_t>(i);
    uint64_t pages = 0;
    for (;;) {
        std::vector<uint32_t> up;
        partition(levels.back(), up, h.maxKeys);
        levels.back().firstPage = static_cast<uint32_t>(pages + 1);
        pages += levels.back().start.size();
        if (levels.back().start.size() == 1) break;
        levels.emplace_back();
        levels.back().items = std::move(up);
    }
    if ((pages + 1) * kPageSize > 0xFFFFFFFFull) throw Error("Az indexfájl túl nagy", "INDEX", hostPath);
    h.root = static_cast<uint32_t>(pages * kPageSize);

    uint16_t version = 0;
    std::unique_ptr<os::File> old = lockOld(hostPath, version);
    h.version = version;

    auto& fs = os::fileSystem();
    const std::string tmp = tempName(hostPath);
    try {
        auto out = fs.open(tmp, os::OpenMode::Create);
        constexpr size_t kChunk = 64;  // pages a write
        std::vector<uint8_t> buf(kChunk * kPageSize);
        size_t inBuf = 0;
        uint64_t written = kPageSize;
        auto emit = [&]() {
            out->write(buf.data(), inBuf * kPageSize, written);
            written += inBuf * kPageSize;
            inBuf = 0;
        };
        const size_t item = ks + 8, base = 2 + 2 * (size_t(h.maxKeys) + 1);
        for (size_t l = 0; l < levels.size(); ++l) {
            const Level& lv = levels[l];
            for (size_t j = 0; j < lv.start.size(); ++j) {
                uint8_t* pg = buf.data() + inBuf * kPageSize;
                std::memset(pg, 0, kPageSize);
                const size_t cnt = lv.count[j], st = lv.start[j];
                put16(pg, static_cast<uint16_t>(cnt));
                for (size_t i = 0; i <= h.maxKeys; ++i)
                    put16(pg + 2 + 2 * i, static_cast<uint16_t>(base + i * item));
                for (size_t i = 0; i <= cnt; ++i) {
                    uint8_t* it = pg + base + i * item;
                    if (l > 0) put32(it, static_cast<uint32_t>((levels[l - 1].firstPage + st + i) * kPageSize));
                    if (i < cnt) {
                        const Item& e = order[lv.items[st + i]];
                        put32(it + 4, e.rec);
                        std::memcpy(it + 8, keyOf(e), ks);
                    }
                }
                if (++inBuf == kChunk) emit();
            }
        }
        if (inBuf > 0) emit();
        uint8_t head[kPageSize];
        encodeHeader(h, head);
        out->write(head, kPageSize, 0);
        out->sync();
        out.reset();
        fs.rename(tmp, hostPath);
    } catch (...) {
        try {
            fs.remove(tmp);
        } catch (const std::exception&) {
        }
        throw;
    }
    // `old` closes here, after the rename: a workstation waiting for its lock then finds
    // the path naming the new file.
}

}  // namespace xb
