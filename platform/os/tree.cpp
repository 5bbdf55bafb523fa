// Whole directories on host paths, on the POSIX calls (no <filesystem>: its headers do not
// compile under the code page 852 execution character set).
#include "platform/os/tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/value/error.h"

namespace xb::os {
namespace {

// The calls of this file, each counted with the file layer's others (a directory's reading
// as the calls it takes when it fits one read).
namespace sys {
int lstat(const char* p, struct stat* st) { countSystemCalls(); return ::lstat(p, st); }
int stat(const char* p, struct stat* st) { countSystemCalls(); return ::stat(p, st); }
DIR* opendir(const char* p) { countSystemCalls(2); return ::opendir(p); }
int closedir(DIR* d) { countSystemCalls(2); return ::closedir(d); }
int open(const char* p, int flags, mode_t mode = 0) { countSystemCalls(); return ::open(p, flags, mode); }
ssize_t read(int fd, void* b, size_t n) { countSystemCalls(); return ::read(fd, b, n); }
ssize_t write(int fd, const void* b, size_t n) { countSystemCalls(); return ::write(fd, b, n); }
int close(int fd) { countSystemCalls(); return ::close(fd); }
ssize_t readlink(const char* p, char* b, size_t n) { countSystemCalls(); return ::readlink(p, b, n); }
int symlink(const char* t, const char* p) { countSystemCalls(); return ::symlink(t, p); }
int mkdir(const char* p, mode_t m) { countSystemCalls(); return ::mkdir(p, m); }
int rmdir(const char* p) { countSystemCalls(); return ::rmdir(p); }
int unlink(const char* p) { countSystemCalls(); return ::unlink(p); }
char* mkdtemp(char* t) { countSystemCalls(); return ::mkdtemp(t); }
}  // namespace sys


[[noreturn]] void fail(const char* what, const std::string& path, int err) {
    throw Error(std::string(what) + ": " + std::strerror(err), "OS", path);
}

std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = sys::opendir(dir.c_str());
    if (!d) fail("opendir", dir, errno);
    while (struct dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name);
    }
    sys::closedir(d);
    return names;
}

void copyFileBytes(const std::string& from, const std::string& to, mode_t mode) {
    const int in = sys::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) fail("open", from, errno);
    const int out = sys::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0777);
    if (out < 0) {
        const int err = errno;
        sys::close(in);
        fail("open", to, err);
    }
    char buf[65536];
    int err = 0;
    for (;;) {
        const ssize_t n = sys::read(in, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = sys::write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                err = errno;
                break;
            }
            done += w;
        }
        if (err) break;
    }
    sys::close(in);
    if (sys::close(out) != 0 && !err) err = errno;
    if (err) fail("copy", to, err);
}

void copyEntry(const std::string& from, const std::string& to) {
    struct stat st;
    if (sys::lstat(from.c_str(), &st) != 0) fail("lstat", from, errno);
    if (S_ISLNK(st.st_mode)) {
        std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = sys::readlink(from.c_str(), target.data(), target.size());
        if (n < 0) fail("readlink", from, errno);
        if (sys::symlink(std::string(target.data(), static_cast<size_t>(n)).c_str(), to.c_str()) != 0)
            fail("symlink", to, errno);
    } else if (S_ISDIR(st.st_mode)) {
        if (sys::mkdir(to.c_str(), st.st_mode & 0777) != 0) fail("mkdir", to, errno);
        for (const std::string& name : entries(from)) copyEntry(from + "/" + name, to + "/" + name);
    } else if (S_ISREG(st.st_mode)) {
        copyFileBytes(from, to, st.st_mode);
    } else {
        fail("copy", from, ENOTSUP);  // a device or a pipe is nothing the program ships
    }
}

// Removes what it can; gives the first failure's errno (0: all gone) and its path.
int removeEntry(const std::string& path, std::string& failedAt) {
    struct stat st;
    if (sys::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return 0;
        failedAt = path;
        return errno;
    }
    int first = 0;
    if (S_ISDIR(st.st_mode)) {
        DIR* d = sys::opendir(path.c_str());
        if (!d) {
            failedAt = path;
            return errno;
        }
        std::vector<std::string> names;
        while (struct dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
        sys::closedir(d);
        for (const std::string& name : names) {
            std::string at;
            const int err = removeEntry(path + "/" + name, at);
            if (err && !first) {
                first = err;
                failedAt = at;
            }
        }
        if (sys::rmdir(path.c_str()) != 0 && errno != ENOENT && !first) {
            first = errno;
            failedAt = path;
        }
    } else if (sys::unlink(path.c_str()) != 0 && errno != ENOENT) {
        first = errno;
        failedAt = path;
    }
    return first;
}

}  // namespace

std::string makeTemporaryDirectory(const std::string& parent, const std::string& prefix) {
    std::string tmpl = (parent.empty() ? std::string(".") : parent) + "/" + prefix + "XXXXXX";
    if (!sys::mkdtemp(tmpl.data())) fail("mkdtemp", parent, errno);
    return tmpl;
}

void makeDirectories(const std::string& hostPath) {
    if (hostPath.empty()) return;
    struct stat st;
    if (sys::stat(hostPath.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return;
        fail("mkdir", hostPath, ENOTDIR);
    }
    const size_t slash = hostPath.find_last_of('/');
    if (slash != std::string::npos && slash > 0) makeDirectories(hostPath.substr(0, slash));
    if (sys::mkdir(hostPath.c_str(), 0777) != 0 && !(errno == EEXIST && sys::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
        fail("mkdir", hostPath, errno);
}

bool anythingAt(const std::string& hostPath) {
    struct stat st;
    return sys::lstat(hostPath.c_str(), &st) == 0;
}

void copyTree(const std::string& from, const std::string& to) {
    if (anythingAt(to)) fail("copy", to, EEXIST);
    try {
        copyEntry(from, to);
    } catch (...) {
        removeTreeQuietly(to);
        throw;
    }
}

void removeTree(const std::string& hostPath) {
    forgetDirectory(hostPath);
    std::string at;
    if (const int err = removeEntry(hostPath, at)) fail("remove", at, err);
}

void removeTreeQuietly(const std::string& hostPath) {
    forgetDirectory(hostPath);
    std::string at;
    removeEntry(hostPath, at);
}

}  // namespace xb::os
