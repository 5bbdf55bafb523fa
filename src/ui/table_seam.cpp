// The toolkit's uses of the table engine's work areas and of the default directory.
#include "src/ui/table_seam.h"

#include "platform/dbf/workareas.h"
#include "platform/os/path.h"

namespace quorvel::seam {

void commitAllTables() {
    if (xb::WorkAreas* wa = xb::WorkAreas::active()) wa->commitAll();
}

void closeAllTables() {
    xb::WorkAreas* wa = xb::WorkAreas::active();
    if (!wa) return;
    try {
        wa->closeAll();
    } catch (...) {
        // Area 1 is selected before the error travels on, so both ways out leave the same area
        // current.
        wa->select(1);
        throw;
    }
    wa->select(1);
}

std::string defaultDirectory() { return xb::os::defaultDirectory(); }

void setDefaultDirectory(const std::string& dir) { xb::os::setDefaultDirectory(dir); }

std::optional<std::string> readOrgName() {
    xb::WorkAreas* wa = xb::WorkAreas::active();
    if (!wa) return std::nullopt;
    // Selected ahead of the try block, so a missing table or a failed read leaves area 97 current
    // as well.
    wa->select(97);
    try {
        if (!wa->use("PARAM")) return std::nullopt;
        // The value is taken out before the table is closed; its type is tested afterwards.
        xb::Value name = wa->current().get("D_FNEV");
        wa->close();
        return name.isChar() ? std::optional<std::string>(name.str()) : std::nullopt;
    } catch (const xb::Error&) {
        // Reached when the open or the field read raises an xb::Error; exceptions of other types
        // pass through to the caller.
        wa->close();
        return std::nullopt;
    }
}

}  // namespace quorvel::seam
