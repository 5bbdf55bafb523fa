// xb::MemoFile: a dBASE III memo file (.dbt). 512-byte blocks; block 0 holds the number of
// the next free block (u32 at offset 0); a memo starts at a block boundary and ends with
// 0x1A 0x1A (on reading the first 0x1A ends it). A record's memo field holds the block number
// as ten characters, blank for an empty memo.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/os/file.h"

namespace xb {

class MemoFile {
public:
    static constexpr uint32_t kBlockSize = 512;

    // Opens an existing memo file; a malformed one is an xb::Error.
    static std::unique_ptr<MemoFile> open(const std::string& hostPath, bool readOnly);
    // Creates (or empties) a memo file with only its header and opens it.
    static std::unique_ptr<MemoFile> create(const std::string& hostPath);

    // The memo that starts at `block`; a block past the end of the file is an xb::Error.
    std::string read(uint32_t block);
    // Stores `text` and returns its first block (0: an empty text takes no block).
    // `oldBlock`/`oldLength` describe the memo it replaces (0 / 0 when none). A text that
    // fits into the old memo's blocks is written there when `inPlace` allows it; otherwise
    // at the end of the file. In shared use the write happens under the memo lock (byte 0).
    uint32_t write(std::string_view text, uint32_t oldBlock, size_t oldLength, bool inPlace,
                   bool shared);
    // Back to the bare header.
    void zap();
    // In exclusive use nobody else writes the file: the next free block is kept in memory
    // and written to the header by flush() (a header left behind by a stopped process is
    // harmless: new memos never go below the end of the file).
    void setExclusive(bool on) { exclusive_ = on; }
    // The open mode for tools that see only flock() (os::File::lockWhole).
    bool lockWhole(bool exclusive) { return file_->lockWhole(exclusive); }
    // Writes the memos gathered in exclusive use (a table writes them before any record
    // that names them).
    void flushPending();
    void flush();
    void sync() {
        flush();
        file_->sync();
    }
    const std::string& path() const { return file_->path(); }

private:
    explicit MemoFile(std::unique_ptr<os::File> f) : file_(std::move(f)) {}
    uint32_t nextFreeBlock();
    void writeHeader(uint32_t nextFree);
    size_t readAt(char* buf, size_t n, uint64_t off);

    std::unique_ptr<os::File> file_;
    bool readOnly_ = false;
    bool exclusive_ = false;
    uint32_t nextFree_ = 0;  // exclusive use: 0 until known
    bool headerDirty_ = false;
    std::string pending_;        // exclusive use: new memos at the end, not yet written
    uint32_t pendingFirst_ = 0;  // the block pending_ starts at
    // Read-ahead for memos read in file order. Blocks are only ever added at the end while
    // others may have the file open (rewrites in place happen in exclusive use only), so
    // what the window holds stays true; a block past its end is read afresh.
    std::string window_;
    uint64_t windowStart_ = 0;
};

// Block number <-> the ten characters of a memo field.
uint32_t memoBlockOf(const char* raw10);
void memoFieldOf(uint32_t block, char* raw10);

}  // namespace xb
