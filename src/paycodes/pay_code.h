// A pay code read from the company's `jogcim`: the record of the table's current row, and the
// look-up by code over a cache of the company's codes. The record type is the engine's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "src/engine/pay_code.h"

namespace xb {
class Table;
}

namespace quorvel {

// The pay code of the table's current record (the end-of-file phantom gives the blank
// record with `found` false).
PayCode payCodeOf(xb::Table& jogcim);

// The codes of one `jogcim` table read into memory. Every look-up first checks the file:
// when its size or modification time differs from the one it was read at, or that time was
// less than three seconds old when it was read (a change within the file time's granularity,
// coarse on a file server, would keep both), the file's bytes are compared with those the
// codes were read from. A change of nothing but codes' in-use marks (`flag`, which every store
// of an item sets) is taken over as it stands; any other change, this or another
// workstation's, reads the table again, so it is seen at the next look-up. Deleted records
// are left out.
class PayCodeCache {
public:
    explicit PayCodeCache(std::string dbfPath);
    // The record of `code` (compared exactly after payCodeKey); the blank record when the
    // company has no such code. Valid until the next look-up.
    const PayCode& find(std::string_view code);
    // Forgets what was read: the next look-up reads the table.
    void invalidate() { loaded_ = false; }
    const std::string& path() const { return path_; }
    // How many times the table was read whole.
    uint64_t loads() const { return loads_; }

private:
    struct Stamp {
        int64_t size = -1;
        int64_t mtimeNs = 0;
        bool operator==(const Stamp& o) const { return size == o.size && mtimeNs == o.mtimeNs; }
    };
    void refresh();
    void load(const std::string& host, std::string bytes);
    // True when `bytes` differ from those read only in in-use marks, which are then taken over.
    bool takeOverMarks(const std::string& bytes);

    std::string path_;
    bool loaded_ = false;
    bool settled_ = false;  // the stamp was older than the read, so equal means unchanged
    Stamp stamp_;
    std::unordered_map<std::string, PayCode> codes_;
    PayCode blank_;
    uint64_t loads_ = 0;
    // The file as the codes were read from it, and where each record's code and mark lie.
    std::string bytes_;
    size_t headerLength_ = 0, recordLength_ = 0;
    int flagOffset_ = -1;                   // within a record; -1: no such field
    std::vector<std::string> recordCode_;  // by record: the code it gives, "" when none
};

// The look-up the engine uses: the current company's `jogcim` (in the company directory
// `path`), one cache kept for the run and replaced when the company changes.
const PayCode& payCode(std::string_view code);

}  // namespace quorvel
