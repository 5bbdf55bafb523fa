// The annual data sheet's template: each line prepared once per run into one compiled
// expression, its macro references filled in as text at print time, and the lines of a part
// printed down the page.
#include <algorithm>
#include <string>

#include "platform/expr/builtins.h"
#include "platform/expr/functions.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/text/ascii.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/certificates/data_sheet.h"
#include "src/ui/prelude.h"

namespace quorvel::datasheet {

namespace {

// The call a reference becomes; its arguments are the name and the reference as written.
constexpr const char* kReferenceCall = "MACROTEXT";

// As the runtime's macro substitution reads a name.
bool nameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool nameChar(char c) { return nameStart(c) || (c >= '0' && c <= '9'); }

// The reference at `at` (an ampersand before a name): the call, and the end of the reference.
std::string referenceCall(std::string_view text, size_t at, size_t& end) {
    size_t j = at + 1;
    while (j < text.size() && nameChar(text[j])) ++j;
    const std::string_view name = text.substr(at + 1, j - at - 1);
    if (j < text.size() && text[j] == '.') ++j;
    end = j;
    return std::string(kReferenceCall) + "(\"" + std::string(name) + "\",\"" + std::string(text.substr(at, j - at)) +
           "\")";
}

bool isReference(std::string_view text, size_t i) {
    return text[i] == '&' && i + 1 < text.size() && nameStart(text[i + 1]);
}

std::string sszText(double ssz) { return xb::ltrim(xb::str(ssz, 10, 0)); }

}  // namespace

std::string lineExpression(std::string_view sorok) {
    const std::string text = "'" + std::string(sorok) + "'";
    std::string out;
    out.reserve(text.size() + 16);
    char quote = 0;            // the quote of the literal being read, 0 in an expression part
    size_t literalStart = 0;   // where the literal begins in `out`
    bool literalHasRef = false;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (quote == 0) {
            if (c == '\'' || c == '"') {
                quote = c;
                literalStart = out.size();
                literalHasRef = false;
                out += c;
                ++i;
            } else if (isReference(text, i)) {
                size_t end = 0;
                out += referenceCall(text, i, end);
                i = end;
            } else {
                out += c;
                ++i;
            }
            continue;
        }
        if (c == quote) {
            out += c;
            // A literal split by references keeps its place in the expression as one operand.
            if (literalHasRef) {
                out.insert(literalStart, "(");
                out += ')';
            }
            quote = 0;
            ++i;
        } else if (isReference(text, i)) {
            size_t end = 0;
            out += quote;
            out += '+';
            out += referenceCall(text, i, end);
            out += '+';
            out += quote;
            literalHasRef = true;
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::string apcsere(std::string_view s) {
    std::string out(s);
    std::replace(out.begin(), out.end(), '\'', '`');
    return out;
}

void registerDataSheetFunctions() {
    xb::FunctionRegistry& r = xb::functions();
    r.add("apcsere", [](xb::Args a) { return xb::Value(apcsere(xb::argStr(a, 0, "APCSERE"))); }, 1, 1);
    // A character variable gives its value; any other name the reference as it stood, as the
    // runtime's substitution leaves it.
    r.add(
        kReferenceCall,
        [](xb::Args a) {
            const std::string name = xb::argStr(a, 0, kReferenceCall);
            const xb::Var* v = xb::findVar(name);
            if (v && v->value.isChar()) return v->value;
            return xb::Value(xb::argStr(a, 1, kReferenceCall));
        },
        2, 2);
}

SheetTemplate::SheetTemplate(std::vector<TemplateRecord> records) {
    registerDataSheetFunctions();
    std::stable_sort(records.begin(), records.end(),
                     [](const TemplateRecord& a, const TemplateRecord& b) { return a.ssz < b.ssz; });
    for (const TemplateRecord& r : records) {
        if (r.ssz == 50000) continue;
        Line line{r.ssz, xb::ascii::upper(r.param.substr(0, 3)) == "LAP", {}};
        try {
            line.expr = xb::Expr::compile(lineExpression(r.sorok));
        } catch (const xb::Error& e) {
            problems_.push_back({r.ssz, e.message()});
            continue;
        }
        (r.ssz < 50000 ? main_ : contributions_).push_back(std::move(line));
    }
}

void SheetTemplate::print(bool mainPart, std::string_view who) const {
    const auto prow = [] { return xb::printChannel().prow(); };
    // Every sheet on a page of its own; at the top of a page this moves nowhere.
    if (mainPart) devSay(0, 0, "");
    for (const Line& line : mainPart ? main_ : contributions_) {
        xb::Value v;
        try {
            v = line.expr.eval();
        } catch (const xb::Error& e) {
            // The second line of the message box: what the evaluator found.
            throw xb::Error("Adatlap sablon " + sszText(line.ssz) + ". sora, " + std::string(who) + ";" + e.message());
        }
        if (!v.isChar())
            throw xb::Error("Adatlap sablon " + sszText(line.ssz) + ". sora, " + std::string(who) +
                            ";Az eredmény nem szöveg");
        if (line.newPage) {
            devSay(prow() + 1, 0, "");
            devSay(2, 0, "");
        }
        devSay(prow() + 1, 0, xb::rtrim(v.str()));
    }
}

}  // namespace quorvel::datasheet
