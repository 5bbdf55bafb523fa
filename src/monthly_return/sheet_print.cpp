// The per-employee sheet print: the sheets are printed from the tax authority's form
// program, which the return file is loaded into.
#include "src/monthly_return/monthly_return.h"
#include "src/ui/messages.h"

namespace quorvel {

void hab_nyom() { Uzenet("A bevallás az ABEV programban nyomtatható"); }

}  // namespace quorvel
