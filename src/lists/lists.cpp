// The summaries and check lists of the lists menu still to come: each returns at once to the
// menu that called it.
#include "src/lists/lists.h"

namespace quorvel {

void felad() {}
void bevall() {}
void MKKIMUT() {}
void jar_eves() {}
void szheli() {}
void statiszt() {}
void munstat() {}

}  // namespace quorvel
