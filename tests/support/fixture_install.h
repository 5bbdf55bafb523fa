// Installations built by code for the tests: a temporary installation root holding year
// directories whose template tables come from schema/ (with their shipped records), and
// small helpers to make, fill and read tables by host path.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/value/value.h"

namespace fixture {

// Field name (any letter case) and value.
using Record = std::vector<std::pair<std::string, xb::Value>>;

class Installation {
public:
    // An empty root under /tmp, set as the installation root; the working directory is the
    // year directory root/2022, created empty. The default directory is reset.
    Installation();
    // Removes the tree and puts the path settings back.
    ~Installation();
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    const std::string& root() const { return root_; }
    // A host path below the root: dir("2022/1/dolgozo.dbf").
    std::string dir(const std::string& rel) const { return root_ + "/" + rel; }
    // The same file as a window names it, from the root's own name: shown("2022/apeh/1.xml").
    std::string shown(const std::string& rel) const { return root_.substr(root_.find_last_of('/') + 1) + "/" + rel; }
    // Within a window line's room: a longer name keeps its end behind "...".
    std::string shown(const std::string& rel, size_t room) const {
        const std::string whole = shown(rel);
        return whole.size() <= room ? whole : "..." + whole.substr(whole.size() - (room - 3));
    }
    // The template tables of a year directory ("2021", "2022"): every table of schema/, or
    // only the ones listed, each with the records schema/data ships for it.
    void buildYear(const std::string& year, const std::vector<std::string>& only = {}) const;
    // A company with a few employees, pay codes and a month's items: its record in the year's
    // cegek (serial 1; the year's template tables are built first when cegek is missing), and
    // its directory <year>/1 holding the tables a new company gets (the catalogue's list, with
    // the shipped records where a new company takes them), or only those listed, and the
    // records of tests/support/data/company/: three employees in dolgozo (one left in March),
    // the company's own pay codes beside the built-in ones in jogcim, and the items of March
    // in ber. Returns the directory's host path.
    std::string buildCompany(const std::string& year = "2022", const std::vector<std::string>& only = {}) const;

private:
    std::string root_;
};

// The names of every table schema/ describes.
std::vector<std::string> schemaTables();
// A new table at a host path with the fields of schema/<schemaTable>.txt and the records.
void makeTable(const std::string& hostPath, const std::string& schemaTable,
               const std::vector<Record>& records = {});
// Appends records to an existing table (opened exclusively).
void appendRecords(const std::string& hostPath, const std::vector<Record>& records);

// Fixture data as a small text table instead of nested initialisers: the first line names
// the fields, each further line is a record, tab-separated, in the form of schema/data/*.tsv
// (UTF-8, dates yyyymmdd, logicals T/F, "#" lines are comments; doc/schema-format.md).
// A new table with the fields of schema/<schemaTable>.txt and the records of the text.
void makeTableTsv(const std::string& hostPath, const std::string& schemaTable, const std::string& tsv);
// Appends the records of the text to an existing table.
void appendTsv(const std::string& hostPath, const std::string& tsv);
// Removes the index files of a host directory, for a test that rewrote a table under the
// indexes an earlier run built: the program keeps its indexes in step, a table written
// directly does not, and an index entry past the table's end is a damaged index.
void dropIndexes(const std::string& hostDir);
// A file of tests/support/data/ ("company/dolgozo.tsv").
std::string supportData(const std::string& rel);

// One record read back: its deletion mark and its fields by upper-case name.
struct Row {
    bool deleted = false;
    std::map<std::string, xb::Value> fields;
    const xb::Value& operator[](const std::string& name) const;
    std::string text(const std::string& name) const;  // a character field without trailing blanks
    double num(const std::string& name) const { return (*this)[name].num(); }
};
// Every record of a table in record order, deleted ones included.
std::vector<Row> readTable(const std::string& hostPath);

std::string readFile(const std::string& hostPath);
void writeFile(const std::string& hostPath, const std::string& data);
// The regular files below a directory (relative paths) with their bytes.
std::map<std::string, std::string> snapshot(const std::string& hostDir);

}  // namespace fixture
