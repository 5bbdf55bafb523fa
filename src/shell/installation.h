// A fresh installation: the year directory built from schema/ (every template table with its
// memo file and its shipped records) and the folders for the authorities and the banks.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quorvel {

// The tax year of this installation and the name of its year directory.

// The tables that schema/ describes, in name order (the schema file names without ".txt").
std::vector<std::string> schemaTables(const std::string& schemaDir);

// Builds one template table in a directory from schema/<table>.txt, with its memo file when
// the schema asks for one, and appends schema/data/<table>.tsv when `withRecords` and that
// file exists. An existing table of that name is replaced. Returns the records appended.
size_t installTable(const std::string& schemaDir, const std::string& table,
                    const std::string& dir, bool withRecords = true);

// Fills an existing, empty directory as a year directory: every table of schema/ with its
// shipped records, and the folders APEH, NAV and bank.
void fillYearDirectory(const std::string& schemaDir, const std::string& yearDir);

// Creates root/2022 complete, or nothing: the year directory is built beside it under a
// temporary name and renamed into place at the end, so an interrupted run never leaves a
// half installation that a later start would take for a whole one. An existing year
// directory is never touched: that is an xb::Error with a Hungarian message. Returns the
// year directory's path. `more`, when given, adds to the filled directory (its host path, still
// under the temporary name) before the rename; what it throws abandons the installation.
std::string installYear(const std::string& root, const std::string& schemaDir,
                        const std::function<void(const std::string& yearDir)>& more = {});

}  // namespace quorvel
