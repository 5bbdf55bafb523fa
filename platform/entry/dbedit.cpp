// DBEDIT: the columns of the caller and its user function over the browse window.
#include "platform/entry/dbedit.h"

#include "platform/entry/browse_view.h"

namespace xb {
namespace {

std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

// Makes `source` current and turns the spec into view columns. The record pointer is moved only
// when it stands past the last record; otherwise the browse starts from the record the caller left
// current.
void dbedit(BrowseSource& source, const DbEditSpec& spec, const DbEditUdf& udf) {
    source.select();
    if (source.eof()) source.goTop();
    std::vector<std::string> texts = spec.columns;
    if (texts.empty())
        for (int i = 0; i < source.fieldCount(); ++i) texts.push_back(source.fieldName(i));
    std::vector<detail::ViewColumn> cols;
    for (size_t i = 0; i < texts.size(); ++i) {
        detail::ViewColumn c;
        // Headings and pictures are matched to columns by position and may be shorter: with three
        // columns and one heading, the second and third are headed by their own text, trimmed
        // because field names may carry trailing blanks.
        c.heading = i < spec.headings.size() ? spec.headings[i] : trimRight(texts[i]);
        c.picture = i < spec.pictures.size() ? spec.pictures[i] : std::string();
        c.value = source.column(texts[i]);
        cols.push_back(std::move(c));
    }
    detail::ViewLayout lay;
    lay.top = static_cast<int>(spec.top);
    lay.left = static_cast<int>(spec.left);
    lay.bottom = static_cast<int>(spec.bottom);
    lay.right = static_cast<int>(spec.right);
    lay.headSep = spec.headSep;
    lay.colSep = spec.colSep;
    lay.footSep = spec.footSep;
    lay.footings = spec.footings;
    lay.highlightRow = true;
    detail::BrowseView view(source, std::move(cols), std::move(lay));
    view.refreshAll();
    detail::browseLoop(source, view, udf);
}

}  // namespace xb
