// xb::ntx::NtxFile: the NtxIndex of one open .ntx file: a page cache of bounded size, the
// B-tree changes, the cursor and the lock protocol. Internal to the engine and its tests.
#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/dbf/ntx.h"
#include "platform/dbf/ntx_format.h"
#include "platform/os/file.h"

namespace xb::ntx {

class NtxFile final : public NtxIndex {
public:
    // The memory of the decoded pages kept for all the open indexes of the process together,
    // besides those of their cursors' paths and of a change in progress: a decoded page takes
    // about what its entries take in the file, so this holds an index of 8 MB whole and keeps
    // every step of a large company's month within its memory budget while many open
    // indexes share the pages.
    static constexpr size_t kCacheBytes = size_t(9) << 20;
    // What a cached page takes besides itself: its slot, its buckets and the heap's own words.
    static constexpr size_t kPageOverhead = 96;
    // Pages an index keeps whatever the others need (within kCacheBytes).
    static constexpr size_t kFloorPages = 48;

    NtxFile(const std::string& hostPath, bool readOnly);
    ~NtxFile() override;

    const std::string& keyText() const override { return hdr_.keyText; }
    const std::string& forText() const override { return hdr_.forText; }
    int keySize() const override { return hdr_.keySize; }
    int decimals() const override { return hdr_.decimals; }
    bool unique() const override { return hdr_.unique; }
    bool partial() const override { return hdr_.partial; }
    const std::string& path() const override { return path_; }

    bool lockShared() override { return takeLock(false); }
    bool lockExclusive() override { return takeLock(true); }
    void unlock() override;
    bool beginRead() override;
    void endRead() override;
    static void endBatchesOn(const std::string& path, const os::FileId& id);

    void insert(std::string_view key, uint32_t recno) override;
    bool remove(std::string_view key, uint32_t recno) override;

    bool seek(std::string_view key) override;
    bool seekEntry(std::string_view key, uint32_t recno) override;
    bool first() override;
    bool last() override;
    bool next() override;
    bool prev() override;
    bool atEnd() const override { return pos_ == Pos::End; }
    bool atBegin() const override { return pos_ == Pos::Begin; }
    uint32_t recno() const override { return pos_ == Pos::Entry ? curRec_ : 0; }
    std::string_view key() const override {
        return pos_ == Pos::Entry ? std::string_view(curKey_) : std::string_view();
    }

    void flush() override;
    void commit() override;
    void markReplaced() override;

    // For tests: pages held in memory now and the bytes they are counted at, by this index and
    // by all of them, and the header as last read or changed.
    size_t cachedPages() const { return used_; }
    size_t cachedBytes() const { return bytes_; }
    static size_t cachedPagesOfAll() { return pool().held; }
    static size_t cachedBytesOfAll() { return pool().bytes; }
    const Header& header() const { return hdr_; }

private:
    using PagePtr = PageRef;
    struct Step {
        PagePtr page;
        int idx;  // the entry (bottom step) or the child descended into (the steps above)
    };
    // The page cache: pages in slots, a least-recently-used chain through the slots, and
    // an open-addressing index from page offset to slot.
    struct Slot {
        PagePtr page;  // null: a free slot
        int newer = -1, older = -1;
        size_t bytes = 0;  // what the page is counted at in the pool
    };
    // What the open indexes of the process share: the pages they hold, the memory those take
    // and the tick that orders their uses, so that the page used longest ago, of whichever
    // index, goes first. (The engine runs in one thread.)
    struct Pool {
        std::vector<NtxFile*> files;
        size_t held = 0;
        size_t bytes = 0;
        uint64_t tick = 0;
    };
    // A page used within this many ticks keeps its place in the chain (see fetch).
    static constexpr uint64_t kRecentTicks = 384;
    static Pool& pool();
    static constexpr int kEvictBatch = 32;
    struct Bucket {
        uint32_t offset = 0;
        int slot = -1;  // -1: empty
        Page* page = nullptr;  // the slot's
    };
    enum class Pos { End, Begin, Entry };

    // The read batches of the process and the thread that ends those whose time is up
    // (ntx_file.cpp).
    struct Batches;
    static Batches& batches();
    static void* releaseExpired(void*);
    void endBatch();
    void endOwnBatch();

    void readHeader();
    bool headerStands();
    bool replaced();
    bool takeLock(bool exclusive);
    void checkWritable();
    void touch();
    std::string normalize(std::string_view key) const;

    PagePtr fetch(uint32_t offset);
    const uint8_t* readImage(uint32_t offset);
    void dropAhead();
    PagePtr blankPage(size_t words);
    void remember(const PagePtr& p);
    void makeRoom();
    PagePtr evictOne(bool own);
    void keepSpare(PagePtr p);
    void holdPage(int slot);
    PagePtr dropSlot(int slot);
    void recount(uint32_t offset);
    size_t home(uint32_t offset) const;
    const Bucket* findBucket(uint32_t offset) const;
    int findSlot(uint32_t offset) const;
    void indexSlot(uint32_t offset, int slot);
    void unindex(uint32_t offset);
    void linkNewest(int slot);
    void unlink(int slot);
    void writePage(Page& p);
    void writeOut(bool durable, bool keepSpares = false);
    void linkFree(const std::vector<uint32_t>& pages);
    uint32_t takeOffset();
    PagePtr allocPage();
    void freePage(Page& p);
    void relocate(Page& p, Page* parent, int idx);
    void makeFresh(std::vector<Step>& path);
    void dropCache();
    void newWalk();
    void reached(Page& p, const Page* parent, size_t depth);
    PagePtr fetchChild(const Page& parent, size_t parentDepth, uint32_t offset);
    void countStep(int direction);

    int lowerFull(const Page& p, const char* key, uint32_t rec) const;
    int lowerPrefix(const Page& p, const char* key, size_t n) const;
    bool sameEntry(const Page& p, int i, const char* key, uint32_t rec) const;
    bool containsKey(const std::string& key);
    void rebalance(std::vector<Step>& path);

    template <class Lower>
    void descendTo(Lower lower);
    PagePtr fetchRoot();
    void descendLeftmost(uint32_t child);
    void descendRightmost(uint32_t child);
    void settleForward();
    void settleBackward();
    void setEntry();
    void setEnd();
    void setBegin();
    void forgetPath();
    bool restore();

    std::string path_;
    bool readOnly_;
    std::unique_ptr<os::File> file_;
    os::FileId fileId_;  // of file_, to tell when the path names another file
    Header hdr_;
    uint16_t diskVersion_ = 0;  // the version as last read from or written to the file
    uint64_t fileEnd_ = 0;      // past the last page, allocated ones included
    bool headerDirty_ = false;
    bool reload_ = false;  // the file was reopened: nothing cached holds
    enum class Lock { None, Shared, Exclusive } lock_ = Lock::None;
    bool intentHeld_ = false;  // this writer waits for the lock: new read batches wait for it

    // A read batch: the shared lock kept from step to step (lock_ stays None meanwhile). The
    // releasing thread may let it go once batchEnd_ has passed, between two steps only; it
    // then sets batchReleased_. Both under the batches' mutex.
    bool batchOpen_ = false;
    bool batchReleased_ = false;
    unsigned batchSteps_ = 0;
    uint64_t batchEnd_ = 0;  // monotonic microseconds
    uint64_t lastBatchEnd_ = 0;  // (as the releasing thread saw it, or later)

    std::vector<Slot> slots_;
    std::vector<int> freeSlots_;
    std::vector<Bucket> index_;  // a power of two, at least twice the pages held
    int newest_ = -1, oldest_ = -1;
    size_t used_ = 0;
    size_t bytes_ = 0;
    std::vector<PagePtr> spares_;  // evicted pages, decoded into again (a batch at most)
    unsigned pageLines_ = 0;       // cache lines of a full page of this file, as cached

    // Page images read ahead of a walk in file order: ahead_ holds those from aheadStart_;
    // aheadEnd_ is where the last read ended.
    static constexpr size_t kAheadPages = 32;
    std::vector<uint8_t> ahead_;
    uint32_t aheadStart_ = 0;
    uint64_t aheadEnd_ = 0;
    uint8_t single_[kPageSize];

    // Copy on write: a page of the tree that the header on disk names is never written
    // over. A change writes a page it alters to a fresh place (`fresh_`, written at any
    // time), the header naming the new root is the moment the change takes effect, and
    // only then do the pages the old tree used (`retired_`) join the free list.
    std::unordered_set<uint32_t> fresh_;
    // The places of the pages a change has altered since the header was last written (the
    // fresh ones, and fresh ones freed again): the only pages that can be dirty, so that a
    // flush writes them without looking at every page in the cache.
    std::vector<uint32_t> altered_;
    std::vector<uint32_t> retired_;
    std::vector<uint32_t> spareOffsets_;  // left by this station's changes, not yet free

    // The shape seen by walks since the pages last changed: each page has one parent and
    // one depth, every leaf the same depth, and a walk yields no more entries than the
    // file's pages can hold. Anything else is a damaged file, found at once.
    uint64_t walkGen_ = 1;
    uint32_t leafDepth_ = 0;  // + 1; 0: no leaf reached yet
    uint64_t walked_ = 0;     // entries stepped over in one direction since the last positioning
    int walkDirection_ = 0;   // +1 forward, -1 backward, 0 not yet stepped

    Pos pos_ = Pos::End;
    std::vector<Step> cursor_;  // empty while the position is known by key and recno only
    std::string curKey_;
    uint32_t curRec_ = 0;
};

}  // namespace xb::ntx
