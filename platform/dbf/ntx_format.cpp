// NTX header and page codec.
#include "platform/dbf/ntx_format.h"

#include <algorithm>
#include <new>

#include "platform/value/error.h"

namespace xb::ntx {

// Translates between the kPageSize byte images of an index file and the Header and Page objects in
// memory. A Page keeps its entries in one block of 32-bit words: record numbers first, then child
// offsets if it has children, then the packed keys. The block is either the room allocated behind
// the object or a separate heap array, and the editing methods go through reshape when the layout
// must change. Decoding checks sizes and offsets before following them, and reports damage through
// corrupt, which throws and does not return.
void corrupt(const std::string& path, const char* what) {
    throw Error(std::string("Sérült indexfájl: ") + what, "NTX", path);
}

// Each key costs its bytes, 8 for child and record number, and 2 in the offset table. With
// 1024-byte pages and 8-byte keys: 1022 / 18 = 56, less the extra item 55, made even 54, so
// halfKeys is 27.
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
    // The text must leave one byte of its field for the closing zero.
    if (keyText.size() >= size_t(kExprSize))
        throw Error("Túl hosszú kulcskifejezés", "INDEX", keyText);
    if (forText.size() >= size_t(kExprSize))
        throw Error("Túl hosszú FOR feltétel", "INDEX", forText);
    // textField stops at the first zero byte, so a text with one inside would come back shortened.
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

// A header that was decoded starts from its raw image, so bytes this code does not interpret
// survive a rewrite. The signature is derived from forText and partial; h.signature is not
// consulted.
void encodeHeader(const Header& h, uint8_t* page) {
    if (h.raw.size() == kPageSize)
        std::memcpy(page, h.raw.data(), kPageSize);
    else
        std::memset(page, 0, kPageSize);
    // Both fields are cleared whole, or a shorter text would leave the tail of the one in raw
    // behind it. The copies below stop at kExprSize - 1, which keeps the last byte zero.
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

// Bounded by the field size, so a text without a closing zero does not run into the next field.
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
    // The count, the offset table and all maxKeys + 1 items must fit in one page; decodePage sizes
    // its work by these numbers. A halfKeys below half of maxKeys is accepted.
    if (h.maxKeys < 2 || 2 + (size_t(h.maxKeys) + 1) * (h.itemSize + 2) > kPageSize ||
        h.halfKeys < 1 || h.halfKeys > h.maxKeys / 2)
        corrupt(path, "hibás lapméret");
    // Offset 0 is the header itself, so no root can be there, while a free list of 0 passes as
    // empty.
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

// Object and room come from a single allocation, made with operator new and placement new, so a
// page must be released through destroy and not with delete.
Page* Page::make(size_t words) {
    void* at = ::operator new(sizeof(Page) + words * sizeof(uint32_t));
    Page* p = new (at) Page;
    p->roomWords_ = static_cast<uint32_t>(words);
    p->block_ = p->room();
    p->words_ = p->roomWords_;
    return p;
}

void Page::destroy(Page* p) {
    p->~Page();
    ::operator delete(p);
}

// Finds the room decodePage will need, by the same formula, without throwing on a damaged image:
// the count is capped and a bad first offset counts as a page with children. Three 10-byte keys
// take 3 + 8 = 11 words in a leaf, 15 with four children.
size_t Page::wordsFor(const uint8_t* image, int keySize, int maxKeys) {
    const size_t n = std::min<size_t>(get16(image), size_t(maxKeys)), ks = size_t(keySize);
    const size_t off = get16(image + 2), base = 2 + 2 * (size_t(maxKeys) + 1);
    const bool leaf = off >= base && off + ks + 8 <= kPageSize && get32(image + off) == 0;
    return n + (leaf ? 0 : n + 1) + (n * ks + 3) / 4;
}

// Returns memory other than the current block, so the old contents can still be copied out; the
// caller passes it on to take, which frees the old block.
uint32_t* Page::blockFor(size_t words) {
    if (words <= roomWords_ && block_ != room()) return room();
    return new uint32_t[words];
}

// Call it after copying what must be kept, since the old heap block is deleted here. The room
// belongs to the page's own allocation and is not deleted.
void Page::take(uint32_t* block, size_t words) {
    if (block == block_) return;
    if (block_ != room()) delete[] block_;
    block_ = block;
    words_ = static_cast<uint32_t>(block == room() ? roomWords_ : words);
}

// (The sources of a move within one block are read before what they are written over.)
void Page::reshape(size_t cap, bool kids, size_t keep) {
    // With keep above 0 the capacity must not shrink: insert and setChild pass at least cap_. The
    // moves below rely on keys and children going to higher places when the block stays the same.
    const size_t words = cap + (kids ? cap + 1 : 0) + (cap * ks_ + 3) / 4;
    uint32_t* block = words > words_ ? blockFor(words) : block_;
    char* keys = reinterpret_cast<char*>(block + cap + (kids ? cap + 1 : 0));
    if (keep > 0) {
        const uint32_t* oldKids = children();
        // Keys go first because the children may be written where the keys were. A leaf of
        // capacity 3 that gains children has its keys moved from word 3 to word 7.
        std::memmove(keys, keys_, keep * ks_);
        // Copied from the last child down, as the new place can overlap the old one from above. A
        // former leaf gets zeros.
        if (kids)
            for (size_t i = keep + 1; i-- > 0;) block[cap + i] = oldKids ? oldKids[i] : 0;
        if (block != block_) std::memcpy(block, block_, keep * sizeof(uint32_t));
    }
    take(block, words);
    cap_ = static_cast<uint16_t>(cap);
    kids_ = kids;
    keys_ = keys;
}

// A nonzero link leaves a page with no entries and that one child; zero makes an empty leaf. The
// key size is set before reshape, which computes the room from it.
void Page::clear(int keySize, uint32_t link) {
    ks_ = static_cast<uint16_t>(keySize);
    n_ = 0;
    reshape(cap_, link != 0, 0);
    if (kids_) block_[cap_] = link;
}

// Takes n packed keys of the current key size and, unless kids is null, n + 1 children. The arrays
// must lie outside this page's block, which reshape may free.
void Page::assign(int n, const char* keys, const uint32_t* recs, const uint32_t* kids) {
    const size_t count = size_t(n);
    n_ = 0;
    reshape(std::max<size_t>(count, cap_), kids != nullptr, 0);
    if (count > 0) {
        std::memcpy(block_, recs, count * sizeof(uint32_t));
        std::memcpy(keys_, keys, count * ks_);
    }
    if (kids) std::memcpy(block_ + cap_, kids, (count + 1) * sizeof(uint32_t));
    n_ = static_cast<uint16_t>(count);
}

// The new entry takes place i and right becomes child i + 1, so the child before it stays. Entries
// A C with children a c e, given B and x at 1, become A B C with a c x e. The key must not point
// into this page, whose contents move before it is copied. grow asks for spare capacity, and
// counts only when a reshape is needed anyway.
void Page::insert(int i, const char* key, uint32_t rec, uint32_t right, int grow) {
    const size_t at = size_t(i), n = n_;
    if (n + 1 > cap_ || (right != 0 && !kids_))
        reshape(std::max({n + 1, size_t(cap_), size_t(std::max(grow, 0))}), kids_ || right != 0, n);
    std::memmove(block_ + at + 1, block_ + at, (n - at) * sizeof(uint32_t));
    block_[at] = rec;
    if (kids_) {
        uint32_t* c = block_ + cap_;
        std::memmove(c + at + 2, c + at + 1, (n - at) * sizeof(uint32_t));
        c[at + 1] = right;
    }
    std::memmove(keys_ + (at + 1) * ks_, keys_ + at * ks_, (n - at) * ks_);
    std::memcpy(keys_ + at * ks_, key, ks_);
    ++n_;
}

// Undoes an insert: entry i goes together with the child to its right, i + 1, and child i stays. i
// must name an existing entry, or the unsigned lengths wrap.
void Page::erase(int i) {
    const size_t at = size_t(i), n = n_;
    std::memmove(block_ + at, block_ + at + 1, (n - at - 1) * sizeof(uint32_t));
    if (kids_) {
        uint32_t* c = block_ + cap_;
        std::memmove(c + at + 1, c + at + 2, (n - at - 1) * sizeof(uint32_t));
    }
    std::memmove(keys_ + at * ks_, keys_ + (at + 1) * ks_, (n - at - 1) * ks_);
    --n_;
}

void Page::truncate(int n) { n_ = static_cast<uint16_t>(n); }

void Page::setEntry(int i, const char* key, uint32_t rec) {
    block_[i] = rec;
    std::memcpy(keys_ + size_t(i) * ks_, key, ks_);
}

// Setting a nonzero child on a leaf turns it into a page with children, the others being zero;
// zero on a leaf changes nothing.
void Page::setChild(int i, uint32_t c) {
    if (!kids_) {
        if (c == 0) return;
        reshape(cap_, true, n_);
    }
    block_[cap_ + size_t(i)] = c;
}

void encodePage(const Page& p, int keySize, int maxKeys, uint8_t* out) {
    std::memset(out, 0, kPageSize);
    const int item = keySize + 8;
    const int base = 2 + 2 * (maxKeys + 1);
    const int n = p.count();
    const size_t ks = size_t(keySize), count = size_t(n);
    // Checked before any item is written, as more than maxKeys entries would run past the page.
    if (n > maxKeys || p.keySize() != keySize) throw Error("Hibás indexlap", "NTX");
    put16(out, static_cast<uint16_t>(n));
    // Unused slots get their offsets too. For 10-byte keys and maxKeys 50, base is 104 and items
    // are 18 bytes apart, so the last slot starts at 1004 and ends at 1022.
    for (int i = 0; i <= maxKeys; ++i) put16(out + 2 + 2 * i, static_cast<uint16_t>(base + i * item));
    for (size_t i = 0; i < count; ++i) {
        uint8_t* it = out + size_t(base) + i * size_t(item);
        put32(it, p.child(int(i)));
        put32(it + 4, p.rec(int(i)));
        std::memcpy(it + 8, p.key(int(i)), ks);
    }
    put32(out + base + n * item, p.child(n));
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
    const uint8_t* items[kPageSize / 8];
    for (size_t i = 0; i <= count; ++i) {
        // Items are found through the offset table, since their order in the page need not be that
        // of the keys.
        int off = get16(in + 2 + 2 * i);
        if (off < base || off + item > int(kPageSize)) corrupt(path, "hibás elemhely");
        items[i] = in + off;
    }
    const bool leaf = get32(items[0]) == 0;
    if (leaf) {
        for (size_t i = 1; i < count; ++i)
            if (get32(items[i]) != 0) corrupt(path, "vegyes lap");  // (a leaf's spare slot carries nothing)
    } else {
        uint32_t seen[kPageSize / 8];
        for (size_t i = 0; i <= count; ++i) {
            uint32_t c = get32(items[i]);
            // The sum is made in 64 bits so that an offset near the top of the 32-bit range cannot
            // wrap and pass.
            if (c == 0 || c % kPageSize != 0 || c == offset || c + uint64_t(kPageSize) > fileEnd)
                corrupt(path, "hibás laphivatkozás");
            seen[i] = c;
        }
        // A child named twice makes a walk visit its entries twice: a tree never does.
        std::sort(seen, seen + n + 1);
        if (std::adjacent_find(seen, seen + n + 1) != seen + n + 1) corrupt(path, "kétszer hivatkozott lap");
    }
    // Exactly the room the entries take; a page decoded again keeps a block large enough.
    out.n_ = 0;
    out.ks_ = static_cast<uint16_t>(ks);
    const size_t words = count + (leaf ? 0 : count + 1) + (count * ks + 3) / 4;
    // Old contents are not needed here, so take may free them at once. The entries are replaced
    // only after the checks above have passed.
    if (words > out.words_) out.take(out.blockFor(words), words);
    // Capacity equals the count, so the next insert reshapes, within the same block if it has
    // words enough.
    out.cap_ = static_cast<uint16_t>(count);
    out.kids_ = !leaf;
    uint32_t* kids = out.block_ + count;
    out.keys_ = reinterpret_cast<char*>(out.block_ + count + (leaf ? 0 : count + 1));
    for (size_t i = 0; i < count; ++i) {
        out.block_[i] = get32(items[i] + 4);
        std::memcpy(out.keys_ + i * ks, items[i] + 8, ks);
    }
    if (!leaf)
        for (size_t i = 0; i <= count; ++i) kids[i] = get32(items[i]);
    out.n_ = static_cast<uint16_t>(count);
}

}  // namespace xb::ntx
