// libxml2 behind the two questions the export tests ask of an XML file.
#include "support/xml_check.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <memory>

namespace xmlcheck {
namespace {

struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

Doc parse(const std::string& bytes, std::string* problem) {
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    Doc doc(xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), "export.xml",
                              nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (problem) {
        const xmlError* e = xmlCtxtGetLastError(ctxt);
        if (!doc || (e && e->level >= XML_ERR_ERROR))
            *problem = e && e->message ? std::string("line ") + std::to_string(e->line) + ": " + e->message
                                       : std::string("not parsed");
    }
    xmlFreeParserCtxt(ctxt);
    return doc;
}

}  // namespace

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
