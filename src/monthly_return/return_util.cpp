// Small helpers the return's screens and file writers share.
#include "src/monthly_return/return_util.h"

#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"
#include "src/ui/yesno.h"

namespace quorvel::returns {

xb::Value emptyField(xb::Table& t, std::string_view alias, const std::string& field, const char* routine) {
    const int pos = t.fieldPos(field);
    if (pos < 0) throw xb::Error("Hiányzó mező: " + std::string(alias) + "->" + field, routine);
    const xb::FieldDef& f = t.fields()[static_cast<size_t>(pos)];
    switch (f.type) {
        case 'N': return xb::Value(0.0, f.width, f.decimals);
        case 'D': return xb::Value(xb::Date());
        case 'L': return xb::Value(false);
        default: return xb::Value(xb::space(f.width));
    }
}

xb::Value textArray(const std::vector<std::string>& items) {
    xb::Value a = xb::Value::array(0);
    for (const std::string& i : items) a.arr().push_back(xb::Value(i));
    return a;
}

bool askYes(std::string_view question) {
    return IgenNem(14, 35, "", question, "", "", colours::FZOLD.str()) && xb::keyboard().lastKey() != xb::K_ESC;
}

}  // namespace quorvel::returns
