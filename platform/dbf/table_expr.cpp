// The table operations that take expression texts: keys, conditions, filters.
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/expr/expr.h"
#include "platform/expr/functions.h"
#include "platform/expr/builtins.h"
#include "platform/text/dates.h"

namespace xb {

namespace {
// The position of a field when the text is nothing but its name.
int bareField(const Table& t, const std::string& text) {
    size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    if (b == std::string::npos) return -1;
    for (size_t i = b; i <= e; ++i) {
        char c = text[i];
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (i > b && c >= '0' && c <= '9');
        if (!ok) return -1;
    }
    return t.fieldPos(std::string_view(text).substr(b, e - b + 1));
}
bool nameChar(char c, bool first) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (!first && c >= '0' && c <= '9');
}

bool isDtos(std::string_view s) {
    return s.size() == 4 && (s[0] | 0x20) == 'd' && (s[1] | 0x20) == 't' && (s[2] | 0x20) == 'o' &&
           (s[3] | 0x20) == 's';
}

}  // namespace

dbf::KeyPlan Table::planKey(const std::string& text) const {
    dbf::KeyPlan plan;
    const FunctionRegistry::Entry* dtos = functions().find("DTOS");
    const bool standardDtos = dtos && dtos->fn.target<StandardDtos>() != nullptr;
    size_t i = 0, bareDates = 0;
    auto blanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    auto name = [&] {
        size_t b = i;
        if (i < text.size() && nameChar(text[i], true))
            while (i < text.size() && nameChar(text[i], i == b)) ++i;
        return std::string_view(text).substr(b, i - b);
    };
    for (;;) {
        blanks();
        std::string_view id = name();
        if (id.empty()) return {};
        blanks();
        bool call = i < text.size() && text[i] == '(';
        if (call) {
            if (!standardDtos || !isDtos(id)) return {};
            ++i;
            blanks();
            id = name();
            blanks();
            if (id.empty() || i >= text.size() || text[i] != ')') return {};
            ++i;
            blanks();
        }
        int pos = fieldPos(id);
        if (pos < 0) return {};
        const FieldDef& f = header_.fields[static_cast<size_t>(pos)];
        const bool date = f.type == 'D';
        if (date ? f.width != 8 : (call || f.type != 'C')) return {};
        if (date && !call) ++bareDates;
        plan.parts.push_back({header_.offsets[static_cast<size_t>(pos)], static_cast<uint32_t>(f.width), date});
        if (i == text.size()) break;
        if (text[i] != '+') return {};
        ++i;
    }
    // A date joins nothing with "+" but through DTOS (the evaluator refuses it).
    if (bareDates > 0 && plan.parts.size() > 1) return {};
    plan.type = bareDates > 0 ? 'D' : 'C';
    return plan;
}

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
        WorkAreas::Scope scope(wa, area);
        FourDigitYearScope years;
        return e.eval();
    };
}

Table::KeyFn Table::compileKey(const std::string& text) {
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
    if (t.empty()) {
        clearFilter();
        return;
    }
    setFilter(compileCondition(t), text);
}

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
    for (const auto& t : texts) values.push_back(compileValue(t));
    return sum(values, forText.empty() ? Condition() : compileCondition(forText),
               whileText.empty() ? Condition() : compileCondition(whileText));
}

uint32_t Table::copyTo(const std::string& target, const std::string& forText) {
    return copyTo(target, forText.empty() ? Condition() : compileCondition(forText));
}

}  // namespace xb
