// NtxFile: search, changes and the cursor over one open .ntx file, its page cache and locks.
#include "platform/dbf/ntx_file.h"

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <bit>

#include "platform/os/clock.h"
#include "platform/value/error.h"

namespace xb {

std::unique_ptr<NtxIndex> NtxIndex::open(const std::string& hostPath, bool readOnly) {
    return std::make_unique<ntx::NtxFile>(hostPath, readOnly);
}

void NtxIndex::endReadBatches(const std::string& hostPath) {
    ntx::NtxFile::endBatchesOn(hostPath, os::fileSystem().id(hostPath));
}

void NtxIndex::endAllReadBatches() { ntx::NtxFile::endBatchesOn({}, os::FileId{}); }

namespace ntx {

NtxFile::NtxFile(const std::string& hostPath, bool readOnly)
    : path_(hostPath), readOnly_(readOnly) {
    file_ = os::fileSystem().open(hostPath,
                                  readOnly ? os::OpenMode::ReadOnly : os::OpenMode::ReadWrite);
    fileId_ = file_->id();
    readHeader();
    pool().files.push_back(this);  // (last: a constructor that throws leaves nothing behind)
}

NtxFile::~NtxFile() {
    if (batchOpen_) endOwnBatch();
    cursor_.clear();
    // Whoever needs to see a failed write calls flush() or unlock() before closing.
    try {
        if (lock_ != Lock::Shared) flush();
        // Pages kept for this station's next changes go to the free list. Other stations
        // hold the lock only for one change at a time, so wait a moment for it; only past
        // that do the pages stay unused until a rebuild.
        auto lockForFreeing = [&] {
            for (int tries = 0; tries < 3000; ++tries) {
                if (file_->lock(kLockOffset, 1, true)) return true;
                os::sleepMicros(tries < 100 ? 100 : 1000);
            }
            return false;
        };
        if (!spareOffsets_.empty() && lock_ == Lock::None && !readOnly_ && lockForFreeing()) {
            lock_ = Lock::Exclusive;
            readHeader();
            ++hdr_.version;
            linkFree(spareOffsets_);
            spareOffsets_.clear();
        }
    } catch (const std::exception&) {
    }
    if (lock_ != Lock::None) file_->unlock(kLockOffset, 1);
    if (intentHeld_) file_->unlock(kIntentOffset, 1);
    Pool& pl = pool();
    pl.held -= used_;
    pl.bytes -= bytes_;
    pl.files.erase(std::find(pl.files.begin(), pl.files.end(), this));
}

NtxFile::Pool& NtxFile::pool() {
    static Pool* p = new Pool;  // (never destroyed: indexes may close during exit)
    return *p;
}

// ---- header, locks, replaced files ----

void NtxFile::readHeader() {
    uint8_t buf[kPageSize];
    size_t n = file_->read(buf, kPageSize, 0);
    if (!reload_ && n == kPageSize && hdr_.raw.size() == kPageSize &&
        std::memcmp(buf, hdr_.raw.data(), kPageSize) == 0)
        return;  // nobody wrote since we last read or wrote it
    Header h = decodeHeader(buf, n, path_);
    uint64_t size = file_->size();
    if (uint64_t(h.root) + kPageSize > size) corrupt(path_, "csonka fájl");
    if (h.freeList != 0 && uint64_t(h.freeList) + kPageSize > size) corrupt(path_, "csonka fájl");
    bool same = !reload_ && h.version == diskVersion_ && h.root == hdr_.root &&
                h.freeList == hdr_.freeList && h.keySize == hdr_.keySize &&
                h.maxKeys == hdr_.maxKeys && h.halfKeys == hdr_.halfKeys &&
                h.keyText == hdr_.keyText;
    if (!same) dropCache();
    hdr_ = std::move(h);
    diskVersion_ = hdr_.version;
    fileEnd_ = (size + kPageSize - 1) / kPageSize * kPageSize;
    pageLines_ = unsigned(std::min<size_t>((sizeof(Page) + 4 * Page::fullWords(hdr_.keySize, hdr_.maxKeys) + 63) / 64, 24));
    headerDirty_ = false;
    reload_ = false;
}

// The counter moves with every change, a rebuild's included (it marks the file it replaces):
// while the first bytes of the header stand, the cached pages hold. Where files cannot be
// told apart, the header is read afresh every time.
bool NtxFile::headerStands() {
    constexpr size_t kQuick = 12;  // signature, counter, root, free list
    if (reload_ || !fileId_.known() || hdr_.raw.size() != kPageSize) return false;
    uint8_t b[kQuick];
    return file_->read(b, kQuick, 0) == kQuick && std::memcmp(b, hdr_.raw.data(), kQuick) == 0;
}

bool NtxFile::replaced() {
    os::FileId now = os::fileSystem().id(path_);
    if (fileId_.known() && now.known()) return !(fileId_ == now);
    if (!now.known() && !os::fileSystem().exists(path_)) return false;  // removed: keep ours
    return true;  // cannot tell: read it afresh
}

bool NtxFile::takeLock(bool exclusive) {
    if (exclusive && readOnly_)
        throw Error("Az index csak olvasásra van megnyitva", "NTX", path_);
    const Lock want = exclusive ? Lock::Exclusive : Lock::Shared;
    if (lock_ == want) return true;
    // A batch of this process's reads holds the lock shared, perhaps through another open of
    // this file: it goes first.
    if (exclusive) endBatchesOn(path_, fileId_);
    else if (batchOpen_) endOwnBatch();
    // A writer refused waits for the readers' batches to end: it says so, and none begins.
    auto refused = [&] {
        if (exclusive && !intentHeld_) intentHeld_ = file_->lock(kIntentOffset, 1, true);
        return false;
    };
    auto granted = [&] {
        if (intentHeld_) {
            intentHeld_ = false;
            file_->unlock(kIntentOffset, 1);
        }
    };
    if (lock_ != Lock::None) {
        // Changing the kind of a held lock: nobody could write meanwhile.
        if (lock_ == Lock::Exclusive) flush();
        if (!file_->lock(kLockOffset, 1, exclusive)) return refused();
        granted();
        lock_ = want;
        return true;
    }
    if (headerDirty_) flush();  // changes made in exclusive use, before any lock
    if (!file_->lock(kLockOffset, 1, exclusive)) return refused();
    granted();
    try {
        // Where the open file says that nothing wrote it and nothing moved it since the last
        // lock, the cache holds and the path names it still.
        if (!reload_ && fileId_.known() && hdr_.raw.size() == kPageSize && !file_->mayHaveChanged()) {
            lock_ = want;
            return true;
        }
        // The path is looked at on every lock as well: a file put in place by another
        // program (a restore, a copy, another xBase tool) carries no marker in the old one.
        if (headerStands() && !replaced()) {
            lock_ = want;
            return true;
        }
        // A rebuild renames a new file into place while holding the old file's lock; once
        // we hold that lock, the path shows the new file.
        for (int round = 0; round < 4 && replaced(); ++round) {
            std::unique_ptr<os::File> fresh;
            try {
                fresh = os::fileSystem().open(
                    path_, readOnly_ ? os::OpenMode::ReadOnly : os::OpenMode::ReadWrite);
            } catch (const Error&) {
                break;  // gone between the look and the open: stay on the file we have
            }
            bool ok = fresh->lock(kLockOffset, 1, exclusive);
            file_->unlock(kLockOffset, 1);
            file_ = std::move(fresh);
            intentHeld_ = false;  // (it went with the old file's description)
            fileId_ = file_->id();
            reload_ = true;
            spareOffsets_.clear();  // places in the file that was replaced
            if (!ok) {
                dropCache();
                return false;
            }
            if (!fileId_.known()) break;
        }
        readHeader();
    } catch (...) {
        reload_ = true;  // the open file's look above may have passed what failed here
        file_->unlock(kLockOffset, 1);
        throw;
    }
    lock_ = want;
    return true;
}

void NtxFile::unlock() {
    if (intentHeld_) {  // a writer that gave up waiting
        intentHeld_ = false;
        file_->unlock(kIntentOffset, 1);
    }
    if (lock_ == Lock::None) return;
    struct Release {
        NtxFile* f;
        ~Release() {
            f->file_->unlock(kLockOffset, 1);
            f->lock_ = Lock::None;
        }
    } release{this};
    if (lock_ == Lock::Exclusive) flush();
}

// ---- read batches ----

namespace {

uint64_t nowMicros() { return os::monotonicMicros(); }

}  // namespace

// The engine runs in one thread; the batches' lock keeps the releasing thread out of the
// steps. `depth` counts the steps under way (one inside another through a relation or a
// filter), so that the mutex is taken by the outermost one only.
struct NtxFile::Batches {
    pthread_mutex_t mutex;
    pthread_cond_t wake;
    std::vector<NtxFile*> open;  // batches whose lock the thread is to let go
    int depth = 0;
    bool started = false;  // the releasing thread runs
    bool idle = false;     // it waits for a batch to begin
    // It has run: until then a batch is one step, so that a thread slow to start, or one that
    // never gets to run, cannot leave a lock held past its time.
    bool alive = false;
    // It has entered its own code: before that it may be inside the runtime's thread start,
    // which can hold the allocator's locks (a sanitizer's allocator, which does not take
    // them at fork), and a child forked then would inherit them held and hang at its next
    // allocation. A fork waits for this.
    std::atomic<bool> entered{false};

    Batches() { init(); }
    void init() {
        pthread_mutex_init(&mutex, nullptr);
        pthread_condattr_t a;
        pthread_condattr_init(&a);
        pthread_condattr_setclock(&a, CLOCK_MONOTONIC);
        pthread_cond_init(&wake, &a);
        pthread_condattr_destroy(&a);
    }
    void enter() {
        if (depth++ == 0) pthread_mutex_lock(&mutex);
    }
    void leave() {
        if (--depth == 0) pthread_mutex_unlock(&mutex);
    }
};

NtxFile::Batches& NtxFile::batches() {
    static Batches* b = [] {
        Batches* made = new Batches;  // (never destroyed: the thread outlives static objects)
        // A forked child has no releasing thread, and the locks of its inherited batches
        // are its parent's to let go.
        pthread_atfork(
            [] {
                Batches& c = batches();
                for (int i = 0; i < 20000 && c.started && !c.entered.load(); ++i) {
                    timespec pause{0, 50000};
                    nanosleep(&pause, nullptr);
                }
                if (c.depth == 0) pthread_mutex_lock(&c.mutex);
            },
            [] {
                if (batches().depth == 0) pthread_mutex_unlock(&batches().mutex);
            },
            [] {
                Batches& c = batches();
                c.init();
                if (c.depth > 0) pthread_mutex_lock(&c.mutex);
                for (NtxFile* f : c.open) f->batchReleased_ = true;
                c.open.clear();
                c.started = false;
                c.idle = false;
                c.alive = false;
                c.entered = false;
            });
        return made;
    }();
    return *b;
}

void* NtxFile::releaseExpired(void*) {
    Batches& b = batches();
    b.entered = true;
    pthread_mutex_lock(&b.mutex);
    b.alive = true;
    for (;;) {
        if (b.open.empty()) {
            b.idle = true;
            pthread_cond_wait(&b.wake, &b.mutex);
            b.idle = false;
            continue;
        }
        const uint64_t now = nowMicros();
        uint64_t next = ~uint64_t(0);
        for (size_t i = 0; i < b.open.size();) {
            NtxFile* f = b.open[i];
            if (f->batchEnd_ > now) {
                next = std::min(next, f->batchEnd_);
                ++i;
                continue;
            }
            try {
                f->file_->unlock(kLockOffset, 1);
            } catch (...) {
            }
            f->batchReleased_ = true;
            f->lastBatchEnd_ = now;
            b.open[i] = b.open.back();
            b.open.pop_back();
        }
        if (next != ~uint64_t(0)) {
            timespec at{time_t(next / 1000000u), long(next % 1000000u) * 1000};
            pthread_cond_timedwait(&b.wake, &b.mutex, &at);
        }
    }
    return nullptr;
}

bool NtxFile::beginRead() {
    Batches& b = batches();
    b.enter();
    if (lock_ != Lock::None) return true;  // a lock taken for more than reads
    if (batchOpen_) {
        if (!batchReleased_ && batchSteps_ < kBatchSteps && nowMicros() < batchEnd_) {
            ++batchSteps_;
            return true;
        }
        endBatch();
    }
    bool ok = false;
    try {
        // A writer of ours waiting for the lock is let in before a batch that follows
        // another closely begins (a walk with pauses leaves it room anyway).
        const bool closely = nowMicros() < lastBatchEnd_ + kBatchMicros;
        if (!closely || file_->lock(kIntentOffset, 1, false)) {
            if (closely) file_->unlock(kIntentOffset, 1);
            ok = takeLock(false);
        }
    } catch (...) {
        b.leave();
        throw;
    }
    if (!ok) {
        b.leave();
        return false;
    }
    lock_ = Lock::None;  // the batch holds it now
    batchOpen_ = true;
    batchReleased_ = false;
    batchSteps_ = 1;
    batchEnd_ = nowMicros() + kBatchMicros;
    b.open.push_back(this);
    if (!b.started) {
        pthread_t t;
        pthread_attr_t a;
        pthread_attr_init(&a);
        pthread_attr_setdetachstate(&a, PTHREAD_CREATE_DETACHED);
        b.started = pthread_create(&t, &a, &NtxFile::releaseExpired, nullptr) == 0;
        pthread_attr_destroy(&a);
    } else if (b.idle) {
        pthread_cond_signal(&b.wake);
    }
    return true;
}

void NtxFile::endRead() {
    Batches& b = batches();
    // A batch that has had its steps or its time ends at once; one that has not, when its
    // time is up (the thread), or at the next step past it. Without the thread (it could
    // not be started, or has not run yet) every batch is one step.
    if (b.depth == 1 && batchOpen_ &&
        (!b.started || !b.alive || batchSteps_ >= kBatchSteps || nowMicros() >= batchEnd_))
        endBatch();
    b.leave();
}

// Under the batches' mutex.
void NtxFile::endBatch() {
    if (!batchOpen_) return;
    if (!batchReleased_) {
        Batches& b = batches();
        b.open.erase(std::remove(b.open.begin(), b.open.end(), this), b.open.end());
        try {
            file_->unlock(kLockOffset, 1);
        } catch (...) {
        }
        lastBatchEnd_ = nowMicros();
    }
    batchOpen_ = false;
    batchReleased_ = false;
}

void NtxFile::endBatchesOn(const std::string& path, const os::FileId& id) {
    Batches& b = batches();
    b.enter();
    // (those the thread let go are ended at their next step or close)
    for (size_t i = b.open.size(); i-- > 0;) {
        if (i >= b.open.size()) continue;
        NtxFile* f = b.open[i];
        if (f->path_ == path || !id.known() || !f->fileId_.known() || f->fileId_ == id) f->endBatch();
    }
    b.leave();
}

void NtxFile::endOwnBatch() {
    Batches& b = batches();
    b.enter();
    endBatch();
    b.leave();
}

void NtxFile::checkWritable() {
    if (readOnly_) throw Error("Az index csak olvasásra van megnyitva", "NTX", path_);
    if (lock_ == Lock::Shared)
        throw Error("Az index módosításához kizárólagos zár kell", "NTX", path_);
}

void NtxFile::touch() {
    // A long run of changes without a flush (exclusive use) lets the old tree's pages go
    // free now and then, so that the file does not grow by a copy of the tree.
    if (retired_.size() >= 128) writeOut(false, true);
    ++hdr_.version;
    headerDirty_ = true;
    newWalk();  // pages move between parents now
}

void NtxFile::flush() { writeOut(false); }

void NtxFile::commit() { writeOut(true); }

// The changed pages lie where the tree on disk has none of its pages, so until the header
// is written that tree is whole, and after it the new one is: the header's fields that
// change (counter, root, free list) lie in its first bytes, within one disk sector.
void NtxFile::writeOut(bool durable, bool keepSpares) {
    if (readOnly_) return;
    if (!headerDirty_) {  // pages change only together with the header
        if (durable) file_->sync();
        return;
    }
    // In file order; a place taken twice in one change is written once.
    std::sort(altered_.begin(), altered_.end());
    altered_.erase(std::unique(altered_.begin(), altered_.end()), altered_.end());
    for (uint32_t off : altered_)
        if (const int s = findSlot(off); s >= 0 && slots_[size_t(s)].page->dirty) writePage(*slots_[size_t(s)].page);
    if (durable) file_->sync();  // where a power loss may reorder writes: pages first
    if (hdr_.version == diskVersion_) ++hdr_.version;  // the counter came round: still a change
    uint8_t buf[kPageSize];
    encodeHeader(hdr_, buf);
    file_->write(buf, kPageSize, 0);
    hdr_.raw.assign(reinterpret_cast<const char*>(buf), kPageSize);
    diskVersion_ = hdr_.version;
    headerDirty_ = false;
    fresh_.clear();
    altered_.clear();
    // The old tree is out of use now: under the index lock, or in the middle of a run of
    // changes, its pages are kept as the places for this station's next changes (no other
    // station knows them), a few hundred at most; otherwise they go to the free list.
    spareOffsets_.insert(spareOffsets_.end(), retired_.begin(), retired_.end());
    retired_.clear();
    if ((lock_ != Lock::Exclusive && !keepSpares) || spareOffsets_.size() > 256) {
        std::vector<uint32_t> pages;
        pages.swap(spareOffsets_);
        linkFree(pages);
    }
    if (durable) file_->sync();
}

// Writes pages that no tree on disk uses as free pages and the header naming them. A
// failure only leaves them unused; the change that freed them has taken effect.
void NtxFile::linkFree(const std::vector<uint32_t>& pages) {
    if (pages.empty()) return;
    const uint32_t head = hdr_.freeList;
    dropAhead();
    try {
        Page freed;
        uint8_t img[kPageSize];
        for (uint32_t off : pages) {
            freed.offset = off;
            freed.clear(hdr_.keySize, hdr_.freeList);
            encodePage(freed, hdr_.keySize, hdr_.maxKeys, img);
            file_->write(img, kPageSize, off);
            hdr_.freeList = off;
        }
        encodeHeader(hdr_, img);
        file_->write(img, kPageSize, 0);
        hdr_.raw.assign(reinterpret_cast<const char*>(img), kPageSize);
        diskVersion_ = hdr_.version;
    } catch (const Error&) {
        hdr_.freeList = head;
    }
}

void NtxFile::markReplaced() {
    checkWritable();
    touch();
    flush();
}

std::string NtxFile::normalize(std::string_view key) const {
    std::string k(key.substr(0, hdr_.keySize));
    k.resize(hdr_.keySize, ' ');
    return k;
}

// ---- page cache ----

NtxFile::PagePtr NtxFile::fetch(uint32_t offset) {
    if (const Bucket* b = findBucket(offset)) {
        // The whole page is asked for at once: the search in it then waits for memory once.
        const char* at = reinterpret_cast<const char*>(b->page);
        for (unsigned i = 0; i < pageLines_; ++i) __builtin_prefetch(at + 64 * size_t(i));
        // A page used a short while ago (the root and the levels near it, at every seek) is
        // among the last to go anyway: it is moved to the front again only now and then.
        if (pool().tick - b->page->used >= kRecentTicks) {
            const int s = b->slot;
            unlink(s);
            linkNewest(s);
        }
        return PagePtr(b->page);
    }
    if (offset < kPageSize || offset % kPageSize != 0 || uint64_t(offset) + kPageSize > fileEnd_)
        corrupt(path_, "hibás laphivatkozás");
    const uint8_t* img = readImage(offset);
    PagePtr p = blankPage(Page::wordsFor(img, hdr_.keySize, hdr_.maxKeys));
    decodePage(img, hdr_.keySize, hdr_.maxKeys, offset, fileEnd_, *p, path_);
    p->seen = 0;
    remember(p);
    return p;
}

// The bytes of a page not in the cache. A miss at the place where the last read ended (a
// walk over leaves that a build laid out in order) reads the pages after it as well; their
// images are good for as long as the decoded pages are (dropCache) and until this station
// writes a page.
const uint8_t* NtxFile::readImage(uint32_t offset) {
    if (offset >= aheadStart_ && uint64_t(offset) + kPageSize <= aheadStart_ + ahead_.size())
        return ahead_.data() + (offset - aheadStart_);
    const bool onward = offset == aheadEnd_;
    dropAhead();  // (a failed read leaves nothing behind)
    if (!onward) {
        if (file_->read(single_, kPageSize, offset) < kPageSize) corrupt(path_, "csonka fájl");
        aheadEnd_ = uint64_t(offset) + kPageSize;
        return single_;
    }
    ahead_.resize(size_t(std::min<uint64_t>(kAheadPages * kPageSize, fileEnd_ - offset)));
    size_t got = 0;
    try {
        got = file_->read(ahead_.data(), ahead_.size(), offset);
    } catch (...) {
        ahead_.clear();
        throw;
    }
    if (got < kPageSize) {
        ahead_.clear();
        corrupt(path_, "csonka fájl");
    }
    ahead_.resize(got / kPageSize * kPageSize);
    aheadStart_ = offset;
    aheadEnd_ = uint64_t(offset) + ahead_.size();
    return ahead_.data();
}

void NtxFile::dropAhead() {
    ahead_.clear();
    aheadStart_ = 0;
    aheadEnd_ = 0;
}

// A page object to fill with `words` words of entries: an evicted one with the room, else
// a new one of exactly that room.
NtxFile::PagePtr NtxFile::blankPage(size_t words) {
    // (the least one that has room)
    size_t best = spares_.size();
    for (size_t i = 0; i < spares_.size(); ++i)
        if (spares_[i]->roomWords() >= words && (best == spares_.size() || spares_[i]->roomWords() < spares_[best]->roomWords()))
            best = i;
    if (best < spares_.size()) {
        PagePtr p = std::move(spares_[best]);
        spares_[best] = std::move(spares_.back());
        spares_.pop_back();
        return p;
    }
    return PagePtr(Page::make(words));
}

void NtxFile::remember(const PagePtr& p) {
    if (pool().bytes + p->bytes() + kPageOverhead > kCacheBytes) makeRoom();
    if ((used_ + 1) * 2 > index_.size()) {
        // The index grows with the pages this file holds.
        size_t n = index_.empty() ? 256 : 2 * index_.size();
        while (n < (used_ + 1) * 2) n *= 2;
        index_.assign(n, Bucket{});
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].page) indexSlot(slots_[i].page->offset, static_cast<int>(i));
    }
    int s;
    if (!freeSlots_.empty()) {
        s = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        s = static_cast<int>(slots_.size());
        slots_.emplace_back();
    }
    slots_[size_t(s)].page = p;
    linkNewest(s);
    indexSlot(p->offset, s);
    holdPage(s);
}

// The page of all the open indexes used longest ago goes. Another index gives up only a
// clean page: writing its changed ones is its own business (and its own errors).
void NtxFile::makeRoom() {
    std::vector<NtxFile*> tried;
    for (;;) {
        NtxFile* victim = nullptr;
        uint64_t oldest = ~uint64_t(0);
        // Another index keeps a floor of pages (its root and the levels near it, as far as
        // they go), so that a walk over one index does not cost the others every seek's path.
        for (NtxFile* f : pool().files)
            if (f->oldest_ >= 0 && f->slots_[size_t(f->oldest_)].page->used < oldest && (f == this || f->used_ > kFloorPages) &&
                std::find(tried.begin(), tried.end(), f) == tried.end()) {
                oldest = f->slots_[size_t(f->oldest_)].page->used;
                victim = f;
            }
        if (!victim) break;
        // A few pages at a time: the look over every open index is then not made at every
        // page read.
        bool freed = false;
        for (int i = 0; i < kEvictBatch && (victim == this || victim->used_ > kFloorPages); ++i) {
            PagePtr p = victim->evictOne(victim == this);
            if (!p) break;
            keepSpare(std::move(p));
            freed = true;
        }
        if (freed) return;
        tried.push_back(victim);
    }
    // Every page held is in use: the bound gives way until they are let go.
}

NtxFile::PagePtr NtxFile::evictOne(bool own) {
    for (int s = oldest_; s >= 0; s = slots_[size_t(s)].newer) {
        PagePtr& page = slots_[size_t(s)].page;
        if (page.refs() > 1) continue;  // on the cursor's path or in a change
        if (page->dirty) {
            if (!own) continue;
            writePage(*page);
        }
        return dropSlot(s);
    }
    return PagePtr();
}

void NtxFile::keepSpare(PagePtr p) {
    if (spares_.size() < size_t(kEvictBatch)) spares_.push_back(std::move(p));
}

void NtxFile::holdPage(int s) {
    Slot& x = slots_[size_t(s)];
    x.bytes = x.page->bytes() + kPageOverhead;
    ++used_;
    bytes_ += x.bytes;
    ++pool().held;
    pool().bytes += x.bytes;
}

// Takes the page out of the cache; its object is the caller's to keep or let go.
NtxFile::PagePtr NtxFile::dropSlot(int s) {
    Slot& x = slots_[size_t(s)];
    unindex(x.page->offset);
    unlink(s);
    PagePtr out = std::move(x.page);
    freeSlots_.push_back(s);
    --used_;
    bytes_ -= x.bytes;
    --pool().held;
    pool().bytes -= x.bytes;
    x.bytes = 0;
    return out;
}

// A page changed in place may have grown: it is counted at what it takes now.
void NtxFile::recount(uint32_t offset) {
    const int s = findSlot(offset);
    if (s < 0) return;
    Slot& x = slots_[size_t(s)];
    const size_t now = x.page->bytes() + kPageOverhead;
    bytes_ = bytes_ - x.bytes + now;
    pool().bytes = pool().bytes - x.bytes + now;
    x.bytes = now;
}

size_t NtxFile::home(uint32_t offset) const {
    return static_cast<size_t>(((uint64_t(offset) >> 10) * 0x9E3779B97F4A7C15ull) >> 40) & (index_.size() - 1);
}

const NtxFile::Bucket* NtxFile::findBucket(uint32_t offset) const {
    if (index_.empty()) return nullptr;
    const size_t mask = index_.size() - 1;
    for (size_t i = home(offset);; i = (i + 1) & mask) {
        const Bucket& b = index_[i];
        if (b.slot < 0) return nullptr;
        if (b.offset == offset) return &b;
    }
}

int NtxFile::findSlot(uint32_t offset) const {
    const Bucket* b = findBucket(offset);
    return b ? b->slot : -1;
}

void NtxFile::indexSlot(uint32_t offset, int slot) {
    const size_t mask = index_.size() - 1;
    size_t i = home(offset);
    while (index_[i].slot >= 0) i = (i + 1) & mask;
    index_[i] = {offset, slot, slots_[size_t(slot)].page.get()};
}

// Linear probing: the entries after the freed bucket move up where their probe allows.
void NtxFile::unindex(uint32_t offset) {
    const size_t mask = index_.size() - 1;
    size_t i = home(offset);
    while (index_[i].offset != offset || index_[i].slot < 0) i = (i + 1) & mask;
    index_[i].slot = -1;
    for (size_t j = (i + 1) & mask; index_[j].slot >= 0; j = (j + 1) & mask) {
        size_t h = home(index_[j].offset);
        bool stays = i <= j ? (i < h && h <= j) : (i < h || h <= j);
        if (stays) continue;
        index_[i] = index_[j];
        index_[j].slot = -1;
        i = j;
    }
}

void NtxFile::linkNewest(int s) {
    Slot& x = slots_[size_t(s)];
    x.older = newest_;
    x.newer = -1;
    x.page->used = ++pool().tick;
    if (newest_ >= 0) slots_[size_t(newest_)].newer = s;
    newest_ = s;
    if (oldest_ < 0) oldest_ = s;
}

void NtxFile::unlink(int s) {
    Slot& x = slots_[size_t(s)];
    if (x.newer >= 0)
        slots_[size_t(x.newer)].older = x.older;
    else
        newest_ = x.older;
    if (x.older >= 0)
        slots_[size_t(x.older)].newer = x.newer;
    else
        oldest_ = x.newer;
    x.newer = x.older = -1;
}

void NtxFile::writePage(Page& p) {
    uint8_t buf[kPageSize];
    encodePage(p, hdr_.keySize, hdr_.maxKeys, buf);
    dropAhead();
    file_->write(buf, kPageSize, p.offset);
    p.dirty = false;
    recount(p.offset);
}

// A place for a page: the head of the free list, else the end of the file. A change that
// was killed may have used pages of the free list that the header still names: a head
// that is not a free page ends the list there (the pages after it are left unused).
uint32_t NtxFile::takeOffset() {
    if (!spareOffsets_.empty()) {
        const uint32_t off = spareOffsets_.back();
        spareOffsets_.pop_back();
        if (int s = findSlot(off); s >= 0) dropSlot(s);  // (not cached: a page left the tree there)
        return off;
    }
    while (hdr_.freeList != 0) {
        const uint32_t off = hdr_.freeList;
        PagePtr p;
        try {
            p = fetch(off);
        } catch (const Error&) {
            hdr_.freeList = 0;
            break;
        }
        if (p->count() != 0 || p->child(0) == off || fresh_.count(off)) {
            hdr_.freeList = 0;
            break;
        }
        hdr_.freeList = p->child(0);
        p.reset();
        if (int s = findSlot(off); s >= 0) keepSpare(dropSlot(s));
        return off;
    }
    if (fileEnd_ + kPageSize > 0xFFFFFFFFull) throw Error("Az indexfájl túl nagy", "NTX", path_);
    const uint32_t off = static_cast<uint32_t>(fileEnd_);
    fileEnd_ += kPageSize;
    return off;
}

NtxFile::PagePtr NtxFile::allocPage() {
    const uint32_t off = takeOffset();
    PagePtr p = blankPage(Page::fullWords(hdr_.keySize, hdr_.maxKeys));
    p->offset = off;
    p->clear(hdr_.keySize, 0);
    p->dirty = true;
    p->seen = 0;
    remember(p);
    fresh_.insert(off);
    altered_.push_back(off);
    return p;
}

void NtxFile::freePage(Page& p) {
    if (fresh_.erase(p.offset)) {
        p.clear(hdr_.keySize, hdr_.freeList);
        p.dirty = true;
        hdr_.freeList = p.offset;
        return;
    }
    // A page of the tree on disk: free once the header no longer names that tree.
    retired_.push_back(p.offset);
    p.dirty = false;
    if (int s = findSlot(p.offset); s >= 0) dropSlot(s);
}

// Before a page of the tree on disk changes, it moves to a fresh place (its parent, moved
// already, names the new one); the old place is freed after the header names the new tree.
void NtxFile::relocate(Page& p, Page* parent, int idx) {
    if (fresh_.count(p.offset)) return;
    const uint32_t old = p.offset;
    const uint32_t off = takeOffset();
    if (int s = findSlot(old); s >= 0) {
        unindex(old);
        indexSlot(off, s);
    }
    p.offset = off;
    p.dirty = true;
    fresh_.insert(off);
    altered_.push_back(off);
    retired_.push_back(old);
    if (parent)
        parent->setChild(idx, off);
    else
        hdr_.root = off;
}

void NtxFile::makeFresh(std::vector<Step>& path) {
    for (size_t lvl = 0; lvl < path.size(); ++lvl)
        relocate(*path[lvl].page, lvl ? path[lvl - 1].page.get() : nullptr, lvl ? path[lvl - 1].idx : 0);
}

void NtxFile::newWalk() {
    ++walkGen_;
    leafDepth_ = 0;
    walked_ = 0;
    walkDirection_ = 0;
}

// A tree names each page once, from one parent, at one depth, and has its leaves all at
// one depth: a file whose pages are named otherwise would walk some pages many times over.
void NtxFile::reached(Page& p, const Page* parent, size_t depth) {
    const uint32_t par = parent ? parent->offset : 0;
    if (p.seen == walkGen_) {
        if (p.parent != par || p.depth != depth) corrupt(path_, "kétszer hivatkozott lap");
    } else {
        p.seen = walkGen_;
        p.parent = par;
        p.depth = static_cast<uint32_t>(depth);
    }
    if (p.leaf()) {
        if (leafDepth_ == 0)
            leafDepth_ = static_cast<uint32_t>(depth + 1);
        else if (leafDepth_ != depth + 1)
            corrupt(path_, "egyenetlen fa");
    } else if (leafDepth_ != 0 && depth + 1 >= leafDepth_) {
        corrupt(path_, "egyenetlen fa");
    }
}

NtxFile::PagePtr NtxFile::fetchChild(const Page& parent, size_t parentDepth, uint32_t offset) {
    if (parentDepth + 1 >= kMaxDepth) corrupt(path_, "körkörös laphivatkozás");
    PagePtr p = fetch(offset);
    reached(*p, &parent, parentDepth + 1);
    return p;
}

// One more entry walked over: more than the file's pages can hold, in one direction, is a file
// that names pages more than once. A turn starts the count again, since a sound walk that steps
// back and forth passes every entry more than once.
void NtxFile::countStep(int direction) {
    if (direction != walkDirection_) {
        walkDirection_ = direction;
        walked_ = 0;
    }
    if (++walked_ >= (fileEnd_ / kPageSize) * hdr_.maxKeys) corrupt(path_, "kétszer hivatkozott lap");
}

void NtxFile::dropCache() {
    dropAhead();
    newWalk();
    fresh_.clear();
    altered_.clear();
    retired_.clear();
    cursor_.clear();
    slots_.clear();
    freeSlots_.clear();
    std::fill(index_.begin(), index_.end(), Bucket{});
    newest_ = oldest_ = -1;
    pool().held -= used_;
    pool().bytes -= bytes_;
    used_ = 0;
    bytes_ = 0;
}

// ---- search ----

namespace {

// The first min(n, 8) bytes of a key as a number that orders as the bytes do (zeros after
// them): most comparisons in a page end there, without a call.
inline uint64_t headOf(const char* k, size_t n) {
    uint64_t w = 0;
    if (n >= 8) {
        std::memcpy(&w, k, 8);
        if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
        return w;
    }
    for (size_t i = 0; i < 8; ++i) w = (w << 8) | (i < n ? static_cast<uint8_t>(k[i]) : 0u);
    return w;
}

// Compares the first n bytes of a and b, the heads of both given.
inline int compareKeys(uint64_t ha, const char* a, uint64_t hb, const char* b, size_t n) {
    if (ha != hb) return ha < hb ? -1 : 1;
    return n > 8 ? std::memcmp(a + 8, b + 8, n - 8) : 0;
}

}  // namespace

int NtxFile::lowerFull(const Page& p, const char* key, uint32_t rec) const {
    const size_t ks = hdr_.keySize;
    const uint64_t want = headOf(key, ks);
    int lo = 0, hi = p.count();
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        const char* k = p.key(mid);
        int c = compareKeys(headOf(k, ks), k, want, key, ks);
        if (c < 0 || (c == 0 && p.rec(mid) < rec))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int NtxFile::lowerPrefix(const Page& p, const char* key, size_t n) const {
    const size_t ks = hdr_.keySize;
    const uint64_t want = headOf(key, n);
    const size_t m = std::min<size_t>(n, 8);
    const uint64_t mask = m == 8 ? ~uint64_t(0) : ~(~uint64_t(0) >> (8 * m));
    int lo = 0, hi = p.count();
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        const char* k = p.key(mid);
        if (compareKeys(headOf(k, ks) & mask, k, want, key, n) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

bool NtxFile::sameEntry(const Page& p, int i, const char* key, uint32_t rec) const {
    return i < p.count() && p.rec(i) == rec && std::memcmp(p.key(i), key, hdr_.keySize) == 0;
}

NtxFile::PagePtr NtxFile::fetchRoot() {
    PagePtr p = fetch(hdr_.root);
    reached(*p, nullptr, 0);
    return p;
}

bool NtxFile::containsKey(const std::string& key) {
    const size_t ks = hdr_.keySize;
    PagePtr p = fetchRoot();
    for (size_t depth = 0;; ++depth) {
        int i = lowerPrefix(*p, key.data(), ks);
        if (i < p->count() && std::memcmp(p->key(i), key.data(), ks) == 0) return true;
        if (p->leaf()) return false;
        p = fetchChild(*p, depth, p->child(i));
    }
}

// ---- cursor ----

// (A failure on the way leaves part of a path: the callers then forget it.)
template <class Lower>
void NtxFile::descendTo(Lower lower) {
    cursor_.clear();
    PagePtr p = fetchRoot();
    for (;;) {
        int i = lower(*p);
        bool leaf = p->leaf();
        uint32_t c = leaf ? 0 : p->child(i);
        cursor_.push_back({std::move(p), i});
        if (leaf) break;
        p = fetchChild(*cursor_.back().page, cursor_.size() - 1, c);
    }
    settleForward();
}

// (From the root when the cursor is empty, else from the child `c` of its bottom page.)
void NtxFile::descendLeftmost(uint32_t c) {
    PagePtr p = cursor_.empty() ? fetchRoot() : fetchChild(*cursor_.back().page, cursor_.size() - 1, c);
    for (;;) {
        bool leaf = p->leaf();
        c = p->child(0);
        cursor_.push_back({std::move(p), 0});
        if (leaf) return;
        p = fetchChild(*cursor_.back().page, cursor_.size() - 1, c);
    }
}

void NtxFile::descendRightmost(uint32_t c) {
    PagePtr p = cursor_.empty() ? fetchRoot() : fetchChild(*cursor_.back().page, cursor_.size() - 1, c);
    for (;;) {
        bool leaf = p->leaf();
        int n = p->count();
        c = p->child(n);
        cursor_.push_back({std::move(p), leaf ? n - 1 : n});
        if (leaf) return;
        p = fetchChild(*cursor_.back().page, cursor_.size() - 1, c);
    }
}

// The bottom step may stand past its page's entries: the next entry is the first one of an
// ancestor that we left through a child other than its rightmost.
void NtxFile::settleForward() {
    while (!cursor_.empty() && cursor_.back().idx >= cursor_.back().page->count())
        cursor_.pop_back();
    if (cursor_.empty())
        setEnd();
    else
        setEntry();
}

// The bottom step may stand before its page's entries: coming up from child j, the entry
// before it is entry j-1.
void NtxFile::settleBackward() {
    while (!cursor_.empty()) {
        if (cursor_.back().idx >= 0) {
            setEntry();
            return;
        }
        cursor_.pop_back();
        if (!cursor_.empty()) --cursor_.back().idx;
    }
    setBegin();
}

void NtxFile::setEntry() {
    const Step& s = cursor_.back();
    curKey_.assign(s.page->key(s.idx), hdr_.keySize);
    curRec_ = s.page->rec(s.idx);
    pos_ = Pos::Entry;
}

void NtxFile::setEnd() {
    cursor_.clear();
    pos_ = Pos::End;
}

void NtxFile::setBegin() {
    cursor_.clear();
    pos_ = Pos::Begin;
}

void NtxFile::forgetPath() { cursor_.clear(); }

// After the pages changed, finds the current entry again by its key and record number;
// false when it is gone (the cursor then stands on the entry that followed it, or at the end).
bool NtxFile::restore() {
    std::string k = normalize(curKey_);
    uint32_t r = curRec_;
    descendTo([&](const Page& p) { return lowerFull(p, k.data(), r); });
    return pos_ == Pos::Entry && curRec_ == r && curKey_ == k;
}

bool NtxFile::seek(std::string_view key) {
    size_t n = std::min(key.size(), size_t(hdr_.keySize));
    walked_ = 0;
    walkDirection_ = 0;
    try {
        descendTo([&](const Page& p) { return lowerPrefix(p, key.data(), n); });
    } catch (...) {
        setEnd();
        throw;
    }
    return pos_ == Pos::Entry && std::memcmp(curKey_.data(), key.data(), n) == 0;
}

bool NtxFile::seekEntry(std::string_view key, uint32_t recno) {
    std::string k = normalize(key);
    walked_ = 0;
    walkDirection_ = 0;
    try {
        descendTo([&](const Page& p) { return lowerFull(p, k.data(), recno); });
    } catch (...) {
        setEnd();
        throw;
    }
    if (pos_ == Pos::Entry && curRec_ == recno && curKey_ == k) return true;
    setEnd();
    return false;
}

bool NtxFile::first() {
    walked_ = 0;
    walkDirection_ = 0;
    try {
        cursor_.clear();
        descendLeftmost(0);
        settleForward();
    } catch (...) {
        setEnd();
        throw;
    }
    return pos_ == Pos::Entry;
}

bool NtxFile::last() {
    walked_ = 0;
    walkDirection_ = 0;
    try {
        cursor_.clear();
        descendRightmost(0);
        settleBackward();
    } catch (...) {
        setEnd();
        throw;
    }
    if (pos_ != Pos::Entry) setEnd();  // empty
    return pos_ == Pos::Entry;
}

bool NtxFile::next() {
    if (pos_ == Pos::End) return false;
    if (pos_ == Pos::Begin) return first();
    try {
        if (cursor_.empty() && !restore()) return pos_ == Pos::Entry;
        Step& s = cursor_.back();
        ++s.idx;
        if (!s.page->leaf()) descendLeftmost(s.page->child(s.idx));
        settleForward();
        if (pos_ == Pos::Entry) countStep(+1);
    } catch (...) {
        forgetPath();
        throw;
    }
    return pos_ == Pos::Entry;
}

bool NtxFile::prev() {
    if (pos_ == Pos::Begin) return false;
    if (pos_ == Pos::End) return last();
    try {
        if (cursor_.empty()) {
            restore();
            if (pos_ == Pos::End) return last();
        }
        Step& s = cursor_.back();
        if (s.page->leaf())
            --s.idx;
        else
            descendRightmost(s.page->child(s.idx));
        settleBackward();
        if (pos_ == Pos::Entry) countStep(-1);
    } catch (...) {
        forgetPath();
        throw;
    }
    return pos_ == Pos::Entry;
}

// ---- changes ----

void NtxFile::insert(std::string_view key, uint32_t recno) {
    checkWritable();
    const size_t ks = hdr_.keySize;
    const int maxKeys = hdr_.maxKeys;
    std::string k = normalize(key);
    if (hdr_.unique && containsKey(k)) return;  // a unique order keeps the first record only

    std::vector<Step> path;
    PagePtr p = fetchRoot();
    for (;;) {
        int i = lowerFull(*p, k.data(), recno);
        if (sameEntry(*p, i, k.data(), recno)) return;
        bool leaf = p->leaf();
        uint32_t c = leaf ? 0 : p->child(i);
        path.push_back({std::move(p), i});
        if (leaf) break;
        p = fetchChild(*path.back().page, path.size() - 1, c);
    }

    // Every page the splits need is taken before anything changes, so that a failed read
    // or write leaves the tree as it was.
    size_t splits = 0;
    while (splits < path.size() && path[path.size() - 1 - splits].page->count() >= maxKeys)
        ++splits;
    size_t need = splits + (splits == path.size() ? 1 : 0);
    touch();
    std::vector<PagePtr> fresh;
    try {
        while (fresh.size() < need) fresh.push_back(allocPage());
        makeFresh(path);
    } catch (...) {
        for (auto& f : fresh) freePage(*f);
        throw;
    }

    std::string carryKey = std::move(k);
    uint32_t carryRec = recno, carryChild = 0;
    size_t used = 0;
    forgetPath();
    for (size_t lvl = path.size(); lvl-- > 0;) {
        Page& pg = *path[lvl].page;
        const int i = path[lvl].idx;
        pg.insert(i, carryKey.data(), carryRec, carryChild, maxKeys + 1);
        pg.dirty = true;
        if (pg.count() <= maxKeys) return;
        Page& right = *fresh[used++];
        const int total = pg.count(), left = total / 2;
        right.assign(total - left - 1, pg.key(left + 1), pg.recs() + left + 1,
                     pg.leaf() ? nullptr : pg.children() + left + 1);
        right.dirty = true;
        carryKey.assign(pg.key(left), ks);
        carryRec = pg.rec(left);
        carryChild = right.offset;
        pg.truncate(left);
    }
    Page& root = *fresh[used];
    const uint32_t kids[2] = {hdr_.root, carryChild};
    root.assign(1, carryKey.data(), &carryRec, kids);
    hdr_.root = root.offset;
}

bool NtxFile::remove(std::string_view key, uint32_t recno) {
    checkWritable();
    const int maxKeys = hdr_.maxKeys, half = hdr_.halfKeys;
    std::string k = normalize(key);

    std::vector<Step> path;
    PagePtr p = fetchRoot();
    for (;;) {
        int i = lowerFull(*p, k.data(), recno);
        bool hit = sameEntry(*p, i, k.data(), recno);
        bool leaf = p->leaf();
        uint32_t c = leaf ? 0 : p->child(i);
        path.push_back({std::move(p), i});
        if (hit) break;
        if (leaf) return false;
        p = fetchChild(*path.back().page, path.size() - 1, c);
    }
    PagePtr holder = path.back().page;
    const int at = path.back().idx;
    if (!holder->leaf()) {
        // The entry's place is taken by its predecessor, the last entry of its left subtree.
        PagePtr q = fetchChild(*holder, path.size() - 1, holder->child(at));
        for (;;) {
            bool leaf = q->leaf();
            int n = q->count();
            uint32_t c = q->child(n);
            path.push_back({std::move(q), leaf ? n - 1 : n});
            if (leaf) break;
            q = fetchChild(*path.back().page, path.size() - 1, c);
        }
        if (path.back().page->count() == 0) corrupt(path_, "üres levéllap");
    }

    // The siblings the rebalancing will touch are read first (the counts decide which), so
    // that a failed read leaves the tree as it was.
    std::vector<PagePtr> siblings;
    int count = path.back().page->count() - 1;
    for (size_t lvl = path.size() - 1; lvl > 0 && count < half; --lvl) {
        const Page& parent = *path[lvl - 1].page;
        const int j = path[lvl - 1].idx;
        if (parent.count() == 0) break;
        siblings.push_back(fetch(parent.child(j > 0 ? j - 1 : j + 1)));
        if (count + siblings.back()->count() + 1 > maxKeys) break;
        count = parent.count() - 1;
    }

    touch();
    forgetPath();
    makeFresh(path);
    Page& leaf = *path.back().page;
    if (&leaf == holder.get()) {
        leaf.erase(at);
    } else {
        const int n = leaf.count() - 1;
        holder->setEntry(at, leaf.key(n), leaf.rec(n));
        holder->dirty = true;
        leaf.truncate(n);
    }
    leaf.dirty = true;
    rebalance(path);
    return true;
}

// Mends the pages of `path` that fell below half full, from the bottom: merged with a
// sibling when both fit one page, else the two share their entries evenly.
void NtxFile::rebalance(std::vector<Step>& path) {
    const size_t ks = hdr_.keySize;
    const int maxKeys = hdr_.maxKeys;
    for (size_t lvl = path.size() - 1; lvl > 0; --lvl) {
        if (path[lvl].page->count() >= hdr_.halfKeys) break;
        Page& parent = *path[lvl - 1].page;
        const int j = path[lvl - 1].idx;
        if (parent.count() == 0) break;
        const int s = j > 0 ? j - 1 : j;  // the entry between the pair
        PagePtr lp = fetch(parent.child(s)), rp = fetch(parent.child(s + 1));
        if (lp == rp || lp->leaf() != rp->leaf()) corrupt(path_, "egyenetlen fa");
        relocate(*lp, &parent, s);
        relocate(*rp, &parent, s + 1);
        Page& l = *lp;
        Page& r = *rp;
        const int total = l.count() + r.count() + 1;
        std::string keys;
        keys.reserve(size_t(total) * ks);
        if (l.count() > 0) keys.append(l.key(0), size_t(l.count()) * ks);
        keys.append(parent.key(s), ks);
        if (r.count() > 0) keys.append(r.key(0), size_t(r.count()) * ks);
        std::vector<uint32_t> rec(l.recs(), l.recs() + l.count());
        rec.push_back(parent.rec(s));
        rec.insert(rec.end(), r.recs(), r.recs() + r.count());
        std::vector<uint32_t> child;
        if (!l.leaf()) {
            child.assign(l.children(), l.children() + l.count() + 1);
            child.insert(child.end(), r.children(), r.children() + r.count() + 1);
        }
        const uint32_t* kids = l.leaf() ? nullptr : child.data();
        l.dirty = r.dirty = parent.dirty = true;
        if (total <= maxKeys) {
            l.assign(total, keys.data(), rec.data(), kids);
            parent.erase(s);
            freePage(r);
            continue;
        }
        const int left = (total - 1) / 2;
        l.assign(left, keys.data(), rec.data(), kids);
        parent.setEntry(s, keys.data() + size_t(left) * ks, rec[size_t(left)]);
        r.assign(total - left - 1, keys.data() + size_t(left + 1) * ks, rec.data() + left + 1,
                 kids ? kids + left + 1 : nullptr);
        break;
    }
    Page& root = *path[0].page;
    if (root.count() == 0 && !root.leaf()) {
        hdr_.root = root.child(0);
        freePage(root);
    }
}

}  // namespace ntx
}  // namespace xb
