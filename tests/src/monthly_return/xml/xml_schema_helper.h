// The return XML files checked by libxml2 against the schema beside the goldens.
#pragma once

#include <string>

namespace xmltest {

// "" when the bytes are well-formed in their declared encoding and valid against
// tests/golden/xml/nyomtatvanyok.xsd; otherwise the parser's complaints.
std::string schemaProblems(const std::string& bytes);

}  // namespace xmltest
