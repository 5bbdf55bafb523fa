// A text file read by its lines: the kept line starts and the lines read back from the file.
#include "platform/print/text_lines.h"

#include "platform/os/file.h"

namespace xb {
namespace {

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
        if (b == '\n' && previous_ != kSoftBreak) {
            if (lines_ % kStep == 0) marks_.push_back(scanned_ + k + 1);
            ++lines_;
        }
        previous_ = b;
    }
    scanned_ += got;
}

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
                if (line >= first) current.pop_back();
                continue;
            }
            if (line >= first) {
                if (!current.empty() && current.back() == '\r') current.pop_back();
                out.push_back(std::move(current));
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

}  // namespace xb
