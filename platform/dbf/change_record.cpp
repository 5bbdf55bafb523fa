// The change file's slots: marking a change, clearing it, and repairing the changes that a
// killed process left half done.
#include "platform/dbf/change_record.h"

#include <algorithm>
#include <cstring>

#include "platform/dbf/index_set.h"
#include "platform/dbf/ntx.h"
#include "platform/value/error.h"

namespace xb {

namespace {

constexpr uint64_t kSlotSize = 4096;
constexpr uint64_t kSlotLockBase = 1000000000ULL;  // + slot: held while an area has the slot
constexpr int kMaxSlots = 4096;
constexpr uint32_t kMarked = 0x21474843;  // "CHG!": a change is under way

uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

std::string dirOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

void ChangeRecord::setTable(const std::string& tablePath, bool readOnly) {
    tablePath_ = tablePath;
    readOnly_ = readOnly;
}

// The index files a slot names are written beside the table by name, so that stations that
// reach the directory by other paths find them.
std::string ChangeRecord::body(const IndexSet& indexes) const {
    const std::string dir = dirOf(tablePath_);
    std::string body;
    for (const auto& o : indexes.orders()) {
        std::string p = o.ntx->path();
        if (!dir.empty() && p.compare(0, dir.size(), dir) == 0 && p.find('/', dir.size()) == std::string::npos)
            p.erase(0, dir.size());
        body += p;
        body.push_back('\0');
    }
    return body;
}

void ChangeRecord::open(bool create) {
    if (file_) return;
    os::FileSystem& fs = os::fileSystem();
    const std::string p = path();
    if (!create && !fs.exists(p)) return;
    file_ = fs.open(p, create ? os::OpenMode::OpenOrCreate : os::OpenMode::ReadWrite);
}

void ChangeRecord::repairInterrupted(IndexSet& indexes) {
    if (readOnly_ || !file_) return;
    const uint64_t size = file_->size();
    const int slots = static_cast<int>(std::min<uint64_t>((size + kSlotSize - 1) / kSlotSize, kMaxSlots));
    for (int i = 0; i < slots; ++i) {
        if (i == slot_) continue;
        uint8_t b[8];
        if (file_->read(b, 8, uint64_t(i) * kSlotSize) != 8 || get32(b + 4) != kMarked) continue;
        if (!file_->lock(kSlotLockBase + uint64_t(i), 1, true)) continue;  // its holder lives
        struct Unlock {
            os::File& f;
            uint64_t at;
            ~Unlock() { f.unlock(at, 1); }
        } unlock{*file_, kSlotLockBase + uint64_t(i)};
        if (file_->read(b, 8, uint64_t(i) * kSlotSize) != 8 || get32(b + 4) != kMarked) continue;
        repairSlot(i, indexes);
        uint8_t zero[4] = {0, 0, 0, 0};
        file_->write(zero, 4, uint64_t(i) * kSlotSize + 4);
    }
}

// The change may have reached the record and some of the indexes: each index the slot
// names is rebuilt from the table as it is. A record claimed by an append that never
// wrote its fields stays the blank record the append made, and is indexed as one.
void ChangeRecord::repairSlot(int slot, IndexSet& indexes) {
    uint8_t lenBytes[4];
    const uint64_t at = uint64_t(slot) * kSlotSize + 8;
    if (file_->read(lenBytes, 4, at) != 4) return;
    const uint32_t len = get32(lenBytes);
    if (len > kSlotSize - 12) return;
    std::string body(len, '\0');
    if (len && file_->read(body.data(), len, at + 4) != len) return;
    const std::string dir = dirOf(tablePath_);
    for (size_t b = 0; b < body.size();) {
        size_t e = body.find('\0', b);
        if (e == std::string::npos) e = body.size();
        std::string p = body.substr(b, e - b);
        b = e + 1;
        if (p.empty()) continue;
        if (p[0] != '/') p = dir + p;
        if (os::fileSystem().exists(p)) indexes.replaceFile(p);
    }
}

void ChangeRecord::mark(uint32_t r, const IndexSet& indexes) {
    if (set_ || indexes.empty()) return;
    open(true);
    if (slot_ < 0) {
        for (int i = 0; i < kMaxSlots && slot_ < 0; ++i) {
            if (!file_->lock(kSlotLockBase + uint64_t(i), 1, true)) continue;
            uint8_t b[8];
            size_t n = file_->read(b, 8, uint64_t(i) * kSlotSize);
            if (n == 8 && get32(b + 4) == kMarked) {
                file_->unlock(kSlotLockBase + uint64_t(i), 1);  // left for repairInterrupted
                continue;
            }
            slot_ = i;
            body_.clear();
            bodyWritten_ = false;
        }
        if (slot_ < 0) throw Error("Nincs szabad hely a változásjelző fájlban", "INDEX", path());
    }
    const uint64_t at = uint64_t(slot_) * kSlotSize;
    std::string body = this->body(indexes);
    if (body.size() > kSlotSize - 12) throw Error("Túl sok index a táblán", "INDEX", tablePath_);
    if (!bodyWritten_ || body != body_) {
        // The names go first, while the slot shows no change: a write cut short leaves
        // nothing that looks like one.
        std::string img(4 + body.size(), '\0');
        put32(reinterpret_cast<uint8_t*>(img.data()), static_cast<uint32_t>(body.size()));
        std::memcpy(img.data() + 4, body.data(), body.size());
        file_->write(img.data(), img.size(), at + 8);
        body_ = std::move(body);
        bodyWritten_ = true;
    }
    // The record number before the mark: a write cut in half leaves no mark.
    uint8_t b[8];
    put32(b, r);
    put32(b + 4, kMarked);
    file_->write(b, 8, at);
    set_ = true;
    rec_ = r;
}

void ChangeRecord::clear() {
    if (!set_ || stuck_ || !file_ || slot_ < 0) return;
    uint8_t zero[4] = {0, 0, 0, 0};
    file_->write(zero, 4, uint64_t(slot_) * kSlotSize + 4);
    set_ = false;
}

}  // namespace xb
