// A pay code read from the company's `jogcim`: the record of the table's current row, and the
// look-up by code over a cache of the company's codes. The record type is the engine's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "src/engine/pay_code.h"

namespace xb {
class Table;
namespace os {
class File;
}
}  // namespace xb

namespace quorvel {

// The pay code of the table's current record (the end-of-file phantom gives the blank
// record with `found` false).
PayCode payCodeOf(xb::Table& jogcim);

// The codes of one `jogcim` table read into memory. The table's file is kept open, and a
// check asks the file system whether anything wrote to it, or put another file under its
// name, since the last check (the change time, which no writer can set back; on a file server,
// whose times are coarse, always yes): when it may have changed, the file's bytes are read
// through the open file and compared with those the codes were read from. A change of
// nothing but codes' in-use marks (`flag`, which a store of an item sets) is taken over as it
// stands; any other change, this or another workstation's, reads the table again, so it is
// seen at the next check. Deleted records are left out.
class PayCodeCache {
public:
    explicit PayCodeCache(std::string dbfPath);
    ~PayCodeCache();
    // The record of `code` (compared exactly after payCodeKey), checked first; the blank
    // record when the company has no such code. Valid until the next look-up.
    const PayCode& find(std::string_view code);
    // The check of find(), for a computation that looks up its codes after one check.
    void check() { refresh(); }
    // The record of `code` as the last check left it.
    const PayCode& checked(std::string_view code) const;
    // Forgets what was read: the next look-up reads the table.
    void invalidate() { loaded_ = false; }
    const std::string& path() const { return path_; }
    // How many times the table was read whole.
    uint64_t loads() const { return loads_; }
    // How many checks (of find() or check()) ended with the codes as the file holds them.
    uint64_t checks() const { return checks_; }

private:
    void refresh();
    void load(const std::string& host, std::string bytes);
    // True when `bytes` differ from those read only in in-use marks, which are then taken over.
    bool takeOverMarks(const std::string& bytes);
    // The file's bytes through the kept file, opened again when its name names another file.
    std::string currentBytes(const std::string& host);

    std::string path_;
    std::string host_;  // the file the path names, found once
    bool loaded_ = false;
    std::unique_ptr<xb::os::File> file_;
    uint64_t generation_ = 0;  // of the file system the file was opened through
    std::unordered_map<std::string, PayCode> codes_;
    PayCode blank_;
    uint64_t loads_ = 0, checks_ = 0;
    // The file as the codes were read from it, and where each record's code and mark lie.
    std::string bytes_;
    size_t headerLength_ = 0, recordLength_ = 0;
    int flagOffset_ = -1;                   // within a record; -1: no such field
    std::vector<std::string> recordCode_;  // by record: the code it gives, "" when none
};

// The one cache of a `jogcim` file (its host path) in this process: the runs and the
// engine's look-up share it; replaced when another file is asked for.
PayCodeCache& payCodeCache(const std::string& dbfPath);

// The look-up the engine uses: the current company's `jogcim` (in the company directory
// `path`), one cache kept for the run and replaced when the company changes.
const PayCode& payCode(std::string_view code);

}  // namespace quorvel
