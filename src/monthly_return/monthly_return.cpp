// Not yet built: every routine returns at once to the menu that called it.
#include "src/monthly_return/monthly_return.h"

namespace quorvel {

void havados() {}
void jcoszko2() {}
void hav_ossz() {}
void hav_xml() {}

}  // namespace quorvel
