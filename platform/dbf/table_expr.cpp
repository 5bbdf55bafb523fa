// The table operations that take expression texts: keys, conditions, filters.
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/expr/expr.h"
#include "platform/text/dates.h"

namespace xb {

namespace {
// The position of a field when the text is nothing but its name.
int bareField(const Table& t, const std::string& text) {
    // A text of blanks only has no first character and gives -1; otherwise b and e frame the text
    // without its outer blanks, so " NAME " is looked up as "NAME".
    size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    if (b == std::string::npos) return -1;
    for (size_t i = b; i <= e; ++i) {
        char c = text[i];
        // A digit is allowed only after the first character, so "A1" passes while "1A", "A+B" and
        // "A->B" return -1 and are left to the expression compiler.
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (i > b && c >= '0' && c <= '9');
        if (!ok) return -1;
    }
    return t.fieldPos(std::string_view(text).substr(b, e - b + 1));
}
}  // namespace

// The returned function holds either this table's address or its area number, both taken now, so
// it must be used only while the table is open in that same area.
Table::ValueFn Table::compileValue(const std::string& text) {
    // A field of this table by itself (most index keys) is read straight from the record.
    if (int pos = bareField(*this, text); pos >= 0)
        return [this, pos]() -> Value {
            Value v;
            get(pos, v);
            return v;
        };
    Expr e = Expr::compile(text);
    WorkAreas* wa = areas_;
    int area = area_;
    return [e = std::move(e), wa, area]() -> Value {
        // Bare names in the text resolve in the selected area, so the table's own area is selected
        // for the evaluation; the destructor puts the old one back, also when eval() throws.
        WorkAreas::Scope scope(wa, area);
        FourDigitYearScope years;
        return e.eval();
    };
}

Table::KeyFn Table::compileKey(const std::string& text) {
    // Same two paths as compileValue, but the result goes into a Value the caller supplies.
    if (int pos = bareField(*this, text); pos >= 0) return [this, pos](Value& out) { get(pos, out); };
    Expr e = Expr::compile(text);
    WorkAreas* wa = areas_;
    int area = area_;
    return [e = std::move(e), wa, area](Value& out) {
        WorkAreas::Scope scope(wa, area);
        FourDigitYearScope years;
        e.evalInto(out);
    };
}

// No shortcut for a bare field here: each condition goes through the expression and comes back as
// a bool from evalLogic().
Table::Condition Table::compileCondition(const std::string& text) {
    Expr e = Expr::compile(text);
    WorkAreas* wa = areas_;
    int area = area_;
    return [e = std::move(e), wa, area]() -> bool {
        WorkAreas::Scope scope(wa, area);
        FourDigitYearScope years;
        return e.evalLogic();
    };
}

void Table::setFilter(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    // A filter of nothing but blanks counts as none and removes the one in force.
    if (t.empty()) {
        clearFilter();
        return;
    }
    // The condition is built from the trimmed text, while the text handed on with it keeps its
    // trailing blanks.
    setFilter(compileCondition(t), text);
}

// A zero-length text becomes an empty Condition, the overload's form of "no condition given";
// count, sum and copyTo below follow the same rule.
bool Table::locate(const std::string& forText, const std::string& whileText) {
    return locate(forText.empty() ? Condition() : compileCondition(forText),
                  whileText.empty() ? Condition() : compileCondition(whileText));
}

long Table::count(const std::string& forText, const std::string& whileText) {
    return count(forText.empty() ? Condition() : compileCondition(forText),
                 whileText.empty() ? Condition() : compileCondition(whileText));
}

std::vector<double> Table::sum(const std::vector<std::string>& texts, const std::string& forText,
                               const std::string& whileText) {
    std::vector<ValueFn> values;
    // Each text is compiled once, before the overload is called, and the functions keep the order
    // of the texts.
    for (const auto& t : texts) values.push_back(compileValue(t));
    return sum(values, forText.empty() ? Condition() : compileCondition(forText),
               whileText.empty() ? Condition() : compileCondition(whileText));
}

uint32_t Table::copyTo(const std::string& target, const std::string& forText) {
    return copyTo(target, forText.empty() ? Condition() : compileCondition(forText));
}

}  // namespace xb
