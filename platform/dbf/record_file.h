// xb::RecordFile: the records of an open .dbf as bytes. Where each lies, how many the file
// holds (the end found past bytes that are not records), the reads with their read-ahead
// (for exclusive use and bulk passes, and a batch of a walk's steps in shared use), the
// record writes, the appends of exclusive use gathered in memory, the header's count, and
// the memo blocks that more than one record names. The table (xb::Table) keeps the cursor
// and the record buffer on top of it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/dbf/dbf_format.h"
#include "platform/dbf/memo.h"
#include "platform/os/file.h"

namespace xb {

class RecordFile {
public:
    // The header and the memo file are the table's; the memo's pending writes go to its
    // file before any record that may name them.
    RecordFile(dbf::Header& header, const std::unique_ptr<MemoFile>& memo) : header_(header), memo_(memo) {}

    // The file the records are in (another one after a pack); `exclusive`: nobody else
    // reads or writes it.
    void attach(std::unique_ptr<os::File> file, bool exclusive);
    void close() { file_.reset(); }
    bool isOpen() const { return file_ != nullptr; }
    os::File& file() { return *file_; }

    uint64_t offset(uint32_t r) const {
        return header_.headerLength + static_cast<uint64_t>(r - 1) * header_.recordLength;
    }
    // The records the file holds, at least `known` of them (see the definition).
    uint32_t countFromSize(uint32_t known);
    // Record r's bytes into `out`; false when the file ends inside it. `walk`: a step of a
    // walk in record order.
    bool read(uint32_t r, char* out, bool walk = false);
    // Record r's bytes in the read-ahead window (read on as needed); nullptr when the file
    // ends inside it. For passes that only look at the bytes.
    const char* windowRecord(uint32_t r);
    // Records r, r + 1, ... as they lie in the read-ahead window (read on as needed): n
    // becomes how many whole ones follow there (at most n, 0 where the file ends).
    const char* windowRecords(uint32_t r, uint32_t& n);
    void dropWindow();
    // A bulk pass reads ahead in shared use too.
    bool bulk() const { return bulkScan_; }
    void setBulk(bool on) { bulkScan_ = on; }

    // Writes `records` records from record r on; withEof: the end byte after them.
    void write(uint32_t r, const char* data, bool withEof, uint32_t records = 1);
    // Exclusive use: record r, appended, waits in memory with the ones before it, and all go
    // to the file together before anything reads it.
    void bufferAppend(uint32_t r, const std::string& record);
    void writePending();
    // Told, before the error is thrown, of gathered appends that never reached the file.
    void onLostAppends(std::function<void(uint32_t first, uint32_t n)> lost) { lost_ = std::move(lost); }
    // The header's count and today's date written.
    void writeCount(uint32_t count);
    // The appenders' lock (the header lock), retried for a moment.
    bool lockHeader();
    // ZAP: no record is left, gathered appends dropped with them.
    void empty();

    // Exclusive use: whether another record names memo block `block` too, found by one pass
    // (count records, the record `current` as `currentBytes` has it) and then known.
    bool memoShared(uint32_t block, uint32_t count, uint32_t current, const std::string& currentBytes);
    // The set known anew (after a pack or a zap).
    void setSharedMemos(std::unordered_set<uint32_t> blocks) {
        sharedMemos_ = std::move(blocks);
        sharedMemosKnown_ = true;
    }

private:
    bool readAt(uint32_t r, char* out, bool walk);

    dbf::Header& header_;
    const std::unique_ptr<MemoFile>& memo_;
    std::unique_ptr<os::File> file_;
    bool exclusive_ = false;

    // Read-ahead for scans in record order (exclusive use only).
    std::vector<char> window_;
    uint64_t windowStart_ = 0;
    size_t windowLength_ = 0;
    uint32_t lastRead_ = 0;
    bool bulkScan_ = false;
    // A walk's read-ahead in shared use: good for a batch of steps (see read).
    uint64_t windowEpoch_ = 0;
    unsigned windowSteps_ = 0;
    uint64_t windowEnd_ = 0;
    // Where the records end when bytes that are not records follow them: found for a
    // file size, from a known count on (see countFromSize).
    uint64_t endScanSize_ = 0;
    uint32_t endScanFloor_ = 0;
    uint32_t endScanTop_ = 0;
    std::vector<char> countScratch_;
    std::string appendBuf_;  // exclusive appends not yet in the file
    uint32_t appendBufFirst_ = 0;
    std::function<void(uint32_t, uint32_t)> lost_;
    std::string eofScratch_;
    std::unordered_set<uint32_t> sharedMemos_;  // memo blocks more than one field names
    bool sharedMemosKnown_ = false;
};

}  // namespace xb
