// Record screens: scatter, field layout and checks, confirmation, locked write-back.
#include "src/ui/record_screen.h"

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/text.h"
#include "platform/value/error.h"
#include "src/ui/messages.h"
#include "src/ui/netuse.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"
#include "src/ui/yesno.h"

namespace quorvel {
namespace {

bool sameValue(const xb::Value& a, const xb::Value& b) {
    // The type test must come first: the unchecked reads below rely on both sides holding the same
    // kind. Texts are compared whole, trailing blanks included.
    if (a.type() != b.type()) return false;
    if (a.isChar()) return a.strUnchecked() == b.strUnchecked();
    if (a.isNil()) return true;
    return a.numUnchecked() == b.numUnchecked();  // numbers, dates and logicals
}

}  // namespace

bool unchanged(xb::Table& t, const RecordImage& r) {
    // eof() equal to `present` means that a record appeared or vanished since the read. The
    // deleted mark is compared only when there is a record, as readRecord stores false for it at
    // the end of the table.
    if (t.eof() == r.present || (!t.eof() && t.deleted() != r.deleted)) return false;
    // The equal count keeps the index k within r.fields and r.values in the loop below.
    if (t.fieldCount() != static_cast<int>(r.fields.size())) return false;
    for (int i = 0; i < t.fieldCount(); ++i) {
        const auto k = static_cast<size_t>(i);
        if (!xb::os::sameName(t.fields()[k].name, r.fields[k]) || !sameValue(t.get(i), r.values[k]))
            return false;
    }
    return true;
}

// `fields` and `values` run in parallel, so the index of the name is the index of its value. The
// pointer leads into `values` and holds only while that vector is neither changed nor destroyed.
const xb::Value* RecordImage::field(std::string_view name) const {
    for (size_t i = 0; i < fields.size(); ++i)
        if (xb::os::sameName(fields[i], name)) return &values[i];
    return nullptr;
}

const xb::Value& RecordImage::value(std::string_view name) const {
    const xb::Value* v = field(name);
    if (!v) throw xb::Error("Nincs ilyen mező", "FIELDGET", std::string(name));
    return *v;
}

// Like the typed reads below, goes through value(), so a missing field fails there and a field of
// another kind fails in the conversion.
double RecordImage::num(std::string_view name) const { return value(name).num("FIELDGET"); }

std::string RecordImage::text(std::string_view name) const { return value(name).str("FIELDGET"); }

std::string RecordImage::trimmed(std::string_view name) const { return xb::alltrim(text(name)); }

xb::Date RecordImage::date(std::string_view name) const { return value(name).date("FIELDGET"); }

bool RecordImage::logical(std::string_view name) const { return value(name).logic("FIELDGET"); }

double RecordImage::num(std::string_view name, double orElse) const {
    const xb::Value* v = field(name);
    // The kind is tested before the unchecked read; a missing field and one of another kind both
    // end in `orElse`.
    return v && v->isNum() ? v->numUnchecked() : orElse;
}

std::string RecordImage::text(std::string_view name, std::string_view orElse) const {
    const xb::Value* v = field(name);
    return v && v->isChar() ? v->strUnchecked() : std::string(orElse);
}

std::string RecordImage::trimmed(std::string_view name, std::string_view orElse) const {
    // The fallback is trimmed as well: an `orElse` of " x " comes back as "x".
    return xb::alltrim(text(name, orElse));
}

xb::Date RecordImage::date(std::string_view name, xb::Date orElse) const {
    const xb::Value* v = field(name);
    return v && v->isDate() ? v->date() : orElse;
}

RecordImage readRecord(xb::Table& t) {
    RecordImage r;
    r.present = !t.eof();
    // `present` must be set first, because the mark is asked for only when there is a record.
    r.deleted = r.present && t.deleted();
    for (int i = 0; i < t.fieldCount(); ++i) {
        r.fields.push_back(t.fields()[static_cast<size_t>(i)].name);
        r.values.push_back(t.get(i));
    }
    return r;
}

void scatter(const RecordImage& r, xb::Private& p, std::string_view prefix) {
    for (size_t i = 0; i < r.fields.size(); ++i) p.declare(std::string(prefix) + r.fields[i], r.values[i]);
}

void scatterInto(const RecordImage& r, const std::function<std::string(const std::string& field)>& varOf) {
    for (size_t i = 0; i < r.fields.size(); ++i) {
        // An empty name is the callback's way to leave a field out; no variable is touched for it.
        const std::string name = varOf(r.fields[i]);
        if (!name.empty()) xb::setVar(name, r.values[i]);
    }
}

FieldValues gather(const RecordImage& r, const std::vector<std::string>& fields, std::string_view prefix) {
    FieldValues out;
    for (const std::string& f : fields) {
        // Dropping names the record lacks lets one field list serve tables of differing layouts,
        // as writeBack would otherwise pass put() a field that the table does not have.
        if (!r.field(f)) continue;
        if (const xb::Var* v = xb::findVar(std::string(prefix) + f)) out.emplace_back(f, v->value);
    }
    return out;
}

FieldValues gather(const RecordImage& r, std::initializer_list<const char*> fields, std::string_view prefix) {
    return gather(r, std::vector<std::string>(fields.begin(), fields.end()), prefix);
}

bool writeBack(const RecordImage& loaded, const FieldValues& values, const WriteBackTexts& texts) {
    xb::Table& t = areas().current();
    // Without a current record there is nothing to lock or compare, so this is an error of the
    // caller and not a refusal shown to the user.
    if (t.eof()) throw xb::Error("Nincs aktuális rekord", "writeBack");
    // The lock must precede the comparison: compared first, the record could still be saved by
    // another workstation between the check and the put() calls.
    if (!REC_LOCK(5)) {
        Uzenet(texts.locked, colours::PIROS.str());
        return false;
    }
    // The lock has read the record afresh: compare it with what the user started from.
    if (!unchanged(t, loaded)) {
        Uzenet(texts.changed, colours::PIROS.str());
        return false;
    }
    for (const auto& [name, value] : values) t.put(name, value);
    t.flush();
    return true;
}

bool appendRecord(const FieldValues& values) {
    if (!ADD_REC(5)) {
        FileFoglalt();
        return false;
    }
    xb::Table& t = areas().current();
    // Only the given fields are written; the others keep what the append left in them.
    for (const auto& [name, value] : values) t.put(name, value);
    t.flush();
    return true;
}

xb::Get& labelledField(xb::GetList& list, int row, int col, std::string_view label, std::string_view var,
                       std::string_view picture) {
    xb::screen().say(row, col, label);
    // For "KIVA alany " (11 characters) at column 3, the label fills columns 3 to 13, column 14
    // stays blank and the field starts at 3 + 11 + 1 = 15.
    return list.add(row, col + xb::len(label) + 1, var, picture);
}

xb::Get& nextField(xb::GetList& list, const xb::Get& previous, std::string_view var, std::string_view picture) {
    return list.add(previous.row(), previous.col() + previous.width() + 1, var, picture);
}

std::function<bool()> isOneOf(std::string var, std::string letters, OneOf how) {
    // The check runs later, during the read, so it owns copies of both texts and looks the
    // variable up by name each time, seeing what was just typed.
    return [var = std::move(var), letters = std::move(letters), how] {
        const std::string v = varText(var);
        if (how == OneOf::WholeOrBlank && xb::trim(v).empty()) return true;
        const std::string head = how == OneOf::First ? xb::left(v, 1) : v;
        // The size test is needed because the search is for a single letter: an empty text has no
        // head[0], and "IN" must not pass for the letters "IN". With First, "Igen" is cut to "I"
        // and passes.
        return head.size() == 1 && letters.find(head[0]) != std::string::npos;
    };
}

std::function<bool()> isBetween(std::string var, double above, double below) {
    return [var = std::move(var), above, below] {
        const xb::Var* v = xb::findVar(var);
        // A variable that is missing or holds no number counts as 0, so it passes only when 0
        // itself lies between the bounds.
        const double n = v && v->value.isNum() ? v->value.num() : 0;
        return n > above && n < below;
    };
}

bool okConfirmed() {
    // Must be asked right after the read, while the last key is still the one that ended it; after
    // Escape no question appears.
    if (xb::keyboard().lastKey() == xb::K_ESC) return false;
    return IgenNem(14, 35, "", "     O.k. ?     ", "", "", colours::FZOLD.str());
}

ScopedValues::ScopedValues(std::initializer_list<std::pair<const char*, xb::Value>> values) {
    for (const auto& [name, value] : values) {
        // Each value is saved just before it is overwritten, so a name listed twice is saved
        // twice, the second time with the value set by the first.
        saved_.emplace_back(name, xb::getVar(name));
        xb::setVar(name, value);
    }
}

ScopedValues::~ScopedValues() {
    // Backwards, so that the oldest saved value wins: x = 1 set to 2 and then 3 saves 1 and 2, and
    // is put back to 2, then 1.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        // An exception leaving a destructor would end the program, and a try for each variable
        // lets the remaining ones still be restored.
        try {
            xb::setVar(it->first, it->second);
        } catch (...) {
            // a variable released meanwhile has nothing to restore
        }
    }
}

}  // namespace quorvel
