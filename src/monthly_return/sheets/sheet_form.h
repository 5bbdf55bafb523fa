// The return sheets' forms: the placement of each sheet's cells on the layout-driven entry
// form (src/ui/layout_form.h), over the sheets' layout tables f_hab01 ... f_hab12 that the
// summary's print and the XML export read too.
#pragma once

#include "src/ui/layout_form.h"

namespace quorvel {

// The forms of sheets 01, 02 and 04 to 12; another number is an xb::Error.
const FormSheet& formSheet(int sheet);

}  // namespace quorvel
