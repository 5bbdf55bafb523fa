// The golden runner for text, XML and fixed-width files. A golden file under tests/golden/
// holds a case's input and its expected output side by side, as sections:
//
//     # what the case shows (lines before the first section are comments)
//     == schema
//     ...
//     == input
//     ...
//     == expected
//     ...
//
// A section is the lines after its "== name" line up to the next one, each with its line
// end. The file is UTF-8 and written by hand from the rules; the expected output is written
// in its readable form (see readable()).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

namespace golden {

struct Case {
    std::string path;
    std::map<std::string, std::string> sections;
    // A section's text; a missing one fails the test that asks for it.
    const std::string& operator[](const std::string& name) const;
};

// Reads tests/golden/<relPath>.
Case load(const std::string& relPath);

// Each named table made anew in the host directory `dir` (dir/<name>.dbf) from the section of
// the same name, a table in the text form of fixture::makeTableTsv.
void makeTables(const Case& c, const std::string& dir, std::initializer_list<const char*> tables);

// Output bytes in the readable form of a golden file: decoded from `encoding`, the output's
// code page as iconv names it ("CP852", "WINDOWS-1250", "ISO-8859-2", "UTF-8"; iconv, not
// the program's own tables, decodes it, so that the tables are checked too); the output's
// line end `lineEnd` ("\n", or "\r\n" for printer output) shown as a line break; every other
// control byte by name ("<CR>", "<LF>", "<FF>", "<ESC>", "<NUL>", "<BEL>", "<TAB>", "<SUB>")
// or by its number ("<1>"); "<no line end>" after a last line that has none.
std::string readable(std::string_view bytes, const std::string& encoding = "CP852",
                     std::string_view lineEnd = "\n");

// Whether the output is the expected readable text; on failure a line diff of the two.
::testing::AssertionResult sameAs(std::string_view outputBytes, const std::string& expected,
                                  const std::string& encoding = "CP852", std::string_view lineEnd = "\n");

}  // namespace golden
