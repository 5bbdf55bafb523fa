// Whole-file replacement through a temporary name.
#include "platform/os/replace_file.h"

#include <unistd.h>

#include <atomic>

namespace xb::os {

std::string temporaryName(const std::string& target) {
    static std::atomic<unsigned> serial{0};
    return target + "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp";
}

std::string stageName(const std::string& target, std::string_view stage) {
    std::string s = target;
    s.append(stage);
    return s;
}

std::string directoryOf(const std::string& hostPath) {
    const size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

void renameIntoPlace(const std::string& from, const std::string& to) {
    FileSystem& fs = fileSystem();
    fs.rename(from, to);
    fs.syncDirectory(directoryOf(to));
}

void removeQuietly(const std::string& hostPath) {
    try {
        if (fileSystem().exists(hostPath)) fileSystem().remove(hostPath);
    } catch (...) {
    }
}

ReplacingFile::ReplacingFile(std::string target)
    : target_(std::move(target)), tmp_(temporaryName(target_)) {
    file_ = fileSystem().open(tmp_, OpenMode::Create);
}

ReplacingFile::~ReplacingFile() { abandon(); }

void ReplacingFile::write(std::string_view bytes) {
    if (bytes.empty()) return;
    file_->write(bytes.data(), bytes.size(), size_);
    size_ += bytes.size();
}

void ReplacingFile::commit() {
    if (done_) return;
    try {
        file_->sync();
        file_.reset();
        fileSystem().rename(tmp_, target_);
    } catch (...) {
        abandon();
        throw;
    }
    done_ = true;
    // The new content is in place; a failed directory sync is still an error, since the
    // name might not survive a power loss.
    fileSystem().syncDirectory(directoryOf(target_));
}

void ReplacingFile::abandon() {
    if (done_) return;
    done_ = true;
    file_.reset();
    removeQuietly(tmp_);
}

}  // namespace xb::os
