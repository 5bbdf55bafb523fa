// The employer form 2208A of the monthly return XML file: the document's start and the
// form's head, the main sheet, sheets 01, 01-03 and 02.
//
// The tables are the export's (XmlRun): `hav00` on its record, `kparam`, `hav01` and `hav02`
// ordered by honap + jelleg, `hav0103`; with the run's month and kind.
#pragma once

#include <vector>

#include "src/monthly_return/sheets/sheet_form.h"
#include "src/monthly_return/xml/xml_emitter.h"
#include "src/monthly_return/xml/xml_util.h"

namespace quorvel {

// The prolog, the root and the head of the 2208A form from hav00.
void fe90908(XmlRun& run, XmlReturnOut& out);
// The main sheet.
void N90908A(XmlRun& run, XmlReturnOut& out);
// Sheet 01 over its layout (rows up to 22).
void N9090801(XmlRun& run, XmlReturnOut& out, EmitterState& state, const std::vector<LayoutRow>& layout);
// Sheet 01-03, three requests a page, every page under its own page number.
void N909080103(XmlRun& run, XmlReturnOut& out);
// Sheet 02 in its three passes over its layout.
void N9090802(XmlRun& run, XmlReturnOut& out, EmitterState& state, const std::vector<LayoutRow>& layout);
// Every entry the walks of sheets 01 and 02 would hand to the emitter resolved against hav01
// and hav02, so a bad layout stops the export before its file is opened: the layout's
// error, "Hibás elrendezés tábla: f_hab02 (ssz 12)".
void checkEmployerLayouts(XmlRun& run, const std::vector<LayoutRow>& hab01, const std::vector<LayoutRow>& hab02);

}  // namespace quorvel
