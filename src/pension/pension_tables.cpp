// The fund register of the pension lists, made from its template when the company lacks it.
#include "src/pension/pension_tables.h"

#include <string>

#include "platform/os/path.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "src/ui/shared_state.h"

namespace quorvel::pension {

OpenTable openFundRegister() {
    const std::string company = xb::alltrim(shared::path.orEmpty());
    if (!xb::os::fileExists(company + "\\mnyp", ".dbf")) {
        OpenTable tmpl = openTemplate("mnyp", {.reportBusy = ""});
        if (!tmpl) return {};
        // Two workstations may both find it missing: the second keeps what the first made.
        tmpl->copyStructureIfMissing(xb::os::fileForWrite(company + "\\mnyp", ".dbf"));
    }
    return openTable("mnyp", {.indexes = {"mnyp"}, .reportBusy = ""});
}

double valueOf(const std::string& text) { return xb::val(text).num(); }

}  // namespace quorvel::pension
