// DOS path mapping, case-insensitive file look-up and the small directory helpers.
#include "platform/os/path.h"

#include <algorithm>
#include <map>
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
    forgetDirectory("/");
}
std::string installationRoot() { return g_root.empty() ? parentOf(workingDirectory()) : g_root; }

void setWorkingDirectory(std::string hostDir) {
    g_working = hostDir.empty() ? std::string() : normalHost(hostDir);
    forgetDirectory("/");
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

// The host path with every symbolic link resolved; "" when it cannot be resolved. (The C
// library reads each component as a possible link, one call each.)
std::string realPath(const std::string& hostPath) {
    countSystemCalls(std::max<uint64_t>(1, static_cast<uint64_t>(std::count(hostPath.begin(), hostPath.end(), '/'))));
    char* r = ::realpath(hostPath.c_str(), nullptr);
    if (!r) return {};
    std::string out(r);
    ::free(r);
    return out;
}

// The directories a run has looked in, each resolved once: where it is in its own letter
// case, its real place and which directory it is. A directory is not replaced under a
// running program; one renamed or removed through this layer is forgotten, and one whose
// identity a look at its names shows changed is resolved again.
struct KnownDirectory {
    std::string found, real;
    FileId id;
};
// A directory's sorted names as of its stamp: used again only while the stamp, settled when
// the names were read, is unchanged, so that a file another workstation made is seen.
struct Listing {
    DirectoryStamp stamp;
    std::vector<std::string> names;
    uint64_t number = 0;  // which reading of the directory these names are
};
struct PathMemory {
    uint64_t generation = ~uint64_t(0);
    std::map<std::string, KnownDirectory> directories;  // by the path as asked
    std::map<std::string, Listing> listings;            // by the directory's found path
};
PathMemory& memory() {
    static PathMemory m;
    // Another file system installed may show other files.
    if (m.generation != fileSystemGeneration()) {
        m.directories.clear();
        m.listings.clear();
        m.generation = fileSystemGeneration();
    }
    return m;
}
constexpr size_t kMostRemembered = 256;

// The directory at a normal host path (found without regard to case), null when there is
// none. One that exists as written is resolved once; one found in another letter case is
// resolved at each look, since a file or directory named as written may appear beside it
// and is the one meant then.
const KnownDirectory* knownDirectory(const std::string& dir) {
    PathMemory& m = memory();
    if (auto it = m.directories.find(dir); it != m.directories.end()) return &it->second;
    bool whole = false;
    std::string found = deepestExisting(dir, whole);
    if (!whole) return nullptr;
    const FileId id = fileSystem().directoryStamp(found).id;
    if (!id.known()) return nullptr;
    std::string real = realPath(found);
    if (real.empty()) return nullptr;
    if (found != dir) {
        static KnownDirectory once;
        once = KnownDirectory{std::move(found), std::move(real), id};
        return &once;
    }
    if (m.directories.size() >= kMostRemembered) m.directories.clear();
    return &(m.directories[dir] = KnownDirectory{std::move(found), std::move(real), id});
}

// A directory's names, read again only when its stamp says they may have changed.
const Listing& listing(const std::string& dir) {
    PathMemory& m = memory();
    FileSystem& fs = fileSystem();
    const DirectoryStamp now = fs.directoryStamp(dir);
    if (auto it = m.listings.find(dir); it != m.listings.end() && it->second.stamp.settled && it->second.stamp == now)
        return it->second;
    if (m.listings.size() >= kMostRemembered) m.listings.clear();
    Listing& l = m.listings[dir];
    static uint64_t readings = 0;
    l.number = ++readings;
    l.stamp = now;
    l.names = now.id.known() ? fs.list(dir) : std::vector<std::string>();
    std::sort(l.names.begin(), l.names.end());
    return l;
}

// What exists of a normal host path: `found` the path in its own letter case when all of it
// exists ("" otherwise), `real` the real place of its deepest existing part ("" unknown).
struct Located {
    std::string found, real;
};

Located locateByWalking(const std::string& p) {
    bool whole = false;
    std::string deepest = deepestExisting(p, whole);
    return {whole ? deepest : std::string(), realPath(deepest)};
}

Located locate(const std::string& p) {
    PathMemory& m = memory();
    if (auto it = m.directories.find(p); it != m.directories.end()) return {it->second.found, it->second.real};
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos || slash + 1 == p.size()) return locateByWalking(p);
    const std::string dir = slash == 0 ? std::string("/") : p.substr(0, slash);
    const KnownDirectory* d = knownDirectory(dir);
    if (!d) return locateByWalking(p);
    FileSystem& fs = fileSystem();
    std::string leaf = p.substr(slash + 1);
    std::string at = childPath(d->found, leaf);
    PathKind kind = fs.kindAt(at);
    if (kind == PathKind::None) {
        // Only a name in another letter case is left to look for.
        const Listing& l = listing(d->found);
        if (l.stamp.id != d->id) {
            m.directories.erase(dir);
            return locateByWalking(p);
        }
        auto it = std::find_if(l.names.begin(), l.names.end(), [&](const std::string& n) { return sameName(n, leaf); });
        if (it == l.names.end()) return {std::string(), d->real};
        leaf = *it;
        at = childPath(d->found, leaf);
        kind = fs.kindAt(at);
        if (kind == PathKind::None) return {std::string(), d->real};  // gone meanwhile
    }
    if (kind == PathKind::Link) {
        std::string real = realPath(at);
        return {std::move(at), std::move(real)};
    }
    return {std::move(at), childPath(d->real, leaf)};
}

bool within(const std::string& path, const std::string& dir) {
    if (dir == "/") return true;
    return path.size() >= dir.size() && path.compare(0, dir.size(), dir) == 0 &&
           (path.size() == dir.size() || path[dir.size()] == '/');
}

// A symbolic link inside the installation (a bank folder, a company directory) must not lead
// outside it: the part of the path that exists is followed to its real place, which must lie
// in the real installation root (itself perhaps a link).
void refuseLinkedOutside(const Located& where, std::string_view dosPath) {
    // The root's real place is looked up once for each root the program is given.
    static std::string rootFor, realRoot;
    if (const std::string root = installationRoot(); root != rootFor || realRoot.empty()) {
        rootFor = root;
        realRoot = realPath(root);
    }
    if (realRoot.empty()) return;  // no installation there: nothing below it exists either
    if (!where.real.empty() && !within(where.real, realRoot)) refuse(dosPath);
}

// A DOS path mapped, checked and looked up at once.
Located mapAndLocate(std::string_view dosPath, std::string& host) {
    host = mapImpl(dosPath, true);
    Located where = locate(host);
    refuseLinkedOutside(where, dosPath);
    return where;
}

}  // namespace

void forgetDirectory(const std::string& hostPath) {
    PathMemory& m = memory();
    auto under = [&](const std::string& p) {
        return hostPath == "/" || (p.size() >= hostPath.size() && sameName(std::string_view(p).substr(0, hostPath.size()), hostPath) &&
                                   (p.size() == hostPath.size() || p[hostPath.size()] == '/'));
    };
    std::erase_if(m.directories, [&](const auto& e) { return under(e.first) || under(e.second.found); });
    std::erase_if(m.listings, [&](const auto& e) { return under(e.first); });
}

std::string mapPath(std::string_view dosPath) {
    std::string host;
    mapAndLocate(dosPath, host);
    return host;
}

std::string findExisting(const std::string& hostPath) { return locate(normalHost(hostPath)).found; }

std::vector<std::string> directoryNames(const std::string& hostDir) { return listing(normalHost(hostDir)).names; }

uint64_t directoryListed(const std::string& hostDir) {
    PathMemory& m = memory();
    const auto it = m.listings.find(normalHost(hostDir));
    return it == m.listings.end() ? 0 : it->second.number;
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
    std::string host;
    return mapAndLocate(ext.empty() ? std::string(dosPath) : withDefaultExtension(dosPath, ext), host).found;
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
