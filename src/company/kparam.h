// The company's parameter record kparam (one record in the company directory): opening it,
// reading it into working variables, and writing it only under its record lock.
//
// Readers address the fields as kparam->field on the record the table opens on, without a
// lock. Every writer here takes the record lock first; a lock that another workstation
// keeps is reported and nothing is written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/memvar/memvar.h"
#include "platform/value/value.h"
#include "src/ui/open_table.h"
#include "src/ui/record_screen.h"

namespace quorvel {

// The record as read: the fields in the table's order, names in upper case.
struct KparamRecord : RecordImage {
    // The value of a field (any letter case); nullptr when the table has no such field.
    const xb::Value* mezo(std::string_view nev) const { return field(nev); }
};

// Opens "&path\kparam" shared (as NET_USE, 5 seconds) under the alias kparam, in a free work
// area (or the one given, where a caller's stored text needs it), and leaves it selected. A
// table that cannot be opened is reported ("File foglalt ", or the missing table) and gives
// the empty handle.
OpenTable openKparam(int area = 0);

// The record the selected kparam table opens on (its first), read without a lock. A table
// without a record is reported and gives nullopt.
std::optional<KparamRecord> readKparam();

// One private variable of scope `p` per field, named `prefix` followed by the field name
// ("wNYJ" for NYJ), holding the field's value: the working values of an entry screen.
void kparamIntoVariables(const KparamRecord& r, xb::Private& p, std::string_view prefix = "w");

// Writes `newValues` (field name, value) into the record of the selected kparam table under
// its record lock (REC_LOCK, 5 seconds), which stays until the table is closed. `asLoaded`
// is the record as it was read before the user changed anything: when the stored record no
// longer matches it, another workstation has saved in the meantime; that is reported and
// nothing is written, so neither save silently overwrites the other. A lock that cannot be
// had is reported as well. True when written.
bool writeKparam(const KparamRecord& asLoaded,
              const std::vector<std::pair<std::string, xb::Value>>& newValues);

// The identity fields that every save of the company register writes: CEG1 := cegnev,
// SZAM := szam, ADOSZAM := adoszam, TBTORZS and CEG3 := tbtorzs, into the kparam table of
// `companyDir`, opened shared in a free work area, under the record lock; the table is closed afterwards.
// A missing table, a busy one, a missing record or a refused lock is reported; true when
// written.
bool writeKparamIdentity(std::string_view companyDir, double szam, std::string_view cegnev,
                      std::string_view adoszam, std::string_view tbtorzs);

}  // namespace quorvel
