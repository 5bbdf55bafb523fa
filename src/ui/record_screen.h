// The pieces of a record screen: the record copied into its working variables by the
// table's own field list, the fields laid out with their labels, pictures and checks, the
// "O.k. ?" confirmation, and the write-back under the record lock that refuses when another
// workstation saved the record meanwhile.
//
// Model (the company parameter editor, company/param_editor.cpp):
//     const RecordImage loaded = readRecord(t);      // the record the user starts from
//     xb::Private p;
//     scatter(loaded, p, "w");                        // wNYJ for NYJ, ...
//     xb::GetList list;
//     labelledField(list, 6, 3, "KIVA alany ", "wKIVA", "!").valid(isOneOf("wKIVA", "IN"));
//     xb::read(list);
//     if (okConfirmed())
//         writeBack(loaded, gather(loaded, {"NYJ", "KIVA"}), texts);
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/entry/get.h"
#include "platform/memvar/memvar.h"
#include "platform/value/date.h"
#include "platform/value/value.h"

namespace xb {
class Table;
}

namespace quorvel {

using FieldValues = std::vector<std::pair<std::string, xb::Value>>;

// A record as read: the table's fields in its order, with their values, and whether the
// record was there and marked deleted. Its fields read as a record view's do
// (src/ui/record_view.h): a name the record lacks is an xb::Error naming it, and so is a
// field of another kind than the read asks for; where a table of another year may lack a
// field, the read gives the value to use instead, r.num("s110d", 0).
struct RecordImage {
    std::vector<std::string> fields;
    std::vector<xb::Value> values;
    bool present = true;
    bool deleted = false;
    // The value of a field (any letter case); nullptr when the table has no such field.
    const xb::Value* field(std::string_view name) const;
    bool has(std::string_view name) const { return field(name) != nullptr; }

    const xb::Value& value(std::string_view name) const;
    double num(std::string_view name) const;
    std::string text(std::string_view name) const;  // as stored, blank-padded
    std::string trimmed(std::string_view name) const;
    xb::Date date(std::string_view name) const;
    bool logical(std::string_view name) const;

    // `orElse` when the record has no such field or it holds another kind of value.
    double num(std::string_view name, double orElse) const;
    std::string text(std::string_view name, std::string_view orElse) const;
    std::string trimmed(std::string_view name, std::string_view orElse) const;
    xb::Date date(std::string_view name, xb::Date orElse) const;
};

// The current record of `t`, every field of the table.
RecordImage readRecord(xb::Table& t);

// One private variable of `p` per field of the record, named `prefix` + the field name.
void scatter(const RecordImage& r, xb::Private& p, std::string_view prefix = "w");
// Each field into the variable that `varOf` names for it (assigned as setVar does); a field
// it gives no name for is skipped. For screens whose variables are the run's own.
void scatterInto(const RecordImage& r, const std::function<std::string(const std::string& field)>& varOf);

// Whether the current record of `t` is still the one `loaded` holds: the same fields and
// values, there and deleted alike.
bool unchanged(xb::Table& t, const RecordImage& loaded);

// The working values of `fields` (prefix + name) for the write-back; a field the record does
// not have, or whose working variable does not exist, is left out.
FieldValues gather(const RecordImage& r, std::initializer_list<const char*> fields,
                   std::string_view prefix = "w");
FieldValues gather(const RecordImage& r, const std::vector<std::string>& fields,
                   std::string_view prefix = "w");

// What a refused write-back says: the lock another workstation keeps, and the record that it
// changed since `loaded` was read.
struct WriteBackTexts {
    std::string locked;
    std::string changed;
};

// Writes `values` into the current record of the selected work area under its record lock (REC_LOCK, 5
// seconds), which stays until the table is closed. When the record no longer matches
// `loaded`, another workstation has saved meanwhile: that is reported and nothing written;
// so is a lock that cannot be had. True when written.
bool writeBack(const RecordImage& loaded, const FieldValues& values, const WriteBackTexts& texts);

// Appends a record to the table of the selected work area (ADD_REC) and writes `values`. A refused append is reported
// ("File foglalt ") and gives .F. with nothing written.
bool appendRecord(const FieldValues& values);

// A label at row, col and its field one blank column after it.
xb::Get& labelledField(xb::GetList& list, int row, int col, std::string_view label,
                       std::string_view var, std::string_view picture = {});
// A second field on the row of `previous`, one blank column after it.
xb::Get& nextField(xb::GetList& list, const xb::Get& previous, std::string_view var,
                   std::string_view picture = {});

// Checks for VALID. isOneOf: the text variable `var` is one of the one-letter texts of
// `letters` (Whole), or begins with one (First), or is one or blank (WholeOrBlank).
// isBetween: the number `var` lies strictly between the bounds.
enum class OneOf { Whole, First, WholeOrBlank };
std::function<bool()> isOneOf(std::string var, std::string letters, OneOf how = OneOf::Whole);
std::function<bool()> isBetween(std::string var, double above, double below);

// "     O.k. ?     " in FZOLD at row 14, column 35, unless the entry before it was left with
// Esc; true for its yes.
bool okConfirmed();

// Shared variables set for a scope and put back as they were when it ends.
class ScopedValues {
public:
    explicit ScopedValues(std::initializer_list<std::pair<const char*, xb::Value>> values);
    ~ScopedValues();
    ScopedValues(const ScopedValues&) = delete;
    ScopedValues& operator=(const ScopedValues&) = delete;

private:
    std::vector<std::pair<std::string, xb::Value>> saved_;
};

}  // namespace quorvel
