// Re-index and repair of one company's data files: the index catalogue of the company
// tables rebuilt, four large tables packed on request, the workstation's payroll work file
// emptied, the employees' tax-computation codes turned into digits, the company's relief
// switch cleared, orphan standing pay codes and dependants marked deleted.
#pragma once

#include <string>
#include <vector>

namespace quorvel {

// One index of the catalogue that the other subsystems open by name. "&terminal" in a table
// or file name stands for the workstation character. yearDirectory: table and index lie in the
// year directory, not in the company's.
struct ReindexIndex {
    const char* table;
    const char* file;
    const char* key;
    const char* condition;  // "" when none
    bool yearDirectory;
};
// The 26 indexes in the order of building, as the table catalogue (schema/) gives them.
const std::vector<ReindexIndex>& reindexIndexes();

// Runs over the company whose directory `path` names (relative to the working directory,
// the year directory). "+" typed within the first second packs dolgozo, jogcim, ber and jar;
// Ctrl-F11 pressed to close the closing message repairs the payroll results' relief fields
// (a key pressed before that message does not count: the type-ahead is dropped first and a
// message left to time out repairs nothing).
//
// A table that cannot be had is reported with "File foglalt " at once and its steps are
// skipped; the closing message "Indexelés vége" then names every table that was not done.
// The orphan clean-up runs only when dolgozo was opened and re-indexed in this same run, so
// it never seeks in a stale index. Work areas are taken from the free ones, so a register
// held open by the caller stays as it is.
//
// A company directory that does not exist is reported once and nothing is done.
//
// On return every table it opened is closed, the selected work area is the caller's and the
// default directory is empty (the year directory). True when every step was done.
bool cszerv();

}  // namespace quorvel
