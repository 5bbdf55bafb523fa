// What evaluated text sees of the tables: the current work area's fields for bare names,
// other areas through "alias->field". The table engine implements it (xb::WorkAreas) and
// installs itself; tests may install a fake.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/value/value.h"

namespace xb {

class DataContext {
public:
    virtual ~DataContext() = default;

    // The selected work area's number, 0 when none is usable.
    virtual int currentArea() const = 0;
    // The work area open under this alias (case-insensitive), 0 when none.
    virtual int areaByAlias(std::string_view alias) const = 0;
    // Zero-based position of a field (case-insensitive) of the table open in `area`, -1 when
    // the area is empty or the table has no such field.
    virtual int fieldPos(int area, std::string_view name) const = 0;
    // Reads field `pos` of the current record of `area` into `out`, reusing its buffer;
    // at end of file every field reads as its empty value.
    virtual void fieldRead(int area, int pos, Value& out) const = 0;
    // Writes a field of the current record (assignment to a field inside evaluated text).
    virtual void fieldWrite(int area, int pos, const Value& v) = 0;
    // Changes whenever `area` opens, closes or reopens a table, so that compiled
    // expressions can cache field positions.
    virtual uint64_t areaGeneration(int area) const = 0;
    // Selects `area` and returns the area selected before: "alias->(expr)" evaluates expr
    // with the alias's area selected and selects the previous one again. A context that
    // cannot select makes such a text an error (the default).
    virtual int selectArea(int area);
};

// The installed context (nullptr: no tables, every bare name is a variable).
DataContext* dataContext();
void setDataContext(DataContext* ctx);

}  // namespace xb
