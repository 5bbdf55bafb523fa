// Reading and setting the run's shared variables by name from C++ (the visible variable:
// a routine's own declaration hides the shared one). An unknown name or a value of another
// type is an xb::Error naming the variable.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

const std::string& memText(std::string_view name);
bool memLogic(std::string_view name);
double memNum(std::string_view name);
// A number as the screens write it: STR of the value without its blanks ("9").
std::string memNumText(std::string_view name);
void memSet(std::string_view name, bool value);

}  // namespace quorvel
