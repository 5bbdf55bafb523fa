// DOS path mapping, case-insensitive file look-up and the small directory helpers.
#include "platform/os/path.h"

#include <algorithm>
#include <stdlib.h>
#include <unistd.h>
#include <vector>

#include "platform/os/file.h"
#include "platform/os/replace_file.h"
#include "platform/text/ascii.h"
#include "platform/value/error.h"

namespace xb::os {
namespace {

std::string g_root;         // "" = parent of the working directory
std::string g_working;      // "" = getcwd()
std::string g_defaultDir;   // as the program gave it

std::vector<std::string> splitHost(const std::string& p) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        std::string c = p.substr(i, j - i);
        if (!c.empty() && c != ".") {
            if (c == "..") {
                if (!parts.empty()) parts.pop_back();
            } else {
                parts.push_back(std::move(c));
            }
        }
        i = j + 1;
    }
    return parts;
}

std::string joinHost(const std::vector<std::string>& parts, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += "/" + parts[i];
    return s.empty() ? "/" : s;
}
std::string joinHost(const std::vector<std::string>& parts) { return joinHost(parts, parts.size()); }

// An absolute, lexically normal host path.
std::string normalHost(const std::string& p) {
    if (p.empty() || p[0] != '/') {
        char buf[4096];
        std::string cwd = ::getcwd(buf, sizeof buf) ? buf : "/";
        return joinHost(splitHost(cwd + "/" + p));
    }
    return joinHost(splitHost(p));
}

// dir + "/" + name, without doubling the root's slash.
std::string childPath(const std::string& dir, const std::string& name) {
    std::string r;
    r.reserve(dir.size() + name.size() + 1);
    if (dir != "/") r.append(dir);
    r.push_back('/');
    r.append(name);
    return r;
}

std::string parentOf(const std::string& hostPath) {
    auto parts = splitHost(hostPath);
    if (!parts.empty()) parts.pop_back();
    return joinHost(parts);
}

bool isSep(char c) { return c == '\\' || c == '/'; }

[[noreturn]] void refuse(std::string_view dosPath) {
    throw Error("Az útvonal a telepítés könyvtárán kívülre mutat", "PATH", std::string(dosPath));
}

// The characters a name on the shared directory cannot hold: the workstations that share it
// refuse them, so a path carrying one (a mistyped drive, "2:") must not become a folder here.
bool unfitForName(std::string_view c) {
    return std::any_of(c.begin(), c.end(), [](char ch) {
        return static_cast<unsigned char>(ch) < 0x20 || std::string_view("<>:\"|?*").find(ch) != std::string_view::npos;
    });
}

std::string trimBlanks(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return std::string(s.substr(b, e - b));
}

}  // namespace

std::string lowerName(std::string_view s) { return ascii::lower(s); }
std::string upperName(std::string_view s) { return ascii::upper(s); }
bool sameName(std::string_view a, std::string_view b) { return ascii::equalNoCase(a, b); }

void setInstallationRoot(std::string hostDir) {
    g_root = hostDir.empty() ? std::string() : normalHost(hostDir);
}
std::string installationRoot() { return g_root.empty() ? parentOf(workingDirectory()) : g_root; }

void setWorkingDirectory(std::string hostDir) {
    g_working = hostDir.empty() ? std::string() : normalHost(hostDir);
}
std::string workingDirectory() { return g_working.empty() ? normalHost(".") : g_working; }

void setDefaultDirectory(std::string_view dosDir) { g_defaultDir = trimBlanks(dosDir); }
const std::string& defaultDirectory() { return g_defaultDir; }

namespace {
std::string mapImpl(std::string_view dosPathIn, bool applyDefault) {
    std::string text = trimBlanks(dosPathIn);
    std::string_view p = text;
    if (p.size() >= 2 && p[1] == ':' &&
        ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')))
        p.remove_prefix(2);
    bool rooted = !p.empty() && isSep(p[0]);
    bool bare = std::none_of(p.begin(), p.end(), isSep);

    std::vector<std::string> comps;
    size_t i = 0;
    while (i <= p.size()) {
        size_t j = i;
        while (j < p.size() && !isSep(p[j])) ++j;
        std::string c(p.substr(i, j - i));
        if (c.find('\0') != std::string::npos) refuse(dosPathIn);
        if (unfitForName(c))
            throw Error("Az útvonalban fájlnévben nem használható karakter van", "PATH", std::string(dosPathIn));
        if (!c.empty() && c != ".") comps.push_back(std::move(c));
        i = j + 1;
    }

    const auto rootParts = splitHost(installationRoot());
    std::vector<std::string> out;  // components below the root
    if (rooted) {
        if (comps.empty() || !sameName(comps[0], "Quorvel")) refuse(dosPathIn);
        comps.erase(comps.begin());
    } else {
        std::string base = workingDirectory();
        if (bare && applyDefault && !g_defaultDir.empty()) base = mapImpl(g_defaultDir, false);
        auto baseParts = splitHost(base);
        if (baseParts.size() < rootParts.size() ||
            !std::equal(rootParts.begin(), rootParts.end(), baseParts.begin()))
            refuse(dosPathIn);
        out.assign(baseParts.begin() + static_cast<long>(rootParts.size()), baseParts.end());
    }
    for (auto& c : comps) {
        if (c == "..") {
            if (out.empty()) refuse(dosPathIn);
            out.pop_back();
        } else {
            out.push_back(std::move(c));
        }
    }
    std::vector<std::string> all = rootParts;
    all.insert(all.end(), out.begin(), out.end());
    return joinHost(all);
}
}  // namespace

std::string withDefaultExtension(std::string_view name, std::string_view ext) {
    std::string s(name);
    size_t lastSep = s.find_last_of("\\/");
    size_t start = lastSep == std::string::npos ? 0 : lastSep + 1;
    if (s.find('.', start) == std::string::npos && start < s.size()) s += ext;
    return s;
}

namespace {

// The deepest existing file or directory along a normal host path, its names found without
// regard to case; `whole` tells whether that is the path itself.
std::string deepestExisting(const std::string& p, bool& whole) {
    FileSystem& fs = fileSystem();
    whole = true;
    if (fs.exists(p)) return p;
    auto parts = splitHost(p);
    // The longest prefix that exists as written; the rest is matched without regard to case.
    size_t known = parts.size();
    while (known > 0 && !fs.exists(joinHost(parts, known))) --known;
    std::string cur = joinHost(parts, known);
    for (size_t i = known; i < parts.size(); ++i) {
        auto names = fs.list(cur);
        std::sort(names.begin(), names.end());
        auto it = std::find_if(names.begin(), names.end(),
                               [&](const std::string& n) { return sameName(n, parts[i]); });
        if (it == names.end()) {
            whole = false;
            return cur;
        }
        cur = childPath(cur, *it);
    }
    return cur;
}

// The host path with every symbolic link resolved; "" when it cannot be resolved.
std::string realPath(const std::string& hostPath) {
    char* r = ::realpath(hostPath.c_str(), nullptr);
    if (!r) return {};
    std::string out(r);
    ::free(r);
    return out;
}

bool within(const std::string& path, const std::string& dir) {
    if (dir == "/") return true;
    return path.size() >= dir.size() && path.compare(0, dir.size(), dir) == 0 &&
           (path.size() == dir.size() || path[dir.size()] == '/');
}

// A symbolic link inside the installation (a bank folder, a company directory) must not lead
// outside it: the part of the path that exists is followed to its real place, which must lie
// in the real installation root (itself perhaps a link).
void refuseLinkedOutside(const std::string& host, std::string_view dosPath) {
    // The root's real place is looked up once for each root the program is given.
    static std::string rootFor, realRoot;
    if (const std::string root = installationRoot(); root != rootFor || realRoot.empty()) {
        rootFor = root;
        realRoot = realPath(root);
    }
    if (realRoot.empty()) return;  // no installation there: nothing below it exists either
    std::string real = realPath(host);
    if (real.empty()) {
        bool whole = false;
        real = realPath(deepestExisting(host, whole));
    }
    if (!real.empty() && !within(real, realRoot)) refuse(dosPath);
}

}  // namespace

std::string mapPath(std::string_view dosPath) {
    std::string host = mapImpl(dosPath, true);
    refuseLinkedOutside(host, dosPath);
    return host;
}

std::string findExisting(const std::string& hostPath) {
    bool whole = false;
    std::string found = deepestExisting(normalHost(hostPath), whole);
    return whole ? found : std::string();
}

std::string pathForWrite(const std::string& hostPath) {
    std::string p = normalHost(hostPath);
    if (std::string found = findExisting(p); !found.empty()) return found;
    auto parts = splitHost(p);
    if (parts.empty()) return p;
    std::string name = lowerName(parts.back());
    parts.pop_back();
    std::string dir = joinHost(parts);
    std::string foundDir = findExisting(dir);
    if (foundDir.empty()) {
        // Directories that do not exist yet: the part that exists keeps its case.
        size_t known = parts.size();
        std::string base;
        while (known > 0 && (base = findExisting(joinHost(parts, known))).empty()) --known;
        if (known == 0) base.assign(1, '/');
        for (size_t i = known; i < parts.size(); ++i) base = childPath(base, lowerName(parts[i]));
        foundDir = base;
    }
    return childPath(foundDir, name);
}

std::string findFile(std::string_view dosPath, std::string_view ext) {
    return findExisting(mapPath(ext.empty() ? std::string(dosPath)
                                             : withDefaultExtension(dosPath, ext)));
}

bool fileExists(std::string_view dosPath, std::string_view ext) {
    return !findFile(dosPath, ext).empty();
}

std::string fileForWrite(std::string_view dosPath, std::string_view ext) {
    return pathForWrite(mapPath(ext.empty() ? std::string(dosPath)
                                             : withDefaultExtension(dosPath, ext)));
}

void makeDirectory(std::string_view dosPath) {
    std::string host = mapPath(dosPath);
    if (std::string found = findExisting(host); !found.empty()) {
        if (fileSystem().isDirectory(found)) return;
        throw Error("A könyvtár nem hozható létre: azonos nevű fájl van a helyén", "MAKEDIR",
                    std::string(dosPath));
    }
    fileSystem().makeDirectory(pathForWrite(host));
}

uint64_t freeDiskSpace(std::string_view dosDir) {
    std::string host = dosDir.empty() ? workingDirectory() : mapPath(dosDir);
    std::string found = findExisting(host);
    return fileSystem().freeSpace(found.empty() ? host : found);
}

namespace {

// Writes beside the target and renames, so that a failed copy never leaves half a file in
// the target's place.
bool copyInto(const std::string& from, const std::string& to, bool onlyIfAbsent) {
    FileSystem& fs = fileSystem();
    auto in = fs.open(from, OpenMode::ReadOnly);
    ReplacingFile out(to);
    std::vector<char> buf(1 << 16);
    uint64_t off = 0;
    for (;;) {
        size_t n = in->read(buf.data(), buf.size(), off);
        if (n == 0) break;
        out.write(std::string_view(buf.data(), n));
        off += n;
    }
    if (onlyIfAbsent) return out.commitIfAbsent();
    out.commit();
    return true;
}

}  // namespace

void copyHostFile(const std::string& from, const std::string& to) { copyInto(from, to, false); }

void copyFile(std::string_view dosFrom, std::string_view dosTo) {
    std::string from = findExisting(mapPath(dosFrom));
    if (from.empty()) throw Error("A fájl nem található", "COPY FILE", std::string(dosFrom));
    copyHostFile(from, pathForWrite(mapPath(dosTo)));
}

bool copyFileIfMissing(std::string_view dosFrom, std::string_view dosTo) {
    std::string from = findExisting(mapPath(dosFrom));
    if (from.empty()) throw Error("A fájl nem található", "COPY FILE", std::string(dosFrom));
    return copyInto(from, pathForWrite(mapPath(dosTo)), true);
}

}  // namespace xb::os
