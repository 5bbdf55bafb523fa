// A text file read by its lines: the kept line starts and the lines read back from the file;
// the user's changed lines over them.
#include "platform/print/text_lines.h"

#include <algorithm>

#include "platform/os/file.h"

namespace xb {
namespace {

// Gives access by line number to a text file without holding it whole, and lays the user's changes
// over it without writing to the file. TextLines scans forward in chunks as far as a question
// needs, remembers the offset of every kStep-th line, and reads lines again from the nearest such
// mark. EditedLines keeps a list of pieces, either a run of file lines or one line of its own
// text, and starts_ holds the number of the first line of each. A change to the list of pieces
// must be followed by reindex, since locate searches starts_.
constexpr size_t kChunk = 64 * 1024;
constexpr unsigned char kSoftBreak = 141;

}  // namespace

TextLines::TextLines(const std::string& hostPath)
    : file_(os::fileSystem().open(hostPath, os::OpenMode::ReadOnly)), size_(file_->size()) {}

TextLines::~TextLines() = default;

void TextLines::scanMore() {
    std::string buf(kChunk, '\0');
    const size_t got = file_->read(buf.data(), buf.size(), scanned_);
    if (got == 0) {
        size_ = scanned_;  // the file ended before its size said
        return;
    }
    for (size_t k = 0; k < got; ++k) {
        const auto b = static_cast<unsigned char>(buf[k]);
        // A line feed right after byte 141 does not end the line. previous_ outlives the call, so
        // the pair is recognised even when a chunk boundary falls between its two bytes.
        if (b == '\n' && previous_ != kSoftBreak) {
            // Before the increment lines_ is the number of the line that starts after this line
            // feed, so marks_[m] is the start of line m * kStep, as read expects.
            if (lines_ % kStep == 0) marks_.push_back(scanned_ + k + 1);
            ++lines_;
        }
        previous_ = b;
    }
    scanned_ += got;
}

// Scans no further than the chunk in which line i turns up; only a line past the end costs a scan
// of the whole file.
bool TextLines::has(size_t i) {
    while (lines_ <= i && scanned_ < size_) scanMore();
    return i < lines_;
}

size_t TextLines::count() {
    while (scanned_ < size_) scanMore();
    return lines_;
}

std::vector<std::string> TextLines::read(size_t first, size_t n) {
    std::vector<std::string> out;
    if (n == 0 || !has(first)) return out;
    size_t line = first / kStep * kStep;
    uint64_t at = marks_[first / kStep];
    unsigned char previous = 0;
    std::string current;
    std::string buf(kChunk, '\0');
    for (;;) {
        const size_t got = file_->read(buf.data(), buf.size(), at);
        for (size_t k = 0; k < got; ++k) {
            const auto b = static_cast<unsigned char>(buf[k]);
            const unsigned char before = previous;
            previous = b;
            if (b != '\n') {
                if (line >= first) current += static_cast<char>(b);
                continue;
            }
            if (before == kSoftBreak) {
                // Takes back the soft break byte, which the previous step appended, so the two
                // halves join with nothing between them.
                if (line >= first) current.pop_back();
                continue;
            }
            if (line >= first) {
                if (!current.empty() && current.back() == '\r') current.pop_back();
                out.push_back(std::move(current));
                // A moved-from string has unspecified content, so it is cleared before the next
                // line is collected.
                current.clear();
                if (out.size() == n) return out;
            }
            ++line;
        }
        if (got == 0) break;
        at += got;
    }
    // The last line has no line end.
    if (line >= first) out.push_back(std::move(current));
    return out;
}

EditedLines::EditedLines(TextLines* file) : file_(file), openEnd_(file != nullptr) {
    // Without a file the text starts as one empty own line, so pieces_ is never empty.
    Piece p;
    p.own = file == nullptr;
    pieces_.push_back(std::move(p));
    reindex();
}

void EditedLines::reindex() {
    // Runs emptied by a change go; the open end stays even when the file has no more lines.
    for (size_t p = 0; p < pieces_.size();) {
        const bool last = p + 1 == pieces_.size();
        if (!pieces_[p].own && pieces_[p].count == 0 && !(last && openEnd_) && pieces_.size() > 1)
            pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(p));
        else
            ++p;
    }
    starts_.assign(pieces_.size(), 0);
    // The last piece is not measured here, because the length of an open end would force a scan of
    // the whole file.
    for (size_t p = 1; p < pieces_.size(); ++p) starts_[p] = starts_[p - 1] + length(p - 1);
}

size_t EditedLines::length(size_t p) {
    const Piece& piece = pieces_[p];
    if (piece.own) return 1;
    if (openEnd_ && p + 1 == pieces_.size()) return file_->count() - static_cast<size_t>(piece.from);
    return piece.count;
}

std::pair<size_t, size_t> EditedLines::locate(size_t i) const {
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), i);
    const size_t p = static_cast<size_t>(it - starts_.begin()) - 1;
    return {p, i - starts_[p]};
}

bool EditedLines::has(size_t i) {
    const auto [p, k] = locate(i);
    const Piece& piece = pieces_[p];
    if (piece.own) return k == 0;
    if (openEnd_ && p + 1 == pieces_.size()) return file_->has(static_cast<size_t>(piece.from + k));
    return k < piece.count;
}

size_t EditedLines::count() { return starts_.back() + length(pieces_.size() - 1); }

const std::string& EditedLines::fileLine(uint64_t n) {
    if (n < first_ || n >= first_ + held_.size()) {
        // The block is placed around n, so steps either way from it are served from memory.
        first_ = n > kBlock / 2 ? n - kBlock / 2 : 0;
        held_ = file_->read(static_cast<size_t>(first_), kBlock);
    }
    static const std::string none;
    return n - first_ < held_.size() ? held_[static_cast<size_t>(n - first_)] : none;
}

// The reference may point into held_ or a piece, so it holds only until a later call reloads the
// block or changes the text.
const std::string& EditedLines::line(size_t i) {
    static const std::string none;
    if (!has(i)) return none;
    const auto [p, k] = locate(i);
    const Piece& piece = pieces_[p];
    return piece.own ? piece.text : fileLine(piece.from + k);
}

// Cuts file run p after k lines, skips drop lines and puts middle in the gap. A run from 100 with
// 10 lines, k = 3 and drop = 1 leaves 100 to 102 and a rest from 104 with 6. In an open end count
// is not used, hence the guard against going below zero.
void EditedLines::split(size_t p, size_t k, size_t drop, std::vector<Piece> middle) {
    Piece rest = pieces_[p];
    rest.from += k + drop;
    rest.count = rest.count >= k + drop ? rest.count - (k + drop) : 0;
    pieces_[p].count = k;
    middle.push_back(std::move(rest));
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(p) + 1, std::make_move_iterator(middle.begin()),
                   std::make_move_iterator(middle.end()));
    reindex();
}

std::vector<EditedLines::Piece> EditedLines::ownLine(std::string text) {
    std::vector<Piece> v(1);
    v[0].own = true;
    v[0].text = std::move(text);
    return v;
}

void EditedLines::set(size_t i, std::string text) {
    if (!has(i)) return;
    const auto [p, k] = locate(i);
    if (pieces_[p].own)
        pieces_[p].text = std::move(text);
    else
        split(p, k, 1, ownLine(std::move(text)));
}

void EditedLines::insert(size_t i, std::string text) {
    if (has(i)) {
        const auto [p, k] = locate(i);
        if (pieces_[p].own) {
            pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(p), std::move(ownLine(std::move(text))[0]));
            reindex();
        } else {
            split(p, k, 0, ownLine(std::move(text)));
        }
        return;
    }
    // After the last line: the file's end is known from here on.
    if (openEnd_) {
        // The open end is measured while it is still the last piece; once another follows, length
        // relies on the stored count.
        pieces_.back().count = length(pieces_.size() - 1);
        openEnd_ = false;
    }
    pieces_.push_back(std::move(ownLine(std::move(text))[0]));
    reindex();
}

void EditedLines::erase(size_t i) {
    if (!has(i)) return;
    // The only line is emptied instead of removed, so the text keeps at least one line.
    if (i == 0 && !has(1)) {
        set(0, "");
        return;
    }
    const auto [p, k] = locate(i);
    if (pieces_[p].own) {
        pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(p));
        if (pieces_.empty()) pieces_ = ownLine("");
        reindex();
    } else {
        split(p, k, 1, {});
    }
}

size_t EditedLines::changed() const {
    // A line set twice counts once, an inserted line counts too, and an erased file line leaves no
    // piece to count.
    return static_cast<size_t>(std::count_if(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.own; }));
}

}  // namespace xb
