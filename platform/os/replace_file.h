// Files replaced whole, the one way the program gives a file a new content: written under a
// temporary name in the target's directory, synced, renamed over the target, and the
// directory synced. An interruption leaves the old file or the new one under the name, never
// a part of either.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/os/file.h"

namespace xb::os {

// A private temporary beside `target` ("<target>.<pid>-<n>.<host>.tmp"): in the same
// directory so that the rename stays on one file system, the process id, a counter and the
// host keeping workstations and concurrent writers apart.
std::string temporaryName(const std::string& target);

// Removes the temporaries of `target` that a process of this host left when it was killed
// (its process is gone): the names temporaryName gives, and those names with the one suffix
// more that a library writing under a name of its own adds ("<target>.<pid>-<n>.<host>.tmp.<x>").
// Another host's temporaries and those of live processes stay: a process id says nothing
// about another machine.
void removeLeftoverTemporaries(const std::string& target);
// The same for every target in `dir` whose name ends in `ending` (case aside): the leftovers of
// killed writers of files whose names change from run to run.
void removeLeftoverTemporariesIn(const std::string& dir, std::string_view ending);

// The fixed stage names of PACK (doc/dbf-format.md). They are fixed, not private, because
// the next open of the table on any workstation finishes or drops an interrupted PACK by
// them.
inline constexpr std::string_view kPackWriting = ".$pw";
inline constexpr std::string_view kPackReady = ".$pk";
std::string stageName(const std::string& target, std::string_view stage);

// The directory of a host path ("." for a bare name).
std::string directoryOf(const std::string& hostPath);

// Renames a complete, synced file over `to` and syncs the directory.
void renameIntoPlace(const std::string& from, const std::string& to);

// Removes a file, ignoring that it is missing or cannot go: for clean-up paths that are
// already reporting another failure.
void removeQuietly(const std::string& hostPath);

// One replacement in progress. Until commit() the target is untouched; destroying an
// uncommitted one (a failure, an exception) removes the temporary.
class ReplacingFile {
public:
    explicit ReplacingFile(std::string target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Appends bytes; a full disk or an I/O error is an xb::Error.
    void write(std::string_view bytes);
    uint64_t size() const { return size_; }
    // Syncs, renames into place, syncs the directory. Any failure is an xb::Error and leaves
    // the target as it was.
    void commit();
    // The same, but only while no target exists: false (the temporary removed, the target
    // untouched) when one appeared meanwhile.
    bool commitIfAbsent();
    // Gives the replacement up: the temporary goes, the target stays as it was.
    void abandon();

    const std::string& target() const { return target_; }
    const std::string& temporary() const { return tmp_; }

private:
    bool putInPlace(bool onlyIfAbsent);

    std::string target_, tmp_;
    std::unique_ptr<File> file_;
    uint64_t size_ = 0;
    bool done_ = false;
};

}  // namespace xb::os
