// The real file system: POSIX calls with open-file-description locks (F_OFD_SETLK).
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/value/error.h"

namespace xb::os {
namespace {

std::atomic<uint64_t> g_syncs{0};
std::atomic<uint64_t> g_syncMicros{0};
std::atomic<uint64_t> g_calls{0};
void countCall(uint64_t n = 1) { g_calls.fetch_add(n, std::memory_order_relaxed); }
void countSync() {
    g_syncs.fetch_add(1, std::memory_order_relaxed);
    countCall();
}
uint64_t micros() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000000u + static_cast<uint64_t>(t.tv_nsec) / 1000u;
}
// A sync's wait, timed.
struct SyncTimer {
    uint64_t from = micros();
    ~SyncTimer() { g_syncMicros.fetch_add(micros() - from, std::memory_order_relaxed); }
};

// statfs f_type values of local disk file systems.
constexpr uint64_t kExt = 0xEF53, kXfs = 0x58465342, kBtrfs = 0x9123683E, kTmpfs = 0x01021994,
                   kF2fs = 0xF2F52010, kRamfs = 0x858458F6, kJfs = 0x3153464A,
                   kReiser = 0x52654973, kZfs = 0x2FC12FC1, kBcachefs = 0xCA451A4E,
                   kOverlay = 0x794C7630, kNilfs = 0x3434, kMsdos = 0x4D44, kExfat = 0x2011BAB0,
                   kNtfs3 = 0x7366746E, kHfsPlus = 0x482B;

// File systems whose every write, rename, link and unlink stamps the change time of the
// file, so that an unchanged change time of an open file says that nothing wrote it and
// the path still names it.
// (Overlays are left out: a file opened below can be copied up under the reader.)
bool renameStampsChangeTime(uint64_t t) {
    return t == kExt || t == kXfs || t == kBtrfs || t == kTmpfs || t == kF2fs;
}

// Whether a change time read now is old enough that any later change gets another stamp:
// stamps come from the coarse clock cut to the file system's granularity, a whole second
// (or two) where the nanoseconds are zero, at most some milliseconds elsewhere.
bool settledBefore(const timespec& c, const timespec& now) {
    if (c.tv_nsec == 0) return c.tv_sec + 2 < now.tv_sec;
    constexpr long kMargin = 20 * 1000 * 1000;  // ns
    long long cn = static_cast<long long>(c.tv_sec) * 1000000000LL + c.tv_nsec + kMargin;
    long long nn = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    return cn < nn;
}

// The process's one thread for the syncs begun apart (File::beginSync), made at the first:
// one sync at a time, in the order begun. Once it runs it allocates nothing, so that a fork
// while it syncs leaves the child no allocator lock held (a sanitizer's allocator takes none
// at fork); a forked child makes its own.
class SyncThread {
public:
    static SyncThread& get() {
        static const bool forgottenInChild = ::pthread_atfork(nullptr, nullptr, [] { instance() = nullptr; }) == 0;
        (void)forgottenInChild;
        // Never destroyed: a detached thread waits on it until the process ends.
        if (!instance()) instance() = new SyncThread;
        return *instance();
    }

    // The sync of `fd` handed over; its errno (0: made) goes to `*result` and its time in
    // microseconds to `*took` when it is made.
    uint64_t begin(int fd, int* result, uint64_t* took) {
        std::unique_lock<std::mutex> l(m_);
        done_.wait(l, [this] { return finished_ == begun_; });
        fd_ = fd;
        result_ = result;
        took_ = took;
        ++begun_;
        countCall();  // the hand-off's wake
        work_.notify_one();
        return begun_;
    }

    void wait(uint64_t ticket) {
        std::unique_lock<std::mutex> l(m_);
        if (finished_ >= ticket) return;
        countCall();  // the wait's sleep
        done_.wait(l, [this, ticket] { return finished_ >= ticket; });
    }

    SyncThread() {
        std::thread([this] { run(); }).detach();
        // The thread's start-up allocates: a fork only once it is past it.
        std::unique_lock<std::mutex> l(m_);
        done_.wait(l, [this] { return running_; });
    }

    // This process's thread, none when it has made none.
    static SyncThread* current() { return instance(); }

private:
    static SyncThread*& instance() {
        static SyncThread* s = nullptr;
        return s;
    }

    void run() {
        std::unique_lock<std::mutex> l(m_);
        running_ = true;
        done_.notify_all();
        for (;;) {
            work_.wait(l, [this] { return begun_ > finished_; });
            const int fd = fd_;
            l.unlock();
            int err = 0;
            const uint64_t from = micros();
            {
                countSync();
                const SyncTimer timed;
                while (::fdatasync(fd) != 0) {
                    if (errno == EINTR) continue;
                    err = errno;
                    break;
                }
            }
            const uint64_t took = micros() - from;
            l.lock();
            *result_ = err;
            *took_ = took;
            finished_ = begun_;
            done_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable work_, done_;
    bool running_ = false;
    int fd_ = -1;
    int* result_ = nullptr;
    uint64_t* took_ = nullptr;
    uint64_t begun_ = 0, finished_ = 0;
};

[[noreturn]] void fail(const char* what, const std::string& path, int err) {
    std::string msg;
    if (err == ENOSPC)
        msg = "Betelt a lemez";
    else if (err == ENOENT)
        msg = "A fájl nem található";
    else if (err == EACCES || err == EPERM)
        msg = "Nincs jogosultság a fájlhoz";
    else
        msg = std::string("Fájlhiba: ") + std::strerror(err);
    throw Error(msg, what, path);
}

class PosixFile final : public File {
public:
    PosixFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~PosixFile() override {
        // A sync begun apart is over before its descriptor goes.
        if (syncTicket_ != 0 && syncBy_ == SyncThread::current()) syncBy_->wait(syncTicket_);
        countCall();
        ::close(fd_);
    }

    size_t read(void* buf, size_t n, uint64_t off) override {
        size_t done = 0;
        while (done < n) {
            countCall();
            ssize_t r = ::pread(fd_, static_cast<char*>(buf) + done, n - done,
                                static_cast<off_t>(off + done));
            if (r < 0) {
                if (errno == EINTR) continue;
                fail("read", path_, errno);
            }
            if (r == 0) break;
            done += static_cast<size_t>(r);
        }
        return done;
    }

    void write(const void* buf, size_t n, uint64_t off) override {
        // (Before the write: its stamp is no older than this.)
        timespec at;
        const bool timed = ::clock_gettime(CLOCK_REALTIME_COARSE, &at) == 0;
        size_t done = 0;
        while (done < n) {
            countCall();
            ssize_t r = ::pwrite(fd_, static_cast<const char*>(buf) + done, n - done,
                                 static_cast<off_t>(off + done));
            if (r < 0) {
                if (errno == EINTR) continue;
                fail("write", path_, errno);
            }
            if (r == 0) fail("write", path_, ENOSPC);
            done += static_cast<size_t>(r);
        }
        if (timed) lastWrite_ = at;
        wroteOnce_ = wroteOnce_ || timed;
    }

    uint64_t size() override {
        struct stat st;
        countCall();
        if (::fstat(fd_, &st) != 0) fail("stat", path_, errno);
        return static_cast<uint64_t>(st.st_size);
    }

    void truncate(uint64_t size) override {
        countCall();
        if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) fail("truncate", path_, errno);
    }

    void sync() override {
        countSync();
        const SyncTimer timed;
        if (::fdatasync(fd_) != 0) fail("sync", path_, errno);
    }

    void beginSync() override {
        if (syncTicket_ != 0) endSync();
        // A hand-off costs this thread about a tenth of a millisecond (the other's wake and
        // the switches it brings): a file whose syncs take less is synced at once.
        if (syncMicros_ < kApartFromMicros) {
            const uint64_t from = micros();
            sync();
            noteSync(micros() - from);
            return;
        }
        syncBy_ = &SyncThread::get();
        syncTicket_ = syncBy_->begin(fd_, &syncResult_, &syncTook_);
    }

    void endSync() override {
        if (syncTicket_ == 0) return;
        const bool ours = syncBy_ == SyncThread::current();
        if (ours) syncBy_->wait(syncTicket_);
        syncTicket_ = 0;
        // A forked child never learns its parent's result: it syncs for itself.
        if (!ours) return sync();
        if (syncResult_ != 0) fail("sync", path_, syncResult_);
        noteSync(syncTook_);
    }

    void startSync(uint64_t off, uint64_t len) override {
#ifdef SYNC_FILE_RANGE_WRITE
        // A failure here shows again at the sync that follows.
        countCall();
        (void)::sync_file_range(fd_, static_cast<off_t>(off), static_cast<off_t>(len), SYNC_FILE_RANGE_WRITE);
#else
        (void)off;
        (void)len;
#endif
    }

    bool lock(uint64_t off, uint64_t len, bool exclusive) override {
        struct flock fl{};
        fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = static_cast<off_t>(off);
        fl.l_len = static_cast<off_t>(len);
        for (;;) {
            countCall();
            if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return true;
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EACCES) return false;
            fail("lock", path_, errno);
        }
    }

    void unlock(uint64_t off, uint64_t len) override {
        struct flock fl{};
        fl.l_type = F_UNLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = static_cast<off_t>(off);
        fl.l_len = static_cast<off_t>(len);
        do {
            countCall();
        } while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0 && errno == EINTR);
    }

    const std::string& path() const override { return path_; }

    FileId id() override {
        struct stat st;
        countCall();
        if (::fstat(fd_, &st) != 0) fail("stat", path_, errno);
        return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    }

    bool lockWhole(bool exclusive) override {
        if (!wholeFileLockIndependent(fsType())) return true;
        for (;;) {
            countCall();
            if (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return true;
            if (errno == EINTR) continue;
            // Anything but a holder (no such locks here after all): the byte-range lock
            // still keeps our own opens apart.
            return errno != EWOULDBLOCK;
        }
    }

    // The change time and link count of the open file, compared with those of the last
    // look: a write, a rename or link onto the path, or of this file away from it, changes
    // them. The time of day is read before them, so a change after the read gets a later
    // stamp.
    bool mayHaveChanged() override {
        if (!renameStampsChangeTime(fsType())) return true;
        timespec now;
        if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) return true;
        // A write of ours stamped the file since a moment that is not settled yet: neither is
        // the stamp, so the look could only say "changed". (It is made again next time.)
        if (wroteOnce_ && !settledBefore(lastWrite_, now)) {
            settled_ = false;
            return true;
        }
        struct stat st;
        countCall();
        if (::fstat(fd_, &st) != 0) return true;
        // (The modification time and the size come with it, and make a stamp repeated by a
        // clock set back one coincidence less likely.)
        if (settled_ && st.st_ctim.tv_sec == seenChange_.tv_sec &&
            st.st_ctim.tv_nsec == seenChange_.tv_nsec && st.st_mtim.tv_sec == seenWrite_.tv_sec &&
            st.st_mtim.tv_nsec == seenWrite_.tv_nsec && st.st_nlink == seenLinks_ &&
            st.st_size == seenSize_)
            return false;
        seenChange_ = st.st_ctim;
        seenWrite_ = st.st_mtim;
        seenLinks_ = st.st_nlink;
        seenSize_ = st.st_size;
        settled_ = settledBefore(st.st_ctim, now);
        return true;
    }

private:
    uint64_t fsType() {
        if (fsType_ == kUnknown) {
            struct statfs sf;
            countCall();
            fsType_ = ::fstatfs(fd_, &sf) == 0 ? static_cast<uint64_t>(sf.f_type) : 0;
        }
        return fsType_;
    }

    static constexpr uint64_t kUnknown = ~uint64_t(0);
    int fd_;
    std::string path_;
    // The sync begun apart and not yet waited for (0: none), the thread making it, its errno
    // and its time; what this file's syncs take, a running mean (unknown: made apart).
    static constexpr uint64_t kApartFromMicros = 100;
    void noteSync(uint64_t took) { syncMicros_ = syncMicros_ == ~uint64_t(0) ? took : (3 * syncMicros_ + took) / 4; }
    uint64_t syncTicket_ = 0;
    SyncThread* syncBy_ = nullptr;
    int syncResult_ = 0;
    uint64_t syncTook_ = 0;
    uint64_t syncMicros_ = ~uint64_t(0);
    uint64_t fsType_ = kUnknown;
    timespec seenChange_{}, seenWrite_{};
    nlink_t seenLinks_ = 0;
    off_t seenSize_ = -1;
    bool settled_ = false;  // seenChange_ was older than the look that read it
    timespec lastWrite_{};  // the time of day just before this station's last write
    bool wroteOnce_ = false;
};

// The file system type of each device seen, asked once.
uint64_t typeOfDevice(const std::string& p, dev_t dev) {
    static std::map<dev_t, uint64_t> types;
    auto it = types.find(dev);
    if (it != types.end()) return it->second;
    struct statfs sf;
    countCall();
    if (::statfs(p.c_str(), &sf) != 0) return 0;
    return types[dev] = static_cast<uint64_t>(sf.f_type);
}

class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<File> open(const std::string& p, OpenMode mode) override {
        int flags = O_CLOEXEC;
        switch (mode) {
            case OpenMode::ReadOnly: flags |= O_RDONLY; break;
            case OpenMode::ReadWrite: flags |= O_RDWR; break;
            case OpenMode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
            case OpenMode::OpenOrCreate: flags |= O_RDWR | O_CREAT; break;
        }
        int fd = -1;
#ifdef O_NOATIME
        // Reads need not stamp the access time, which costs every read a look at the clock;
        // a file of another owner refuses the flag and is opened without it.
        if (mode == OpenMode::ReadOnly || mode == OpenMode::ReadWrite) {
            countCall();
            fd = ::open(p.c_str(), flags | O_NOATIME, 0666);
            if (fd < 0 && errno != EPERM) fail("open", p, errno);
        }
#endif
        if (fd < 0) {
            countCall();
            fd = ::open(p.c_str(), flags, 0666);
        }
        if (fd < 0) fail("open", p, errno);
        return std::make_unique<PosixFile>(fd, p);
    }
    bool exists(const std::string& p) override {
        struct stat st;
        countCall();
        return ::stat(p.c_str(), &st) == 0;
    }
    void remove(const std::string& p) override {
        countCall();
        if (::unlink(p.c_str()) != 0 && errno != ENOENT) fail("remove", p, errno);
    }
    void rename(const std::string& from, const std::string& to) override {
        countCall();
        if (::rename(from.c_str(), to.c_str()) != 0) fail("rename", from, errno);
        // Either may have been a directory the path look-ups know.
        forgetDirectory(from);
        forgetDirectory(to);
    }
    std::vector<std::string> list(const std::string& dir) override {
        std::vector<std::string> names;
        countCall();
        const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return names;
        alignas(8) char buf[32768];
        for (;;) {
            countCall();
            const ssize_t n = ::getdents64(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            for (ssize_t off = 0; off < n;) {
                const auto* e = reinterpret_cast<const struct dirent64*>(buf + off);
                off += e->d_reclen;
                if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
                names.emplace_back(e->d_name);
            }
        }
        countCall();
        ::close(fd);
        return names;
    }
    bool isDirectory(const std::string& p) override {
        struct stat st;
        countCall();
        return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    void makeDirectory(const std::string& p) override {
        countCall();
        if (::mkdir(p.c_str(), 0777) != 0 && !(errno == EEXIST && isDirectory(p)))
            fail("mkdir", p, errno);
    }
    PathKind kindAt(const std::string& p) override {
        struct stat st;
        countCall();
        if (::lstat(p.c_str(), &st) != 0) return PathKind::None;
        if (S_ISLNK(st.st_mode)) return PathKind::Link;
        return S_ISDIR(st.st_mode) ? PathKind::Directory : PathKind::File;
    }
    // The clock is read before the directory, so that a change after the look gets a later
    // stamp than the one read.
    DirectoryStamp directoryStamp(const std::string& dir) override {
        DirectoryStamp s;
        timespec now{};
        const bool clock = ::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0;
        struct stat st;
        countCall();
        if (::stat(dir.empty() ? "." : dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return s;
        s.id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
        s.change = st.st_ctim;
        s.write = st.st_mtim;
        s.settled = clock && renameStampsChangeTime(typeOfDevice(dir.empty() ? "." : dir, st.st_dev)) &&
                    settledBefore(st.st_ctim, now) && settledBefore(st.st_mtim, now);
        return s;
    }
    uint64_t freeSpace(const std::string& p) override {
        struct statvfs st;
        countCall();
        if (::statvfs(p.empty() ? "." : p.c_str(), &st) != 0) fail("statvfs", p, errno);
        return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
    }
    FileId id(const std::string& p) override {
        struct stat st;
        countCall();
        if (::stat(p.c_str(), &st) != 0) return {};
        return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    }
    void syncDirectory(const std::string& dir) override {
        countCall();
        int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) fail("sync", dir, errno);
        // Some file systems cannot sync a directory; their renames are as durable as they get.
        countSync();
        int rc = 0, err = 0;
        {
            const SyncTimer timed;
            rc = ::fsync(fd);
            err = errno;
        }
        countCall();
        ::close(fd);
        if (rc != 0 && err != EINVAL && err != ENOTSUP) fail("sync", dir, err);
    }
};

FileSystem* g_installed = nullptr;

}  // namespace

uint64_t syncCount() { return g_syncs.load(std::memory_order_relaxed); }
uint64_t syncMicros() { return g_syncMicros.load(std::memory_order_relaxed); }
uint64_t systemCallCount() { return g_calls.load(std::memory_order_relaxed); }
void countSystemCalls(uint64_t n) { countCall(n); }

bool wholeFileLockIndependent(uint64_t t) {
    return renameStampsChangeTime(t) || t == kRamfs || t == kJfs || t == kReiser || t == kZfs ||
           t == kBcachefs || t == kOverlay || t == kNilfs || t == kMsdos || t == kExfat ||
           t == kNtfs3 || t == kHfsPlus;
}

FileSystem& posixFileSystem() {
    static PosixFileSystem fs;
    return fs;
}

std::vector<std::string> FileSystem::list(const std::string& d) { return posixFileSystem().list(d); }
bool FileSystem::isDirectory(const std::string& p) { return posixFileSystem().isDirectory(p); }
void FileSystem::makeDirectory(const std::string& p) { posixFileSystem().makeDirectory(p); }
PathKind FileSystem::kindAt(const std::string& p) { return posixFileSystem().kindAt(p); }
DirectoryStamp FileSystem::directoryStamp(const std::string& d) { return posixFileSystem().directoryStamp(d); }
uint64_t FileSystem::freeSpace(const std::string& p) { return posixFileSystem().freeSpace(p); }
void FileSystem::syncDirectory(const std::string& d) { posixFileSystem().syncDirectory(d); }

bool FileSystem::renameIfAbsent(const std::string& from, const std::string& to) {
    // A second name and then no first: the link is refused where `to` exists.
    countCall();
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) return false;
        fail("link", to, errno);
    }
    countCall();
    ::unlink(from.c_str());
    return true;
}

FileSystem& fileSystem() { return g_installed ? *g_installed : posixFileSystem(); }

namespace {
std::atomic<uint64_t> g_generation{0};
}

void setFileSystem(FileSystem* fs) {
    g_installed = fs;
    ++g_generation;
}

uint64_t fileSystemGeneration() { return g_generation; }

std::string FileSystem::bootId() {
    static const std::string id = [] {
        std::string out;
        countCall(3);
        const int fd = ::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            char buf[64];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) out.assign(buf, static_cast<size_t>(n));
            ::close(fd);
        }
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        return out;
    }();
    return id;
}

}  // namespace xb::os
