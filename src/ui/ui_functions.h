// The system's own helpers that evaluated text (templates, filters, keys) may call by name.
#pragma once

namespace quorvel {

// Registers the date and text helpers and LASTKEY() in the function registry (xb::functions()); the
// start-up calls it once.
void registerUiFunctions();

}  // namespace quorvel
