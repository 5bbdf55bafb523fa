// Schema validation of the return XML files with libxml2.
#include "xml_schema_helper.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace xmltest {

namespace {

void collect(void* ctx, const char* fmt, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    *static_cast<std::string*>(ctx) += buf;
}

}  // namespace

std::string schemaProblems(const std::string& bytes) {
    std::string errors;
    const std::string xsd = std::string(QUORVEL_SOURCE_DIR) + "/tests/golden/xml/nyomtatvanyok.xsd";
    std::unique_ptr<xmlSchemaParserCtxt, void (*)(xmlSchemaParserCtxtPtr)> pctx(
        xmlSchemaNewParserCtxt(xsd.c_str()), xmlSchemaFreeParserCtxt);
    xmlSchemaSetParserErrors(pctx.get(), collect, collect, &errors);
    std::unique_ptr<xmlSchema, void (*)(xmlSchemaPtr)> schema(xmlSchemaParse(pctx.get()), xmlSchemaFree);
    if (!schema) return "schema: " + errors;
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "return.xml", nullptr, XML_PARSE_NONET),
        xmlFreeDoc);
    if (!doc) return "not well-formed";
    std::unique_ptr<xmlSchemaValidCtxt, void (*)(xmlSchemaValidCtxtPtr)> vctx(xmlSchemaNewValidCtxt(schema.get()),
                                                                             xmlSchemaFreeValidCtxt);
    xmlSchemaSetValidErrors(vctx.get(), collect, collect, &errors);
    if (xmlSchemaValidateDoc(vctx.get(), doc.get()) != 0 && errors.empty()) errors = "invalid";
    return errors;
}

}  // namespace xmltest
