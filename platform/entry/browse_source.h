// xb::BrowseSource: what DBEDIT and BROWSE need of a table: moving over the records it
// shows (its order, filter and hidden deleted records are its own business), the current
// record, column expressions evaluated on the current record, and its fields for editing.
#pragma once

#include <functional>
#include <string>

#include "platform/value/value.h"

namespace xb {

class BrowseSource {
public:
    virtual ~BrowseSource() = default;

    virtual void goTop() = 0;
    virtual void goBottom() = 0;
    // Moves up to n shown records (back when n is negative) and gives how far it moved,
    // negative backwards. It never ends on the end-of-file position: at either end it stays
    // on the last or the first record. On an empty table it moves nowhere.
    virtual long skip(long n) = 0;
    // No current record: an empty table, or a caller moved to the end of file.
    virtual bool eof() const = 0;
    virtual bool bof() const = 0;
    virtual long recno() const = 0;
    virtual void goTo(long recno) = 0;
    // Moves off a current record that the table no longer shows (deleted or filtered out
    // since): to the next shown one, else to the last.
    virtual void sync() {}
    // Makes the source the table that column expressions read (selects its work area).
    virtual void select() {}
    // A column of DBEDIT: a field name (trailing blanks allowed) or an expression, evaluated
    // on the current record. By default an expression over the current work area, so that
    // field names, alias->field, variables and functions all work; select() comes first.
    virtual std::function<Value()> column(const std::string& text);

    // The fields, for BROWSE.
    virtual int fieldCount() const { return 0; }
    virtual std::string fieldName(int /*i*/) const { return {}; }
    virtual Value fieldGet(int /*i*/) { return {}; }
    // Writes a field of the current record; false when the table refuses the change (the
    // record is locked by another workstation, the table is read-only).
    virtual bool fieldPut(int /*i*/, const Value& /*v*/) { return false; }
};

}  // namespace xb
