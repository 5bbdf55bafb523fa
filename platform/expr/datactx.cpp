// The installed data context.
#include "platform/expr/datactx.h"

namespace xb {
namespace {
DataContext* g_context = nullptr;
}

int DataContext::selectArea(int) {
    throw Error("A munkaterület kifejezésből nem választható ki (alias->(...))");
}

DataContext* dataContext() { return g_context; }
void setDataContext(DataContext* ctx) { g_context = ctx; }

}  // namespace xb
