// The shared variables that the start-up declares before the first screen, as far as the
// screen toolkit reads them, declared for the tests that draw screens.
#pragma once

#include <initializer_list>
#include <utility>

#include "platform/value/value.h"

namespace fixture {

// The colours and box strings, the column numbers of the menu arrays and the switches that
// every screen test sets alike.
void declareScreenVariables();
// Publics by name with their values.
void declarePublics(std::initializer_list<std::pair<const char*, xb::Value>> publics);

}  // namespace fixture
