// xb::os::FaultFileSystem: a file system wrapper for tests that fails the n-th write with a
// full disk or an I/O error, or simulates a crash there (nothing after it is done, as if the
// process had died; the torn variant writes half of that write first), or a power loss that
// drops every write not synced.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/os/file.h"

namespace xb::os {

class FaultFileSystem final : public FileSystem {
public:
    enum class Fault {
        None,
        DiskFull,  // the n-th write and every later one fail with a full disk
        IoError,   // only the n-th write fails, with an I/O error
        Crash,     // the n-th change (write, truncate, rename, remove, create) is not
                   // done, and every later change is refused: a process killed there
        TornCrash, // as Crash, but a write there is done in part (its first half): power
                   // lost in the middle of a write
    };

    explicit FaultFileSystem(FileSystem& base = posixFileSystem()) : base_(base) {}

    // Arms the fault at the n-th counted operation from now on (1 = the next one). Writes
    // count for DiskFull and IoError; every change counts for Crash.
    void arm(uint64_t n, Fault fault);
    void disarm();

    // Lost power. From keepDurableImages() on, each file opened keeps the content it had when
    // first opened or last synced (names made, renamed and removed count as durable at once);
    // powerLoss() puts every such file back to that content (one never synced and new since
    // is removed) and refuses every later change, as after Crash. The machine it simulates
    // has a boot id of its own, so that another process sees the power loss by it.
    void keepDurableImages();
    // Syncs count as changes for Crash, so that the power can go between two of them.
    void crashAtSyncs() { crashAtSyncs_ = true; }
    void powerLoss();
    // Every sync from now on fails with an I/O error (a disk that stopped taking writes),
    // until called with false.
    void failSyncs(bool on) { failSyncs_ = on; }
    std::string bootId() override;

    uint64_t writes() const { return writes_; }    // writes seen since construction
    uint64_t changes() const { return changes_; }  // all changes seen since construction
    bool crashed() const { return crashed_; }
    bool faulted() const { return faulted_; }  // an armed fault has fired

    std::unique_ptr<File> open(const std::string& hostPath, OpenMode mode) override;
    bool exists(const std::string& hostPath) override { return base_.exists(hostPath); }
    void remove(const std::string& hostPath) override;
    void rename(const std::string& from, const std::string& to) override;
    std::vector<std::string> list(const std::string& dir) override { return base_.list(dir); }
    bool isDirectory(const std::string& p) override { return base_.isDirectory(p); }
    void makeDirectory(const std::string& p) override;
    uint64_t freeSpace(const std::string& p) override { return base_.freeSpace(p); }
    FileId id(const std::string& p) override { return base_.id(p); }
    void syncDirectory(const std::string& p) override;

    // Used by the wrapped files: decides the fate of one write of n bytes; returns how many
    // bytes to write before failing (n = all, no failure).
    size_t beforeWrite(const std::string& path, size_t n);
    // Throws the error of the fault that beforeWrite decided on.
    [[noreturn]] void throwWriteFault(const std::string& path);
    // A change other than a write; throws when the crash has happened or happens now.
    void beforeChange(const char* what, const std::string& path);
    // A file made durable: its content now is what a power loss leaves.
    void beforeSync(const std::string& path);
    void afterSync(const std::string& path);

private:
    FileSystem& base_;
    Fault fault_ = Fault::None;
    uint64_t armedWrites_ = 0;   // fire when writes_ reaches this
    uint64_t armedChanges_ = 0;  // fire when changes_ reaches this
    uint64_t writes_ = 0;
    uint64_t changes_ = 0;
    bool crashed_ = false;
    bool faulted_ = false;
    bool diskFull_ = false;
    bool durable_ = false;
    bool crashAtSyncs_ = false;
    bool failSyncs_ = false;
    std::map<std::string, std::optional<std::string>> images_;  // path: content, or none
    void track(const std::string& path);
};

}  // namespace xb::os
