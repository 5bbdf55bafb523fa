// The installer's work: template tables from schema/, shipped records, the year directory.
#include "src/shell/installation.h"

#include <fcntl.h>
#include <stdio.h>

#include <algorithm>
#include <cerrno>

#include "platform/dbf/schema.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/os/tree.h"
#include "platform/text/cp852.h"
#include "platform/value/error.h"
#include "src/ui/tax_year.h"

namespace quorvel {

namespace {

// The folders of files for the authorities and of bank transfer files.
constexpr const char* kFolders[] = {"apeh", "nav", "bank"};

// Host paths are UTF-8; messages are code page 852.
std::string hostMessage(const std::string& text, const std::string& path) {
    return text + xb::cp852::fromUtf8(path);
}

}  // namespace

// A schema directory that is missing raises an error, so an empty result means that the directory
// was there but held no schema.
std::vector<std::string> schemaTables(const std::string& schemaDir) {
    std::vector<std::string> tables;
    xb::os::FileSystem& fs = xb::os::fileSystem();
    if (!fs.isDirectory(schemaDir)) throw xb::Error(hostMessage("A sémák könyvtára nem olvasható: ", schemaDir), "INSTALL");
    for (const std::string& name : fs.list(schemaDir)) {
        const std::string path = schemaDir + "/" + name;
        // The name must be longer than the suffix, so a file called just ".txt" cannot give a
        // table with an empty name; "dolg.txt" passes and yields "dolg". The suffix is compared in
        // lower case only.
        if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".txt") != 0) continue;
        if (fs.isDirectory(path) || !fs.exists(path)) continue;
        tables.push_back(xb::os::lowerName(name.substr(0, name.size() - 4)));
    }
    // Sorting comes after the names are lowered, so the order does not depend on their case or on
    // the directory listing.
    std::sort(tables.begin(), tables.end());
    return tables;
}

size_t installTable(const std::string& schemaDir, const std::string& table, const std::string& dir,
                    bool withRecords) {
    // The lowered name is used for the schema, the table and the record file alike.
    const std::string name = xb::os::lowerName(table);
    const xb::Schema schema = xb::readSchemaFile(schemaDir + "/" + name + ".txt");
    const std::string dbf = dir + "/" + name + ".dbf";
    xb::createTableFromSchema(schema, dbf);
    const std::string tsv = schemaDir + "/data/" + name + ".tsv";
    // A table without a record file is normal and counts as 0 records appended; the empty table
    // has already been created by then.
    if (!withRecords || !xb::os::fileSystem().exists(tsv)) return 0;
    return xb::loadShippedRecords(dbf, tsv);
}

void fillYearDirectory(const std::string& schemaDir, const std::string& yearDir) {
    const std::vector<std::string> tables = schemaTables(schemaDir);
    // Checked before anything is created, so a directory without schemas cannot pass as an
    // installation without tables.
    if (tables.empty()) throw xb::Error(hostMessage("Nincs egy tábla sémája sem itt: ", schemaDir), "INSTALL");
    for (const std::string& t : tables) installTable(schemaDir, t, yearDir, true);
    for (const char* folder : kFolders) xb::os::fileSystem().makeDirectory(yearDir + "/" + folder);
}

std::string installYear(const std::string& root, const std::string& schemaDir,
                        const std::function<void(const std::string& yearDir)>& more) {
    const std::string year = root + "/" + std::string(kTaxYearText);
    // An existing installation is refused before the root or a temporary directory is made; the
    // rename below checks again, since building takes time.
    if (xb::os::anythingAt(year))
        throw xb::Error(hostMessage("A telepítés már létezik, nem írom felül: ", year), "INSTALL");
    try {
        xb::os::makeDirectories(root);
    } catch (const xb::Error&) {
        throw xb::Error(hostMessage("A telepítés könyvtára nem hozható létre: ", root), "INSTALL");
    }

    std::string partial;
    try {
        // The temporary directory lies inside root, beside its final place, because a rename
        // cannot move a directory to another file system.
        partial = xb::os::makeTemporaryDirectory(root, "." + std::string(kTaxYearText) + "-");
    } catch (const xb::Error&) {
        throw xb::Error(hostMessage("A telepítés könyvtára nem írható: ", root), "INSTALL");
    }
    try {
        fillYearDirectory(schemaDir, partial);
        // Runs inside the try block, so an exception from the callback also removes the partial
        // tree.
        if (more) more(partial);
        // Never onto a year directory that appeared meanwhile.
        if (renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, year.c_str(), RENAME_NOREPLACE) != 0) {
            // errno is copied at once, before a later call can change it.
            const int err = errno;
            if (err == EEXIST)
                throw xb::Error(hostMessage("A telepítés már létezik, nem írom felül: ", year), "INSTALL");
            // EINVAL and ENOSYS mean that the flag or the call is not supported, and only these
            // two go on to the plain rename; other errors end the installation.
            if (err != EINVAL && err != ENOSYS)
                throw xb::Error(hostMessage("A telepítés nem nevezhető át a helyére: ", year), "INSTALL");
            // A file system without the no-replace rename.
            if (xb::os::anythingAt(year))
                throw xb::Error(hostMessage("A telepítés már létezik, nem írom felül: ", year), "INSTALL");
            xb::os::fileSystem().rename(partial, year);
        }
    } catch (...) {
        // The partial tree is removed first and the same exception is then passed on, so the
        // caller learns the original cause.
        xb::os::removeTreeQuietly(partial);
        throw;
    }
    return year;
}

}  // namespace quorvel
