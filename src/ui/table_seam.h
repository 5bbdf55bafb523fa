// The toolkit's uses of the table engine's work areas and of the default directory for file
// names. Without installed work areas (xb::WorkAreas::active()) the table calls do nothing.
#pragma once

#include <optional>
#include <string>

namespace quorvel::seam {

// Commits every open table of every work area.
void commitAllTables();
// Closes every table of every work area and selects work area 1.
void closeAllTables();

// SET DEFAULT: the directory of bare file names ("" is the year directory).
std::string defaultDirectory();
void setDefaultDirectory(const std::string& dir);

// The user organisation's name, field D_FNEV of the table PARAM opened in work area 97 and
// closed again (work area 97 stays selected); nullopt when the table could not be read.
std::optional<std::string> readOrgName();

}  // namespace quorvel::seam
