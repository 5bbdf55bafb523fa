// Not yet built: the export returns at once to the menu.
#include "src/monthly_return/monthly_return.h"

namespace quorvel {

void hav_xml() {}

}  // namespace quorvel
