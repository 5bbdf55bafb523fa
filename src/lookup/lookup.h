// The lookups subsystem as the other subsystems call it: the general code table, the lookup
// frame of the coded entry fields, every lookup member by name and the typed code lookups,
// each from its own header.
#pragma once

#include "src/lookup/code_table.h"    // the code table help and its maintenance
#include "src/lookup/lookup_frame.h"  // pick lists, work places and payment places
#include "src/lookup/members.h"       // every lookup member by name
#include "src/lookup/typed_lookup.h"  // typed code lookups
