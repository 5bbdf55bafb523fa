// Small helpers of the lookups: the active work areas and a variable's value by name, which
// are the prelude's.
#pragma once

#include "src/ui/prelude.h"

namespace quorvel::lookup {

using quorvel::areas;
using quorvel::varValue;

}  // namespace quorvel::lookup
