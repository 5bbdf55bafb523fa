// The summaries and check lists of the lists menu still to come: each returns at once to the
// menu that called it.
#include "src/lists/lists.h"

namespace quorvel {

void bosz() {}
void boszmh() {}
void boszgyk() {}
void boszms() {}
void evbosz() {}

}  // namespace quorvel
