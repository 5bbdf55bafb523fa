// Not yet built: the summary returns at once to the menu.
#include "src/monthly_return/monthly_return.h"

namespace quorvel {

void hav_ossz() {}

}  // namespace quorvel
