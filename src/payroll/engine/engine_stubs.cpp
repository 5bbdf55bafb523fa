// Placeholders of routines whose real bodies are being written in their own files: each
// owner deletes a placeholder when the body lands. They keep the engine building and
// running meanwhile; none computes anything.
#include "src/payroll/engine/engine.h"

namespace quorvel {

}  // namespace quorvel
