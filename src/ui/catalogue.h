// The table catalogue: what the program knows of each table besides its fields, as the
// "#!" lines of its schema file say it (doc/schema-format.md): where the table lives, whether
// a new company and a year opening take it, and its indexes. The build compiles the schema
// files' catalogue lines into the program, so the catalogue needs no schema/ at run time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// Where the table that the program reads lives. A template of every table lies in the year
// directory in any case.
enum class TableScope {
    Year,         // the year directory (the register, the settings, the general code table)
    Company,      // the company directory `path`
    Workstation,  // a work file of one workstation in the company directory, its name
                  // carrying the workstation character
};

enum class CopyKind { None, Structure, Records };

struct CatalogueIndex {
    std::string file;       // index file name; "&terminal" stands for the workstation character
    std::string key;        // key text as stored with the index
    std::string condition;  // FOR text, "" when none
    // The operation that builds this key into the file; "" for a standing index. A file
    // with a key per operation is catalogued once for each of them.
    std::string operation;
    int reindexOrder = 0;    // place in the re-index run's catalogue, 0 when not there
    bool rebuildAtOpen = false;  // built afresh at every opening
    bool operator==(const CatalogueIndex&) const = default;
};

struct CatalogueYearCopy {
    int order = 0;       // place in the year opening's template list
    std::string target;  // the copy's file name ("rdt.dbf", "paramx.dbt")
    bool memoOnly = false;  // the memo file alone
    bool operator==(const CatalogueYearCopy&) const = default;
};

struct CatalogueTable {
    std::string name;  // the schema file's name: the table (and template) file name
    TableScope scope = TableScope::Company;
    std::string workFile;  // Workstation: the work file's name ("KISBER&terminal")
    int newCompanyOrder = 0;  // place among a new company's copies, 0 when not copied
    CopyKind newCompany = CopyKind::None;
    std::vector<CatalogueYearCopy> yearOpening;
    std::vector<CatalogueIndex> indexes;
    bool operator==(const CatalogueTable&) const = default;

    // The standing index of that file name, or its key for an operation; nullptr when none.
    const CatalogueIndex* index(std::string_view file, std::string_view operation = {}) const;
};

// Reads the catalogue lines of one schema file's text (other lines are skipped); a line it
// does not understand, a missing scope or an index key without quotes is an xb::Error that
// names `source` and the line.
CatalogueTable parseCatalogueLines(std::string_view text, std::string_view table, const std::string& source = {});
// The same over every table; the order numbers (new company, year opening, re-index run)
// are checked to run from 1 without gaps or repeats.
std::vector<CatalogueTable> buildCatalogue(const std::vector<std::pair<std::string, std::string>>& tableTexts);

// The catalogue compiled into the program, in table name order.
const std::vector<CatalogueTable>& tableCatalogue();
// The table of that name (case-insensitive); an xb::Error when it is not catalogued.
const CatalogueTable& catalogueTable(std::string_view name);
// A catalogued index; an xb::Error when the table has none of that name (and operation).
const CatalogueIndex& catalogueIndex(std::string_view table, std::string_view file, std::string_view operation = {});

// Queries for the runs that walk the catalogue.
struct NewCompanyTable {
    std::string name;
    bool withRecords;
};
// A new company's tables in the order of copying.
std::vector<NewCompanyTable> newCompanyTables();

struct YearOpeningFile {
    std::string source;  // the template's file name in the year directory
    std::string target;  // the file name in the carried company's directory
};
// The year opening's template files in the order of copying.
std::vector<YearOpeningFile> yearOpeningFiles();

struct ReindexEntry {
    const CatalogueTable* table;
    const CatalogueIndex* index;
    // The table's file name: a work file's name with "&terminal" in it.
    const std::string& file() const { return table->scope == TableScope::Workstation ? table->workFile : table->name; }
    // Table and index lie in the year directory.
    bool yearDirectory() const { return table->scope == TableScope::Year; }
};
// The re-index run's indexes in the order of building.
std::vector<ReindexEntry> reindexCatalogue();

// "&terminal" in a catalogued name replaced by the workstation character.
std::string withTerminal(std::string_view name, std::string_view terminal);

}  // namespace quorvel
