// Test fixtures of the print module: a scratch directory, a disk that fills up, a file system
// that counts what is read, and a fake spooler (lp and lpstat scripts on PATH that record
// what they were given).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/os/file.h"
#include "support/temp_dir.h"
#include "platform/value/error.h"

namespace printtest {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeFile(const fs::path& p, const std::string& data) {
    std::ofstream out(p, std::ios::binary);
    out << data;
}

inline std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The test kit's temporary directory, its path as a std::filesystem path.
class ScratchDir : public fixture::TempDir {
public:
    ScratchDir() : fixture::TempDir("xbprint") {}
    fs::path path() const { return fixture::TempDir::path(); }
};

// A disk with room for `room` more bytes: the write that does not fit writes what fits and
// fails as a full disk does.
class FullDisk final : public xb::os::FileSystem {
public:
    explicit FullDisk(uint64_t room) : room_(room) { xb::os::setFileSystem(this); }
    ~FullDisk() override { xb::os::setFileSystem(nullptr); }

    std::unique_ptr<xb::os::File> open(const std::string& p, xb::os::OpenMode m) override {
        return std::make_unique<F>(*this, real().open(p, m));
    }
    bool exists(const std::string& p) override { return real().exists(p); }
    void remove(const std::string& p) override { real().remove(p); }
    void rename(const std::string& a, const std::string& b) override { real().rename(a, b); }

private:
    static xb::os::FileSystem& real() { return xb::os::posixFileSystem(); }

    class F final : public xb::os::File {
    public:
        F(FullDisk& d, std::unique_ptr<xb::os::File> f) : d_(d), f_(std::move(f)) {}
        size_t read(void* b, size_t n, uint64_t o) override { return f_->read(b, n, o); }
        void write(const void* b, size_t n, uint64_t o) override {
            if (n > d_.room_) {
                if (d_.room_ > 0) f_->write(b, static_cast<size_t>(d_.room_), o);
                d_.room_ = 0;
                throw xb::Error("Betelt a lemez", "write", f_->path());
            }
            d_.room_ -= n;
            f_->write(b, n, o);
        }
        uint64_t size() override { return f_->size(); }
        void truncate(uint64_t s) override { f_->truncate(s); }
        void sync() override { f_->sync(); }
        bool lock(uint64_t o, uint64_t l, bool x) override { return f_->lock(o, l, x); }
        void unlock(uint64_t o, uint64_t l) override { f_->unlock(o, l); }
        const std::string& path() const override { return f_->path(); }

    private:
        FullDisk& d_;
        std::unique_ptr<xb::os::File> f_;
    };

    uint64_t room_;
};

// A file system that counts the bytes read through it, and can make reads fail past a count.
class CountingReads final : public xb::os::FileSystem {
public:
    CountingReads() { xb::os::setFileSystem(this); }
    ~CountingReads() override { xb::os::setFileSystem(nullptr); }
    std::unique_ptr<xb::os::File> open(const std::string& p, xb::os::OpenMode m) override {
        return std::make_unique<F>(*this, real().open(p, m));
    }
    bool exists(const std::string& p) override { return real().exists(p); }
    void remove(const std::string& p) override { real().remove(p); }
    void rename(const std::string& a, const std::string& b) override { real().rename(a, b); }
    bool renameIfAbsent(const std::string& a, const std::string& b) override { return real().renameIfAbsent(a, b); }
    xb::os::FileId id(const std::string& p) override { return real().id(p); }
    uint64_t read = 0;
    uint64_t failAfter = UINT64_MAX;  // reads fail once this many bytes have been read

private:
    static xb::os::FileSystem& real() { return xb::os::posixFileSystem(); }
    class F final : public xb::os::File {
    public:
        F(CountingReads& c, std::unique_ptr<xb::os::File> f) : c_(c), f_(std::move(f)) {}
        size_t read(void* b, size_t n, uint64_t o) override {
            if (c_.read >= c_.failAfter) throw xb::Error("Olvasási hiba", "read", f_->path());
            const size_t got = f_->read(b, n, o);
            c_.read += got;
            return got;
        }
        void write(const void* b, size_t n, uint64_t o) override { f_->write(b, n, o); }
        uint64_t size() override { return f_->size(); }
        void truncate(uint64_t s) override { f_->truncate(s); }
        void sync() override { f_->sync(); }
        bool lock(uint64_t o, uint64_t l, bool x) override { return f_->lock(o, l, x); }
        void unlock(uint64_t o, uint64_t l) override { f_->unlock(o, l); }
        const std::string& path() const override { return f_->path(); }

    private:
        CountingReads& c_;
        std::unique_ptr<xb::os::File> f_;
    };
};

// PATH set for the test's duration.
class PathOverride {
public:
    explicit PathOverride(const std::string& path) {
        const char* old = std::getenv("PATH");
        had_ = old != nullptr;
        if (had_) old_ = old;
        ::setenv("PATH", path.c_str(), 1);
    }
    ~PathOverride() {
        if (had_)
            ::setenv("PATH", old_.c_str(), 1);
        else
            ::unsetenv("PATH");
    }

private:
    bool had_ = false;
    std::string old_;
};

// lp writes its arguments (one a line) to argsN and the file it was given to dataN, N counting
// the calls; it exits with the number in the file "exit" when there is one. lpstat -d names
// the default queue "alap" unless the file "nodefault" exists; lpstat -p knows the queues
// listed in the file "queues".
class FakeSpooler {
public:
    FakeSpooler() : bin_(dir_.path() / "bin"), path_(bin_.string() + ":/usr/bin:/bin") {
        fs::create_directories(bin_);
        const std::string d = dir_.path().string();
        script("lp",
               "n=$(cat '" + d + "/count' 2>/dev/null || echo 0); n=$((n+1)); echo $n > '" + d +
                   "/count'\n"
                   "printf '%s\\n' \"$@\" > '" + d + "/args'$n\n"
                   "for last; do :; done\n"
                   "cat \"$last\" > '" + d + "/data'$n\n"
                   "if [ -f '" + d + "/exit' ]; then echo 'lp: Error - queue stopped' >&2; "
                   "exit $(cat '" + d + "/exit'); fi\n"
                   "echo 'request id is alap-1 (1 file(s))'\n");
        script("lpstat",
               "case \"$1\" in\n"
               "-d) if [ -f '" + d + "/nodefault' ]; then echo 'no system default destination';"
               " else echo 'system default destination: alap'; fi ;;\n"
               "-p) if grep -qx \"$2\" '" + d + "/queues' 2>/dev/null; then echo \"printer $2 is idle.\";"
               " else echo \"lpstat: Invalid destination name in list \\\"$2\\\".\" >&2; exit 1; fi ;;\n"
               "esac\n");
    }

    const std::string& path() const { return path_; }
    fs::path dir() const { return dir_.path(); }
    int calls() const {
        std::string c = readFile(dir_.path() / "count");
        return c.empty() ? 0 : std::stoi(c);
    }
    std::vector<std::string> args(int n) const {
        return lines(readFile(dir_.path() / ("args" + std::to_string(n))));
    }
    std::string data(int n) const { return readFile(dir_.path() / ("data" + std::to_string(n))); }
    void failWith(int code) { writeFile(dir_.path() / "exit", std::to_string(code)); }
    void noDefault() { writeFile(dir_.path() / "nodefault", ""); }
    void addQueue(const std::string& q) {
        std::ofstream(dir_.path() / "queues", std::ios::app) << q << "\n";
    }

private:
    void script(const std::string& name, const std::string& body) {
        fs::path p = bin_ / name;
        writeFile(p, "#!/bin/sh\n" + body);
        fs::permissions(p, fs::perms::owner_all);
    }

    ScratchDir dir_;
    fs::path bin_;
    std::string path_;
};

}  // namespace printtest
