// Macro substitution inside a text: "&name" and "&name." replaced by a character variable.
#include "platform/expr/expr.h"
#include "platform/memvar/memvar.h"

namespace xb {
namespace {
bool nameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool nameChar(char c) { return nameStart(c) || (c >= '0' && c <= '9'); }
}  // namespace

std::string macroSubstitute(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        char c = text[i];
        // An "&" at the end of the text, or before something like "(" or a digit, is copied as an
        // ordinary character.
        if (c != '&' || i + 1 >= n || !nameStart(text[i + 1])) {
            out += c;
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < n && nameChar(text[j])) ++j;
        Var* v = findVar(text.substr(i + 1, j - i - 1));
        if (v && v->value.isChar()) {
            // Checked before appending, so a long value is measured before the output grows by it.
            checkTextLength(out.size() + v->value.strUnchecked().size(), "&");
            out += v->value.strUnchecked();
            // Only one dot is consumed: with a holding "X", "&a..b" becomes "X.b".
            if (j < n && text[j] == '.') ++j;
        } else {
            out.append(text.substr(i, j - i));
        }
        // Resumes in the source text after the name, so an "&" inside a substituted value is not
        // expanded again.
        i = j;
    }
    checkTextLength(out.size(), "&");
    return out;
}

}  // namespace xb
