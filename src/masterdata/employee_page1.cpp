// Not yet built: the page adds no fields.
#include "src/masterdata/employee_pages.h"

namespace quorvel {

void dol_1kep() {}

}  // namespace quorvel
