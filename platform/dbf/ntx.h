// xb::NtxIndex: one NTX index file (one order), in the conventional xBase layout: 1024-byte
// pages, a header with the key and FOR expression texts, items of (child page, record
// number, key). Keys are fixed-width byte strings (the table engine pads or cuts them to
// keySize()); entries are ordered by key bytes, then by record number.
//
// Sharing: byte 1,000,000,000 of the file is the index lock (shared to search, exclusive to
// change). Whoever takes it sees the other workstations' changes: a changed version counter
// drops the cached pages, a file replaced at the path (by a rebuild, which also changes the
// counter of the file it replaces, or by another program) is reopened.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xb {

namespace os {
class File;
}

class NtxIndex {
public:
    struct Entry {
        std::string key;  // exactly keySize bytes
        uint32_t recno;
    };

    virtual ~NtxIndex() = default;

    // Builds a complete index file from entries in any order (sorted here) and puts it in
    // place of `hostPath` atomically: the file is written under a temporary name and renamed,
    // so no reader ever sees a half-built index. Keys shorter than keySize are padded with
    // blanks, longer ones cut.
    static void build(const std::string& hostPath, const std::string& keyText,
                      const std::string& forText, int keySize, int decimals, bool unique,
                      std::vector<Entry> entries);
    // The same from entries side by side, as the table engine gathers them: entry i is the
    // key keys[i * keySize, (i + 1) * keySize) (exactly keySize bytes) with recnos[i], or
    // with record number i + 1 when recnos is empty.
    struct Packed {
        std::string keys;
        std::vector<uint32_t> recnos;
    };
    static void buildPacked(const std::string& hostPath, const std::string& keyText,
                            const std::string& forText, int keySize, int decimals, bool unique,
                            Packed entries);
    // The same from entries given one at a time, in any order, in a bounded memory however
    // many there are: each run of entries whose sort fills `runBytes` (the keys, their record
    // numbers and the sort's own 24 bytes an entry) is sorted and kept in a temporary file
    // beside the index, and finish() merges the runs into the tree. Fewer entries are sorted
    // where they lie and never reach the file; either way the index is the one build() makes.
    class Builder {
    public:
        static constexpr size_t kRunBytes = size_t(16) << 20;
        static constexpr size_t kSortBytesPerEntry = 4 + 24;  // besides the key
        Builder(std::string hostPath, std::string keyText, std::string forText, int keySize,
                int decimals, bool unique, size_t runBytes = kRunBytes);
        ~Builder();  // removes the runs' file
        Builder(const Builder&) = delete;
        Builder& operator=(const Builder&) = delete;
        // The place of the next entry's key: keySize bytes, filled before the next call.
        char* add(uint32_t recno);
        // The places of up to n entries' keys side by side, for records first, first + 1, ...:
        // n becomes how many fit before the run is full (at least one).
        char* addRange(uint32_t first, size_t& n);
        // About n entries are coming: room for them (up to a run) is made at once.
        void expect(size_t n);
        void finish();

    private:
        void spill();
        std::string path_, keyText_, forText_;
        int keySize_, decimals_;
        bool unique_;
        size_t runEntries_;
        Packed run_;
        std::unique_ptr<os::File> runsFile_;
        std::string runsPath_;
        std::vector<std::pair<uint64_t, uint64_t>> runs_;  // where each starts, its entries
        uint64_t runsEnd_ = 0;
        uint64_t runsEntries_ = 0;  // kept in the runs
        size_t runCount_ = 0;  // entries in run_ (its keys may have room for more)
        size_t expected_ = 0;
        uint64_t added_ = 0;
        uint32_t lastRecno_ = 0;
        bool rising_ = true;  // every record number above the one before
        bool dense_ = true;   // each the one after the one before, from 1: run_.recnos not kept
    };
    // Removes what builds in the folder of `hostPath` left when their process of this host
    // was killed: trees and runs written beside an index. A live process's files stay.
    // Every build that writes entries does it first.
    static void removeLeftoverBuilds(const std::string& hostPath);
    // (The old file's exclusive lock is taken for the replacement, waiting up to 3 s for
    // readers; a lock that this process holds on it through an open NtxIndex must be
    // released first. An NtxIndex open on the path sees the new file when it next takes a
    // lock; one used without locks (exclusive use) is opened again.)

    // Opens an existing index file; a malformed header is an xb::Error.
    static std::unique_ptr<NtxIndex> open(const std::string& hostPath, bool readOnly = false);

    // Header.
    virtual const std::string& keyText() const = 0;  // exactly as written at build time
    virtual const std::string& forText() const = 0;  // "" when none
    virtual int keySize() const = 0;
    virtual int decimals() const = 0;
    virtual bool unique() const = 0;
    // Built over part of the table only (another tool's WHILE or scope): never an order
    // as it stands, it is rebuilt whole first.
    virtual bool partial() const = 0;
    virtual const std::string& path() const = 0;

    // Lock protocol for shared use. Each returns false when another holder refuses it.
    // Taking a lock revalidates the cache (version counter, replaced file).
    virtual bool lockShared() = 0;
    virtual bool lockExclusive() = 0;
    virtual void unlock() = 0;

    // A read-only walk's step in shared use: between beginRead() and endRead() the index is
    // read under its shared lock. The lock is kept from one step to the next for a batch of
    // at most kBatchSteps steps or kBatchMicros microseconds, whichever ends first, and the
    // file is looked at (see lockShared) once per batch; past that it is let go, whether or
    // not another step comes, so that a writer waits no longer than for one batch. A batch
    // that follows the last one closely lets a writer of this engine that waits for the lock
    // go first: beginRead() is then false, as it is when another holder refuses the lock. A step under a lock
    // taken by lockShared() or lockExclusive() uses that lock. endRead() after every
    // beginRead() that was true, whatever the step's outcome.
    static constexpr unsigned kBatchSteps = 64;
    static constexpr unsigned kBatchMicros = 1000;
    virtual bool beginRead() = 0;
    virtual void endRead() = 0;
    // Lets go of the locks that the process's batches keep on the file at hostPath: before
    // this process takes its exclusive lock through another open of it, or replaces it.
    static void endReadBatches(const std::string& hostPath);
    // Every batch of this process's reads ended: a process about to wait for a table lock
    // holds no index lock meanwhile, so that the holder it waits for is never held up by it
    // (whether or not the releasing thread runs).
    static void endAllReadBatches();

    // Changes (under the exclusive lock in shared use). The version counter is increased.
    virtual void insert(std::string_view key, uint32_t recno) = 0;
    // Removes the entry (key, recno); false when there is none.
    virtual bool remove(std::string_view key, uint32_t recno) = 0;

    // Cursor: one current position.
    // Positions on the first entry whose key, compared over min(key.size(), keySize())
    // bytes, is >= key. Returns true when that entry's key begins with `key` (a found
    // prefix seek). At the end, atEnd() is true.
    virtual bool seek(std::string_view key) = 0;
    // Positions exactly on (key, recno); false (and atEnd) when there is no such entry.
    virtual bool seekEntry(std::string_view key, uint32_t recno) = 0;
    virtual bool first() = 0;  // false when empty
    virtual bool last() = 0;
    virtual bool next() = 0;  // false (atEnd) past the last entry
    virtual bool prev() = 0;  // false (atBegin) before the first entry
    virtual bool atEnd() const = 0;
    virtual bool atBegin() const = 0;
    virtual uint32_t recno() const = 0;    // of the current entry
    virtual std::string_view key() const = 0;

    // Flushes written pages and the header to the file.
    virtual void flush() = 0;
    // The same, forced to the disk: the pages before the header, the header after them.
    virtual void commit() = 0;

    // Under the exclusive lock, just before a rebuild renames a new file over this one:
    // changes the version counter in this file, so that every workstation that has it open
    // drops its cached pages and finds the new file when it next takes the lock.
    virtual void markReplaced() = 0;
};

}  // namespace xb
