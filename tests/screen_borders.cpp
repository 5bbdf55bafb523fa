// Every test program fails a test whose screen writes text over a box border.
#include "support/border_watch.h"

namespace {
const bool watching = fixture::watchBordersInEveryTest();
}  // namespace
