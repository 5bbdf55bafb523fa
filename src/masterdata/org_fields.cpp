// The shared entry checks of the organisation screens.
#include "src/masterdata/org_fields.h"

#include <utility>

#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/text/text.h"
#include "src/lookup/lookup.h"
#include "src/ui/prelude.h"
#include "src/ui/texts.h"

namespace quorvel {
std::function<bool()> newCode(std::string var, std::string exists, bool escPasses) {
    return [var = std::move(var), exists = std::move(exists), escPasses] {
        const std::string code = varText(var);
        // Left to right, stopping at the first false part, as the field's clause reads.
        const bool accepted = numdat(code) && !lookupCall(exists) && !xb::trim(code).empty();
        return accepted || (escPasses && xb::keyboard().lastKey() == xb::K_ESC);
    };
}

std::function<bool()> notEmpty(std::string var) {
    return [var = std::move(var)] { return !xb::trim(varText(var)).empty(); };
}

}  // namespace quorvel
