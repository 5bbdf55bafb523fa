// What the return file's writers share (private to this folder): the values of the export's
// tables, the declarant and period that every form head repeats, and the layout cells.
#pragma once

#include <string>
#include <string_view>

#include "platform/dbf/table.h"
#include "platform/value/date.h"
#include "src/monthly_return/sheets/sheet_form.h"
#include "src/monthly_return/xml/xml_emitter.h"
#include "src/monthly_return/xml/xml_fields.h"
#include "src/ui/record_view.h"

namespace quorvel {

// A tax identifier counts when it reads as a number above 1234567890.
bool filledTaxId(const std::string& adoazon);

namespace returnxml {

// kparam's tartc2; "" when kparam is not open.
std::string companyTartc2();

// The declarant and the period of a form head from the header record: a company by its
// name, a private person by title, surname and given name; the identifier only when filled.
XmlDeclarant declarantOf(RecordView& hav00);
XmlPeriod periodOf(RecordView& hav00);

// An entry of a layout row resolved against its sheet table; one that is no cell of the
// table is the layout's own xb::Error "Hibás elrendezés tábla: f_hab04 (ssz 12)".
EmitterCell layoutCell(const xb::Table& sheet, const LayoutRow& r, std::string_view entry, const char* layout);

}  // namespace returnxml

}  // namespace quorvel
