// NTX header and page codec.
#include "platform/dbf/ntx_format.h"

#include <algorithm>

#include "platform/value/error.h"

namespace xb::ntx {

void corrupt(const std::string& path, const char* what) {
    throw Error(std::string("Sérült indexfájl: ") + what, "NTX", path);
}

void geometry(int keySize, uint16_t& maxKeys, uint16_t& halfKeys) {
    // A page holds the count, maxKeys+1 offsets and maxKeys+1 items (the last one carries
    // only the rightmost child); an even maximum splits into two equal halves.
    int m = int(kPageSize - 2) / (keySize + 8 + 2) - 1;
    if (m > 2 && (m & 1)) --m;
    maxKeys = static_cast<uint16_t>(m);
    halfKeys = static_cast<uint16_t>(m / 2);
}

Header makeHeader(const std::string& keyText, const std::string& forText, int keySize,
                  int decimals, bool unique) {
    if (keySize < 1 || keySize > kMaxKeySize)
        throw Error("Hibás kulcshossz: " + std::to_string(keySize), "INDEX", keyText);
    if (keyText.size() >= size_t(kExprSize))
        throw Error("Túl hosszú kulcskifejezés", "INDEX", keyText);
    if (forText.size() >= size_t(kExprSize))
        throw Error("Túl hosszú FOR feltétel", "INDEX", forText);
    if (keyText.find('\0') != std::string::npos || forText.find('\0') != std::string::npos)
        throw Error("Hibás kulcskifejezés", "INDEX", keyText);
    if (decimals < 0 || decimals > 0xFFFF)
        throw Error("Hibás tizedesszám", "INDEX", keyText);
    Header h;
    h.keySize = static_cast<uint16_t>(keySize);
    h.itemSize = static_cast<uint16_t>(keySize + 8);
    h.decimals = static_cast<uint16_t>(decimals);
    geometry(keySize, h.maxKeys, h.halfKeys);
    h.keyText = keyText;
    h.forText = forText;
    h.unique = unique;
    h.signature = forText.empty() ? kSignature : uint16_t(kSignature | kForBit);
    return h;
}

void encodeHeader(const Header& h, uint8_t* page) {
    if (h.raw.size() == kPageSize)
        std::memcpy(page, h.raw.data(), kPageSize);
    else
        std::memset(page, 0, kPageSize);
    std::memset(page + kOffKeyText, 0, kExprSize);
    std::memset(page + kOffForText, 0, kExprSize);
    // The FOR bit follows the text: other tools take the condition only with it.
    put16(page + kOffSignature, static_cast<uint16_t>(kSignature | (h.forText.empty() ? 0 : kForBit) |
                                                      (h.partial ? kPartialBit : 0)));
    put16(page + kOffVersion, h.version);
    put32(page + kOffRoot, h.root);
    put32(page + kOffFree, h.freeList);
    put16(page + kOffItemSize, h.itemSize);
    put16(page + kOffKeySize, h.keySize);
    put16(page + kOffDecimals, h.decimals);
    put16(page + kOffMaxKeys, h.maxKeys);
    put16(page + kOffHalfKeys, h.halfKeys);
    std::memcpy(page + kOffKeyText, h.keyText.data(), std::min<size_t>(h.keyText.size(), kExprSize - 1));
    page[kOffUnique] = h.unique ? 1 : 0;
    std::memcpy(page + kOffForText, h.forText.data(), std::min<size_t>(h.forText.size(), kExprSize - 1));
}

namespace {

std::string textField(const uint8_t* p) {
    size_t n = 0;
    while (n < size_t(kExprSize) && p[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

}  // namespace

Header decodeHeader(const uint8_t* page, size_t n, const std::string& path) {
    if (n < kPageSize) corrupt(path, "csonka fejléc");
    Header h;
    h.signature = get16(page + kOffSignature);
    if (!knownSignature(h.signature)) corrupt(path, "ismeretlen fájlazonosító");
    h.partial = (h.signature & kPartialBit) != 0;
    h.version = get16(page + kOffVersion);
    h.root = get32(page + kOffRoot);
    h.freeList = get32(page + kOffFree);
    h.itemSize = get16(page + kOffItemSize);
    h.keySize = get16(page + kOffKeySize);
    h.decimals = get16(page + kOffDecimals);
    h.maxKeys = get16(page + kOffMaxKeys);
    h.halfKeys = get16(page + kOffHalfKeys);
    if (h.keySize < 1 || h.itemSize != h.keySize + 8) corrupt(path, "hibás kulcshossz");
    if (h.maxKeys < 2 || 2 + (size_t(h.maxKeys) + 1) * (h.itemSize + 2) > kPageSize ||
        h.halfKeys < 1 || h.halfKeys > h.maxKeys / 2)
        corrupt(path, "hibás lapméret");
    if (h.root == 0 || h.root % kPageSize != 0 || h.freeList % kPageSize != 0)
        corrupt(path, "hibás laphivatkozás");
    if (page[kOffDescend] != 0)
        throw Error("Csökkenő sorrendű index nem használható", "NTX", path);
    h.keyText = textField(page + kOffKeyText);
    h.unique = page[kOffUnique] != 0;
    h.forText = textField(page + kOffForText);
    h.raw.assign(reinterpret_cast<const char*>(page), kPageSize);
    return h;
}

void encodePage(const Page& p, int keySize, int maxKeys, uint8_t* out) {
    std::memset(out, 0, kPageSize);
    const int item = keySize + 8;
    const int base = 2 + 2 * (maxKeys + 1);
    const int n = p.count();
    const size_t ks = size_t(keySize), count = size_t(n);
    if (n > maxKeys || p.child.size() != count + 1 || p.keys.size() != count * ks)
        throw Error("Hibás indexlap", "NTX");
    put16(out, static_cast<uint16_t>(n));
    for (int i = 0; i <= maxKeys; ++i) put16(out + 2 + 2 * i, static_cast<uint16_t>(base + i * item));
    for (size_t i = 0; i < count; ++i) {
        uint8_t* it = out + size_t(base) + i * size_t(item);
        put32(it, p.child[i]);
        put32(it + 4, p.rec[i]);
        std::memcpy(it + 8, p.key(int(i), keySize), ks);
    }
    put32(out + base + n * item, p.child[count]);
}

void decodePage(const uint8_t* in, int keySize, int maxKeys, uint32_t offset, uint64_t fileEnd,
                Page& out, const std::string& path) {
    const int item = keySize + 8;
    const int base = 2 + 2 * (maxKeys + 1);
    const int n = get16(in);
    if (n > maxKeys) corrupt(path, "hibás kulcsszám");
    out.offset = offset;
    out.dirty = false;
    const size_t count = size_t(n), ks = size_t(keySize);
    out.child.resize(count + 1);
    out.rec.resize(count);
    out.keys.resize(count * ks);
    for (size_t i = 0; i <= count; ++i) {
        int off = get16(in + 2 + 2 * i);
        if (off < base || off + item > int(kPageSize)) corrupt(path, "hibás elemhely");
        const uint8_t* it = in + off;
        out.child[i] = get32(it);
        if (i < count) {
            out.rec[i] = get32(it + 4);
            std::memcpy(out.keys.data() + i * ks, it + 8, ks);
        }
    }
    const bool leaf = out.child[0] == 0;
    if (leaf) {
        for (size_t i = 1; i < count; ++i)
            if (out.child[i] != 0) corrupt(path, "vegyes lap");
        out.child[count] = 0;  // a leaf's spare slot carries nothing
    } else {
        uint32_t seen[kPageSize / 8];
        for (size_t i = 0; i <= count; ++i) {
            uint32_t c = out.child[i];
            if (c == 0 || c % kPageSize != 0 || c == offset || c + uint64_t(kPageSize) > fileEnd)
                corrupt(path, "hibás laphivatkozás");
            seen[i] = c;
        }
        // A child named twice makes a walk visit its entries twice: a tree never does.
        std::sort(seen, seen + n + 1);
        if (std::adjacent_find(seen, seen + n + 1) != seen + n + 1) corrupt(path, "kétszer hivatkozott lap");
    }
}

}  // namespace xb::ntx
