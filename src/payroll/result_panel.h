// The result panel of the entry screen (rows 20 to 24): the drawing of the values the engine
// computed (src/engine/panel.h). Drawing changes no result but the relief's own.
#pragma once

namespace quorvel {

struct EngineRun;

// Rows 20 to 24 from the results as they stand, the relief's zero cells last; the run's
// `panel` where the entry screen draws.
void drawPanel(EngineRun& run);
// The pandemic relief's cells: a relieved social contribution tax and training contribution
// shown as 0 over the computed ones.
void drawReliefCells(const EngineRun& run);

}  // namespace quorvel
