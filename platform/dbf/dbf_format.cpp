// DBF header parsing and writing, field value conversions.
#include "platform/dbf/dbf_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os/path.h"
#include "platform/text/dates.h"
#include "platform/text/numbers.h"

namespace xb::dbf {
namespace {

// Every check in this namespace that rejects a header ends here and never returns, so the parser
// can go on after a call as if the condition held.
[[noreturn]] void badHeader(const std::string& path, const std::string& what) {
    throw Error("Hibás adatbázis fejléc: " + what, "USE", path);
}

// Bytes are joined low byte first, which needs neither an aligned pointer nor a little-endian
// host: 0x41 0x01 gives 0x0141 = 321.
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) {
    // Each byte is widened before its shift; a top byte of 0x80 or more would otherwise be shifted
    // into the sign bit of an int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool nameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Powers of ten up to 1e22 are exact as doubles, so dividing by an entry adds no error of its own.
// The table must keep its 22 entries in step with the bound tested in pow10i.
const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10,
                         1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21};

double pow10i(int n) { return n >= 0 && n <= 21 ? kPow10[n] : std::pow(10.0, n); }

}  // namespace

// Works on its own copy and returns it normalised: names and types in upper case, widths and
// decimals forced where the type fixes them. The first bad field throws, so a caller gets a whole
// list or none.
std::vector<FieldDef> checkFields(std::vector<FieldDef> fields) {
    if (fields.empty()) throw Error("A táblának legalább egy mezője kell legyen", "CREATE");
    // This limit also keeps makeHeader's 16-bit header length in range: 1024 fields give 32 + 32 *
    // 1024 + 1 = 32801.
    if (fields.size() > kMaxFields) throw Error("Túl sok mező", "CREATE");
    // Starts at 1 for the deletion flag in front of the fields.
    size_t recordLength = 1;
    for (size_t i = 0; i < fields.size(); ++i) {
        FieldDef& f = fields[i];
        if (f.name.empty() || f.name.size() > 10)
            throw Error("Hibás mezőnév (legfeljebb 10 karakter)", "CREATE", f.name);
        for (char c : f.name)
            if (!nameChar(c)) throw Error("Hibás mezőnév", "CREATE", f.name);
        // Folded before the comparison below, so that "nev" and "NEV" count as the same name; the
        // earlier fields are already folded by then.
        f.name = os::upperName(f.name);
        for (size_t j = 0; j < i; ++j)
            if (fields[j].name == f.name) throw Error("Kétszer szereplő mezőnév", "CREATE", f.name);
        char t = f.type >= 'a' && f.type <= 'z' ? static_cast<char>(f.type - 'a' + 'A') : f.type;
        f.type = t;
        switch (t) {
            case 'C':
                if (f.width < 1 || f.width > 254)
                    throw Error("Hibás mezőhossz (1-254)", "CREATE", f.name);
                f.decimals = 0;
                break;
            case 'N':
                if (f.width < 1 || f.width > 19)
                    throw Error("Hibás mezőhossz (1-19)", "CREATE", f.name);
                // Decimals need room for the point and one digit before it: width 5 allows at most
                // 3, as in 9.999. parseHeader is looser, so an N(3,2) field can come from an
                // existing file but not from here.
                if (f.decimals < 0 || (f.decimals > 0 && f.decimals > f.width - 2))
                    throw Error("Hibás tizedesjegyszám", "CREATE", f.name);
                break;
            // For D, L and M the caller's width and decimals are overwritten, not checked.
            case 'D': f.width = 8; f.decimals = 0; break;
            case 'L': f.width = 1; f.decimals = 0; break;
            case 'M': f.width = 10; f.decimals = 0; break;
            default: throw Error("Ismeretlen mezőtípus", "CREATE", f.name + " " + std::string(1, t));
        }
        recordLength += static_cast<size_t>(f.width);
    }
    // The record length is stored in 16 bits. The sum is kept in a size_t, so it cannot wrap
    // before this test.
    if (recordLength > 65535) throw Error("Túl hosszú rekord", "CREATE");
    return fields;
}

// Expects a list that has passed checkFields: the 16-bit casts below rely on its limits on fields
// and record length. The record count stays 0.
Header makeHeader(const std::vector<FieldDef>& fields, bool memoFile) {
    Header h;
    h.version = memoFile ? kVersionMemo : kVersion;
    Date today = Date::today();
    h.year = today.year();
    h.month = today.month();
    h.day = today.day();
    h.fields = fields;
    h.headerLength = static_cast<uint16_t>(32 + 32 * fields.size() + 1);
    uint32_t off = 1;
    for (const auto& f : fields) {
        // Offsets count from the deletion flag at 0: fields of width 10 and 5 lie at 1 and 11, and
        // the record length comes out as 16.
        h.offsets.push_back(off);
        off += static_cast<uint32_t>(f.width);
    }
    h.recordLength = static_cast<uint16_t>(off);
    return h;
}

uint16_t headerLength(const uint8_t* p, size_t n, const std::string& path) {
    // The fixed part must be there in full, since parseHeader goes on to read up to byte 29 of it
    // after this call.
    if (n < 32) badHeader(path, "a fájl rövidebb a fejlécnél");
    if (p[0] != kVersion && p[0] != kVersionMemo) {
        char b[8];
        std::snprintf(b, sizeof b, "0x%02X", p[0]);
        badHeader(path, std::string("nem dBASE III tábla (változat ") + b + ")");
    }
    return u16(p + 8);
}

Header parseHeader(const uint8_t* p, size_t n, uint64_t fileSize, const std::string& path) {
    Header h;
    h.headerLength = headerLength(p, n, path);
    h.version = p[0];
    h.year = 1900 + p[1];
    h.month = p[2];
    h.day = p[3];
    h.count = u32(p + 4);
    h.recordLength = u16(p + 10);
    h.codePage = p[29];
    if (h.headerLength < 65) badHeader(path, "túl rövid fejléc");
    // Both sizes are tested: fileSize for a truncated file, n because the loop below reads the
    // buffer as far as headerLength.
    if (fileSize < h.headerLength || n < h.headerLength) badHeader(path, "a fájl rövidebb a fejlécnél");
    if (h.recordLength < 2) badHeader(path, "hibás rekordhossz");

    size_t pos = 32;
    uint32_t off = 1;
    bool terminated = false;
    while (pos < h.headerLength) {
        // The terminator is looked for before a descriptor is assumed, as it may stand where fewer
        // than 32 bytes are left. Header bytes after it are ignored, but headerLength keeps the
        // file's own value.
        if (p[pos] == 0x0D) {
            terminated = true;
            break;
        }
        // A descriptor that would run past the header is not read; the check after the loop then
        // reports the missing terminator.
        if (pos + 32 > h.headerLength) break;
        const uint8_t* d = p + pos;
        FieldDef f;
        size_t len = 0;
        while (len < 11 && d[len] != 0) ++len;
        f.name.assign(reinterpret_cast<const char*>(d), len);
        while (!f.name.empty() && f.name.back() == ' ') f.name.pop_back();
        if (f.name.empty()) badHeader(path, "üres mezőnév");
        for (char c : f.name)
            if (static_cast<unsigned char>(c) < 0x20) badHeader(path, "hibás mezőnév");
        f.name = os::upperName(f.name);
        f.type = static_cast<char>(d[11]);
        int w = d[16], dec = d[17];
        switch (f.type) {
            case 'C':
                // Low byte 44 with high byte 1 gives 44 + 256 = 300. checkFields stops at 254, so
                // new tables have 0 in the high byte.
                f.width = w + 256 * dec;  // a wide text field keeps its high byte there
                f.decimals = 0;
                if (f.width < 1) badHeader(path, "hibás mezőhossz: " + f.name);
                break;
            case 'N':
            case 'F':
                // F is held as N from here on, so the rest of the code sees one numeric type, and
                // serializeHeader would write the field back as N.
                f.type = 'N';
                f.width = w;
                f.decimals = dec;
                if (w < 1 || w > 20 || dec > w) badHeader(path, "hibás számmező: " + f.name);
                break;
            case 'D':
                f.width = w;
                if (w != 8) badHeader(path, "hibás dátummező: " + f.name);
                break;
            case 'L':
                f.width = w;
                if (w != 1) badHeader(path, "hibás logikai mező: " + f.name);
                break;
            case 'M':
                f.width = w;
                if (w != 10) badHeader(path, "hibás memómező: " + f.name);
                break;
            default:
                badHeader(path, "nem támogatott mezőtípus: " + f.name + " " +
                                    std::string(1, f.type >= 0x20 ? f.type : '?'));
        }
        h.fields.push_back(f);
        h.offsets.push_back(off);
        off += static_cast<uint32_t>(f.width);
        if (h.fields.size() > kMaxFields) badHeader(path, "túl sok mező");
        pos += 32;
    }
    // A header without 0x0D is accepted only if its descriptors end exactly at headerLength.
    if (!terminated && pos != h.headerLength) badHeader(path, "hiányzik a fejléc lezárása");
    if (h.fields.empty()) badHeader(path, "nincs mező");
    // The offsets are used to address bytes inside a record, so the widths plus the flag must add
    // up to the stored length exactly.
    if (off != h.recordLength) badHeader(path, "a rekordhossz nem egyezik a mezőkkel");
    return h;
}

std::string serializeHeader(const Header& h) {
    std::string s(h.headerLength, '\0');
    auto* p = reinterpret_cast<uint8_t*>(s.data());
    p[0] = h.version;
    // Fills bytes 1 to 7, the same bytes that are rewritten alone when the count changes, so both
    // paths share one encoding.
    serializeDateAndCount(h, p + 1);
    p[8] = static_cast<uint8_t>(h.headerLength & 0xFF);
    p[9] = static_cast<uint8_t>(h.headerLength >> 8);
    p[10] = static_cast<uint8_t>(h.recordLength & 0xFF);
    p[11] = static_cast<uint8_t>(h.recordLength >> 8);
    p[29] = h.codePage;
    size_t pos = 32;
    for (const auto& f : h.fields) {
        uint8_t* d = p + pos;
        // At most 10 bytes are copied into the zeroed buffer, which leaves the 11th as the closing
        // NUL.
        std::memcpy(d, f.name.data(), std::min<size_t>(f.name.size(), 10));
        d[11] = static_cast<uint8_t>(f.type);
        if (f.type == 'C') {
            d[16] = static_cast<uint8_t>(f.width & 0xFF);
            d[17] = static_cast<uint8_t>(f.width >> 8);
        } else {
            d[16] = static_cast<uint8_t>(f.width);
            d[17] = static_cast<uint8_t>(f.decimals);
        }
        pos += 32;
    }
    p[pos] = 0x0D;
    return s;
}

void serializeDateAndCount(const Header& h, uint8_t out[7]) {
    // The year is one byte counted from 1900: 2024 is stored as 124, and parseHeader adds the 1900
    // back. Years before 1900 become 0.
    out[0] = static_cast<uint8_t>(h.year >= 1900 ? (h.year - 1900) & 0xFF : 0);
    out[1] = static_cast<uint8_t>(h.month);
    out[2] = static_cast<uint8_t>(h.day);
    out[3] = static_cast<uint8_t>(h.count & 0xFF);
    out[4] = static_cast<uint8_t>((h.count >> 8) & 0xFF);
    out[5] = static_cast<uint8_t>((h.count >> 16) & 0xFF);
    out[6] = static_cast<uint8_t>((h.count >> 24) & 0xFF);
}

double roundHalfAway(double v, int decimals) { return xb::round(v, decimals); }

bool formatNumber(double v, int width, int decimals, char* out) {
    // The number as STR shows it in the field's width (the one rounding of the runtime);
    // where STR would show asterisks the number does not fit.
    if (!std::isfinite(v) || width < 1 || width > 32) return false;
    std::string s = xb::str(v, width, decimals);
    // Exactly width characters must come back, as the copy below fills the field without padding.
    // On false, out has not been touched.
    if (s.size() != static_cast<size_t>(width) || s.find('*') != std::string::npos) return false;
    std::memcpy(out, s.data(), s.size());
    return true;
}

// Gathers the digits into one integer and divides once by a power of ten: "-12.50" gives m = 1250
// and frac = 2, so -12.5. One division rounds less than adding up the decimals one by one.
double parseNumber(const char* s, size_t n) {
    size_t i = 0;
    while (i < n && s[i] == ' ') ++i;
    bool neg = false;
    if (i < n && (s[i] == '-' || s[i] == '+')) {
        neg = s[i] == '-';
        ++i;
    }
    uint64_t m = 0;
    int digits = 0, frac = 0;
    bool point = false;
    for (; i < n; ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            // 18 digits always fit in the 64-bit integer; leading zeros count too. Past that,
            // further decimals are dropped, while a further digit before the point hands the whole
            // text to strtod.
            if (digits < 18) {
                m = m * 10 + static_cast<uint64_t>(c - '0');
                ++digits;
                if (point) ++frac;
            } else if (!point) {
                // More digits than the fast path holds: let the library parse it.
                std::string t(s, n);
                return std::strtod(t.c_str(), nullptr);
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            // The first other character, such as a trailing blank or a second point, ends the
            // number, and what was read so far counts.
            break;
        }
    }
    double v = static_cast<double>(m) / pow10i(frac);
    return neg ? -v : v;
}

void readField(const FieldDef& f, const char* raw, Value& out) {
    switch (f.type) {
        case 'C':
        // The full width is passed on, trailing blanks included. For a memo field these are the 10
        // bytes in the record, not the memo's text.
        case 'M': out.assignStr(std::string_view(raw, static_cast<size_t>(f.width))); break;
        case 'N': out.assignNum(parseNumber(raw, static_cast<size_t>(f.width)), f.width, f.decimals); break;
        case 'D': {
            int v[8];
            for (int i = 0; i < 8; ++i) {
                // One character that is not a digit makes the whole date empty, which is how a
                // blank field reads.
                if (raw[i] < '0' || raw[i] > '9') {
                    out.assignDate(Date());
                    return;
                }
                v[i] = raw[i] - '0';
            }
            out.assignDate(Date::fromYmd(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3],
                                         v[4] * 10 + v[5], v[6] * 10 + v[7]));
            break;
        }
        case 'L': {
            char c = raw[0];
            out.assignLogic(c == 'T' || c == 't' || c == 'Y' || c == 'y');
            break;
        }
        default: out.setNil();
    }
}

void blankField(const FieldDef& f, char* raw) {
    // Through readField, these blanks come back as 0, an empty date or false, according to the
    // type.
    std::memset(raw, ' ', static_cast<size_t>(f.width));
}

// The type is checked before raw is touched, so a mismatch leaves the record's bytes as they were;
// so does a number that does not fit.
void writeField(const FieldDef& f, const Value& v, char* raw) {
    auto mismatch = [&](const char* wanted) {
        throw Error(std::string("Típushiba: a mezőbe ") + wanted + " érték kell, " +
                        typeName(v.type()) + " érték jött",
                    "REPLACE", f.name);
    };
    size_t w = static_cast<size_t>(f.width);
    switch (f.type) {
        case 'C': {
            if (!v.isChar()) mismatch("karakteres");
            const std::string& s = v.strUnchecked();
            size_t n = std::min(s.size(), w);
            std::memcpy(raw, s.data(), n);
            std::memset(raw + n, ' ', w - n);
            break;
        }
        case 'N':
            if (!v.isNum()) mismatch("numerikus");
            if (!formatNumber(v.numUnchecked(), f.width, f.decimals, raw)) {
                char buf[64];
                // The size limit matters: a huge value printed with %f can run to hundreds of
                // digits, and the message is then cut to the buffer.
                std::snprintf(buf, sizeof buf, " (%d,%d): %.*f", f.width, f.decimals,
                              f.decimals, v.numUnchecked());
                throw Error("A szám nem fér el a mezőben", "REPLACE", f.name + buf);
            }
            break;
        case 'D': {
            if (!v.isDate()) mismatch("dátum");
            std::string s = dtos(v.date());
            std::memcpy(raw, s.data(), 8);
            break;
        }
        case 'L':
            if (!v.isLogic()) mismatch("logikai");
            raw[0] = v.logic() ? 'T' : 'F';
            break;
        // M has no case above, so a memo field is refused here as well.
        default: throw Error("Ismeretlen mezőtípus", "REPLACE", f.name);
    }
}

}  // namespace xb::dbf
