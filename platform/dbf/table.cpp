// The table engine core: opening, records, navigation, changes, locks and bulk operations.
#include "platform/dbf/table.h"

#include <time.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/dbf/ntx.h"
#include "platform/dbf/table_detail.h"
#include "platform/dbf/workareas.h"
#include "platform/os/clock.h"
#include "platform/os/path.h"
#include "platform/os/replace_file.h"
#include "platform/text/ascii.h"

namespace xb {

uint64_t tabledetail::epoch = 0;
using tabledetail::removeQuietly;
using tabledetail::retryLock;

TableSettings& tableSettings() {
    static TableSettings s;
    return s;
}

namespace {

constexpr size_t kWindow = 64 * 1024;

uint64_t nowMicros() {
    timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000u + uint64_t(ts.tv_nsec) / 1000u;
}

std::string stemOf(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return path.substr(0, dot);
    return path;
}

// The memo file beside a table: the existing one in whatever letter case, else lower case.
std::string memoPathFor(const std::string& dbfPath) {
    return os::pathForWrite(stemOf(dbfPath) + ".dbt");
}

[[noreturn]] void tableFull(const std::string& path) {
    throw Error("A tábla megtelt: legfeljebb 1 000 000 000 rekordja lehet (a zárolások miatt)", "APPEND",
                path);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Opening, creating, closing

void Table::recoverInterruptedPack(const std::string& dbfPath) {
    os::FileSystem& fs = os::fileSystem();
    const std::string ready = os::stageName(dbfPath, os::kPackReady), writing = os::stageName(dbfPath, os::kPackWriting);
    bool hasReady = fs.exists(ready), hasWriting = fs.exists(writing);
    if (!hasReady && !hasWriting) return;
    if (!fs.exists(dbfPath)) return;
    // Only while nobody has the table open: the old table is still whole for them.
    auto guard = fs.open(dbfPath, os::OpenMode::ReadWrite);
    if (!guard->lock(dbf::kOpenModeByte, 1, true) || !guard->lockWhole(true)) return;
    std::string dbt = os::findExisting(stemOf(dbfPath) + ".dbt");
    if (hasReady) {
        // The new table was complete: finish the renames in the order PACK does them.
        if (!dbt.empty() && fs.exists(os::stageName(dbt, os::kPackWriting))) fs.rename(os::stageName(dbt, os::kPackWriting), dbt);
        fs.rename(ready, dbfPath);
    } else {
        fs.remove(writing);
        if (!dbt.empty()) removeQuietly(os::stageName(dbt, os::kPackWriting));
    }
}

std::unique_ptr<Table> Table::open(const std::string& dbfPath, OpenOptions opt) {
    recoverInterruptedPack(dbfPath);
    std::unique_ptr<Table> t(new Table);
    t->path_ = dbfPath;
    t->readOnly_ = opt.readOnly;
    t->exclusive_ = opt.exclusive && !opt.readOnly;
    t->file_ = os::fileSystem().open(dbfPath, opt.readOnly ? os::OpenMode::ReadOnly : os::OpenMode::ReadWrite);
    if (!t->file_->lock(dbf::kOpenModeByte, 1, t->exclusive_) || !t->file_->lockWhole(t->exclusive_))
        throw TableBusy("A tábla foglalt: más munkaállomás vagy munkaterület használja", "USE", dbfPath);

    uint64_t size = t->file_->size();
    uint8_t first[32];
    size_t n = t->file_->read(first, sizeof first, 0);
    uint16_t hl = dbf::headerLength(first, n, dbfPath);
    std::vector<uint8_t> hb(hl);
    n = t->file_->read(hb.data(), hb.size(), 0);
    t->header_ = dbf::parseHeader(hb.data(), n, size, dbfPath);
    for (size_t i = 0; i < t->header_.fields.size(); ++i)
        t->fieldByName_.try_emplace(t->header_.fields[i].name, static_cast<int>(i));
    t->buf_.assign(t->header_.recordLength, ' ');
    t->memoCache_.resize(t->header_.fields.size());
    t->memoCached_.assign(t->header_.fields.size(), 0);

    // The count follows the file: a cut record is not a record, and records written after
    // the header's count (a process stopped before updating it) are.
    t->count_ = t->countFromSize(t->header_.count);
    if (t->exclusive_ && t->count_ != t->header_.count) {
        t->header_.count = t->count_;
        uint8_t b[7];
        dbf::serializeDateAndCount(t->header_, b);
        t->file_->write(b + 3, 4, 4);
    }

    bool hasMemoField = std::any_of(t->header_.fields.begin(), t->header_.fields.end(),
                                    [](const FieldDef& f) { return f.type == 'M'; });
    if (hasMemoField || t->header_.version == dbf::kVersionMemo) {
        std::string dbt = os::findExisting(stemOf(dbfPath) + ".dbt");
        if (!dbt.empty()) {
            t->memo_ = MemoFile::open(dbt, opt.readOnly);
            t->memo_->setExclusive(t->exclusive_);
            if (!t->memo_->lockWhole(t->exclusive_))
                throw TableBusy("A tábla foglalt: más munkaállomás vagy munkaterület használja", "USE", dbt);
        } else if (hasMemoField && t->count_ > 0) {
            throw Error("Hiányzik a tábla memó fájlja", "USE", stemOf(dbfPath) + ".dbt");
        } else if (hasMemoField && !opt.readOnly && t->exclusive_) {
            // An empty table whose creation stopped before its memo file: make it now.
            t->memo_ = MemoFile::create(memoPathFor(dbfPath));
            t->memo_->setExclusive(true);
            t->memo_->lockWhole(true);
        }
    }
    t->changes_.setTable(dbfPath, t->readOnly_);
    if (!t->readOnly_) t->changes_.open(false);
    t->goTop();
    return t;
}

void Table::create(const std::string& dbfPath, const std::vector<FieldDef>& fieldsIn, bool memoFile) {
    std::vector<FieldDef> fields = dbf::checkFields(fieldsIn);
    bool memo = memoFile || std::any_of(fields.begin(), fields.end(),
                                        [](const FieldDef& f) { return f.type == 'M'; });
    os::FileSystem& fs = os::fileSystem();
    // Take the table from everyone before emptying it: an open elsewhere refuses us.
    auto f = fs.open(dbfPath, os::OpenMode::OpenOrCreate);
    if (!f->lock(dbf::kOpenModeByte, 1, true) || !f->lockWhole(true))
        throw TableBusy("A tábla foglalt: más munkaállomás vagy munkaterület használja", "CREATE", dbfPath);
    dbf::Header h = dbf::makeHeader(fields, memo);
    std::string bytes = dbf::serializeHeader(h);
    bytes.push_back(dbf::kEndOfFile);
    f->truncate(0);
    f->write(bytes.data(), bytes.size(), 0);
    if (memo) MemoFile::create(memoPathFor(dbfPath));
}

bool Table::createIfMissing(const std::string& dbfPath, const std::vector<FieldDef>& fieldsIn,
                            bool memoFile) {
    std::vector<FieldDef> fields = dbf::checkFields(fieldsIn);
    bool memo = memoFile || std::any_of(fields.begin(), fields.end(),
                                        [](const FieldDef& f) { return f.type == 'M'; });
    auto f = os::fileSystem().open(dbfPath, os::OpenMode::OpenOrCreate);
    // Open elsewhere: another station has made it and works in it.
    if (!f->lock(dbf::kOpenModeByte, 1, true) || !f->lockWhole(true)) return false;
    if (f->size() != 0) return false;
    dbf::Header h = dbf::makeHeader(fields, memo);
    std::string bytes = dbf::serializeHeader(h);
    bytes.push_back(dbf::kEndOfFile);
    f->write(bytes.data(), bytes.size(), 0);
    if (memo) MemoFile::create(memoPathFor(dbfPath));
    return true;
}

Table::~Table() {
    try {
        close();
    } catch (...) {
    }
}

void Table::close() {
    if (!file_) return;
    std::exception_ptr err;
    try {
        flush();
    } catch (...) {
        err = std::current_exception();
        dirty_ = false;
    }
    try {
        if (!readOnly_ && (headerDirty_ || modified_)) {
            if (exclusive_) {
                writeHeaderCount();
            } else if (lockHeader()) {
                // Shared: the count as the file has it now, under the appenders' lock.
                try {
                    count_ = std::max(count_, countFromSize(count_));
                    writeHeaderCount();
                } catch (...) {
                    file_->unlock(dbf::kLockBase, 1);
                    throw;
                }
                file_->unlock(dbf::kLockBase, 1);
            }
        }
    } catch (...) {
        if (!err) err = std::current_exception();
    }
    try {
        indexes_.close();
    } catch (...) {
        if (!err) err = std::current_exception();
    }
    try {
        if (memo_) memo_->flush();
    } catch (...) {
        if (!err) err = std::current_exception();
    }
    if (!err) {
        try {
            changes_.clear();
        } catch (...) {
            err = std::current_exception();
        }
    }
    memo_.reset();
    file_.reset();  // closing the description releases its locks
    changes_.close();  // and the change slot's: a mark left there is repaired by the next one
    lockedRec_ = 0;
    fileLocked_ = false;
    if (err) std::rethrow_exception(err);
}

int Table::fieldPos(std::string_view name) const {
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    const auto it = fieldByName_.find(name);
    return it == fieldByName_.end() ? -1 : it->second;
}

size_t Table::NameHash::operator()(std::string_view s) const {
    size_t h = 1469598103934665603ull;
    for (char c : s) h = (h ^ static_cast<unsigned char>(ascii::upper(c))) * 1099511628211ull;
    return h;
}

bool Table::NameEqual::operator()(std::string_view a, std::string_view b) const { return ascii::equalNoCase(a, b); }

// ---------------------------------------------------------------------------------------
// Records

// Beyond what is known, a record must begin with its deletion flag: the end byte, or the
// bytes other tools or a crash leave after the last record, are not records. Finding that
// end reads every slot down from the size once; the answer is kept for as long as the size
// stays, and then only the slots just past it are looked at again, which is where another
// station's append into those bytes lands.
uint32_t Table::countFromSize(uint32_t known) {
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
        return file_->read(buf.data(), want, recordOffset(lo));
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

void Table::refreshCount() {
    if (exclusive_) return;
    uint32_t n = countFromSize(count_);
    if (n > count_) count_ = n;
}

uint32_t Table::recCount() {
    refreshCount();
    return count_;
}

bool Table::readRecord(uint32_t r, char* out, bool walk) {
    if (!appendBuf_.empty()) writePendingAppends();
    size_t len = header_.recordLength;
    uint64_t off = recordOffset(r);
    // The read-ahead serves exclusive use and bulk passes. In shared use a record is read
    // afresh every time, except in a walk in record order: there the records read at once
    // serve a batch of steps as an index's lock does (NtxIndex::beginRead), and no longer
    // than until this process writes or locks a table.
    if (walk && !exclusive_ && !bulkScan_) {
        if (off >= windowStart_ && off + len <= windowStart_ + windowLength_ && windowEpoch_ == tabledetail::epoch &&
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
            windowEpoch_ = tabledetail::epoch;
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

const char* Table::windowRecord(uint32_t r) {
    if (!appendBuf_.empty()) writePendingAppends();
    const size_t len = header_.recordLength;
    const uint64_t off = recordOffset(r);
    if (off < windowStart_ || off + len > windowStart_ + windowLength_) {
        window_.resize(std::max(kWindow, len * 4));
        size_t n = file_->read(window_.data(), window_.size(), off);
        windowStart_ = off;
        windowLength_ = n;
        if (n < len) return nullptr;
    }
    return window_.data() + (off - windowStart_);
}

bool Table::loadRecord(uint32_t r, bool walk) {
    if (r < 1 || r > count_ || !readRecord(r, buf_.data(), walk)) {
        // Past the end, or a record cut off by a stopped writer: not a record.
        if (r >= 1 && r <= count_) count_ = r - 1;
        setPhantom();
        return false;
    }
    lastRead_ = r;
    recno_ = r;
    eof_ = false;
    std::fill(memoCached_.begin(), memoCached_.end(), 0);
    return true;
}

void Table::setPhantom() {
    recno_ = count_ + 1;
    eof_ = true;
    std::fill(buf_.begin(), buf_.end(), ' ');
    std::fill(memoCached_.begin(), memoCached_.end(), 0);
}

void Table::dropWindow() {
    windowStart_ = 0;
    windowLength_ = 0;
    lastRead_ = 0;
}

void Table::writeRecordBytes(uint32_t r, const char* data, bool withEof, uint32_t records) {
    ++tabledetail::epoch;
    if (memo_) memo_->flushPending();  // a record never names a memo that is not written
    const size_t len = header_.recordLength;
    uint64_t off = recordOffset(r);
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

void Table::writeHeaderCount() {
    header_.count = count_;
    Date today = Date::today();
    header_.year = today.year();
    header_.month = today.month();
    header_.day = today.day();
    uint8_t b[7];
    dbf::serializeDateAndCount(header_, b);
    file_->write(b, 7, 1);
    headerDirty_ = false;
}

bool Table::visible() {
    if (tableSettings().deletedHidden && buf_[0] == '*') return false;
    if (filter_) {
        if (related_) areas_->syncRelations(area_);
        return filter_();
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Fields

void Table::get(int pos, Value& out) {
    if (pos < 0 || pos >= fieldCount()) throw Error("Nincs ilyen mező", "FIELDGET", std::to_string(pos + 1));
    const FieldDef& f = header_.fields[static_cast<size_t>(pos)];
    const char* raw = buf_.data() + header_.offsets[static_cast<size_t>(pos)];
    if (f.type == 'M') {
        size_t i = static_cast<size_t>(pos);
        if (!memoCached_[i]) {
            uint32_t b = memoBlockOf(raw);
            memoCache_[i] = (b != 0 && memo_) ? memo_->read(b) : std::string();
            memoCached_[i] = 1;
        }
        out.assignStr(memoCache_[i]);
        return;
    }
    dbf::readField(f, raw, out);
}

Value Table::get(int pos) {
    Value v;
    get(pos, v);
    return v;
}

Value Table::get(std::string_view name) {
    int pos = fieldPos(name);
    if (pos < 0) throw Error("Nincs ilyen mező", "FIELDGET", std::string(name));
    return get(pos);
}

void Table::checkWritable(const char* routine) {
    if (readOnly_) throw Error("A tábla csak olvasásra van megnyitva", routine, path_);
    if (eof_) throw Error("A fájl végén nincs rekord, amibe írni lehetne", routine, path_);
    if (!exclusive_ && !fileLocked_ && lockedRec_ != recno_)
        throw Error("A rekord nincs zárolva", routine, path_ + " #" + std::to_string(recno_));
}

void Table::put(int pos, const Value& v) {
    if (pos < 0 || pos >= fieldCount()) throw Error("Nincs ilyen mező", "REPLACE", std::to_string(pos + 1));
    checkWritable("REPLACE");
    const FieldDef& f = header_.fields[static_cast<size_t>(pos)];
    char* raw = buf_.data() + header_.offsets[static_cast<size_t>(pos)];
    if (f.type == 'M') {
        if (!v.isChar())
            throw Error(std::string("Típushiba: a memómezőbe karakteres érték kell, ") + typeName(v.type()) +
                            " érték jött",
                        "REPLACE", f.name);
        if (!memo_) throw Error("Hiányzik a tábla memó fájlja", "REPLACE", path_);
        size_t i = static_cast<size_t>(pos);
        uint32_t oldBlock = memoBlockOf(raw);
        if (!memoCached_[i]) {
            memoCache_[i] = oldBlock ? memo_->read(oldBlock) : std::string();
            memoCached_[i] = 1;
        }
        const std::string& text = v.strUnchecked();
        if (memoCache_[i] == text) return;
        indexes_.beginChange();
        // In shared use a changed memo always goes to the end of the file, so that a reader
        // never sees it half rewritten; a memo that other records name too goes there as
        // well, or their text would change with it.
        bool inPlace = exclusive_ && oldBlock != 0 && !memoShared(oldBlock);
        uint32_t nb = memo_->write(text, oldBlock, memoCache_[i].size(), inPlace, !exclusive_);
        memoFieldOf(nb, raw);
        memoCache_[i] = text;
    } else {
        indexes_.beginChange();
        dbf::writeField(f, v, raw);
    }
    dirty_ = true;
    modified_ = unsynced_ = true;
}

// Exclusive use only: nobody else changes the records, so the memos named more than once
// are found by one pass and then known (PACK and ZAP say anew). A memo no longer shared
// stays in the set: writing it at the end is never wrong.
bool Table::memoShared(uint32_t block) {
    if (!sharedMemosKnown_) {
        writePendingAppends();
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
        for (uint32_t first = 1; first <= count_; first += perRead) {
            uint32_t n = std::min(perRead, count_ - first + 1);
            chunk.resize(static_cast<size_t>(n) * len);
            size_t got = file_->read(chunk.data(), chunk.size(), recordOffset(first));
            for (uint32_t k = 0; k < n; ++k) {
                uint32_t r = first + k;
                // The current record as it will be written (a new one is in no file yet).
                if (r == recno_ && !eof_)
                    note(buf_.data());
                else if ((static_cast<size_t>(k) + 1) * len <= got)
                    note(chunk.data() + static_cast<size_t>(k) * len);
            }
        }
        sharedMemosKnown_ = true;
    }
    return sharedMemos_.count(block) != 0;
}

void Table::put(std::string_view name, const Value& v) {
    int pos = fieldPos(name);
    if (pos < 0) throw Error("Nincs ilyen mező", "REPLACE", std::string(name));
    put(pos, v);
}

void Table::deleteRecord() {
    checkWritable("DELETE");
    indexes_.beginChange();
    buf_[0] = '*';
    dirty_ = modified_ = unsynced_ = true;
}

void Table::recall() {
    checkWritable("RECALL");
    indexes_.beginChange();
    buf_[0] = ' ';
    dirty_ = modified_ = unsynced_ = true;
}

// ---------------------------------------------------------------------------------------
// Writing back and index maintenance

void Table::writeBack() {
    if (!dirty_) return;
    try {
        // The change is marked before the record is written, and cleared once every index
        // has it: a kill in between is found by the next station.
        if (!indexes_.empty() && indexes_.plan()) changes_.mark(recno_, indexes_);
        if (appendPending_ && exclusive_)
            bufferAppend();
        else
            writeRecordBytes(recno_, buf_.data(), appendPending_);
    } catch (...) {
        // The write did not happen: the table stays as the file has it (a mark already set
        // stays for the next station: a record claimed by an append is in no index yet).
        changes_.keepForRepair();
        dirty_ = false;
        indexes_.recordWritten();
        if (appendPending_) {
            appendPending_ = false;
            --count_;
            setPhantom();
        } else {
            loadRecord(recno_);
        }
        throw;
    }
    if (appendPending_) headerDirty_ = true;
    appendPending_ = false;
    dirty_ = false;
    struct Done {
        IndexSet& indexes;
        ~Done() { indexes.recordWritten(); }
    } done{indexes_};
    if (indexes_.empty()) return;
    try {
        indexes_.update(recno_);
    } catch (...) {
        changes_.keepForRepair();
        throw;
    }
    if (!exclusive_) changes_.clear();
}

// In exclusive use nobody else reads the file: appended records gather in memory and go
// to the file together (each record whole), before anything reads the file, and at every
// flush, commit and close.
void Table::bufferAppend() {
    if (appendBuf_.empty()) appendBufFirst_ = recno_;
    appendBuf_.append(buf_);
    if (appendBuf_.size() >= kWindow) writePendingAppends();
}

void Table::writePendingAppends() {
    if (appendBuf_.empty()) return;
    std::string data;
    data.swap(appendBuf_);
    const uint32_t first = appendBufFirst_;
    const uint32_t n = static_cast<uint32_t>(data.size() / header_.recordLength);
    try {
        if (memo_) memo_->flushPending();  // the memos before the records that name them
        data.push_back(dbf::kEndOfFile);
        file_->write(data.data(), data.size(), recordOffset(first));
    } catch (...) {
        // Those records never reached the file: the table ends before them.
        if (count_ >= first + n - 1) count_ = first - 1;
        if (!eof_ && recno_ >= first) setPhantom();
        throw;
    }
}

void Table::settleChanges() {
    if (!changes_.marked()) return;
    writePendingAppends();
    indexes_.flush();
    changes_.clear();
}

void Table::flush() {
    writeBack();
    writePendingAppends();
}

void Table::commit() {
    flush();
    if (readOnly_ || !unsynced_) return;
    if (exclusive_ && headerDirty_) writeHeaderCount();
    indexes_.commit();
    file_->sync();
    if (memo_) memo_->sync();
    if (exclusive_) changes_.clear();
    unsynced_ = false;
}

// ---------------------------------------------------------------------------------------
// Navigation

void Table::afterMove() {
    if (related_) areas_->syncRelations(area_);
}

void Table::goTop() {
    writeBack();
    found_ = false;
    if (indexes_.order() > 0) {
        indexes_.top();
    } else {
        refreshCount();
        bool ok = false;
        for (uint32_t r = 1; r <= count_ && !ok; ++r) ok = loadRecord(r, true) && visible();
        if (!ok) setPhantom();
    }
    bof_ = eof_;
    afterMove();
}

void Table::goBottom() {
    writeBack();
    found_ = false;
    if (indexes_.order() > 0) {
        indexes_.bottom();
    } else {
        refreshCount();
        bool ok = false;
        for (uint32_t r = count_; r >= 1 && !ok; --r) ok = loadRecord(r) && visible();
        if (!ok) setPhantom();
    }
    bof_ = eof_;
    afterMove();
}

void Table::goTo(uint32_t r) {
    writeBack();
    found_ = false;
    bof_ = false;
    if (r > count_) refreshCount();
    loadRecord(r);
    afterMove();
}

void Table::skip(long n) {
    writeBack();
    found_ = false;
    if (indexes_.order() > 0) {
        indexes_.skip(n);
        afterMove();
        return;
    }
    if (n == 0) {
        if (!eof_) loadRecord(recno_);
        afterMove();
        return;
    }
    if (n > 0) {
        bof_ = false;
        if (eof_) {
            afterMove();
            return;
        }
        uint32_t r = recno_;
        while (n-- > 0) {
            bool ok = false;
            for (;;) {
                ++r;
                if (r > count_) {
                    refreshCount();
                    if (r > count_) break;
                }
                if (loadRecord(r, true) && visible()) {
                    ok = true;
                    break;
                }
            }
            if (!ok) {
                setPhantom();
                break;
            }
        }
    } else {
        if (eof_) refreshCount();
        uint32_t r = eof_ ? count_ + 1 : recno_;
        bof_ = false;
        while (n++ < 0) {
            bool ok = false;
            while (r > 1 && !ok) {
                --r;
                ok = loadRecord(r) && visible();
            }
            if (!ok) {
                // Before the first visible record: BOF, standing on that record.
                bool top = false;
                for (uint32_t t = 1; t <= count_ && !top; ++t) top = loadRecord(t) && visible();
                if (!top) setPhantom();
                bof_ = true;
                break;
            }
        }
    }
    afterMove();
}

bool Table::seek(const Value& key) { return seek(key, tableSettings().softSeek); }

bool Table::seek(const Value& key, bool soft) {
    writeBack();
    found_ = false;
    bof_ = false;
    if (indexes_.order() == 0) throw Error("Nincs vezérlő index a kereséshez", "SEEK", path_);
    found_ = indexes_.seek(key, soft);
    afterMove();
    return found_;
}

bool Table::skipInKey(const Value& key) {
    writeBack();
    found_ = false;
    if (indexes_.order() == 0) throw Error("Nincs vezérlő index a kereséshez", "SKIP", path_);
    indexes_.skipInKey(key);
    afterMove();
    return !eof_;
}

// ---------------------------------------------------------------------------------------
// Appends and locks

bool Table::lockHeader() {
    ++tabledetail::epoch;
    return retryLock([&] { return file_->lock(dbf::kLockBase, 1, true); }, 2000);
}

void Table::releaseLocks() {
    if (exclusive_ || !file_) return;
    ++tabledetail::epoch;
    if (lockedRec_ != 0) file_->unlock(dbf::kLockBase + lockedRec_, 1);
    if (fileLocked_) file_->unlock(dbf::kFileLockStart, dbf::kFileLockLength);
    lockedRec_ = 0;
    fileLocked_ = false;
}

void Table::unlock() {
    writeBack();
    releaseLocks();
}

bool Table::appendBlank() {
    if (readOnly_) throw Error("A tábla csak olvasásra van megnyitva", "APPEND", path_);
    // In shared use a changed last record of a table without indexes goes to the file in one
    // write with the claim of the next, under the header lock, where nobody appended after it.
    const bool join = !exclusive_ && dirty_ && !eof_ && indexes_.empty() && !changes_.isOpen() &&
                      (fileLocked_ || lockedRec_ == recno_);
    if (!join) writeBack();
    if (!exclusive_) changes_.repairInterrupted(indexes_);
    found_ = false;
    bof_ = false;
    if (exclusive_) {
        if (count_ >= dbf::kMaxRecords) tableFull(path_);
        ++count_;
        recno_ = count_;
        eof_ = false;
        std::fill(buf_.begin(), buf_.end(), ' ');
        std::fill(memoCached_.begin(), memoCached_.end(), 0);
        appendPending_ = true;
    } else {
        // A refused append leaves the table at its end, with no lock: fields written next
        // can never land in another record.
        auto refused = [&] {
            releaseLocks();
            setPhantom();
            return false;
        };
        if (!lockHeader()) {
            if (join) writeBack();
            return refused();
        }
        uint32_t n = 0;
        const uint32_t held = lockedRec_;  // released once the new record is claimed
        bool joined = false;
        try {
            refreshCount();
            if (join && (recno_ != count_ || count_ >= dbf::kMaxRecords)) writeBack();
            joined = join && dirty_;
            if (count_ >= dbf::kMaxRecords) tableFull(path_);
            n = count_ + 1;
            if (!fileLocked_) {
                if (!file_->lock(dbf::kLockBase + n, 1, true)) {
                    if (joined) writeBack();
                    file_->unlock(dbf::kLockBase, 1);
                    return refused();
                }
                lockedRec_ = n;
            }
            changes_.mark(n, indexes_);  // the claimed record is in no index until its write-back
            // The new record claims its place in the file at once: the others count the
            // records by the file's size. The header's count is set at close.
            if (joined) {
                scratch_.assign(buf_.data(), header_.recordLength);
                scratch_.append(header_.recordLength, ' ');
                writeRecordBytes(recno_, scratch_.data(), true, 2);
                dirty_ = false;
                indexes_.recordWritten();
            } else {
                scratch_.assign(header_.recordLength, ' ');
                writeRecordBytes(n, scratch_.data(), true);
            }
            count_ = n;
            headerDirty_ = true;
        } catch (...) {
            changes_.keepForRepair();
            if (lockedRec_ == n && n != 0 && count_ < n) {
                file_->unlock(dbf::kLockBase + n, 1);
                lockedRec_ = held;
            }
            file_->unlock(dbf::kLockBase, 1);
            throw;
        }
        // The header lock and the record lock held before in one call: nothing else of ours
        // lies between them.
        if (fileLocked_ || held == 0) {
            file_->unlock(dbf::kLockBase, 1);
        } else {
            file_->unlock(dbf::kLockBase, uint64_t(held) + 1);
        }
        recno_ = n;
        eof_ = false;
        std::fill(buf_.begin(), buf_.end(), ' ');
        std::fill(memoCached_.begin(), memoCached_.end(), 0);
    }
    // Dirty, so that the next write-back puts the new record into every index.
    dirty_ = true;
    indexes_.recordAppended();
    modified_ = unsynced_ = true;
    afterMove();
    return true;
}

bool Table::rlock() {
    if (eof_ || !file_) return false;
    if (exclusive_) return true;
    // A record past the lockable range (a file from elsewhere) has no lock byte of its own.
    if (recno_ > dbf::kMaxRecords) return false;
    writeBack();
    changes_.repairInterrupted(indexes_);
    if (fileLocked_ || lockedRec_ == recno_) {
        loadRecord(recno_);
        return true;
    }
    releaseLocks();
    if (!file_->lock(dbf::kLockBase + recno_, 1, true)) return false;
    ++tabledetail::epoch;
    lockedRec_ = recno_;
    // Another station's change shows once the record is ours.
    loadRecord(recno_);
    return true;
}

bool Table::flock() {
    if (!file_) return false;
    if (exclusive_) return true;
    writeBack();
    changes_.repairInterrupted(indexes_);
    if (fileLocked_) return true;
    releaseLocks();
    if (!file_->lock(dbf::kFileLockStart, dbf::kFileLockLength, true)) return false;
    ++tabledetail::epoch;
    fileLocked_ = true;
    if (!eof_) loadRecord(recno_);
    return true;
}

// ---------------------------------------------------------------------------------------
// Filter, passes

void Table::setFilter(Condition cond, std::string text) {
    filter_ = std::move(cond);
    filterText_ = std::move(text);
}

void Table::clearFilter() {
    filter_ = nullptr;
    filterText_.clear();
}

template <class F>
void Table::scan(Condition forCond, Condition whileCond, F&& onRecord) {
    if (whileCond) {
        writeBack();
        bof_ = false;
    } else {
        goTop();
    }
    while (!eof_) {
        if (whileCond && !whileCond()) break;
        if (!forCond || forCond()) onRecord();
        skip(1);
    }
}

bool Table::locate(Condition forCond, Condition whileCond) {
    locateFor_ = std::move(forCond);
    locateWhile_ = std::move(whileCond);
    if (locateWhile_)
        writeBack();
    else
        goTop();
    while (!eof_) {
        if (locateWhile_ && !locateWhile_()) break;
        if (!locateFor_ || locateFor_()) {
            found_ = true;
            return true;
        }
        skip(1);
    }
    found_ = false;
    return false;
}

bool Table::continueLocate() {
    if (!locateFor_) return false;
    skip(1);
    while (!eof_) {
        if (locateWhile_ && !locateWhile_()) break;
        if (locateFor_()) {
            found_ = true;
            return true;
        }
        skip(1);
    }
    found_ = false;
    return false;
}

long Table::count(Condition forCond, Condition whileCond) {
    long n = 0;
    scan(std::move(forCond), std::move(whileCond), [&] { ++n; });
    return n;
}

std::vector<double> Table::sum(const std::vector<ValueFn>& values, Condition forCond, Condition whileCond) {
    std::vector<double> totals(values.size(), 0.0);
    scan(std::move(forCond), std::move(whileCond), [&] {
        for (size_t i = 0; i < values.size(); ++i) totals[i] += values[i]().num("SUM");
    });
    return totals;
}

void Table::eval(const std::function<void()>& action, Condition forCond, Condition whileCond) {
    scan(std::move(forCond), std::move(whileCond), action);
}

// ---------------------------------------------------------------------------------------
// Bulk operations

void Table::pack() {
    if (readOnly_ || !exclusive_) throw Error("A PACK kizárólagos megnyitást kíván", "PACK", path_);
    writeBack();
    changes_.mark(0, indexes_);  // the indexes name the old record numbers until they are rebuilt
    os::FileSystem& fs = os::fileSystem();
    const std::string writing = os::stageName(path_, os::kPackWriting), ready = os::stageName(path_, os::kPackReady);
    const std::string dbtPath = memo_ ? memo_->path() : std::string();
    const std::string dbtWriting = os::stageName(dbtPath, os::kPackWriting);
    std::unique_ptr<os::File> nf;
    uint32_t kept = 0;
    std::unordered_set<uint32_t> newShared;
    try {
        nf = fs.open(writing, os::OpenMode::Create);
        nf->lock(dbf::kOpenModeByte, 1, true);
        nf->lockWhole(true);
        std::unique_ptr<MemoFile> nm;
        if (memo_) {
            nm = MemoFile::create(dbtWriting);
            nm->setExclusive(true);
        }
        dbf::Header h = header_;
        std::string out = dbf::serializeHeader(h);
        uint64_t off = 0;
        std::string rec(header_.recordLength, ' ');
        // Each memo is copied once: records that name the same one name the same copy.
        std::unordered_map<uint32_t, uint32_t> copied;
        newShared.clear();
        bulkScan_ = true;
        dropWindow();
        for (uint32_t r = 1; r <= count_; ++r) {
            if (!readRecord(r, rec.data())) break;
            lastRead_ = r;
            if (rec[0] == '*') continue;
            if (nm) {
                for (size_t i = 0; i < header_.fields.size(); ++i) {
                    if (header_.fields[i].type != 'M') continue;
                    char* raw = rec.data() + header_.offsets[i];
                    uint32_t b = memoBlockOf(raw);
                    if (b == 0) {
                        memoFieldOf(0, raw);
                        continue;
                    }
                    auto [it, first] = copied.try_emplace(b, 0);
                    if (first)
                        it->second = nm->write(memo_->read(b), 0, 0, false, false);
                    else if (it->second != 0)
                        newShared.insert(it->second);
                    memoFieldOf(it->second, raw);
                }
            }
            out += rec;
            ++kept;
            if (out.size() >= kWindow) {
                nf->write(out.data(), out.size(), off);
                off += out.size();
                out.clear();
            }
        }
        bulkScan_ = false;
        out.push_back(dbf::kEndOfFile);
        nf->write(out.data(), out.size(), off);
        h.count = kept;
        uint8_t b[7];
        dbf::serializeDateAndCount(h, b);
        nf->write(b, 7, 1);
        nf->sync();
        if (nm) nm->sync();
        // Complete and on disk: from here an interruption is finished by the next open.
        fs.rename(writing, ready);
    } catch (...) {
        bulkScan_ = false;
        nf.reset();
        removeQuietly(writing);
        if (!dbtPath.empty()) removeQuietly(dbtWriting);
        dropWindow();
        throw;
    }
    if (memo_) fs.rename(dbtWriting, dbtPath);
    fs.rename(ready, path_);
    // The new files are the table now; the old descriptions (and their locks) go.
    file_ = std::move(nf);
    if (memo_) {
        memo_ = MemoFile::open(dbtPath, false);
        memo_->setExclusive(true);
        memo_->lockWhole(true);
    }
    count_ = kept;
    header_.count = kept;
    headerDirty_ = false;
    endScanSize_ = 0;
    sharedMemos_ = std::move(newShared);
    sharedMemosKnown_ = true;
    modified_ = unsynced_ = true;
    dropWindow();
    indexes_.rebuildAll();
    settleChanges();
    goTop();
}

void Table::zap() {
    if (readOnly_ || !exclusive_) throw Error("A ZAP kizárólagos megnyitást kíván", "ZAP", path_);
    writeBack();
    changes_.mark(0, indexes_);
    appendBuf_.clear();  // records that go anyway
    file_->truncate(header_.headerLength);
    endScanSize_ = 0;
    char eofByte = dbf::kEndOfFile;
    file_->write(&eofByte, 1, header_.headerLength);
    count_ = 0;
    writeHeaderCount();
    if (memo_) memo_->zap();
    sharedMemos_.clear();
    sharedMemosKnown_ = true;
    modified_ = unsynced_ = true;
    dropWindow();
    // A table emptied again and again (a work file) keeps few entries: they are taken out in
    // place, without a new index file for each emptying; a larger index is built anew.
    constexpr int kInPlace = 256;
    if (!indexes_.emptyEach(kInPlace)) indexes_.rebuildAll();
    settleChanges();
    goTop();
}

void Table::copyStructure(const std::string& target) { create(target, header_.fields, memo_ != nullptr); }

bool Table::copyStructureIfMissing(const std::string& target) {
    return createIfMissing(target, header_.fields, memo_ != nullptr);
}

void Table::appendCopyOf(Table& src) {
    appendBlank();
    std::memcpy(buf_.data(), src.buf_.data(), buf_.size());
    buf_[0] = ' ';
    for (size_t i = 0; i < header_.fields.size(); ++i) {
        if (header_.fields[i].type != 'M') continue;
        char* raw = buf_.data() + header_.offsets[i];
        memoFieldOf(0, raw);
        Value text;
        src.get(static_cast<int>(i), text);
        if (!text.strUnchecked().empty() && memo_)
            memoFieldOf(memo_->write(text.strUnchecked(), 0, 0, false, !exclusive_), raw);
    }
}

uint32_t Table::copyTo(const std::string& target, Condition forCond) {
    writeBack();
    create(target, header_.fields, memo_ != nullptr);
    auto t = open(target, OpenOptions{true, false});
    uint32_t n = 0;
    bool wasBulk = bulkScan_;
    bulkScan_ = true;
    if (!exclusive_) dropWindow();  // what an earlier pass read may have changed since
    try {
        goTop();
        while (!eof_) {
            if (buf_[0] != '*' && (!forCond || forCond())) {
                t->appendCopyOf(*this);
                ++n;
            }
            skip(1);
        }
    } catch (...) {
        bulkScan_ = wasBulk;
        throw;
    }
    bulkScan_ = wasBulk;
    t->close();
    return n;
}

uint32_t Table::appendFrom(const std::string& sourcePath) {
    if (readOnly_) throw Error("A tábla csak olvasásra van megnyitva", "APPEND FROM", path_);
    writeBack();
    auto s = open(sourcePath, OpenOptions{false, true});
    struct Map {
        int to, from;
        bool raw;
    };
    std::vector<Map> map;
    for (int i = 0; i < fieldCount(); ++i) {
        const FieldDef& f = header_.fields[static_cast<size_t>(i)];
        int j = s->fieldPos(f.name);
        if (j < 0) continue;
        const FieldDef& g = s->fields()[static_cast<size_t>(j)];
        bool text = (f.type == 'C' || f.type == 'M') && (g.type == 'C' || g.type == 'M');
        if (f.type != g.type && !text) continue;  // another kind of value: dropped
        bool raw = f.type == g.type && f.type != 'M' && f.width == g.width && f.decimals == g.decimals;
        map.push_back({i, j, raw});
    }
    s->bulkScan_ = true;
    uint32_t n = 0;
    Value v;
    uint32_t total = s->count_;
    for (uint32_t r = 1; r <= total; ++r) {
        if (!s->loadRecord(r)) break;
        if (s->buf_[0] == '*') continue;
        if (!appendBlank()) throw TableBusy("A tábla foglalt, a rekord nem fűzhető hozzá", "APPEND FROM", path_);
        for (const Map& m : map) {
            if (m.raw) {
                std::memcpy(buf_.data() + header_.offsets[static_cast<size_t>(m.to)],
                            s->buf_.data() + s->header_.offsets[static_cast<size_t>(m.from)],
                            static_cast<size_t>(header_.fields[static_cast<size_t>(m.to)].width));
            } else {
                s->get(m.from, v);
                put(m.to, v);
            }
        }
        ++n;
    }
    writeBack();
    s->close();
    return n;
}

// ---------------------------------------------------------------------------------------
// Orders

void Table::setOrder(int n) {
    if (n < 0 || n > orderCount()) throw Error("Nincs ilyen sorrend", "SET ORDER", std::to_string(n));
    writeBack();
    indexes_.setOrder(n);
}

void Table::indexOn(const std::string& keyText, const std::string& ntxPath, const std::string& forText,
                    bool unique) {
    if (readOnly_) throw Error("A tábla csak olvasásra van megnyitva", "INDEX", path_);
    writeBack();
    KeyFn key = compileKey(keyText);
    Condition fc = forText.empty() ? Condition() : compileCondition(forText);
    settleChanges();
    changes_.repairInterrupted(indexes_);
    indexes_.close();
    indexes_.replace(ntxPath, keyText, forText, unique, std::move(key), std::move(fc));
    indexes_.attach(ntxPath, false);
    indexes_.setOrder(1);
    goTop();
}

void Table::setIndex(const std::vector<std::string>& ntxPaths) {
    writeBack();
    settleChanges();
    changes_.repairInterrupted(indexes_);
    indexes_.close();
    for (const auto& p : ntxPaths) indexes_.attach(p, true);
    indexes_.setOrder(indexes_.empty() ? 0 : 1);
    if (indexes_.order() > 0) goTop();
}

void Table::addIndex(const std::string& ntxPath) {
    writeBack();
    settleChanges();
    changes_.repairInterrupted(indexes_);
    indexes_.attach(ntxPath, true);
    if (indexes_.order() == 0) indexes_.setOrder(1);
}

std::vector<std::string> Table::filePaths() const {
    std::vector<std::string> out{path_};
    if (memo_) out.push_back(memo_->path());
    for (const auto& o : indexes_.orders()) out.push_back(o.ntx->path());
    return out;
}

void Table::rebuildIndexes() {
    if (indexes_.empty() || readOnly_) return;
    writeBack();
    settleChanges();
    indexes_.replaceAll();
    if (indexes_.order() > 0) goTop();
}

}  // namespace xb
