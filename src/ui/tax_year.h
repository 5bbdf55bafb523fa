// The tax year and the year before it, as the layers above the engine reach them (the
// engine's, src/engine/tax_year.h).
#pragma once

#include "src/engine/tax_year.h"
