// Whether the current employee belongs to a private pension fund in the month `who`.
#include <string>

#include "platform/memvar/memvar.h"
#include "platform/text/numbers.h"
#include "src/monthly_return/monthly_return.h"
#include "src/ui/dates.h"
#include "src/ui/prelude.h"
#include "src/ui/record_view.h"
#include "src/ui/shared_state.h"
#include "src/ui/tax_year.h"
#include "src/ui/texts.h"

namespace quorvel {

bool MNYP_tag() {
    const int area = areas().areaOf("dolgozo");
    xb::Table* t = area ? areas().table(area) : nullptr;
    if (!t) return false;
    RecordView d(*t);
    if (!(xb::val(d.text("mnyp")).num() > 0)) return false;
    const xb::Value& who = shared::who.value();
    const std::string m = std::string(kTaxYearText) + nulfel(who.isChar() ? xb::val(who.str()).num() : 0, 2);
    const xb::Date from = d.date("mnypdat"), to = d.date("mnyp_ki");
    if (!(eeeehh(from) <= m)) return false;
    return to.empty() || eeeehh(to) >= m;
}

}  // namespace quorvel
