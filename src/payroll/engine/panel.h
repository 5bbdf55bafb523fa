// The result panel of the entry screen (rows 20 to 24): what it computes before it draws,
// and the drawing itself. The run computes at the places it calls the panel; the entry
// screen's override keys compute again before they redraw. Drawing changes no result.
#pragma once

namespace quorvel {

struct EngineRun;

// The petrol-station relief, the employee-borne social contribution tax, the displayed tax
// base `adoalap`, the small-business tax values by employment class and the contribution on
// the base shortfall. Computing twice gives what computing once gives.
void panelValues(EngineRun& run);
// Rows 20 to 24 from the results as they stand, the relief's zero cells last.
void drawPanel(EngineRun& run);

}  // namespace quorvel
