// A new company's data files: the company directory filled with copies of the year
// directory's template tables.
#pragma once

#include <string>
#include <vector>

namespace quorvel {

// One table of a new company: its name, and whether the template's records come along
// (otherwise an empty table with the template's fields). A template's memo file always
// comes along with it.
struct NewCompanyFile {
    const char* name;
    bool withRecords;
};
// The 36 tables in the order of copying, as the table catalogue (schema/) gives them.
const std::vector<NewCompanyFile>& newCompanyFiles();

// Fills the directory named by `path` (relative to the working directory, which is the
// year directory) with the 36 tables and builds the index help.ntx of the copy of `help` on
// "tipus + kod". Templates are read from the year directory, opened shared in work area 34;
// the register in work areas 1 and 2 stays untouched. The directory is created when it is
// missing.
//
// A directory that already holds anything (one left from another company under the same
// number) is never filled over: that is reported and the result is .F. A template that is
// missing, busy or cannot be copied is reported too, and every file made so far is removed
// again, so the result .F. always leaves the directory as it was: the caller then abandons
// the new company. True when all 36 tables and the index are in place.
bool feltolt();

}  // namespace quorvel
