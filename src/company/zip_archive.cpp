// ZIP archives of the backups, through libzip.
#include "src/company/zip_archive.h"

#include <zip.h>
#include <zlib.h>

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

std::string openError(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    std::string s = zip_error_strerror(&e);
    zip_error_fini(&e);
    return s;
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
        hiba = zip_strerror(z);
        return false;
    }
    zip_file_t* f = zip_fopen_index(z, i, 0);
    if (!f) {
        hiba = zip_strerror(z);
        return false;
    }
    out.assign(static_cast<size_t>(st.size), '\0');
    zip_uint64_t got = 0;
    bool ok = true;
    while (got < st.size) {
        const zip_int64_t n = zip_fread(f, out.data() + got, st.size - got);
        if (n <= 0) {
            ok = false;
            hiba = zip_file_strerror(f);
            break;
        }
        got += static_cast<zip_uint64_t>(n);
    }
    char extra;
    if (ok && zip_fread(f, &extra, 1) != 0) {  // the end, where libzip checks the CRC
        ok = false;
        hiba = zip_file_strerror(f);
    }
    if (zip_fclose(f) != 0 && ok) {
        ok = false;
        hiba = "az archívum sérült";
    }
    if (ok && (st.valid & ZIP_STAT_CRC) && crcOf(out) != st.crc) {
        ok = false;
        hiba = "CRC hiba";
    }
    return ok;
}

bool usableName(const char* name) {
    if (!name || !*name) return false;
    const std::string s = name;
    if (s == "." || s == "..") return false;
    return s.find('/') == std::string::npos && s.find('\\') == std::string::npos && s.find(':') == std::string::npos;
}

}  // namespace

bool writeZip(const std::string& archivePath, const std::vector<ArchiveEntry>& entries, std::string& hiba) {
    if (entries.empty()) {  // libzip writes no archive without entries
        hiba = "Nincs mentendő fájl";
        return false;
    }
    const std::string tmp = xb::os::temporaryName(archivePath);
    int err = 0;
    Zip z(zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err));
    if (!z) {
        hiba = "Az archívum nem hozható létre: " + openError(err);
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
            hiba = zip_strerror(z.get());
            return false;
        }
        if (zip_file_add(z.get(), f.name.c_str(), src, 0) < 0) {
            zip_source_free(src);
            hiba = std::string(zip_strerror(z.get())) + ": " + f.name;
            return false;
        }
    }
    if (zip_close(z.get()) != 0) {
        hiba = std::string("Az archívum nem írható: ") + zip_strerror(z.get());
        removeQuietly(tmp);
        return false;
    }
    (void)z.release();

    // Read back: every entry there, whole, and the same as the file it came from.
    Zip check(zip_open(tmp.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
    bool ok = static_cast<bool>(check);
    if (!ok) hiba = "Az archívum ellenőrzése nem sikerült: " + openError(err);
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
    Zip z(zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
    if (!z) {
        hiba = "Az archívum nem olvasható: " + openError(err);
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

}  // namespace quorvel
