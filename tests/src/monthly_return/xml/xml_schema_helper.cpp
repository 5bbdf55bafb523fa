// Schema validation of the return XML files: the shared check of tests/support/xml_check.h.
#include "xml_schema_helper.h"

#include "support/xml_check.h"

namespace xmltest {

std::string schemaProblems(const std::string& bytes) { return xmlcheck::schemaProblems(bytes); }

}  // namespace xmltest
