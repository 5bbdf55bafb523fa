// STAND-IN for the shared table access of the toolkit (NET_USE, NemNyit, ADD_REC), the
// smallest form the start-up, the settings and the event log need. It goes when the
// toolkit's own lands; the callers then include that instead.
#pragma once

#include <string_view>

namespace xb {
class WorkAreas;
}

namespace quorvel::standin {

// The work areas of the run; an xb::Error when none is installed.
xb::WorkAreas& areas();

// Opens a table in the selected work area under its name as alias: exclusively, or in the
// run's default mode. While another holder refuses it, waits up to a second for a key and
// tries again, for `seconds` in all (0: without end). True when it is open. A missing or
// broken file is an xb::Error.
bool NET_USE(std::string_view file, bool exclusive, double seconds);

// Opens a table of the start-up or the settings (".DBF" added to a name without a point).
// A missing file: the message "Alapvető adatbázis hiánya:   NAME.DBF"; a table another holder
// keeps: the retry box until it opens or the user presses Esc. Result true: NOT opened.
bool NemNyit(std::string_view file, bool exclusive);

// APPEND BLANK in the selected area, retried for five seconds while another workstation
// holds the table; true when the new record is current and locked.
bool ADD_REC();

}  // namespace quorvel::standin
