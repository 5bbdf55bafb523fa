// The engine's own routines as golden cases can call them.
#include "tests/src/engine/engine_golden.h"

ENGINE_GOLDEN_ROUTINE("TB_MIN_ALAP") { return quorvel::TB_MIN_ALAP(run); }

ENGINE_GOLDEN_ROUTINE("Kieg_Tag_EUszolg") {
    quorvel::Kieg_Tag_EUszolg(run);
    return run.r.euszolgnap;
}

ENGINE_GOLDEN_ROUTINE("jalap") {
    quorvel::jalap(run);
    return run.r.havi_kieso_nap;
}
