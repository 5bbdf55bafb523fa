// Helpers of the company maintenance routines.
#include "src/company/company_util.h"

#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/term/keyboard.h"
#include "platform/text/text.h"
#include "src/ui/shared_state.h"

namespace quorvel::company {

// Blanks are trimmed before the test, so a path of blanks alone counts as unset too and throws.
std::string companyPath() {
    const std::string p = xb::alltrim(shared::path.orEmpty());
    if (p.empty()) throw xb::Error("A cég könyvtára (path) nincs beállítva", "company");
    return p;
}

int readField(double row, double col, std::string& value, bool upper,
          const std::function<bool(const std::string&)>& valid) {
    // The field works on the copy buf: both lambdas and the VALID check hold it by reference, so
    // it must outlive the read. The caller's value is assigned only once the read has ended.
    std::string buf = value;
    xb::GetList list;
    xb::Get& g = list.add(
        row, col, "OLVAS", [&] { return xb::Value(buf); }, [&](const xb::Value& v) { buf = v.str(); },
        upper ? "@!" : "");
    if (valid) g.valid([&] { return valid(buf); });
    xb::read(list);
    value = buf;
    return xb::keyboard().lastKey();
}

}  // namespace quorvel::company
