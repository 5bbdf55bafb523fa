// What the return file's writers share (private to this folder): the values of the export's
// tables, the declarant and period that every form head repeats, and the layout cells.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/dbf/table.h"
#include "platform/value/date.h"
#include "src/monthly_return/monthly_return.h"
#include "src/monthly_return/sheets/pages.h"
#include "src/monthly_return/sheets/sheet_form.h"
#include "src/monthly_return/xml/xml_emitter.h"
#include "src/monthly_return/xml/xml_fields.h"
#include "src/ui/record_view.h"

namespace quorvel {

// The state of one export of the return file, handed to each of its writers: the tables the
// export holds, each by its handle (null when the export does not hold it), and the month and
// kind it writes. The variables of those names stay for the stored texts that read them (the
// page counter's, the filters').
struct XmlRun {
    std::string who;      // "03"
    std::string wjelleg;  // "E "
    OpenTable *kparam = nullptr, *hav = nullptr, *hav00 = nullptr, *hav01 = nullptr, *hav02 = nullptr,
              *hav0103 = nullptr, *dolgozo = nullptr;
    std::array<OpenTable*, 9> sheets{};  // hav04 .. hav12, in their adoszam + honap orders
    // A table of the run by its name ("hav", "hav04"); one the export does not hold is an
    // xb::Error naming it.
    OpenTable& table(std::string_view name);
    // The page counter's view of the same tables.
    PageTables pages() const { return {hav, dolgozo, sheets}; }
    int month() const;
};

namespace returnxml {

// kparam's tartc2; "" when the export does not hold kparam.
std::string companyTartc2(XmlRun& run);

// declarantOf and periodOf (monthly_return.h): a company by its name, a private person by
// title, surname and given name; the identifier only when filled.

// An entry of a layout row resolved against its sheet table; one that is no cell of the
// table is the layout's own xb::Error "Hibás elrendezés tábla: f_hab04 (ssz 12)".
EmitterCell layoutCell(const xb::Table& sheet, const LayoutRow& r, std::string_view entry, const char* layout);

}  // namespace returnxml

}  // namespace quorvel
