// The NTX file layout (doc/ntx-format.md): the header page and the index pages, decoded
// with every count and offset checked, so that a damaged file is an xb::Error, never a
// stray read.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xb::ntx {

constexpr uint32_t kPageSize = 1024;
constexpr uint64_t kLockOffset = 1000000000;  // the index lock byte
constexpr uint64_t kIntentOffset = kLockOffset + 1;  // held by a writer that waits for it
constexpr uint16_t kSignature = 6;
constexpr uint16_t kForBit = 0x01;      // the header's FOR text is the order's condition
constexpr uint16_t kPartialBit = 0x08;  // built over part of the table (a WHILE or a scope)
// 6 with either bit or both; anything else (large-file or compound variants) is not ours.
inline bool knownSignature(uint16_t s) { return (s & ~(kForBit | kPartialBit)) == kSignature; }
constexpr int kExprSize = 256;         // key and FOR text fields
constexpr int kMaxKeySize = 256;
constexpr size_t kMaxDepth = 48;  // deeper than any sound tree: a loop of child pages

// Header field offsets.
constexpr int kOffSignature = 0;
constexpr int kOffVersion = 2;
constexpr int kOffRoot = 4;
constexpr int kOffFree = 8;
constexpr int kOffItemSize = 12;
constexpr int kOffKeySize = 14;
constexpr int kOffDecimals = 16;
constexpr int kOffMaxKeys = 18;
constexpr int kOffHalfKeys = 20;
constexpr int kOffKeyText = 22;
constexpr int kOffUnique = 278;
constexpr int kOffDescend = 280;
constexpr int kOffForText = 282;

inline uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

struct Header {
    uint16_t signature = kSignature;
    uint16_t version = 0;
    uint32_t root = 0;
    uint32_t freeList = 0;  // first free page, 0 when none
    uint16_t itemSize = 0;
    uint16_t keySize = 0;
    uint16_t decimals = 0;
    uint16_t maxKeys = 0;
    uint16_t halfKeys = 0;
    std::string keyText;
    std::string forText;
    bool unique = false;
    bool partial = false;  // the partial bit: not an order of the whole table
    std::string raw;  // the page as read: bytes of other tools survive our rewrites
};

// Keys a page holds for a key size, and the least a page other than the root keeps.
void geometry(int keySize, uint16_t& maxKeys, uint16_t& halfKeys);

// A new header for the key size, with the geometry filled in.
Header makeHeader(const std::string& keyText, const std::string& forText, int keySize,
                  int decimals, bool unique);

void encodeHeader(const Header& h, uint8_t* page);
// `n` bytes were read; a short or inconsistent header is an xb::Error naming `path`.
Header decodeHeader(const uint8_t* page, size_t n, const std::string& path);

// One index page, decoded: its record numbers, its children (an inner page only; a leaf's are
// all 0) and its keys in one block of exactly the size they need, in the same allocation as
// the page (Page::make), so that a cached page takes little more than its entries do and a
// search in it waits for memory once. In a free page child(0) links the next free page.
class Page {
public:
    // Where a walk found the page (see NtxFile::reached): valid while `seen` equals the
    // file's walk generation.
    uint64_t seen = 0;
    uint64_t used = 0;  // the cache's tick when last used
    uint32_t offset = 0;
    uint32_t parent = 0;
    uint32_t depth = 0;
    bool dirty = false;

    Page() = default;  // (with no room of its own: its block comes from the heap)
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;
    ~Page() {
        if (block_ != room()) delete[] block_;
    }
    // A page with room for `words` words of entries after it; Page::destroy ends it.
    static Page* make(size_t words);
    static void destroy(Page* p);
    // The words the entries of a page image take decoded (see decodePage).
    static size_t wordsFor(const uint8_t* image, int keySize, int maxKeys);

    int count() const { return int(n_); }
    bool leaf() const { return !kids_; }
    int keySize() const { return int(ks_); }
    const char* key(int i) const { return keys_ + size_t(i) * ks_; }
    uint32_t rec(int i) const { return block_[i]; }
    uint32_t child(int i) const { return kids_ ? block_[cap_ + size_t(i)] : 0; }
    const uint32_t* recs() const { return block_; }
    const uint32_t* children() const { return kids_ ? block_ + cap_ : nullptr; }  // count+1
    // The bytes the page takes: itself, its own room and a block from the heap beyond it.
    size_t bytes() const {
        return sizeof(Page) + (roomWords_ + (block_ != room() ? words_ : 0)) * sizeof(uint32_t);
    }
    size_t roomWords() const { return roomWords_; }
    // The words of a full page of `maxKeys` entries and more (a page about to split).
    static size_t fullWords(int keySize, int maxKeys) {
        const size_t cap = size_t(maxKeys) + 1;
        return 2 * cap + 1 + (cap * size_t(keySize) + 3) / 4;
    }

    // Empty, for keys of `keySize` bytes, with `link` as its only child.
    void clear(int keySize, uint32_t link);
    // `n` entries from arrays outside this page; `kids` holds n+1 children, or is null for a leaf.
    void assign(int n, const char* keys, const uint32_t* recs, const uint32_t* kids);
    // Entry i, with `right` as the child after it; the entries from i on move up one. A page
    // too small for it grows to `grow` entries at once: changes come again where they came.
    void insert(int i, const char* key, uint32_t rec, uint32_t right, int grow);
    // Takes out entry i and the child after it.
    void erase(int i);
    // Keeps the first n entries and the n+1 children before and between them.
    void truncate(int n);
    void setEntry(int i, const char* key, uint32_t rec);
    void setChild(int i, uint32_t c);

private:
    friend class PageRef;
    friend void decodePage(const uint8_t*, int, int, uint32_t, uint64_t, Page&, const std::string&);
    uint32_t* room() { return reinterpret_cast<uint32_t*>(this + 1); }
    const uint32_t* room() const { return reinterpret_cast<const uint32_t*>(this + 1); }
    // A block for `words` words: the page's own room where it fits and is not in use, else
    // the heap; take() puts it in place of the block in use.
    uint32_t* blockFor(size_t words);
    void take(uint32_t* block, size_t words);
    // Room for `cap` entries with or without children, the first n kept; exact when it grows.
    void reshape(size_t cap, bool kids, size_t keep);

    // (in this order the page takes one cache line)
    bool kids_ = false;
    uint16_t n_ = 0, cap_ = 0, ks_ = 0;
    uint32_t refs_ = 0;          // PageRefs to it
    uint32_t* block_ = nullptr;  // rec[cap], then child[cap+1] if kids, then the keys
    char* keys_ = nullptr;
    uint32_t words_ = 0;      // of block_
    uint32_t roomWords_ = 0;  // after the page, in its allocation
};

// A counted reference to a page made by Page::make (the engine runs in one thread).
class PageRef {
public:
    PageRef() = default;
    explicit PageRef(Page* p) : p_(p) {
        if (p_) ++p_->refs_;
    }
    PageRef(const PageRef& o) : PageRef(o.p_) {}
    PageRef(PageRef&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    PageRef& operator=(PageRef o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~PageRef() { reset(); }
    void reset() {
        if (p_ && --p_->refs_ == 0) Page::destroy(p_);
        p_ = nullptr;
    }
    Page* get() const { return p_; }
    Page& operator*() const { return *p_; }
    Page* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const PageRef& o) const { return p_ == o.p_; }
    uint32_t refs() const { return p_ ? p_->refs_ : 0; }

private:
    Page* p_ = nullptr;
};

// Writes a page image: items laid out in order, the offset table a permutation of all
// maxKeys+1 item slots.
void encodePage(const Page& p, int keySize, int maxKeys, uint8_t* out);
// Decodes a page image read at `offset`; child pages must lie below `fileEnd`.
void decodePage(const uint8_t* in, int keySize, int maxKeys, uint32_t offset, uint64_t fileEnd,
                Page& out, const std::string& path);

[[noreturn]] void corrupt(const std::string& path, const char* what);

}  // namespace xb::ntx
