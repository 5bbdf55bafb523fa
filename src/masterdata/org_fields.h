// The entry checks that the organisation tables' record screens share.
#pragma once

#include <functional>
#include <string>

namespace quorvel {

// A new code: digits only (" Numerikus adatot kérek ! " otherwise), not empty, and not yet in
// the table (the lookup check `exists`, by name, finds nothing); refused without a message
// when empty or taken. With `escPasses` the last key Esc lets the field go as well.
std::function<bool()> newCode(std::string var, std::string exists, bool escPasses);
// The text variable holds more than blanks.
std::function<bool()> notEmpty(std::string var);

}  // namespace quorvel
