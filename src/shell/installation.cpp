// The installer's work: template tables from schema/, shipped records, the year directory.
#include "src/shell/installation.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/dbf/schema.h"
#include "platform/os/path.h"
#include "platform/text/cp852.h"
#include "platform/value/error.h"
#include "src/ui/tax_year.h"

namespace quorvel {

namespace fs = std::filesystem;

namespace {

// The folders of files for the authorities and of bank transfer files.
constexpr const char* kFolders[] = {"apeh", "nav", "bank"};

// Host paths are UTF-8; messages are code page 852.
std::string hostMessage(const std::string& text, const std::string& path) {
    return text + xb::cp852::fromUtf8(path);
}

}  // namespace

std::vector<std::string> schemaTables(const std::string& schemaDir) {
    std::vector<std::string> tables;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(schemaDir, ec)) {
        if (!e.is_regular_file()) continue;
        const fs::path p = e.path();
        if (p.extension() == ".txt") tables.push_back(xb::os::lowerName(p.stem().string()));
    }
    if (ec) throw xb::Error(hostMessage("A sémák könyvtára nem olvasható: ", schemaDir), "INSTALL");
    std::sort(tables.begin(), tables.end());
    return tables;
}

size_t installTable(const std::string& schemaDir, const std::string& table, const std::string& dir,
                    bool withRecords) {
    const std::string name = xb::os::lowerName(table);
    const xb::Schema schema = xb::readSchemaFile(schemaDir + "/" + name + ".txt");
    const std::string dbf = dir + "/" + name + ".dbf";
    xb::createTableFromSchema(schema, dbf);
    const std::string tsv = schemaDir + "/data/" + name + ".tsv";
    if (!withRecords || !fs::exists(tsv)) return 0;
    return xb::loadShippedRecords(dbf, tsv);
}

void fillYearDirectory(const std::string& schemaDir, const std::string& yearDir) {
    const std::vector<std::string> tables = schemaTables(schemaDir);
    if (tables.empty()) throw xb::Error(hostMessage("Nincs egy tábla sémája sem itt: ", schemaDir), "INSTALL");
    for (const std::string& t : tables) installTable(schemaDir, t, yearDir, true);
    for (const char* folder : kFolders) fs::create_directory(fs::path(yearDir) / folder);
}

std::string installYear(const std::string& root, const std::string& schemaDir,
                        const std::function<void(const std::string& yearDir)>& more) {
    const fs::path year = fs::path(root) / kTaxYearText;
    std::error_code ec;
    if (fs::symlink_status(year, ec).type() != fs::file_type::not_found)
        throw xb::Error(hostMessage("A telepítés már létezik, nem írom felül: ", year.string()), "INSTALL");
    fs::create_directories(root, ec);
    if (ec) throw xb::Error(hostMessage("A telepítés könyvtára nem hozható létre: ", root), "INSTALL");

    std::string tmpl = (fs::path(root) / (std::string(".") + std::string(kTaxYearText) + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data()))
        throw xb::Error(hostMessage("A telepítés könyvtára nem írható: ", root), "INSTALL");
    const fs::path partial = tmpl;
    try {
        fillYearDirectory(schemaDir, partial.string());
        if (more) more(partial.string());
        // Never onto a year directory that appeared meanwhile.
        if (renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, year.c_str(), RENAME_NOREPLACE) != 0) {
            const int err = errno;
            if (err == EEXIST)
                throw xb::Error(hostMessage("A telepítés már létezik, nem írom felül: ", year.string()),
                                "INSTALL");
            if (err != EINVAL && err != ENOSYS)
                throw xb::Error(hostMessage("A telepítés nem nevezhető át a helyére: ", year.string()),
                                "INSTALL");
            // A file system without the no-replace rename.
            if (fs::exists(year, ec))
                throw xb::Error(hostMessage("A telepítés már létezik, nem írom felül: ", year.string()),
                                "INSTALL");
            fs::rename(partial, year);
        }
    } catch (...) {
        fs::remove_all(partial, ec);
        throw;
    }
    return year.string();
}

}  // namespace quorvel
