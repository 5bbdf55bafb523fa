// Registration of the standard functions that evaluated text may call.
#include "platform/expr/functions.h"

namespace xb {

void registerStandardFunctions(FunctionRegistry& /*registry*/) {}

}  // namespace xb
