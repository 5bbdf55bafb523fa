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
using tabledetail::kWindow;

TableSettings& tableSettings() {
    static TableSettings s;
    return s;
}

namespace {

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

// A PACK that a stop interrupted: finished, or its new files removed.
void recoverInterruptedPack(const std::string& dbfPath) {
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

}  // namespace

// ---------------------------------------------------------------------------------------
// Opening, creating, closing

std::unique_ptr<Table> Table::open(const std::string& dbfPath, OpenOptions opt) {
    recoverInterruptedPack(dbfPath);
    std::unique_ptr<Table> t(new Table);
    t->path_ = dbfPath;
    t->readOnly_ = opt.readOnly;
    t->exclusive_ = opt.exclusive && !opt.readOnly;
    t->records_.attach(os::fileSystem().open(dbfPath, opt.readOnly ? os::OpenMode::ReadOnly : os::OpenMode::ReadWrite),
                       t->exclusive_);
    Table* table = t.get();
    t->records_.onLostAppends([table](uint32_t first, uint32_t n) {
        if (table->count_ >= first + n - 1) table->count_ = first - 1;
        if (!table->eof_ && table->recno_ >= first) table->setPhantom();
    });
    os::File& file = t->records_.file();
    if (!file.lock(dbf::kOpenModeByte, 1, t->exclusive_) || !file.lockWhole(t->exclusive_))
        throw TableBusy("A tábla foglalt: más munkaállomás vagy munkaterület használja", "USE", dbfPath);

    uint64_t size = file.size();
    uint8_t first[32];
    size_t n = file.read(first, sizeof first, 0);
    uint16_t hl = dbf::headerLength(first, n, dbfPath);
    std::vector<uint8_t> hb(hl);
    n = file.read(hb.data(), hb.size(), 0);
    t->header_ = dbf::parseHeader(hb.data(), n, size, dbfPath);
    for (size_t i = 0; i < t->header_.fields.size(); ++i)
        t->fieldByName_.try_emplace(t->header_.fields[i].name, static_cast<int>(i));
    t->buf_.assign(t->header_.recordLength, ' ');
    t->memoCache_.resize(t->header_.fields.size());
    t->memoCached_.assign(t->header_.fields.size(), 0);

    // The count follows the file: a cut record is not a record, and records written after
    // the header's count (a process stopped before updating it) are.
    t->count_ = t->records_.countFromSize(t->header_.count);
    if (t->exclusive_ && t->count_ != t->header_.count) {
        t->header_.count = t->count_;
        uint8_t b[7];
        dbf::serializeDateAndCount(t->header_, b);
        file.write(b + 3, 4, 4);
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
    if (!records_.isOpen()) return;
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
                records_.writeCount(count_);
                headerDirty_ = false;
            } else if (records_.lockHeader()) {
                // Shared: the count as the file has it now, under the appenders' lock.
                try {
                    count_ = std::max(count_, records_.countFromSize(count_));
                    records_.writeCount(count_);
                    headerDirty_ = false;
                } catch (...) {
                    records_.file().unlock(dbf::kLockBase, 1);
                    throw;
                }
                records_.file().unlock(dbf::kLockBase, 1);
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
    records_.close();  // closing the description releases its locks
    changes_.close();  // and the change slot's: a mark left there is repaired by the next one
    lockedRec_ = 0;
    fileLocked_ = false;
    countSettled_ = false;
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

void Table::refreshCount() {
    // Under the whole-file lock nobody else can claim a record (a claim takes the new
    // record's lock, which lies inside it): once counted there, the count is ours to keep.
    if (exclusive_ || (fileLocked_ && countSettled_)) return;
    uint32_t n = records_.countFromSize(count_);
    if (n > count_) count_ = n;
    countSettled_ = fileLocked_;
}

uint32_t Table::recCount() {
    refreshCount();
    return count_;
}

bool Table::loadRecord(uint32_t r, bool walk) {
    if (r < 1 || r > count_ || !records_.read(r, buf_.data(), walk)) {
        // Past the end, or a record cut off by a stopped writer: not a record.
        if (r >= 1 && r <= count_) count_ = r - 1;
        setPhantom();
        return false;
    }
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
        bool inPlace = exclusive_ && oldBlock != 0 && !records_.memoShared(oldBlock, count_, eof_ ? 0 : recno_, buf_);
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
            records_.bufferAppend(recno_, buf_);
        else
            records_.write(recno_, buf_.data(), appendPending_);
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

void Table::settleChanges() {
    if (!changes_.marked()) return;
    records_.writePending();
    indexes_.flush();
    changes_.clear();
}

void Table::flush() {
    writeBack();
    records_.writePending();
}

void Table::commit() {
    flush();
    if (readOnly_ || !unsynced_) return;
    if (exclusive_ && headerDirty_) {
        records_.writeCount(count_);
        headerDirty_ = false;
    }
    indexes_.commit();
    records_.file().sync();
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

void Table::releaseLocks() {
    if (exclusive_ || !records_.isOpen()) return;
    ++tabledetail::epoch;
    if (lockedRec_ != 0) records_.file().unlock(dbf::kLockBase + lockedRec_, 1);
    lockedRec_ = 0;
    if (fileLocked_) {
        // The indexes' locks kept under it go first (their changes written out).
        struct Release {
            Table& t;
            ~Release() {
                t.records_.file().unlock(dbf::kFileLockStart, dbf::kFileLockLength);
                t.fileLocked_ = false;
                t.countSettled_ = false;
            }
        } release{*this};
        indexes_.keepLocks(false);
    }
}

void Table::unlock() {
    writeBack();
    releaseLocks();
}

void Table::keepIndexLocks(bool on) {
    if (on && (exclusive_ || !fileLocked_)) return;
    if (!on) writeBack();
    indexes_.keepLocks(on);
}

bool Table::appendBlank() {
    if (readOnly_) throw Error("A tábla csak olvasásra van megnyitva", "APPEND", path_);
    // In shared use a changed last record of a table without indexes goes to the file in one
    // write with the claim of the next, under the header lock, where nobody appended after it.
    // Alone or under the whole-file lock, nobody else can claim a record meanwhile (a claim
    // takes the new record's lock, which lies inside the file lock).
    const bool ours = exclusive_ || fileLocked_;
    const bool join = !ours && dirty_ && !eof_ && indexes_.empty() && !changes_.isOpen() && lockedRec_ == recno_;
    if (!join) writeBack();
    // Under the whole-file lock no other station can have marked a change since the lock's
    // own look at the change file (flock).
    if (!ours) changes_.repairInterrupted(indexes_);
    found_ = false;
    bof_ = false;
    if (ours) {
        // The new record goes to the file once, at its write-back, its change marked before it
        // (a kill before that leaves no record).
        refreshCount();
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
            return lockRefused();
        };
        if (!records_.lockHeader()) {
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
            if (!records_.file().lock(dbf::kLockBase + n, 1, true)) {
                if (joined) writeBack();
                records_.file().unlock(dbf::kLockBase, 1);
                return refused();
            }
            lockedRec_ = n;
            changes_.mark(n, indexes_);  // the claimed record is in no index until its write-back
            // The new record claims its place in the file at once: the others count the
            // records by the file's size. The header's count is set at close.
            if (joined) {
                scratch_.assign(buf_.data(), header_.recordLength);
                scratch_.append(header_.recordLength, ' ');
                records_.write(recno_, scratch_.data(), true, 2);
                dirty_ = false;
                indexes_.recordWritten();
            } else {
                scratch_.assign(header_.recordLength, ' ');
                records_.write(n, scratch_.data(), true);
            }
            count_ = n;
            headerDirty_ = true;
        } catch (...) {
            changes_.keepForRepair();
            if (lockedRec_ == n && n != 0 && count_ < n) {
                records_.file().unlock(dbf::kLockBase + n, 1);
                lockedRec_ = held;
            }
            records_.file().unlock(dbf::kLockBase, 1);
            throw;
        }
        // The header lock and the record lock held before in one call: nothing else of ours
        // lies between them.
        if (held == 0) {
            records_.file().unlock(dbf::kLockBase, 1);
        } else {
            records_.file().unlock(dbf::kLockBase, uint64_t(held) + 1);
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

// The caller of a refused lock retries or gives up; either way it must not keep another
// station's writer out of an index meanwhile, which that writer may need before it lets go.
bool Table::lockRefused() {
    NtxIndex::endAllReadBatches();
    return false;
}

bool Table::rlock() {
    if (eof_ || !records_.isOpen()) return false;
    if (exclusive_) return true;
    // A record past the lockable range (a file from elsewhere) has no lock byte of its own.
    if (recno_ > dbf::kMaxRecords) return false;
    writeBack();
    // (Under a file lock held, its own look at the change file stands: see appendBlank.)
    if (!fileLocked_) changes_.repairInterrupted(indexes_);
    if (fileLocked_ || lockedRec_ == recno_) {
        loadRecord(recno_);
        return true;
    }
    releaseLocks();
    if (!records_.file().lock(dbf::kLockBase + recno_, 1, true)) return lockRefused();
    ++tabledetail::epoch;
    lockedRec_ = recno_;
    // Another station's change shows once the record is ours.
    loadRecord(recno_);
    return true;
}

bool Table::flock() {
    if (!records_.isOpen()) return false;
    if (exclusive_) return true;
    writeBack();
    if (fileLocked_) return true;
    releaseLocks();
    if (!records_.file().lock(dbf::kFileLockStart, dbf::kFileLockLength, true)) return lockRefused();
    ++tabledetail::epoch;
    fileLocked_ = true;
    // The changes killed processes left, looked for once the lock is ours: from here on no
    // other station can mark one (each mark is made under a lock this one excludes), so the
    // appends and locks under it need not look again.
    try {
        changes_.repairInterrupted(indexes_);
    } catch (...) {
        releaseLocks();
        throw;
    }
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
        records_.setBulk(true);
        records_.dropWindow();
        for (uint32_t r = 1; r <= count_; ++r) {
            if (!records_.read(r, rec.data())) break;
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
        records_.setBulk(false);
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
        records_.setBulk(false);
        nf.reset();
        removeQuietly(writing);
        if (!dbtPath.empty()) removeQuietly(dbtWriting);
        records_.dropWindow();
        throw;
    }
    if (memo_) fs.rename(dbtWriting, dbtPath);
    fs.rename(ready, path_);
    // The new files are the table now; the old descriptions (and their locks) go.
    records_.attach(std::move(nf), true);
    if (memo_) {
        memo_ = MemoFile::open(dbtPath, false);
        memo_->setExclusive(true);
        memo_->lockWhole(true);
    }
    count_ = kept;
    header_.count = kept;
    headerDirty_ = false;
    records_.setSharedMemos(std::move(newShared));
    modified_ = unsynced_ = true;
    records_.dropWindow();
    indexes_.rebuildAll();
    settleChanges();
    goTop();
}

void Table::zap() {
    if (readOnly_ || !exclusive_) throw Error("A ZAP kizárólagos megnyitást kíván", "ZAP", path_);
    writeBack();
    changes_.mark(0, indexes_);
    records_.empty();
    count_ = 0;
    // A work file emptied again and again: its header, written at a zap, a commit or the close
    // and not at an append, may say no record and today already, and is then left as it is.
    const Date today = Date::today();
    if (header_.count != 0 || header_.year != today.year() || header_.month != today.month() || header_.day != today.day())
        records_.writeCount(count_);
    headerDirty_ = false;
    if (memo_) memo_->zap();
    records_.setSharedMemos({});
    modified_ = unsynced_ = true;
    records_.dropWindow();
    // A table emptied again and again (a work file) keeps few entries: they are taken out in
    // place, without a new index file for each emptying; a larger index is built anew.
    constexpr int kInPlace = 256;
    if (!indexes_.emptyEach(kInPlace)) {
        indexes_.rebuildAll();
        settleChanges();
    }
    // Emptied in place, the indexes' pages wait in memory as every other exclusive change's
    // do, the mark kept until a commit or the close: a kill before leaves it for the repair,
    // which builds them from the records the file holds.
    goTop();
}

void Table::copyStructure(const std::string& target) { create(target, header_.fields, memo_ != nullptr); }

bool Table::copyStructureIfMissing(const std::string& target) {
    return createIfMissing(target, header_.fields, memo_ != nullptr);
}

uint32_t Table::copyTo(const std::string& target, Condition forCond) {
    writeBack();
    create(target, header_.fields, memo_ != nullptr);
    auto t = open(target, OpenOptions{true, false});
    // The current record appended to the copy, with its memos written into the copy's file.
    auto appendCopy = [this](Table& to) {
        to.appendBlank();
        std::memcpy(to.buf_.data(), buf_.data(), to.buf_.size());
        to.buf_[0] = ' ';
        for (size_t i = 0; i < to.header_.fields.size(); ++i) {
            if (to.header_.fields[i].type != 'M') continue;
            char* raw = to.buf_.data() + to.header_.offsets[i];
            memoFieldOf(0, raw);
            Value text;
            get(static_cast<int>(i), text);
            if (!text.strUnchecked().empty() && to.memo_)
                memoFieldOf(to.memo_->write(text.strUnchecked(), 0, 0, false, !to.exclusive_), raw);
        }
    };
    uint32_t n = 0;
    bool wasBulk = records_.bulk();
    records_.setBulk(true);
    if (!exclusive_) records_.dropWindow();  // what an earlier pass read may have changed since
    try {
        goTop();
        while (!eof_) {
            if (buf_[0] != '*' && (!forCond || forCond())) {
                appendCopy(*t);
                ++n;
            }
            skip(1);
        }
    } catch (...) {
        records_.setBulk(wasBulk);
        throw;
    }
    records_.setBulk(wasBulk);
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
    s->records_.setBulk(true);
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
