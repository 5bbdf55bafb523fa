// XML read back by a real parser (libxml2), for the tests of outgoing XML files.
#pragma once

#include <string>

namespace xmlcheck {

// "" when the bytes are well-formed XML in the encoding their prolog declares; otherwise
// the parser's first complaint.
std::string problems(const std::string& bytes);

// The text of the first node an XPath expression selects, decoded to UTF-8 ("" when none):
// what a reader of the file gets out of it.
std::string text(const std::string& bytes, const std::string& xpath);

// "" when the bytes are well-formed in their declared encoding and valid against the
// hand-written schema of the nyomtatvanyok files, tests/golden/xml/nyomtatvanyok.xsd;
// otherwise the parser's complaints.
std::string schemaProblems(const std::string& bytes);

}  // namespace xmlcheck
