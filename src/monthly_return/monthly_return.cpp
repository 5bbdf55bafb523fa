// Not yet built: the sheet editors, the summary and the export return at once to the menu.
#include "src/monthly_return/monthly_return.h"

namespace quorvel {


void hav_xml() {}

}  // namespace quorvel
