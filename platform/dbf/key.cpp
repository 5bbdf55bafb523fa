// Index key encoding.
#include "platform/dbf/key.h"

#include <algorithm>
#include <cstring>

#include "platform/dbf/dbf_format.h"
#include "platform/text/dates.h"

namespace xb::dbf {
namespace {

// It always throws, so the encoders below go on to read a value only when its type matches the
// spec.
[[noreturn]] void keyTypeError(const KeySpec& spec, const Value& v) {
    const char* want = spec.type == 'C' ? "karakteres" : spec.type == 'N' ? "numerikus"
                       : spec.type == 'D' ? "dátum" : "logikai";
    throw Error(std::string("Típushiba a kulcsban: ") + want + " érték kell, " + typeName(v.type()) +
                    " érték jött",
                "INDEX");
}

void encodeNumber(const KeySpec& spec, double x, char* out) {
    const int w = spec.size, d = spec.decimals;
    // The sign is taken after rounding to the key's decimals: -0.001 with 2 decimals rounds to
    // zero, so its digits are not complemented as a negative's are.
    bool neg = dbf::roundHalfAway(x, d) < 0;
    double mag = neg ? -x : x;
    if (!formatNumber(mag, w, d, out)) {
        // Too wide: the largest magnitude that fits.
        std::memset(out, '9', static_cast<size_t>(w));
        // Size 8 with 2 decimals puts the point at index 5, giving "99999.99".
        if (d > 0 && d < w) out[w - d - 1] = '.';
    }
    // Blanks become zeros before the complement, so a negative's leading positions are
    // complemented too. With size 8 and 2 decimals, -12.5 goes from "   12.50" through "00012.50"
    // to ",,,+*.',"; the point stays as it is.
    for (int i = 0; i < w; ++i) {
        char& c = out[i];
        if (c == ' ') c = '0';
        if (neg && c >= '0' && c <= '9') c = static_cast<char>(92 - c);
    }
}

// The bytes of a date field as readField takes them: a date only when all eight are digits
// of a valid date.
bool validDateBytes(const char* raw) {
    int v[8];
    for (int i = 0; i < 8; ++i) {
        if (raw[i] < '0' || raw[i] > '9') return false;
        v[i] = raw[i] - '0';
    }
    const int y = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], m = v[4] * 10 + v[5], d = v[6] * 10 + v[7];
    // (Days up to the 28th of a month of a year from 1 stand in every calendar: no call.)
    if (y >= 1 && m >= 1 && m <= 12 && d >= 1 && d <= 28) return true;
    // Only days 29 and up, year 0 and out-of-range months or days get here.
    return Date::validYmd(y, m, d);
}

}  // namespace

void KeyPlan::encode(const char* record, size_t size, std::string& out) const {
    out.resize(size);
    encode(record, size, out.data());
}

void KeyPlan::encode(const char* record, size_t size, char* p) const {
    size_t at = 0;
    for (const Part& part : parts) {
        if (at >= size) break;
        const char* src = record + part.offset;
        // The last part may be cut: after a 10-byte text, a 15-byte key has room for only five
        // bytes of a date. The date is still judged on all eight of its bytes in the record, so a
        // cut date is either the start of a valid one or blanks.
        size_t n = std::min<size_t>(part.date ? 8 : part.width, size - at);
        if (part.date && !validDateBytes(src))
            std::memset(p + at, ' ', n);
        else
            std::memcpy(p + at, src, n);
        at += n;
    }
    if (at < size) std::memset(p + at, ' ', size - at);
}

KeySpec keySpecOf(const Value& v, const std::string& keyText) {
    KeySpec s;
    switch (v.type()) {
        case Type::Char:
            s.type = 'C';
            s.size = static_cast<int>(v.strUnchecked().size());
            // An empty sample still gives a key one byte wide.
            if (s.size == 0) s.size = 1;
            break;
        case Type::Num:
            s.type = 'N';
            s.decimals = v.decimals();
            // A number without a width gets ten places, plus the point and the decimals when there
            // are any: 2 decimals make 13.
            s.size = v.width() > 0 ? v.width() : 10 + (s.decimals > 0 ? s.decimals + 1 : 0);
            break;
        case Type::Date: s.type = 'D'; s.size = 8; break;
        case Type::Logic: s.type = 'L'; s.size = 1; break;
        default: throw Error("A kulcskifejezés értéke nem lehet kulcs", "INDEX", keyText);
    }
    if (s.size > kMaxKeySize) throw Error("Túl hosszú kulcs", "INDEX", keyText);
    return s;
}

void encodeKey(const KeySpec& spec, const Value& v, std::string& out) {
    out.resize(static_cast<size_t>(spec.size));
    char* p = out.data();
    switch (spec.type) {
        case 'C': {
            if (!v.isChar()) keyTypeError(spec, v);
            const std::string& s = v.strUnchecked();
            size_t n = std::min(s.size(), out.size());
            std::memcpy(p, s.data(), n);
            std::memset(p + n, ' ', out.size() - n);
            break;
        }
        case 'N':
            if (!v.isNum()) keyTypeError(spec, v);
            encodeNumber(spec, v.numUnchecked(), p);
            break;
        case 'D': {
            if (!v.isDate()) keyTypeError(spec, v);
            std::string s = dtos(v.date());
            // Eight bytes are written whatever spec.size says, so a 'D' spec must have size 8, as
            // keySpecOf sets it.
            std::memcpy(p, s.data(), 8);
            break;
        }
        case 'L':
            if (!v.isLogic()) keyTypeError(spec, v);
            p[0] = v.logic() ? 'T' : 'F';
            break;
        default: keyTypeError(spec, v);
    }
}

std::string seekKey(const KeySpec& spec, const Value& v) {
    if (spec.type == 'C') {
        if (!v.isChar()) keyTypeError(spec, v);
        const std::string& s = v.strUnchecked();
        // A short text is left unpadded, unlike in encodeKey: for a 10-byte key "AB" stays two
        // bytes and can match every key that begins with it, where padding would ask for "AB"
        // followed by eight blanks.
        return s.size() > static_cast<size_t>(spec.size) ? s.substr(0, static_cast<size_t>(spec.size)) : s;
    }
    std::string out;
    encodeKey(spec, v, out);
    return out;
}

}  // namespace xb::dbf
