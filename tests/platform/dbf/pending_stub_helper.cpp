// Stand-ins for the expression engine until it is merged: they only let the table tests
// link; every call is an error.
#include "platform/expr/datactx.h"
#include "platform/expr/expr.h"

namespace xb {

namespace {
DataContext* g_ctx = nullptr;
[[noreturn]] void pending() { throw Error("not merged yet", "PENDING"); }
}  // namespace

DataContext* dataContext() { return g_ctx; }
void setDataContext(DataContext* ctx) { g_ctx = ctx; }

Expr Expr::compile(std::string_view) { pending(); }
Value Expr::eval() const { pending(); }
bool Expr::evalLogic() const { pending(); }

}  // namespace xb
