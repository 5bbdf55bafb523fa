// Holds on tables for the runs that replace or read a set of tables whole.
#include "src/company/table_holds.h"

#include <algorithm>

#include "platform/dbf/dbf_format.h"
#include "platform/os/path.h"
#include "platform/value/error.h"

namespace quorvel::company {
namespace {

bool isTable(const std::string& name) {
    return name.size() > 4 && xb::os::sameName(name.substr(name.size() - 4), ".dbf");
}

bool allDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

TableHolds::Result TableHolds::hold(const std::string& host) {
    try {
        auto f = xb::os::fileSystem().open(host, xb::os::OpenMode::ReadWrite);
        if (!f->lock(xb::dbf::kOpenModeByte, 1, true)) return kBusy;
        held_.push_back(std::move(f));
        return kHeld;
    } catch (const xb::Error&) {
        return kUnfit;
    }
}

TableHolds::Result TableHolds::holdForReading(const std::string& host) {
    try {
        xb::os::FileSystem& fs = xb::os::fileSystem();
        std::unique_ptr<xb::os::File> f;
        try {
            f = fs.open(host, xb::os::OpenMode::ReadWrite);
            // Open nowhere else now: the exclusive mark, turned into a shared one so that this
            // run's own opens for reading are not refused.
            if (!f->lock(xb::dbf::kOpenModeByte, 1, true)) return kBusy;
        } catch (const xb::Error&) {
            // A table this workstation may only read (an installation kept read-only): nobody
            // can write to it either, and the shared marks below keep that so.
            f = fs.open(host, xb::os::OpenMode::ReadOnly);
        }
        if (!f->lock(xb::dbf::kOpenModeByte, 1, false)) return kBusy;
        // A write needs the header lock (an append), a record lock or the file lock, all in
        // this range: a shared lock over it refuses every one of them.
        if (!f->lock(xb::dbf::kLockBase, 1 + xb::dbf::kFileLockLength, false)) return kBusy;
        held_.push_back(std::move(f));
        return kHeld;
    } catch (const xb::Error&) {
        return kUnfit;
    }
}

std::string TableHolds::directory(const std::string& host, bool forReading, Result& why) {
    xb::os::FileSystem& fs = xb::os::fileSystem();
    std::vector<std::string> names = fs.list(host);
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        if (!isTable(n) || fs.isDirectory(host + "/" + n)) continue;
        why = forReading ? holdForReading(host + "/" + n) : hold(host + "/" + n);
        if (why != kHeld) return xb::os::upperName(n.substr(0, n.size() - 4));
    }
    why = kHeld;
    return {};
}

std::string TableHolds::folders(const std::string& yearHost, bool forReading, Result& why) {
    xb::os::FileSystem& fs = xb::os::fileSystem();
    std::vector<std::string> dirs = fs.list(yearHost);
    std::sort(dirs.begin(), dirs.end());
    for (const std::string& d : dirs) {
        const std::string dir = yearHost + "/" + d;
        if (!allDigits(d) || !fs.isDirectory(dir)) continue;
        const std::string table = directory(dir, forReading, why);
        if (!table.empty()) return d + "\\" + table;
    }
    why = kHeld;
    return {};
}

std::string holdRefusal(TableHolds::Result why, const std::string& table, const std::string& what) {
    return (why == TableHolds::kBusy ? "Más munkaállomás használja: " : "Nem nyitható meg: ") + table + what;
}

}  // namespace quorvel::company
