// The declarant header of the monthly return (behav00).
#include "src/monthly_return/xml_run.h"

namespace quorvel {

// The header record is written as the earlier exports and the preparation left it; its
// refresh and form are not built yet.
void behav00() {}

}  // namespace quorvel
