// The result panel's values (rows 20 to 24 of the entry screen): what the panel computes
// before it is drawn. The run computes them at the places it calls the panel; the entry
// screen's override keys compute again before they redraw (src/payroll/result_panel.h draws).
#pragma once

namespace quorvel {

struct EngineRun;

// The petrol-station relief, the employee-borne social contribution tax, the displayed tax
// base `adoalap`, the small-business tax values by employment class and the contribution on
// the base shortfall. Computing twice gives what computing once gives.
void panelValues(EngineRun& run);

}  // namespace quorvel
