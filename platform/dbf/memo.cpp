// The dBASE III memo file.
#include "platform/dbf/memo.h"

#include <cstring>
#include <vector>

#include "platform/dbf/dbf_format.h"
#include "platform/os/clock.h"
#include "platform/value/error.h"

namespace xb {
namespace {

constexpr size_t kMaxMemo = 16u << 20;  // a longer run without an end mark is a broken file

// The memo lock is held only for the moment of one write; wait for it a bounded time.
void lockMemo(os::File& f) {
    for (int i = 0; i < 2000; ++i) {
        if (f.lock(dbf::kMemoLockByte, 1, true)) return;
        os::sleepMicros(i < 100 ? 50 : 2000);
    }
    throw Error("A memó fájl foglalt", "MEMO", f.path());
}

}  // namespace

uint32_t memoBlockOf(const char* raw) {
    uint32_t b = 0;
    for (int i = 0; i < 10; ++i) {
        char c = raw[i];
        if (c >= '0' && c <= '9') {
            if (b > 400000000u) return 0;
            b = b * 10 + static_cast<uint32_t>(c - '0');
        } else if (c != ' ') {
            return 0;
        }
    }
    return b;
}

void memoFieldOf(uint32_t block, char* raw) {
    std::memset(raw, ' ', 10);
    if (block == 0) return;
    char buf[16];
    int n = std::snprintf(buf, sizeof buf, "%u", block);
    std::memcpy(raw + 10 - n, buf, static_cast<size_t>(n));
}

std::unique_ptr<MemoFile> MemoFile::open(const std::string& hostPath, bool readOnly) {
    // A file shorter than its header (its creation was cut short) holds no memo yet: the
    // next free block then follows the file's end.
    auto f = os::fileSystem().open(hostPath, readOnly ? os::OpenMode::ReadOnly : os::OpenMode::ReadWrite);
    std::unique_ptr<MemoFile> m(new MemoFile(std::move(f)));
    m->readOnly_ = readOnly;
    return m;
}

std::unique_ptr<MemoFile> MemoFile::create(const std::string& hostPath) {
    auto f = os::fileSystem().open(hostPath, os::OpenMode::Create);
    std::unique_ptr<MemoFile> m(new MemoFile(std::move(f)));
    m->zap();
    return m;
}

void MemoFile::writeHeader(uint32_t nextFree) {
    uint8_t h[4] = {static_cast<uint8_t>(nextFree & 0xFF), static_cast<uint8_t>((nextFree >> 8) & 0xFF),
                    static_cast<uint8_t>((nextFree >> 16) & 0xFF),
                    static_cast<uint8_t>((nextFree >> 24) & 0xFF)};
    file_->write(h, 4, 0);
}

void MemoFile::zap() {
    std::vector<uint8_t> h(kBlockSize, 0);
    h[0] = 1;
    h[16] = 0x03;
    window_.clear();
    pending_.clear();
    file_->truncate(0);
    file_->write(h.data(), h.size(), 0);
    nextFree_ = 0;
    headerDirty_ = false;
}

void MemoFile::flushPending() {
    if (pending_.empty()) return;
    std::string data;
    data.swap(pending_);
    try {
        file_->write(data.data(), data.size(), static_cast<uint64_t>(pendingFirst_) * kBlockSize);
    } catch (...) {
        nextFree_ = 0;  // found again from the file
        throw;
    }
}

void MemoFile::flush() {
    flushPending();
    if (!headerDirty_ || readOnly_) return;
    writeHeader(nextFree_);
    headerDirty_ = false;
}

size_t MemoFile::readAt(char* buf, size_t n, uint64_t off) {
    if (off >= windowStart_ && off + n <= windowStart_ + window_.size()) {
        std::memcpy(buf, window_.data() + (off - windowStart_), n);
        return n;
    }
    constexpr size_t kWindow = 32 * 1024;
    window_.resize(kWindow);
    size_t got = file_->read(window_.data(), kWindow, off);
    window_.resize(got);
    windowStart_ = off;
    size_t k = std::min(n, got);
    std::memcpy(buf, window_.data(), k);
    return k;
}

// The end of the file, never the header: every writer puts a memo's bytes into the file
// before it moves the header on, so the end is where the next memo goes, and a header left
// behind by a stopped writer can never hand out blocks that hold a memo.
uint32_t MemoFile::nextFreeBlock() {
    if (exclusive_ && nextFree_ != 0) return nextFree_;
    uint64_t end = (file_->size() + kBlockSize - 1) / kBlockSize;
    if (end < 1) end = 1;
    if (end > 0xFFFFFFF0ULL) throw Error("A memó fájl túl nagy", "MEMO", path());
    return static_cast<uint32_t>(end);
}

std::string MemoFile::read(uint32_t block) {
    std::string out;
    if (block == 0) return out;
    flushPending();
    uint64_t off = static_cast<uint64_t>(block) * kBlockSize;
    char buf[512];
    for (bool first = true;; first = false) {
        size_t n = readAt(buf, sizeof buf, off);
        if (n == 0) {
            if (first) throw Error("Hibás memó hivatkozás: a blokk a fájl végén túl van", "MEMO", path());
            return out;  // cut off: what is there
        }
        const void* end = std::memchr(buf, dbf::kEndOfFile, n);
        if (end) {
            out.append(buf, static_cast<size_t>(static_cast<const char*>(end) - buf));
            return out;
        }
        out.append(buf, n);
        off += n;
        if (out.size() > kMaxMemo) throw Error("Hibás memó: hiányzik a lezárása", "MEMO", path());
    }
}

uint32_t MemoFile::write(std::string_view text, uint32_t oldBlock, size_t oldLength, bool inPlace,
                         bool shared) {
    if (readOnly_) throw Error("A tábla csak olvasásra van megnyitva", "MEMO", path());
    if (text.empty()) return 0;
    std::string data(text);
    data.push_back(dbf::kEndOfFile);
    data.push_back(dbf::kEndOfFile);
    size_t blocks = (data.size() + kBlockSize - 1) / kBlockSize;
    if (inPlace && oldBlock != 0) {
        size_t oldBlocks = (oldLength + 2 + kBlockSize - 1) / kBlockSize;
        if (blocks <= oldBlocks) {
            flushPending();
            window_.clear();
            file_->write(data.data(), data.size(), static_cast<uint64_t>(oldBlock) * kBlockSize);
            return oldBlock;
        }
    }
    if (exclusive_ && !shared) {
        uint32_t at = nextFreeBlock();
        if (pending_.empty()) pendingFirst_ = at;
        pending_.resize(static_cast<size_t>(at - pendingFirst_) * kBlockSize, '\0');
        pending_ += data;
        nextFree_ = at + static_cast<uint32_t>(blocks);
        headerDirty_ = true;
        if (pending_.size() >= 64 * 1024) flushPending();
        return at;
    }
    if (shared) lockMemo(*file_);
    try {
        uint32_t at = nextFreeBlock();
        // The memo first, then the header, so that a crash never hands out its blocks twice.
        file_->write(data.data(), data.size(), static_cast<uint64_t>(at) * kBlockSize);
        writeHeader(at + static_cast<uint32_t>(blocks));
        if (shared) file_->unlock(dbf::kMemoLockByte, 1);
        return at;
    } catch (...) {
        if (shared) file_->unlock(dbf::kMemoLockByte, 1);
        throw;
    }
}

}  // namespace xb
