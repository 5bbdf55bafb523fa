// xb::Table: one open DBF table, the work areas' front: the record buffer, navigation in record or index
// order, the deleted filter and a filter expression, seeks, locks and sharing, changes kept current in every
// index, the bulk operations (pack, zap, copies, append from, summing passes). Behind it: the file's records
// (RecordFile), the orders and their upkeep (IndexSet), the changes under way (ChangeRecord).
//
// Changes are buffered per record: field writes go into the record buffer and the record is
// written in one write when the table moves, appends, locks, commits or closes; every
// attached index is brought up to date at that moment. In shared use another process's
// appends are seen (the record count follows the file size) and a record is read afresh
// every time the table moves onto it or locks it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dbf/change_record.h"
#include "platform/dbf/dbf_format.h"
#include "platform/dbf/index_set.h"
#include "platform/dbf/key.h"
#include "platform/dbf/memo.h"
#include "platform/dbf/record_file.h"
#include "platform/os/file.h"
#include "platform/value/value.h"

namespace xb {

class WorkAreas;

// An open, append or lock that another holder refuses: the cause of NETERR.
class TableBusy : public Error {
public:
    using Error::Error;
};

// SET DELETED and SET SOFTSEEK: one setting for the whole run.
struct TableSettings {
    bool deletedHidden = false;
    bool softSeek = false;
};
TableSettings& tableSettings();

class Table {
public:
    using Condition = std::function<bool()>;
    using ValueFn = std::function<Value()>;
    using KeyFn = std::function<void(Value&)>;  // evaluates into a reused value

    struct OpenOptions {
        bool exclusive = false;
        bool readOnly = false;
    };

    // Opens the .dbf at a host path (and its .dbt when it has memo fields). A malformed file
    // is an xb::Error; an open that another holder refuses (exclusive against any other
    // open, shared against an exclusive one) is a TableBusy.
    static std::unique_ptr<Table> open(const std::string& dbfPath, OpenOptions options);
    // Creates an empty table, replacing an old one at that path; with a memo file when a
    // field is a memo or `memoFile` asks for one. The table is not left open. The path is
    // used as given: callers find the letter case with os::pathForWrite.
    static void create(const std::string& dbfPath, const std::vector<FieldDef>& fields,
                       bool memoFile = false);
    // Creates the table only where no table is: a file that another station made meanwhile
    // (open elsewhere, or holding a header) is kept as it is. True when this call made it.
    static bool createIfMissing(const std::string& dbfPath, const std::vector<FieldDef>& fields,
                                bool memoFile = false);

    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Writes what is buffered and closes; an error of that write is thrown after the files
    // are closed (the destructor closes without throwing).
    void close();

    // Structure.
    const std::string& path() const { return path_; }
    const std::vector<FieldDef>& fields() const { return header_.fields; }
    int fieldCount() const { return static_cast<int>(header_.fields.size()); }
    int fieldPos(std::string_view name) const;  // case-insensitive; -1 when none
    bool hasMemoFile() const { return memo_ != nullptr; }
    bool exclusive() const { return exclusive_; }
    bool readOnly() const { return readOnly_; }
    uint8_t codePage() const { return header_.codePage; }

    // Position.
    uint32_t recno() const { return eof_ ? count_ + 1 : recno_; }
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool found() const { return found_; }
    bool deleted() const { return !eof_ && buf_[0] == '*'; }
    // RECCOUNT()/LASTREC(): every record, deleted ones included.
    uint32_t recCount();

    void goTop();
    void goBottom();
    // GO n: any record by number (filter and deletion marks do not apply); an n outside the
    // table goes to the end.
    void goTo(uint32_t recno);
    // SKIP n in the controlling order, past hidden records. Past the end: EOF; before the
    // first visible record: BOF on that record.
    void skip(long n = 1);
    // SEEK in the controlling order; a text shorter than the key finds the first key that
    // begins with it. Not found: EOF, or with soft seek the next greater key.
    bool seek(const Value& key);
    bool seek(const Value& key, bool softSeek);
    // SKIP 1 in the controlling order, kept to the records whose key begins with `key` (taken
    // as a seek takes it): past the last of them the end of file, without reading a record
    // beyond them. The walk over one key's records that a seek began, whatever hidden
    // records follow them.
    bool skipInKey(const Value& key);

    // Fields of the current record (the end-of-file phantom reads empty).
    void get(int pos, Value& out);
    Value get(int pos);
    Value get(std::string_view name);
    // Writes a field. A text is padded or cut, a number takes the field's width and decimals
    // (an xb::Error when it does not fit); at the end of file, on a read-only table, or in
    // shared use without the record's lock (or a file lock) it is an xb::Error.
    void put(int pos, const Value& v);
    void put(std::string_view name, const Value& v);

    // Changes.
    // APPEND BLANK: the new record is current and (in shared use) locked; false when another
    // process refuses it (NETERR), and the table then stands at its end without a lock.
    bool appendBlank();
    void deleteRecord();
    void recall();
    // Writes the buffered record and the header, and forces the files to disk. A table
    // nothing was written to since its last commit (one only read) is not forced again.
    void commit();
    // Writes the buffered record and every record appended before it (moves, appends and
    // locks write the record; in exclusive use appended records may wait in memory until
    // flush, commit, close, or anything that reads the file).
    void flush();
    // The files that hold the table: its .dbf, its memo file and its attached indexes. For a
    // writer that flushes without syncing and makes them durable later by their paths.
    std::vector<std::string> filePaths() const;
    // Every attached index built again from the table as it is, safely against others who
    // have it open: for a table whose unsynced writes a power loss may have kept in part.
    void rebuildIndexes();
    // Exclusive use only: PACK writes the kept records into a new table and renames it into
    // place (an interruption leaves the old table); ZAP removes every record. Both rebuild
    // the attached indexes and go to the top.
    void pack();
    void zap();

    // Locks (in exclusive use they always succeed, except at the end of file).
    // One record lock per table: a further lock or an append releases the earlier one.
    bool rlock();
    bool flock();
    bool recordLocked() const { return lockedRec_ != 0 && lockedRec_ == recno_ && !eof_; }
    bool fileLocked() const { return fileLocked_; }
    // UNLOCK: the record is written, then the record and file locks are let go.
    void unlock();
    // Under the file lock in shared use: each index's exclusive lock, once taken by a step or a
    // change, is kept until this is turned off or the file lock goes, so that the few reads and
    // changes of one short task (a payment's store) take each index's lock once. Each change is
    // written out as before. Elsewhere it does nothing.
    void keepIndexLocks(bool on);

    // Filter: evaluated for every record the table moves onto.
    void setFilter(Condition cond, std::string text);
    void setFilter(const std::string& text);  // compiled as an expression
    void clearFilter();
    const std::string& filterText() const { return filterText_; }

    // Orders. INDEX ON builds the file from every record (FOR limits them) and makes it the
    // only order; SET INDEX TO replaces the order list (the first controls; an empty list
    // leaves record order); SET ORDER picks the controlling one (0 = record order).
    void indexOn(const std::string& keyText, const std::string& ntxPath,
                 const std::string& forText = {}, bool unique = false);
    void setIndex(const std::vector<std::string>& ntxPaths);
    void addIndex(const std::string& ntxPath);
    void setOrder(int n);
    int order() const { return indexes_.order(); }
    int orderCount() const { return indexes_.count(); }
    // INDEXKEY(n): the key text of order n (0 = the controlling one), "" when none.
    std::string indexKey(int n = 0) const { return indexes_.keyText(n); }
    std::string indexFile(int n = 0) const { return indexes_.file(n); }

    // Searching and summing passes. Without a WHILE condition they start at the top;
    // with one, at the current record, and stop at the first record that fails it.
    bool locate(Condition forCond, Condition whileCond = {});
    bool locate(const std::string& forText, const std::string& whileText = {});
    bool continueLocate();
    long count(Condition forCond = {}, Condition whileCond = {});
    long count(const std::string& forText, const std::string& whileText = {});
    std::vector<double> sum(const std::vector<ValueFn>& values, Condition forCond = {},
                            Condition whileCond = {});
    std::vector<double> sum(const std::vector<std::string>& texts, const std::string& forText = {},
                            const std::string& whileText = {});
    // DBEVAL: `action` on every visible record meeting the conditions.
    void eval(const std::function<void()>& action, Condition forCond = {}, Condition whileCond = {});

    // Copies. COPY STRUCTURE: an empty table with the same fields (and a memo file when this
    // one has one). COPY TO: the visible, non-deleted records in the current order, FOR
    // limiting them. APPEND FROM: every non-deleted record of another table, fields matched
    // by name, the rest dropped. Target and source are host paths taken as given.
    void copyStructure(const std::string& targetPath);
    bool copyStructureIfMissing(const std::string& targetPath);
    uint32_t copyTo(const std::string& targetPath, Condition forCond = {});
    uint32_t copyTo(const std::string& targetPath, const std::string& forText);
    uint32_t appendFrom(const std::string& sourcePath);

    // Compiles an expression for this table: it is evaluated with the table's work area
    // selected and four-digit years in force.
    ValueFn compileValue(const std::string& text);
    KeyFn compileKey(const std::string& text);
    Condition compileCondition(const std::string& text);

private:
    friend class WorkAreas;
    friend class IndexSet;

    Table() = default;
    // False, after this process's index read batches are let go (a refused lock's caller waits).
    static bool lockRefused();

    void refreshCount();
    // `walk`: a step of a walk in record order.
    bool loadRecord(uint32_t r, bool walk = false);  // false when r is not a record (then the phantom)
    void setPhantom();
    bool visible();
    void writeBack();  // the buffered record: written, or gathered when it is an exclusive append
    void checkWritable(const char* routine);
    void releaseLocks();
    void afterMove();

    // Exclusive use keeps a change's mark until the indexes and the records are all in the
    // files: written, and the mark cleared.
    void settleChanges();
    template <class F> void scan(Condition forCond, Condition whileCond, F&& onRecord);

    std::string path_;
    std::unique_ptr<MemoFile> memo_;
    dbf::Header header_;
    RecordFile records_{header_, memo_};
    // Field positions by name in any letter case: fields are looked up by name on every read.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const;
    };
    struct NameEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    std::unordered_map<std::string, int, NameHash, NameEqual> fieldByName_;
    bool exclusive_ = false;
    bool readOnly_ = false;

    uint32_t count_ = 0;
    uint32_t recno_ = 0;
    bool eof_ = true, bof_ = true, found_ = false;
    std::string buf_;
    bool dirty_ = false;
    bool appendPending_ = false;  // exclusive: the appended record is not in the file yet
    bool headerDirty_ = false;
    bool modified_ = false;
    bool unsynced_ = false;  // written since the last commit forced the files to disk
    std::vector<std::string> memoCache_;
    std::vector<char> memoCached_;

    uint32_t lockedRec_ = 0;
    bool fileLocked_ = false;
    bool countSettled_ = false;  // counted under the file lock held now (refreshCount)

    IndexSet indexes_{*this};

    Condition filter_;
    std::string filterText_;
    Condition locateFor_, locateWhile_;
    bool related_ = false;  // children follow this table (SET RELATION, kept by the work areas)

    std::string scratch_;

    WorkAreas* areas_ = nullptr;
    int area_ = 0;

    // The change file and this area's slot in it.
    ChangeRecord changes_;
};

}  // namespace xb
