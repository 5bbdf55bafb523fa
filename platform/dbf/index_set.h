// xb::IndexSet: the index orders attached to one table and their upkeep. It keeps the keys a
// record had before a change and has after it, moves the record's entries when the table
// writes the record back, builds an index from the table's records and puts a new build in
// place safely against others who have the file open, and walks the controlling order for
// the table's cursor. It works on its table's record buffer and cursor (xb::Table).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/key.h"
#include "platform/value/value.h"

namespace xb {

class NtxIndex;
class Table;

class IndexSet {
public:
    using Condition = std::function<bool()>;
    using KeyFn = std::function<void(Value&)>;

    struct Order {
        std::unique_ptr<NtxIndex> ntx;
        std::string keyText, forText;
        KeyFn key;
        Condition forCond;
        dbf::KeySpec spec;
        dbf::KeyPlan plan;  // the key straight from the record, where the text allows
        bool moved = false;    // this record's entry was moved since the cursor stood on it
        bool held = false;     // its exclusive lock is kept (keepLocks)
    };

    explicit IndexSet(Table& table);
    ~IndexSet();
    IndexSet(const IndexSet&) = delete;
    IndexSet& operator=(const IndexSet&) = delete;

    bool empty() const { return orders_.empty(); }
    int count() const { return static_cast<int>(orders_.size()); }
    const std::vector<Order>& orders() const { return orders_; }
    // The controlling order's number (0 = record order).
    int order() const { return order_; }
    void setOrder(int n) { order_ = n; }
    // The key text and the file of order n (0 = the controlling one), "" when none.
    std::string keyText(int n) const;
    std::string file(int n) const;

    // The order of an index file just built (`whole`: a partial file is first rebuilt whole).
    void attach(const std::string& ntxPath, bool whole);
    // Every order flushed and let go; the first error of a flush is thrown after.
    void close();
    // A new build in place of the file at ntxPath, safe against others who have it open.
    void replace(const std::string& ntxPath, const std::string& keyText, const std::string& forText,
                 bool unique, KeyFn key, Condition forCond);
    // The same with the key, condition and uniqueness the file itself holds.
    void replaceFile(const std::string& ntxPath);
    // Every order built again in its file (exclusive use: the table's records were renumbered
    // or removed).
    void rebuildAll();
    // Every order built again safely against others and attached again, the controlling kept.
    void replaceAll();
    // Takes every entry out of each index where it lies, while it holds at most `most`; false
    // when one holds more, and the orders are then to be built anew.
    bool emptyEach(int most);
    void flush();
    void commit();
    // Shared use: while on, each index's exclusive lock, once taken by a step or a change, is
    // kept; turned off, the kept locks are let go (their changes written out first).
    void keepLocks(bool on);

    // Upkeep. The keys before the record's first change since it was written; the keys it has
    // now, true when an index must change; the entries moved to them (the table's record r).
    void beginChange();
    bool plan();
    void update(uint32_t r);
    // The record was written back (its keys are the indexes' now), or just appended (it is in
    // no index yet).
    void recordWritten() {
        recordIndexed_ = true;
        oldKeysValid_ = false;
    }
    void recordAppended() {
        recordIndexed_ = false;
        oldKeysValid_ = false;
    }

    // The table's cursor moved over the controlling order: to its first or last visible
    // record, n visible records on, onto a key (a text shorter than the key finds the first
    // key that begins with it; with `soft` the next greater key), one record on within the
    // records whose key begins with `key`. Where none is, the table is at its end.
    void top();
    void bottom();
    void skip(long n);
    bool seek(const Value& key, bool soft);
    void skipInKey(const Value& key);

private:
    Order makeOrder(std::unique_ptr<NtxIndex> ntx);
    void build(const std::string& ntxPath, const std::string& keyText, const std::string& forText, bool unique,
               KeyFn key, Condition forCond);
    std::unique_ptr<NtxIndex> openWhole(const std::string& ntxPath);
    void keyOf(Order& o, std::string& out);
    // The plan of a key text, or none (see dbf::KeyPlan).
    dbf::KeyPlan planKey(const std::string& text) const;
    void usePlan(Order& o) const;
    bool includedIn(Order& o);
    void lock(Order& o, bool exclusive);
    void unlock(Order& o);
    // A step over order o in shared use takes its own read lock: false while o's kept lock
    // serves it (taken here at the first step).
    bool stepLocks(Order& o);
    template <class F> auto withRecord(uint32_t r, F&& fn);

    Order& controlling() { return orders_[static_cast<size_t>(order_ - 1)]; }
    // From the cursor on to the next visible record; with `within`, only over the entries
    // whose key begins with it (false at the first that does not, its record unread). An
    // entry that names no record of the table is a damaged index (xb::Error).
    bool positionFromIndex(bool forward, std::string_view within = {});
    bool syncCursor();  // true: the cursor stands on the current record

    Table& t_;
    std::vector<Order> orders_;
    int order_ = 0;
    std::vector<std::string> oldKeys_;
    std::vector<char> oldIncluded_;
    std::vector<std::string> newKeys_;
    std::vector<char> newIncluded_;
    bool oldKeysValid_ = false;
    bool recordIndexed_ = true;  // false: a new record whose keys are not in the indexes yet
    bool keep_ = false;          // the exclusive locks taken are kept (keepLocks)
    std::string keyScratch_;
    Value keyValue_;
};

}  // namespace xb
