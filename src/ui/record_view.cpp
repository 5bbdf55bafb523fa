// A table's current record by field name, positions resolved once.
#include "src/ui/record_view.h"

#include <cctype>

#include "platform/text/text.h"
#include "platform/value/error.h"

namespace quorvel {

int RecordView::pos(std::string_view name) {
    std::string key(name);
    // Lower case makes "NEV" and "nev" share one entry. The cast to unsigned char is needed
    // because tolower is undefined for negative values, which accented letters can give.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = pos_.find(key);
    if (it != pos_.end()) return it->second;
    const int p = t_->fieldPos(key);
    // A missing field is stored too, as a negative position, so asking for it again costs no new
    // search in the table. The key is moved away here and must not be used afterwards.
    pos_.emplace(std::move(key), p);
    return p;
}

// `routine` is the name the error carries, so a failed read reports FIELDGET and a failed write
// FIELDPUT.
int RecordView::required(std::string_view name, const char* routine) {
    const int p = pos(name);
    if (p < 0) throw xb::Error("Nincs ilyen mező", routine, std::string(name));
    return p;
}

xb::Value RecordView::value(std::string_view name) { return t_->get(required(name, "FIELDGET")); }

double RecordView::num(std::string_view name) { return value(name).num("FIELDGET"); }

std::string RecordView::text(std::string_view name) { return value(name).str("FIELDGET"); }

std::string RecordView::trimmed(std::string_view name) { return xb::alltrim(text(name)); }

xb::Date RecordView::date(std::string_view name) { return value(name).date("FIELDGET"); }

bool RecordView::logical(std::string_view name) { return value(name).logic("FIELDGET"); }

double RecordView::num(std::string_view name, double orElse) {
    const int p = pos(name);
    // The position must be tested before get(), and the kind of value before the unchecked read.
    if (p < 0) return orElse;
    const xb::Value v = t_->get(p);
    return v.isNum() ? v.numUnchecked() : orElse;
}

std::string RecordView::text(std::string_view name, std::string_view orElse) {
    const int p = pos(name);
    if (p < 0) return std::string(orElse);
    const xb::Value v = t_->get(p);
    return v.isChar() ? v.strUnchecked() : std::string(orElse);
}

std::string RecordView::trimmed(std::string_view name, std::string_view orElse) {
    // Trims the fallback as well as a stored text.
    return xb::alltrim(text(name, orElse));
}

xb::Date RecordView::date(std::string_view name, xb::Date orElse) {
    const int p = pos(name);
    if (p < 0) return orElse;
    const xb::Value v = t_->get(p);
    return v.isDate() ? v.date() : orElse;
}

// The name is resolved before put() is called, so an unknown one fails with nothing written. The
// other setters and add() come through here.
void RecordView::set(std::string_view name, const xb::Value& v) { t_->put(required(name, "FIELDPUT"), v); }

}  // namespace quorvel
