// Small helpers shared by the company maintenance routines: the company directory, one
// field read alone, the deleted filter for a scope, a pass over the visible records.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"

namespace quorvel::company {

// The company directory `path` without surrounding blanks; an xb::Error when unset.
std::string companyPath();

// One entry field at (row, col) over `value` (its length is the field's width), read alone.
// upper: letters are turned to upper case as typed. valid: the field's VALID check. Gives
// the key that ended the read; after Esc `value` is as it was.
int readField(double row, double col, std::string& value, bool upper,
          const std::function<bool(const std::string&)>& valid = {});

// SET DELETED ON for the time of a scope: passes and seeks see only the records that are
// not marked deleted, as everywhere in the program.
class DeletedHidden {
public:
    DeletedHidden() : saved_(xb::tableSettings().deletedHidden) { xb::tableSettings().deletedHidden = true; }
    ~DeletedHidden() { xb::tableSettings().deletedHidden = saved_; }
    DeletedHidden(const DeletedHidden&) = delete;
    DeletedHidden& operator=(const DeletedHidden&) = delete;

private:
    bool saved_;
};

// Every visible record of the selected table, in its current order, from the top.
template <class Fn>
void eachRecord(xb::Table& t, Fn&& fn) {
    for (t.goTop(); !t.eof(); t.skip(1))
        if (!t.deleted()) fn();
}

}  // namespace quorvel::company
