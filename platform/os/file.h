// The one file interface of the table engine and every other file user of the platform:
// open, positioned read and write, size, truncate, sync, byte-range locks. Tests wrap the
// real implementation to inject a full disk, an I/O error or a crash at the n-th write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

namespace xb::os {

// Which file a path or an open file is (device and inode), to tell that a path was replaced
// (a new file renamed into place) since a file was opened under it. inode 0: not known.
struct FileId {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool known() const { return inode != 0; }
    bool operator==(const FileId&) const = default;
};

// What stands at a path, a final symbolic link not followed.
enum class PathKind { None, File, Directory, Link };

// What a directory's names are as of one look: which directory it is and the times its
// entries and its inode last changed. Two equal stamps of a directory whose stamp was
// `settled` say that no name was added, removed or renamed in it between the two looks.
struct DirectoryStamp {
    FileId id;
    timespec change{}, write{};
    // The file system stamps every change of a name, and the stamp was old enough when read
    // that a later change gets another one.
    bool settled = false;
    bool operator==(const DirectoryStamp& o) const {
        return id == o.id && change.tv_sec == o.change.tv_sec && change.tv_nsec == o.change.tv_nsec &&
               write.tv_sec == o.write.tv_sec && write.tv_nsec == o.write.tv_nsec;
    }
};

enum class OpenMode {
    ReadOnly,   // existing file, read only
    ReadWrite,  // existing file
    Create,     // create or truncate, read-write
    OpenOrCreate,  // existing file kept as it is, or a new empty one; read-write
};

// One open file description. Locks are open-file-description locks: they belong to this
// object, so closing another File on the same path never drops them.
class File {
public:
    virtual ~File() = default;

    // Reads up to n bytes at off; returns the bytes read (short at end of file).
    // An I/O error is an xb::Error.
    virtual size_t read(void* buf, size_t n, uint64_t off) = 0;
    // Writes all n bytes at off in one call; a short write, a full disk or an I/O error is
    // an xb::Error, never success.
    virtual void write(const void* buf, size_t n, uint64_t off) = 0;
    virtual uint64_t size() = 0;
    virtual void truncate(uint64_t size) = 0;
    virtual void sync() = 0;
    // sync() made apart while the caller goes on: begun here, waited for by endSync(),
    // which throws what the sync met; the file is durable only once endSync() returned.
    // One at a time per file (a second begin waits for the first). A file that cannot sync
    // apart (a test's wrapper, whose writes keep one thread's order) syncs here at once.
    virtual void beginSync() { sync(); }
    virtual void endSync() {}
    // Starts writing a range to the disk without waiting for it, so that a later sync()
    // has less left to wait for. Only a hint: sync() alone makes anything durable.
    virtual void startSync(uint64_t /*off*/, uint64_t /*len*/) {}

    // Non-blocking byte-range lock; false when another holder conflicts.
    virtual bool lock(uint64_t off, uint64_t len, bool exclusive) = 0;
    virtual void unlock(uint64_t off, uint64_t len) = 0;

    // Non-blocking whole-file lock of the kind flock() takes, held until the file is
    // closed, for the tools that look only at those; false when another holder conflicts.
    // Taken only where it is independent of the byte-range locks (local disks): where the
    // kernel turns it into a byte-range lock over the whole file (network file systems), a
    // shared one would refuse every record lock of another workstation, so it is not taken
    // there and the call grants.
    virtual bool lockWhole(bool /*exclusive*/) { return true; }

    // The host path this file was opened under.
    virtual const std::string& path() const = 0;

    // Which file this is; a wrapper that does not say gives an unknown id, and its users
    // then take the file as possibly replaced.
    virtual FileId id() { return {}; }

    // False when it is certain that since the previous call nothing has written to this
    // file and the path it was opened under still names it (nothing was renamed or linked
    // onto it or moved it away). True when either may have happened (and the default).
    virtual bool mayHaveChanged() { return true; }
};

// Whether flock() is independent of the byte-range locks on a file system of this type
// (statfs f_type): true for the local disk file systems, false for network ones and for
// any type not known here.
bool wholeFileLockIndependent(uint64_t fsType);

// Where files come from. The default is the real (POSIX) file system.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Opens a host path; a missing file (ReadOnly/ReadWrite) or a refused open is an
    // xb::Error.
    virtual std::unique_ptr<File> open(const std::string& hostPath, OpenMode mode) = 0;
    virtual bool exists(const std::string& hostPath) = 0;
    virtual void remove(const std::string& hostPath) = 0;
    // Atomic replace of `to` by `from` on the same file system.
    virtual void rename(const std::string& from, const std::string& to) = 0;
    // Puts `from` in place as `to` only while no `to` exists (false then, and `from` stays).
    virtual bool renameIfAbsent(const std::string& from, const std::string& to);

    // Directories: the names in one (without "." and ".."; empty when it does not exist),
    // whether a path is one, creating one (an existing directory is not an error). A
    // wrapper that does not override them gets the real file system's.
    virtual std::vector<std::string> list(const std::string& hostDir);
    virtual bool isDirectory(const std::string& hostPath);
    virtual void makeDirectory(const std::string& hostPath);
    // What stands at the path (a link is a link, whatever it leads to).
    virtual PathKind kindAt(const std::string& hostPath);
    // The directory's stamp as of now; an unknown id when it is no directory.
    virtual DirectoryStamp directoryStamp(const std::string& hostDir);
    // Free bytes for an ordinary user on the file system that holds the path.
    virtual uint64_t freeSpace(const std::string& hostPath);
    // Which file the path names now; unknown when it does not exist (or the wrapper does
    // not say).
    virtual FileId id(const std::string& /*hostPath*/) { return {}; }
    // Makes the names in a directory durable (a rename into it survives a power loss).
    virtual void syncDirectory(const std::string& hostDir);
    // Which start of the machine this is (the kernel's boot id): two processes of one host
    // that read the same share one page cache, so what one wrote unsynced the other sees.
    virtual std::string bootId();
};

FileSystem& fileSystem();
// Installs a file system (a fault-injecting wrapper in tests); nullptr restores the real one.
void setFileSystem(FileSystem* fs);
// Counts the installations: a file opened through a wrapper since uninstalled is not to be
// used again (the wrapper it calls may be gone).
uint64_t fileSystemGeneration();
// The real one, for wrappers to delegate to.
FileSystem& posixFileSystem();

// How many synchronous writes (fdatasync of a file, fsync of a directory) this process has
// issued through the real file system since it started: what the benchmarks report per
// stored employee.
uint64_t syncCount();
// The time those syncs took together, in microseconds: what the disk's flushes cost the
// process, against which the benchmarks weigh the rest of the disk's cost.
uint64_t syncMicros();
// How many system calls the file layer has issued for files, directories and paths since
// the process started (a listing counts each read of its directory): what the benchmarks
// report per stored employee. The layer's other files add theirs with countSystemCalls.
uint64_t systemCallCount();
void countSystemCalls(uint64_t n = 1);

}  // namespace xb::os
