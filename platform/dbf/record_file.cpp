// The records of a .dbf as bytes: the count from the file's size, reads with their
// read-ahead, writes, gathered appends and the header's count.
#include "platform/dbf/record_file.h"

#include <algorithm>
#include <cstring>

#include "platform/dbf/ntx.h"
#include "platform/dbf/table_detail.h"
#include "platform/os/clock.h"
#include "platform/value/date.h"

namespace xb {

using tabledetail::epoch;
using tabledetail::kWindow;

namespace {

uint64_t nowMicros() { return os::monotonicMicros(); }

}  // namespace

void RecordFile::attach(std::unique_ptr<os::File> file, bool exclusive) {
    file_ = std::move(file);
    exclusive_ = exclusive;
    endScanSize_ = 0;
}

uint32_t RecordFile::countFromSize(uint32_t known) {
    uint64_t size = file_->size();
    if (size <= header_.headerLength) return 0;
    uint64_t n64 = (size - header_.headerLength) / header_.recordLength;
    if (n64 > 0xFFFFFFF0ULL) n64 = 0xFFFFFFF0ULL;
    const uint32_t n = static_cast<uint32_t>(n64);
    if (n <= known) return n;
    const size_t len = header_.recordLength;
    const uint32_t perRead = static_cast<uint32_t>(std::max<size_t>(1, kWindow / len));
    std::vector<char>& buf = countScratch_;
    // Reads up to the flag of slot hi from slot lo on; the bytes read (short at the end).
    auto readSlots = [&](uint32_t lo, uint32_t hi) {
        size_t want = static_cast<size_t>(hi - lo) * len + 1;
        buf.resize(want);
        return file_->read(buf.data(), want, offset(lo));
    };
    auto flagAt = [&](uint32_t lo, uint32_t r, size_t got) {
        size_t at = static_cast<size_t>(r - lo) * len;
        return at < got && (buf[at] == ' ' || buf[at] == '*');
    };
    if (size != endScanSize_ || known < endScanFloor_) {
        uint32_t top = known;
        for (uint32_t hi = n; hi > known && top == known;) {
            uint32_t lo = hi - known >= perRead ? hi - perRead + 1 : known + 1;
            size_t got = readSlots(lo, hi);
            for (uint32_t r = hi; r >= lo; --r)
                if (flagAt(lo, r, got)) {
                    top = r;
                    break;
                }
            hi = lo - 1;
        }
        endScanSize_ = size;
        endScanFloor_ = known;
        endScanTop_ = top;
        return top;
    }
    // Usually the first slot past the end is still no record: look at it alone first.
    uint32_t top = std::max(endScanTop_, known);
    for (uint32_t step = 1; top < n; step = std::min(step * 8, perRead)) {
        uint32_t lo = top + 1, hi = n - top > step ? top + step : n;
        size_t got = readSlots(lo, hi);
        uint32_t r = lo;
        while (r <= hi && flagAt(lo, r, got)) ++r;
        top = r - 1;
        if (r <= hi) break;
    }
    endScanTop_ = top;
    return top;
}

bool RecordFile::readAt(uint32_t r, char* out, bool walk) {
    if (!appendBuf_.empty()) writePending();
    size_t len = header_.recordLength;
    uint64_t off = offset(r);
    // The read-ahead serves exclusive use and bulk passes. In shared use a record is read
    // afresh every time, except in a walk in record order: there the records read at once
    // serve a batch of steps as an index's lock does (NtxIndex::beginRead), and no longer
    // than until this process writes or locks a table.
    if (walk && !exclusive_ && !bulkScan_) {
        if (off >= windowStart_ && off + len <= windowStart_ + windowLength_ && windowEpoch_ == epoch &&
            windowSteps_ < NtxIndex::kBatchSteps && nowMicros() < windowEnd_) {
            ++windowSteps_;
            std::memcpy(out, window_.data() + (off - windowStart_), len);
            return true;
        }
        if (r == lastRead_ + 1) {
            window_.resize(std::max<size_t>(1, std::min(kWindow / len, size_t(NtxIndex::kBatchSteps))) * len);
            size_t n = file_->read(window_.data(), window_.size(), off);
            windowStart_ = off;
            windowLength_ = n;
            windowEpoch_ = epoch;
            windowSteps_ = 1;
            windowEnd_ = nowMicros() + NtxIndex::kBatchMicros;
            if (n < len) return false;
            std::memcpy(out, window_.data(), len);
            return true;
        }
        dropWindow();
        return file_->read(out, len, off) == len;
    }
    const bool ahead = exclusive_ || bulkScan_;
    if (ahead && off >= windowStart_ && off + len <= windowStart_ + windowLength_) {
        std::memcpy(out, window_.data() + (off - windowStart_), len);
        return true;
    }
    if (ahead && r == lastRead_ + 1) {
        window_.resize(std::max(kWindow, len * 4));
        size_t n = file_->read(window_.data(), window_.size(), off);
        windowStart_ = off;
        windowLength_ = n;
        if (n < len) return false;
        std::memcpy(out, window_.data(), len);
        return true;
    }
    return file_->read(out, len, off) == len;
}

bool RecordFile::read(uint32_t r, char* out, bool walk) {
    const bool ok = readAt(r, out, walk);
    if (ok) lastRead_ = r;
    return ok;
}

const char* RecordFile::windowRecord(uint32_t r) {
    if (!appendBuf_.empty()) writePending();
    const size_t len = header_.recordLength;
    const uint64_t off = offset(r);
    if (off < windowStart_ || off + len > windowStart_ + windowLength_) {
        window_.resize(std::max(kWindow, len * 4));
        size_t n = file_->read(window_.data(), window_.size(), off);
        windowStart_ = off;
        windowLength_ = n;
        if (n < len) return nullptr;
    }
    return window_.data() + (off - windowStart_);
}

const char* RecordFile::windowRecords(uint32_t r, uint32_t& n) {
    const char* first = windowRecord(r);
    if (!first) {
        n = 0;
        return nullptr;
    }
    const uint64_t held = (windowStart_ + windowLength_ - offset(r)) / header_.recordLength;
    n = static_cast<uint32_t>(std::min<uint64_t>(n, held));
    return first;
}

void RecordFile::dropWindow() {
    windowStart_ = 0;
    windowLength_ = 0;
    lastRead_ = 0;
}

void RecordFile::write(uint32_t r, const char* data, bool withEof, uint32_t records) {
    ++epoch;
    if (memo_) memo_->flushPending();  // a record never names a memo that is not written
    const size_t len = header_.recordLength;
    uint64_t off = offset(r);
    if (withEof) {
        eofScratch_.assign(data, len * records);
        eofScratch_.push_back(dbf::kEndOfFile);
        file_->write(eofScratch_.data(), eofScratch_.size(), off);
    } else {
        file_->write(data, len * records, off);
    }
    for (uint32_t i = 0; i < records; ++i, off += len, data += len)
        if (off >= windowStart_ && off + len <= windowStart_ + windowLength_)
            std::memcpy(window_.data() + (off - windowStart_), data, len);
}

void RecordFile::bufferAppend(uint32_t r, const std::string& record) {
    if (appendBuf_.empty()) appendBufFirst_ = r;
    appendBuf_.append(record);
    if (appendBuf_.size() >= kWindow) writePending();
}

void RecordFile::writePending() {
    if (appendBuf_.empty()) return;
    std::string data;
    data.swap(appendBuf_);
    const uint32_t first = appendBufFirst_;
    const uint32_t n = static_cast<uint32_t>(data.size() / header_.recordLength);
    try {
        if (memo_) memo_->flushPending();  // the memos before the records that name them
        data.push_back(dbf::kEndOfFile);
        file_->write(data.data(), data.size(), offset(first));
    } catch (...) {
        // Those records never reached the file: the table ends before them.
        if (lost_) lost_(first, n);
        throw;
    }
    // Nobody else writes the file: the records just written are the read-ahead's.
    window_.assign(data.data(), data.data() + data.size() - 1);
    windowStart_ = offset(first);
    windowLength_ = window_.size();
}

bool RecordFile::memoShared(uint32_t block, uint32_t count, uint32_t current, const std::string& currentBytes) {
    if (!sharedMemosKnown_) {
        writePending();
        std::vector<size_t> memoOffsets;
        for (size_t i = 0; i < header_.fields.size(); ++i)
            if (header_.fields[i].type == 'M') memoOffsets.push_back(header_.offsets[i]);
        std::unordered_set<uint32_t> seen;
        auto note = [&](const char* rec) {
            for (size_t off : memoOffsets) {
                uint32_t b = memoBlockOf(rec + off);
                if (b != 0 && !seen.insert(b).second) sharedMemos_.insert(b);
            }
        };
        const size_t len = header_.recordLength;
        const uint32_t perRead = static_cast<uint32_t>(std::max<size_t>(1, kWindow / len));
        std::vector<char> chunk;
        for (uint32_t first = 1; first <= count; first += perRead) {
            uint32_t n = std::min(perRead, count - first + 1);
            chunk.resize(static_cast<size_t>(n) * len);
            size_t got = file_->read(chunk.data(), chunk.size(), offset(first));
            for (uint32_t k = 0; k < n; ++k) {
                uint32_t r = first + k;
                // The current record as it will be written (a new one is in no file yet).
                if (r == current)
                    note(currentBytes.data());
                else if ((static_cast<size_t>(k) + 1) * len <= got)
                    note(chunk.data() + static_cast<size_t>(k) * len);
            }
        }
        sharedMemosKnown_ = true;
    }
    return sharedMemos_.count(block) != 0;
}

void RecordFile::writeCount(uint32_t count) {
    header_.count = count;
    Date today = Date::today();
    header_.year = today.year();
    header_.month = today.month();
    header_.day = today.day();
    uint8_t b[7];
    dbf::serializeDateAndCount(header_, b);
    file_->write(b, 7, 1);
}

bool RecordFile::lockHeader() {
    ++epoch;
    return tabledetail::retryLock([&] { return file_->lock(dbf::kLockBase, 1, true); }, 2000);
}

void RecordFile::empty() {
    appendBuf_.clear();  // records that go anyway
    file_->truncate(header_.headerLength);
    endScanSize_ = 0;
    char eofByte = dbf::kEndOfFile;
    file_->write(&eofByte, 1, header_.headerLength);
}

}  // namespace xb
