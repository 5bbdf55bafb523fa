// The company's insurance-period certificate rows (nye11): the exclusive open every function
// on them uses, the re-creation of an outdated or missing copy from the year directory's
// template, and the seek key of a person's personal row.
#include "src/certificates/insurance_period.h"

#include "platform/os/path.h"
#include "platform/os/replace_file.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"

namespace quorvel::insurance_period {

std::string companyDirectory() {
    std::string dir = xb::alltrim(shared::path.str());
    if (dir.empty()) throw xb::Error("A cég könyvtára (path) nincs beállítva", "nye11");
    if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
    return dir;
}

OpenTable openCertificateRows(std::string_view operation) {
    OpenTable t = openTable("nye11", {.exclusive = true, .operation = std::string(operation), .directory = companyDirectory()});
    if (t) t->goTop();
    return t;
}

bool recreateFromTemplate() {
    const std::string dir = companyDirectory();
    const bool existed = xb::os::fileExists(dir + "nye11", ".dbf");
    OpenTable held;
    if (existed) {
        // Held while it is replaced, so that no other workstation opens the old table meanwhile.
        held = openTable("nye11", {.exclusive = true, .noIndexes = true, .directory = dir});
        if (!held) return false;
        if (held.has("TBJ_K_JOV")) return true;
    }
    OpenTable tmpl = openTemplate("nye11");
    if (!tmpl) return false;
    const std::string target = existed ? held->path() : xb::os::fileForWrite(dir + "nye11", ".dbf");
    xb::os::removeLeftoverTemporaries(target);
    const std::string fresh = xb::os::temporaryName(target);
    try {
        tmpl->copyStructure(fresh);
        {
            OpenTable into = openTable("nye11", {.exclusive = true, .hostPath = fresh, .outsideWorkAreas = true});
            if (!into) throw xb::Error("A BIKE tábla új példánya nem nyitható meg", "nye11", fresh);
            // The template's rows come along, as its copy does; committed so that the rename
            // puts a table on disk in place.
            into->appendFrom(tmpl->path());
            into->commit();
        }
        tmpl.close();
        if (existed) {
            // The old index files stand for records the new table does not have; every opener
            // builds its own afresh in any case.
            for (const char* ntx : {"nye11", "nye012"}) {
                const std::string host = xb::os::findExisting(xb::os::mapPath(dir + ntx + ".ntx"));
                if (!host.empty()) xb::os::removeQuietly(host);
            }
            xb::os::renameIntoPlace(fresh, target);
        } else if (!xb::os::fileSystem().renameIfAbsent(fresh, target)) {
            // Another workstation made it first: its copy stands.
            xb::os::removeQuietly(fresh);
        }
    } catch (...) {
        xb::os::removeQuietly(fresh);
        throw;
    }
    return true;
}

std::string personalRowKey(std::string_view taj) {
    return xb::padr(taj, 9) + xb::str(kPersonal, 3, 0);
}

}  // namespace quorvel::insurance_period
