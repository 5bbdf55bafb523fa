// A text file read by its lines without holding it: the report viewer's view of a work text
// file, however long the list.
//
// Only the start of every 64th line is kept, found as a reader asks for lines further on; a
// line is read again from the file whenever it is wanted. So a list of any length costs a few
// bytes a page in memory, and the file is never read whole.
//
// Lines as the viewer shows them: LF ends a line and a CR just before it is dropped; a soft
// break that an older editor stored (CHR(141) + LF) is no break at all; every other byte
// (form feed, a lone CR) belongs to its line. A file of n line ends has n + 1 lines, the last
// one possibly empty; an empty file has one empty line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace xb {

namespace os {
class File;
}

class TextLines {
public:
    // The file at a host path; a file that cannot be opened is an xb::Error.
    explicit TextLines(const std::string& hostPath);
    ~TextLines();
    TextLines(const TextLines&) = delete;
    TextLines& operator=(const TextLines&) = delete;

    // Whether line `i` (from 0) exists; reads on through the file only as far as that line.
    bool has(size_t i);
    // The number of lines; the first call reads the rest of the file once.
    size_t count();
    // Up to `n` lines from line `first` (fewer at the end, none past it).
    std::vector<std::string> read(size_t first, size_t n);

    // The lines whose starts are kept: one in kStep.
    static constexpr size_t kStep = 64;

private:
    void scanMore();

    std::unique_ptr<os::File> file_;
    uint64_t size_ = 0;
    std::vector<uint64_t> marks_{0};  // marks_[k]: where line k * kStep starts
    size_t lines_ = 1;                // lines whose start is known
    uint64_t scanned_ = 0;            // bytes looked at for line ends
    unsigned char previous_ = 0;      // the byte before scanned_
};

}  // namespace xb
