// The shell as the programs call it: the program's entry and a fresh installation, each from
// its own header.
#pragma once

#include "src/shell/installation.h"    // a fresh installation
#include "src/shell/sample_company.h"  // the sample company of the demo installation
#include "src/shell/startup.h"         // MAIN
