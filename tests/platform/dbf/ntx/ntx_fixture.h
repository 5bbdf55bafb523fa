// Shared pieces of the index tests: a scratch directory, file bytes, a walk of an index,
// a structural check of a file read page by page, and a file system that fails on demand.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbf/ntx.h"
#include "platform/os/file.h"
#include "platform/value/error.h"
#include "support/temp_dir.h"

namespace ntxtest {

using Entries = std::vector<std::pair<std::string, uint32_t>>;

using ScratchDir = fixture::TempDir;

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline uint16_t u16(const std::string& b, size_t off) {
    return uint16_t(uint8_t(b[off]) | (uint8_t(b[off + 1]) << 8));
}
inline uint32_t u32(const std::string& b, size_t off) {
    return uint32_t(u16(b, off)) | (uint32_t(u16(b, off + 2)) << 16);
}
inline void set16(std::string& b, size_t off, uint16_t v) {
    b[off] = char(v & 0xFF);
    b[off + 1] = char(v >> 8);
}
inline void set32(std::string& b, size_t off, uint32_t v) {
    set16(b, off, uint16_t(v & 0xFFFF));
    set16(b, off + 2, uint16_t(v >> 16));
}

inline std::vector<xb::NtxIndex::Entry> toEntries(const Entries& e) {
    std::vector<xb::NtxIndex::Entry> out;
    for (auto& [k, r] : e) out.push_back({k, r});
    return out;
}

// Every entry in index order, walked forward (or backward, returned in forward order).
inline Entries walk(xb::NtxIndex& idx, bool backward = false) {
    Entries out;
    bool ok = backward ? idx.last() : idx.first();
    while (ok) {
        out.emplace_back(std::string(idx.key()), idx.recno());
        ok = backward ? idx.prev() : idx.next();
    }
    if (backward) std::reverse(out.begin(), out.end());
    return out;
}

// Reads a file page by page, independent of the engine, and checks it is a sound B-tree:
// keys in order, every leaf at one depth, every page but the root at least half full, and
// every page either in the tree or on the free list. Returns the entries in order.
struct TreeShape {
    Entries entries;
    int depth = 0;
    size_t treePages = 0, freePages = 0;
};

inline TreeShape checkTree(const std::string& path) {
    TreeShape shape;
    std::string b = readAll(path);
    EXPECT_GE(b.size(), 2048u);
    EXPECT_EQ(b.size() % 1024, 0u);
    if (b.size() < 2048) return shape;
    const size_t ks = u16(b, 14), maxKeys = u16(b, 18), half = u16(b, 20);
    const uint32_t root = u32(b, 4);
    std::vector<int> seen(b.size() / 1024, 0);
    int leafDepth = -1;
    std::function<void(uint32_t, int)> visit = [&](uint32_t off, int depth) {
        ASSERT_TRUE(off % 1024 == 0 && off >= 1024 && off + 1024 <= b.size()) << off;
        ASSERT_EQ(seen[off / 1024]++, 0) << "page reached twice: " << off;
        ++shape.treePages;
        const size_t n = u16(b, off);
        ASSERT_LE(n, maxKeys);
        if (off != root) {
            EXPECT_GE(n, half) << "page " << off;
        }
        auto slot = [&](size_t i) { return off + u16(b, off + 2 + 2 * i); };
        bool leaf = u32(b, slot(0)) == 0;
        for (size_t i = 0; i <= n; ++i) {
            uint32_t child = u32(b, slot(i));
            ASSERT_EQ(child == 0, leaf) << "page " << off;
            if (!leaf) visit(child, depth + 1);
            if (i < n) shape.entries.emplace_back(b.substr(slot(i) + 8, ks), u32(b, slot(i) + 4));
        }
        if (leaf) {
            if (leafDepth < 0) leafDepth = depth;
            EXPECT_EQ(depth, leafDepth) << "leaves at different depths";
        }
    };
    visit(root, 0);
    shape.depth = leafDepth;
    for (size_t i = 1; i < shape.entries.size(); ++i)
        EXPECT_LT(shape.entries[i - 1], shape.entries[i]) << "out of order at " << i;
    for (uint32_t f = u32(b, 8); f != 0 && shape.freePages < seen.size(); f = u32(b, f + u16(b, f + 2))) {
        EXPECT_EQ(seen[f / 1024]++, 0) << "free page also in use: " << f;
        EXPECT_EQ(u16(b, f), 0);
        ++shape.freePages;
    }
    EXPECT_EQ(shape.treePages + shape.freePages + 1, seen.size()) << "pages lost";
    return shape;
}

// A file system that passes everything to the real one and fails the n-th write (counted
// over all files from installation), or a rename, as a full disk would.
class FaultyFileSystem : public xb::os::FileSystem {
public:
    int failAtWrite = -1;  // 1-based; -1 never
    bool failRename = false;
    bool tellIds = true;
    int writes = 0;

    FaultyFileSystem() { xb::os::setFileSystem(this); }
    ~FaultyFileSystem() override { xb::os::setFileSystem(nullptr); }

    std::unique_ptr<xb::os::File> open(const std::string& p, xb::os::OpenMode m) override {
        return std::make_unique<Faulty>(*this, real().open(p, m));
    }
    bool exists(const std::string& p) override { return real().exists(p); }
    void remove(const std::string& p) override { real().remove(p); }
    void rename(const std::string& from, const std::string& to) override {
        if (failRename) throw xb::Error("Fájlhiba", "rename", from);
        real().rename(from, to);
    }
    xb::os::FileId id(const std::string& p) override {
        return tellIds ? real().id(p) : xb::os::FileId{};
    }

private:
    static xb::os::FileSystem& real() { return xb::os::posixFileSystem(); }

    class Faulty : public xb::os::File {
    public:
        Faulty(FaultyFileSystem& fs, std::unique_ptr<xb::os::File> f) : fs_(fs), f_(std::move(f)) {}
        size_t read(void* b, size_t n, uint64_t off) override { return f_->read(b, n, off); }
        void write(const void* b, size_t n, uint64_t off) override {
            if (++fs_.writes == fs_.failAtWrite) throw xb::Error("Betelt a lemez", "write", path());
            f_->write(b, n, off);
        }
        uint64_t size() override { return f_->size(); }
        void truncate(uint64_t s) override { f_->truncate(s); }
        void sync() override { f_->sync(); }
        bool lock(uint64_t off, uint64_t len, bool ex) override { return f_->lock(off, len, ex); }
        void unlock(uint64_t off, uint64_t len) override { f_->unlock(off, len); }
        const std::string& path() const override { return f_->path(); }
        xb::os::FileId id() override { return fs_.tellIds ? f_->id() : xb::os::FileId{}; }

    private:
        FaultyFileSystem& fs_;
        std::unique_ptr<xb::os::File> f_;
    };
};

}  // namespace ntxtest
