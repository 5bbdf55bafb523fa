// Placeholders of routines whose real bodies are being written in their own files: each
// owner deletes a placeholder when the body lands. They keep the engine building and
// running meanwhile; none computes anything.
#include "src/payroll/engine/engine.h"

namespace quorvel {

// ---- the panel, the sole-proprietor test ----
void nyomkov(EngineRun&) {}
bool egy_vall(const EmployeeData&) { return false; }

}  // namespace quorvel
