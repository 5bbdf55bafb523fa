// A table's current record read and written by field name, each name resolved to its field
// position once, the first time it is used: a loop over many records pays a name look-up per
// name, not per record. Every open table handle is one (src/ui/open_table.h).
//
//     OpenTable d = openTable("dolgozo");
//     for (d->goTop(); !d->eof(); d->skip()) total += d.num("alapber");
//     d.setText("nev", "Kiss Anna");  // under the record's lock in shared use
//
// A name the table lacks is an error, as it is for xb::Table::get, and so is a field of
// another kind than the read asks for. Where an older layout of a table may lack a field,
// the read says so where it stands: has() first, or a read with the value to give instead,
// num("s110d", 0).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/dbf/table.h"
#include "platform/value/date.h"
#include "platform/value/value.h"

namespace quorvel {

class RecordView {
public:
    RecordView() = default;
    explicit RecordView(xb::Table& t) : t_(&t) {}
    // Another table: the positions are resolved afresh.
    void bind(xb::Table& t) {
        t_ = &t;
        pos_.clear();
    }
    bool bound() const { return t_ != nullptr; }
    xb::Table& table() const { return *t_; }
    xb::Table* operator->() const { return t_; }

    // The field's position, -1 when the table has no field of that name (any letter case).
    int pos(std::string_view name);
    bool has(std::string_view name) { return pos(name) >= 0; }

    // The field's value; an xb::Error when the table lacks it or, for the typed reads, when it
    // holds another kind of value. At the end of the table every field reads empty.
    xb::Value value(std::string_view name);
    double num(std::string_view name);
    std::string text(std::string_view name);  // as stored, blank-padded
    std::string trimmed(std::string_view name);
    xb::Date date(std::string_view name);
    bool logical(std::string_view name);

    // The same for a field an older layout may lack: `orElse` when the table has no such
    // field or it holds another kind of value.
    double num(std::string_view name, double orElse);
    std::string text(std::string_view name, std::string_view orElse);
    std::string trimmed(std::string_view name, std::string_view orElse);
    xb::Date date(std::string_view name, xb::Date orElse);

    // Writes a field (xb::Table::put's rules: at the end of the table, on a read-only table or
    // without the record's lock in shared use it is an xb::Error); a name the table lacks is
    // an xb::Error.
    void set(std::string_view name, const xb::Value& v);
    void setNum(std::string_view name, double v) { set(name, xb::Value(v)); }
    void setText(std::string_view name, std::string_view v) { set(name, xb::Value(v)); }
    void setDate(std::string_view name, xb::Date d) { set(name, xb::Value(d)); }
    void add(std::string_view name, double v) { setNum(name, num(name) + v); }

protected:
    // Bound to no table.
    void unbind() {
        t_ = nullptr;
        pos_.clear();
    }

private:
    // The position of a field the table must have.
    int required(std::string_view name, const char* routine);

    xb::Table* t_ = nullptr;
    std::unordered_map<std::string, int> pos_;
};

}  // namespace quorvel
