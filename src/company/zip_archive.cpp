// ZIP archives of the backups, through libzip.
#include "src/company/zip_archive.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/os/replace_file.h"
#include "platform/value/error.h"

namespace quorvel {
namespace {

struct ZipCloser {
    void operator()(zip_t* z) const {
        if (z) zip_discard(z);
    }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

// What went wrong with an archive, in the words the user reads, from libzip's error.
std::string reasonOf(const zip_error_t* e) {
    const int sys = zip_error_system_type(e) == ZIP_ET_SYS ? zip_error_code_system(e) : 0;
    return archiveErrorText(zip_error_code_zip(e), sys);
}
std::string reasonOf(zip_t* z) { return reasonOf(zip_get_error(z)); }
std::string reasonOf(zip_file_t* f) { return reasonOf(zip_file_get_error(f)); }

// The file name alone, as the user knows the archive.
std::string nameOf(const std::string& hostPath) {
    const size_t slash = hostPath.find_last_of('/');
    return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

uint32_t crcOf(const std::string& data) {
    uLong c = crc32(0L, Z_NULL, 0);
    const auto* p = reinterpret_cast<const Bytef*>(data.data());
    size_t left = data.size();
    while (left > 0) {
        const uInt n = static_cast<uInt>(std::min<size_t>(left, 1u << 30));
        c = crc32(c, p, n);
        p += n;
        left -= n;
    }
    return static_cast<uint32_t>(c);
}

bool readHost(const std::string& path, std::string& out, std::string& hiba) {
    try {
        auto f = xb::os::fileSystem().open(path, xb::os::OpenMode::ReadOnly);
        out.assign(f->size(), '\0');
        size_t got = 0;
        while (got < out.size()) {
            const size_t n = f->read(out.data() + got, out.size() - got, got);
            if (n == 0) break;
            got += n;
        }
        out.resize(got);
        return true;
    } catch (const xb::Error& e) {
        hiba = e.message() + ": " + path;
        return false;
    }
}

void writeHost(const std::string& path, const std::string& data) {
    auto f = xb::os::fileSystem().open(path, xb::os::OpenMode::Create);
    if (!data.empty()) f->write(data.data(), data.size(), 0);
    f->sync();
}

using xb::os::removeQuietly;

// The whole of entry i, its CRC checked by libzip on the way and against the directory.
bool readEntry(zip_t* z, zip_uint64_t i, std::string& out, std::string& hiba) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, i, 0, &st) != 0) {
        hiba = reasonOf(z);
        return false;
    }
    zip_file_t* f = zip_fopen_index(z, i, 0);
    if (!f) {
        hiba = reasonOf(z);
        return false;
    }
    out.assign(static_cast<size_t>(st.size), '\0');
    zip_uint64_t got = 0;
    bool ok = true;
    while (got < st.size) {
        const zip_int64_t n = zip_fread(f, out.data() + got, st.size - got);
        if (n <= 0) {
            ok = false;
            hiba = reasonOf(f);
            break;
        }
        got += static_cast<zip_uint64_t>(n);
    }
    char extra;
    if (ok && zip_fread(f, &extra, 1) != 0) {  // the end, where libzip checks the CRC
        ok = false;
        hiba = reasonOf(f);
    }
    if (zip_fclose(f) != 0 && ok) {
        ok = false;
        hiba = archiveErrorText(ZIP_ER_INCONS, 0);
    }
    if (ok && (st.valid & ZIP_STAT_CRC) && crcOf(out) != st.crc) {
        ok = false;
        hiba = archiveErrorText(ZIP_ER_CRC, 0);
    }
    return ok;
}

bool usableName(const char* name) {
    if (!name || !*name) return false;
    const std::string s = name;
    if (s == "." || s == "..") return false;
    return s.find('/') == std::string::npos && s.find('\\') == std::string::npos && s.find(':') == std::string::npos;
}

std::string upperFirst(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

}  // namespace

std::string archiveErrorText(int zipError, int systemError) {
    if (systemError == ENOSPC || systemError == EDQUOT) return "betelt a lemez";
    switch (zipError) {
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_EOF:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_MULTIDISK:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
#ifdef ZIP_ER_COMPRESSED_DATA
    case ZIP_ER_COMPRESSED_DATA:
#endif
        return "az archívum sérült, vagy nem a program mentése";
    case ZIP_ER_NOENT:
        return "az archívum nem található";
    case ZIP_ER_MEMORY:
        return "nincs elég memória";
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
        if (systemError == ENOENT) return "az archívum nem található";
        if (systemError == EACCES || systemError == EPERM) return "az archívumhoz nincs hozzáférés";
        return "az archívum nem olvasható";
    case ZIP_ER_WRITE:
    case ZIP_ER_SEEK:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_CLOSE:
    case ZIP_ER_RENAME:
    case ZIP_ER_REMOVE:
        if (systemError == EACCES || systemError == EPERM) return "az archívumhoz nincs hozzáférés";
        return "az archívum nem írható";
    default:
        return "az archívum nem kezelhető (" + std::to_string(zipError) + ". hiba)";
    }
}

bool writeZip(const std::string& archivePath, const std::vector<ArchiveEntry>& entries, std::string& hiba) {
    if (entries.empty()) {  // libzip writes no archive without entries
        hiba = "Nincs mentendő fájl";
        return false;
    }
    // A killed backup leaves its partial archive (under libzip's own name for it) beside the
    // archives; the folder's next backup clears what dead processes left, whatever day's
    // archive they were writing.
    const std::string archiveName = nameOf(archivePath);
    const size_t dot = archiveName.rfind('.');
    xb::os::removeLeftoverTemporariesIn(xb::os::directoryOf(archivePath),
                                        dot == std::string::npos ? archiveName : archiveName.substr(dot));
    const std::string tmp = xb::os::temporaryName(archivePath);
    int err = 0;
    errno = 0;
    Zip z(zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err));
    if (!z) {
        hiba = "Az archívum nem hozható létre: " + archiveErrorText(err, errno) + ": " + archivePath;
        return false;
    }
    struct Expected {
        std::string name;
        uint64_t size;
        uint32_t crc;
    };
    std::vector<Expected> expected;
    for (const ArchiveEntry& f : entries) {
        std::string data;
        if (!readHost(f.source, data, hiba)) return false;
        expected.push_back({f.name, data.size(), crcOf(data)});
        void* buf = std::malloc(data.empty() ? 1 : data.size());
        if (!buf) {
            hiba = "Nincs elég memória: " + f.source;
            return false;
        }
        std::memcpy(buf, data.data(), data.size());
        zip_source_t* src = zip_source_buffer(z.get(), buf, data.size(), 1);
        if (!src) {
            std::free(buf);
            hiba = reasonOf(z.get());
            return false;
        }
        if (zip_file_add(z.get(), f.name.c_str(), src, 0) < 0) {
            zip_source_free(src);
            hiba = reasonOf(z.get()) + ": " + f.name;
            return false;
        }
    }
    if (zip_close(z.get()) != 0) {
        hiba = "Az archívum nem írható: " + reasonOf(z.get()) + ": " + archivePath;
        removeQuietly(tmp);
        return false;
    }
    (void)z.release();

    // Read back: every entry there, whole, and the same as the file it came from.
    Zip check(zip_open(tmp.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
    bool ok = static_cast<bool>(check);
    if (!ok) hiba = "Az archívum ellenőrzése nem sikerült: " + archiveErrorText(err, 0) + ": " + archivePath;
    if (ok && zip_get_num_entries(check.get(), 0) != static_cast<zip_int64_t>(expected.size())) {
        ok = false;
        hiba = "Az archívum ellenőrzése nem sikerült: hiányzó fájlok";
    }
    for (size_t i = 0; ok && i < expected.size(); ++i) {
        std::string data;
        const char* name = zip_get_name(check.get(), i, 0);
        if (!name || expected[i].name != name || !readEntry(check.get(), i, data, hiba) ||
            data.size() != expected[i].size || crcOf(data) != expected[i].crc) {
            ok = false;
            if (hiba.empty()) hiba = "Az archívum ellenőrzése nem sikerült: " + expected[i].name;
        }
    }
    check.reset();
    if (!ok) {
        removeQuietly(tmp);
        return false;
    }
    try {
        // libzip does not sync what it wrote: without this a power loss could leave an empty
        // file in place of the older archive.
        xb::os::fileSystem().open(tmp, xb::os::OpenMode::ReadOnly)->sync();
        xb::os::renameIntoPlace(tmp, archivePath);
    } catch (const xb::Error& e) {
        removeQuietly(tmp);
        hiba = e.message() + ": " + archivePath;
        return false;
    }
    return true;
}

bool unpackZip(const std::string& archivePath, const std::string& targetDir,
               std::vector<std::string>& written, std::string& hiba) {
    int err = 0;
    errno = 0;
    Zip z(zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
    if (!z) {
        hiba = upperFirst(archiveErrorText(err, errno)) + ": " + nameOf(archivePath);
        return false;
    }
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    std::vector<std::string> names;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(z.get(), static_cast<zip_uint64_t>(i), 0);
        bool twice = false;
        for (const auto& seen : names) twice = twice || (name && xb::os::sameName(seen, name));
        if (!usableName(name) || twice) {
            hiba = std::string("Az archívumban érvénytelen név: ") + (name ? name : "");
            return false;
        }
        names.emplace_back(name);
    }
    struct Pending {
        std::string tmp, target, name;
    };
    std::vector<Pending> pending;
    auto dropPending = [&] {
        for (const Pending& p : pending) removeQuietly(p.tmp);
    };
    for (zip_int64_t i = 0; i < n; ++i) {
        const std::string name = zip_get_name(z.get(), static_cast<zip_uint64_t>(i), 0);
        std::string data;
        if (!readEntry(z.get(), static_cast<zip_uint64_t>(i), data, hiba)) {
            hiba = name + ": " + hiba;
            dropPending();
            return false;
        }
        const std::string target = xb::os::pathForWrite(targetDir + "/" + name);
        Pending p{xb::os::temporaryName(target), target, name};
        try {
            writeHost(p.tmp, data);
        } catch (const xb::Error& e) {
            removeQuietly(p.tmp);
            dropPending();
            hiba = e.message() + ": " + target;
            return false;
        }
        pending.push_back(p);
    }
    for (size_t i = 0; i < pending.size(); ++i) {
        try {
            xb::os::fileSystem().rename(pending[i].tmp, pending[i].target);
            written.push_back(pending[i].name);
        } catch (const xb::Error& e) {
            for (size_t j = i; j < pending.size(); ++j) removeQuietly(pending[j].tmp);
            hiba = e.message() + ": " + pending[i].target;
            return false;
        }
    }
    try {
        xb::os::fileSystem().syncDirectory(targetDir);
    } catch (const xb::Error& e) {
        hiba = e.message() + ": " + targetDir;
        return false;
    }
    return true;
}

std::int64_t archiveTime(const std::string& archivePath) {
    int err = 0;
    Zip z(zip_open(archivePath.c_str(), ZIP_RDONLY, &err));
    if (!z) return 0;
    std::int64_t newest = 0;
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z.get(), static_cast<zip_uint64_t>(i), 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME))
            newest = std::max<std::int64_t>(newest, static_cast<std::int64_t>(st.mtime));
    }
    return newest;
}

}  // namespace quorvel
