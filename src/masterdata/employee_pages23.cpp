// Not yet built: the pages add no fields.
#include "src/masterdata/employee_pages.h"

namespace quorvel {

void dol_2kep() {}
void dol_3kep() {}

}  // namespace quorvel
