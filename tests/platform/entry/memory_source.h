// An in-memory table for the browse tests: named fields, records with deletion marks that
// the browse does not show, the end-of-file phantom reading blank, and itself the data
// context of evaluated text (work area 1), so column expressions read its fields.
#pragma once

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "platform/entry/browse_source.h"
#include "platform/expr/datactx.h"

namespace xbtest {

// Keeps rows in vectors and serves them through two interfaces that share one cursor: a browse
// moves it with the BrowseSource calls, and evaluated text reads or writes the record under it
// through DataContext. Moves other than goTo search with firstFrom, which passes over records
// marked deleted; goTo may land on such a record, and sync then settles the cursor on a live
// neighbour. An object is the data context while it lives and puts the former one back when
// destroyed, so instances must end in reverse order of creation. Appending does not move the
// cursor, so a new table stands at end of file until a move places it.
class MemorySource : public xb::BrowseSource, public xb::DataContext {
public:
    // `blank` gives the field names and the values of the end-of-file record.
    explicit MemorySource(std::vector<std::pair<std::string, xb::Value>> blank) {
        for (auto& [n, v] : blank) {
            names_.push_back(n);
            blank_.push_back(v);
        }
        previous_ = xb::dataContext();
        xb::setDataContext(this);
    }
    ~MemorySource() override { xb::setDataContext(previous_); }

    void append(std::vector<xb::Value> record) {
        rows_.push_back(std::move(record));
        deleted_.push_back(false);
    }
    void remove(long recno) { deleted_.at(static_cast<size_t>(recno - 1)) = true; }
    const xb::Value& at(long recno, int field) const { return rows_.at(static_cast<size_t>(recno - 1)).at(static_cast<size_t>(field)); }
    long count() const { return static_cast<long>(rows_.size()); }
    bool refuseWrites = false;
    int moves = 0;  // every navigation call

    // BrowseSource
    void goTop() override {
        ++moves;
        pos_ = firstFrom(0, +1);
    }
    void goBottom() override {
        ++moves;
        pos_ = firstFrom(static_cast<long>(rows_.size()) - 1, -1);
    }
    // Stops on the last live record in the direction of travel, not at end of file, and returns
    // the signed number of steps made. With record 2 of 3 deleted, skip(5) from record 1 lands on
    // record 3 and returns 1.
    long skip(long n) override {
        ++moves;
        if (eof()) return 0;
        long moved = 0;
        long step = n < 0 ? -1 : 1;
        while (moved != n) {
            long next = firstFrom(pos_ + step, step);
            if (next < 0) break;
            pos_ = next;
            moved += step;
        }
        return moved;
    }
    bool eof() const override { return pos_ < 0; }
    bool bof() const override { return !eof() && firstFrom(pos_ - 1, -1) < 0; }
    // Record numbers start at 1 and count deleted rows too; with three rows, end of file is number
    // 4.
    long recno() const override { return eof() ? count() + 1 : pos_ + 1; }
    void goTo(long recno) override {
        ++moves;
        pos_ = (recno >= 1 && recno <= count()) ? recno - 1 : -1;
    }
    // Prefers the next live record, then the nearest before; with none left the cursor goes to end
    // of file. It is not counted in moves.
    void sync() override {
        if (eof() || !deleted_[static_cast<size_t>(pos_)]) return;
        long next = firstFrom(pos_, +1);
        pos_ = next >= 0 ? next : firstFrom(pos_, -1);
    }
    int fieldCount() const override { return static_cast<int>(names_.size()); }
    std::string fieldName(int i) const override { return names_.at(static_cast<size_t>(i)); }
    xb::Value fieldGet(int i) override {
        return eof() ? blank_.at(static_cast<size_t>(i)) : rows_[static_cast<size_t>(pos_)].at(static_cast<size_t>(i));
    }
    bool fieldPut(int i, const xb::Value& v) override {
        if (refuseWrites || eof()) return false;
        rows_[static_cast<size_t>(pos_)].at(static_cast<size_t>(i)) = v;
        return true;
    }

    // DataContext: the table is work area 1.
    int currentArea() const override { return 1; }
    int areaByAlias(std::string_view) const override { return 0; }
    int fieldPos(int area, std::string_view name) const override {
        if (area != 1) return -1;
        for (size_t i = 0; i < names_.size(); ++i)
            if (same(names_[i], name)) return static_cast<int>(i);
        return -1;
    }
    // The cast is needed because fieldGet is not const in the interface; this one changes nothing.
    void fieldRead(int, int pos, xb::Value& out) const override {
        out = const_cast<MemorySource*>(this)->fieldGet(pos);
    }
    void fieldWrite(int, int pos, const xb::Value& v) override { fieldPut(pos, v); }
    uint64_t areaGeneration(int) const override { return 1; }

private:
    long firstFrom(long i, long step) const {
        for (; i >= 0 && i < count(); i += step)
            if (!deleted_[static_cast<size_t>(i)]) return i;
        return -1;
    }
    static bool same(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }

    std::vector<std::string> names_;
    std::vector<xb::Value> blank_;
    std::vector<std::vector<xb::Value>> rows_;
    std::vector<bool> deleted_;
    // Zero-based index into rows_ and deleted_, which grow together; -1 stands for end of file.
    long pos_ = -1;
    xb::DataContext* previous_ = nullptr;
};

}  // namespace xbtest
