// The journal's payload as bytes and back, and the integers and checksum it is framed with.
#include "src/payroll/journal_codec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/value/value.h"
#include "src/payroll/payroll_store.h"

namespace quorvel {

// Packs a stored payment into one byte string and rebuilds it from such a string. encodeJournal
// writes the magic, then the payment's parts in a fixed order with no names for the parts, then
// eight checksum bytes over all that precedes them. decodeJournal tests magic and checksum first
// and then walks the same order with a Reader, so a change to the order on one side needs the same
// change on the other. Integers go out lowest byte first by shifting, which keeps the bytes
// independent of the machine's own order.
void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
void put64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
// The caller guarantees eight bytes from `at`; nothing is checked here. The cast to unsigned char
// keeps a byte such as 0xff from being sign-extended over the higher bytes.
uint64_t get64(const std::string& s, size_t at) {
    uint64_t v = 0;
    for (size_t i = 0; i < 8; ++i) v |= uint64_t(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}
uint32_t get32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= uint32_t(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}

// Xor comes before the multiplication for each byte, so the order of the bytes matters too. Both
// constants belong to the format: changing either makes journals already written fail the
// comparison in decodeJournal.
uint64_t checksum(const char* p, size_t n) {
    uint64_t h = 1469598103934665603ULL;
    for (size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(p[i]);
        h *= 1099511628211ULL;
    }
    return h;
}

std::string hexOf(const std::string& s) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

namespace {

// The length prefix lets the text hold any byte, zero included: "ab" becomes 2, 0, 0, 0, 'a', 'b'.
void putStr(std::string& out, const std::string& s) {
    put32(out, static_cast<uint32_t>(s.size()));
    out += s;
}
// A type letter, then a length-prefixed body for every type, even the empty one of 'U';
// Reader::value relies on that.
void putValue(std::string& out, const xb::Value& v) {
    char buf[64];
    if (v.isChar()) {
        out += 'C';
        putStr(out, v.str());
    } else if (v.isNum()) {
        out += 'N';
        // 17 significant digits bring a double back exactly; width and decimals travel along,
        // since the value is rebuilt from all three.
        std::snprintf(buf, sizeof buf, "%.17g %d %d", v.num(), v.width(), v.decimals());
        putStr(out, buf);
    } else if (v.isDate()) {
        out += 'D';
        putStr(out, std::to_string(v.date().julian()));
    } else if (v.isLogic()) {
        out += 'L';
        putStr(out, v.logic() ? "T" : "F");
    } else {
        out += 'U';
        putStr(out, "");
    }
}
void putFields(std::string& out, const ItemFields& f) {
    put32(out, static_cast<uint32_t>(f.size()));
    for (const auto& [name, v] : f) {
        putStr(out, name);
        putValue(out, v);
    }
}

// Once `ok` is false it stays false, so a caller can make a run of reads and test it once at the
// end. The string is held by reference and must outlive the reader.
struct Reader {
    const std::string& s;
    size_t pos = 0;
    bool ok = true;
    uint32_t u32() {
        if (pos + 4 > s.size()) return ok = false, 0;
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v |= uint32_t(static_cast<unsigned char>(s[pos + i])) << (8 * i);
        pos += 4;
        return v;
    }
    std::string str() {
        uint32_t n = u32();
        if (!ok || pos + n > s.size()) return ok = false, std::string();
        std::string r = s.substr(pos, n);
        pos += n;
        return r;
    }
    char ch() {
        if (pos >= s.size()) return ok = false, 0;
        return s[pos++];
    }
    xb::Value value() {
        char t = ch();
        std::string body = str();
        if (!ok) return {};
        switch (t) {
            case 'C': return xb::Value(body);
            case 'N': {
                double n = 0;
                int w = 0, d = 0;
                if (std::sscanf(body.c_str(), "%lf %d %d", &n, &w, &d) != 3) return ok = false, xb::Value();
                return xb::Value(n, w, d);
            }
            case 'D': return xb::Value(xb::Date(static_cast<int32_t>(std::atol(body.c_str()))));
            case 'L': return xb::Value(body == "T");
            case 'U': return {};
            default: ok = false; return {};
        }
    }
    ItemFields fields() {
        ItemFields f;
        uint32_t n = u32();
        // A count above the limit empties the loop below; within it, the loop ends at the first
        // failed read.
        if (n > 10000) ok = false;
        for (uint32_t i = 0; ok && i < n; ++i) {
            std::string name = str();
            xb::Value v = value();
            f.emplace_back(std::move(name), std::move(v));
        }
        return f;
    }
};

}  // namespace

std::string encodeJournal(const StoredPayment& p, uint32_t berCountBefore) {
    std::string out = kJournalMagic;
    putStr(out, p.key.torzsszam);
    putStr(out, p.key.honap);
    putValue(out, xb::Value(p.key.kida));
    put32(out, berCountBefore);
    put32(out, static_cast<uint32_t>(p.items.size()));
    for (const ItemFields& f : p.items) putFields(out, f);
    // The result part is written even when this flag is '0', so the layout never varies.
    out += p.withResult ? '1' : '0';
    putStr(out, p.result.torzsszam);
    putStr(out, p.result.honap);
    putValue(out, xb::Value(p.result.kida));
    out += p.result.remove ? '1' : '0';
    putFields(out, p.result.fields);
    const uint64_t sum = checksum(out.data(), out.size());
    for (int i = 0; i < 8; ++i) out += static_cast<char>((sum >> (8 * i)) & 0xff);
    return out;
}

// `p` and `berCountBefore` stay untouched until the checksum has matched, but a later failure
// leaves them partly filled: use them only on true.
bool decodeJournal(const std::string& bytes, StoredPayment& p, uint32_t& berCountBefore) {
    const size_t magic = std::strlen(kJournalMagic);
    // The size test also keeps the `size() - 8` below from wrapping round.
    if (bytes.size() < magic + 8 || bytes.compare(0, magic, kJournalMagic) != 0) return false;
    uint64_t sum = 0;
    for (size_t i = 0; i < 8; ++i) sum |= uint64_t(static_cast<unsigned char>(bytes[bytes.size() - 8 + i])) << (8 * i);
    if (sum != checksum(bytes.data(), bytes.size() - 8)) return false;
    const std::string body = bytes.substr(0, bytes.size() - 8);
    Reader r{body, magic};
    p = {};
    p.key.torzsszam = r.str();
    p.key.honap = r.str();
    xb::Value kida = r.value();
    p.key.kida = kida.isDate() ? kida.date() : xb::Date();
    berCountBefore = r.u32();
    const uint32_t n = r.u32();
    if (n > 100000) return false;
    for (uint32_t i = 0; r.ok && i < n; ++i) p.items.push_back(r.fields());
    p.withResult = r.ch() == '1';
    p.result.torzsszam = r.str();
    p.result.honap = r.str();
    xb::Value rk = r.value();
    p.result.kida = rk.isDate() ? rk.date() : xb::Date();
    p.result.remove = r.ch() == '1';
    p.result.fields = r.fields();
    // Bytes left over after the last field count as failure, just as a short body does.
    return r.ok && r.pos == body.size();
}

}  // namespace quorvel
