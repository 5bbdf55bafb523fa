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
//
// EditedLines puts the lines a user changed on top of such a file: the viewer's copy on
// screen, edited without the file being written or held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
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

// The lines of a TextLines with the user's changes over them: a changed or new line is held
// by itself, every other line is read from the file when it is wanted (a block of them about
// it at a time). So what is held grows with what the user types, not with the file; the file
// is only read. Lines are numbered as they stand now, from 0; there is always at least one.
class EditedLines {
public:
    // Over `file` (not owned, outliving this); without a file, the text is one empty line.
    explicit EditedLines(TextLines* file);

    bool has(size_t i);
    // The number of lines; the first call reads the rest of the file once.
    size_t count();
    // Line `i` (empty past the end); valid until the next call of a member.
    const std::string& line(size_t i);
    // Line `i` (existing) becomes `text`.
    void set(size_t i, std::string text);
    // A new line `i` before the present line `i`; `i` may be the number of lines.
    void insert(size_t i, std::string text);
    // Line `i` (existing) goes; the last line left is never removed.
    void erase(size_t i);

    // How many lines are held as the user made them.
    size_t changed() const;

    // File lines held about the one last read.
    static constexpr size_t kBlock = 256;

private:
    // A run of file lines from `from` (count of them, or to the end of the file when it is the
    // open last piece), or one line of the user's.
    struct Piece {
        bool own = false;
        uint64_t from = 0;
        size_t count = 0;
        std::string text;
    };
    static std::vector<Piece> ownLine(std::string text);
    std::pair<size_t, size_t> locate(size_t i) const;  // piece and line within it
    size_t length(size_t p);
    void split(size_t p, size_t k, size_t drop, std::vector<Piece> middle);
    void reindex();
    const std::string& fileLine(uint64_t n);

    TextLines* file_;
    std::vector<Piece> pieces_;
    std::vector<size_t> starts_;  // starts_[p]: the number of the first line of piece p
    bool openEnd_ = false;        // the last piece is a file run to the file's end
    uint64_t first_ = 0;          // held_[0] is file line first_
    std::vector<std::string> held_;
};

}  // namespace xb
