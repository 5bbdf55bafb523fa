// libxml2 behind the two questions the export tests ask of an XML file.
#include "support/xml_check.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>

#include <cstdarg>
#include <cstdio>

#include <memory>

namespace xmlcheck {
namespace {

// Parses XML from memory with libxml2 and reports either its complaints or the text of a selected
// node. Both problems and text go through parse, which hands back an owned document, null on
// failure; schemaProblems does its own parsing and gathers messages through collect. An empty
// string from either check means nothing was found wrong.
struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

Doc parse(const std::string& bytes, std::string* problem) {
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    Doc doc(xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), "export.xml",
                              nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (problem) {
        // The error belongs to the parser context, so its text is copied before the context is
        // freed. Warnings fall below XML_ERR_ERROR and do not count as a problem.
        const xmlError* e = xmlCtxtGetLastError(ctxt);
        if (!doc || (e && e->level >= XML_ERR_ERROR))
            *problem = e && e->message ? std::string("line ") + std::to_string(e->line) + ": " + e->message
                                       : std::string("not parsed");
    }
    xmlFreeParserCtxt(ctxt);
    return doc;
}

// Called by libxml2 for both errors and warnings, with the string to fill as ctx. It appends, so
// earlier messages are kept; a single one is cut at 1023 characters.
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
    // Declared after the schema it refers to, so it is destroyed first.
    std::unique_ptr<xmlSchemaValidCtxt, void (*)(xmlSchemaValidCtxtPtr)> vctx(xmlSchemaNewValidCtxt(schema.get()),
                                                                             xmlSchemaFreeValidCtxt);
    xmlSchemaSetValidErrors(vctx.get(), collect, collect, &errors);
    // Any nonzero result is a failure, even if no message came with it; the fallback word keeps
    // that from reading as valid.
    if (xmlSchemaValidateDoc(vctx.get(), doc.get()) != 0 && errors.empty()) errors = "invalid";
    return errors;
}

std::string problems(const std::string& bytes) {
    std::string problem;
    parse(bytes, &problem);
    return problem;
}

std::string text(const std::string& bytes, const std::string& xpath) {
    Doc doc = parse(bytes, nullptr);
    if (!doc) return {};
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc.get());
    xmlXPathObjectPtr res = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.c_str()), ctx);
    std::string out;
    // An expression that yields a number or string, such as count(//a), has no node set and gives
    // "", as does one that matches nothing.
    if (res && res->nodesetval && res->nodesetval->nodeNr > 0) {
        xmlChar* s = xmlNodeGetContent(res->nodesetval->nodeTab[0]);
        if (s) out = reinterpret_cast<const char*>(s);
        xmlFree(s);
    }
    xmlXPathFreeObject(res);
    xmlXPathFreeContext(ctx);
    return out;
}

}  // namespace xmlcheck
