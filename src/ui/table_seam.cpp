// The table-engine seam of the toolkit. SEAM: until the work areas of platform/dbf are on
// main, the tables are not reached and the default directory is held here.
#include "src/ui/table_seam.h"

namespace quorvel::seam {

namespace {
std::string& defaultDir() {
    static std::string dir;
    return dir;
}
}  // namespace

void commitAllTables() {}

void closeAllTables() {}

std::string defaultDirectory() { return defaultDir(); }

void setDefaultDirectory(const std::string& dir) { defaultDir() = dir; }

std::optional<std::string> readOrgName() { return std::nullopt; }

}  // namespace quorvel::seam
