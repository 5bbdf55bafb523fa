// The fault-injecting file system wrapper of the tests.
#include "platform/os/fault_fs.h"

#include "platform/value/error.h"

namespace xb::os {
namespace {

// Wraps a base file system so that chosen writes, changes and syncs fail. Its files pass reads and
// locks straight through, but ask the one FaultFileSystem before they write, truncate or sync, so
// its counters run across all files opened through it. Once crashed_ is set, these operations
// throw while reads still work. With durable images on, opening a file records its content, a
// successful sync replaces that record, and powerLoss() writes it back. The file system must
// outlive its files, which hold a reference to it.
[[noreturn]] void crashError(const char* what, const std::string& path) {
    throw Error("Szimulált összeomlás", what, path);
}

class FaultFile final : public File {
public:
    FaultFile(std::unique_ptr<File> base, FaultFileSystem& fs) : base_(std::move(base)), fs_(fs) {}

    size_t read(void* buf, size_t n, uint64_t off) override { return base_->read(buf, n, off); }
    void write(const void* buf, size_t n, uint64_t off) override {
        size_t allowed = fs_.beforeWrite(base_->path(), n);
        if (allowed == n) {
            base_->write(buf, n, off);
            return;
        }
        // Only a torn crash allows a part: a write of 7 bytes puts down the first 3, then throws.
        if (allowed > 0) base_->write(buf, allowed, off);
        fs_.throwWriteFault(base_->path());
    }
    uint64_t size() override { return base_->size(); }
    void truncate(uint64_t size) override {
        fs_.beforeChange("truncate", base_->path());
        base_->truncate(size);
    }
    void sync() override {
        fs_.beforeSync(base_->path());
        base_->sync();
        // Reached only when the base sync did not throw, so a failed sync leaves the older image
        // for powerLoss().
        fs_.afterSync(base_->path());
    }
    // Made at its end, in the caller's thread: the latest a sync begun apart can be made,
    // so that a power loss meets its file unsynced for all the caller did meanwhile.
    void beginSync() override {
        if (fs_.crashed()) sync();  // refused as a sync
        begun_ = true;
    }
    void endSync() override {
        if (!begun_) return;
        // Cleared before syncing, so that a sync that throws is not repeated by a later endSync().
        begun_ = false;
        sync();
    }
    bool lock(uint64_t off, uint64_t len, bool exclusive) override {
        return base_->lock(off, len, exclusive);
    }
    void unlock(uint64_t off, uint64_t len) override { base_->unlock(off, len); }
    const std::string& path() const override { return base_->path(); }
    FileId id() override { return base_->id(); }
    bool lockWhole(bool exclusive) override { return base_->lockWhole(exclusive); }
    bool mayHaveChanged() override { return base_->mayHaveChanged(); }

private:
    std::unique_ptr<File> base_;
    FaultFileSystem& fs_;
    bool begun_ = false;
};

}  // namespace

// Both targets count from now: with 4 writes and 7 changes seen, arm(2) fires at write 6 or at
// change 9, depending on the fault. A crash that has already happened stays in force.
void FaultFileSystem::arm(uint64_t n, Fault fault) {
    fault_ = fault;
    armedWrites_ = writes_ + n;
    armedChanges_ = changes_ + n;
    faulted_ = false;
    diskFull_ = false;
}

void FaultFileSystem::disarm() {
    fault_ = Fault::None;
    diskFull_ = false;
}

size_t FaultFileSystem::beforeWrite(const std::string& path, size_t n) {
    ++writes_;
    ++changes_;
    if (crashed_) crashError("write", path);
    switch (fault_) {
        case Fault::None: return n;
        case Fault::DiskFull:
            // diskFull_ stays set after the armed write, so later writes fail too until arm() or
            // disarm() clears it.
            if (diskFull_ || writes_ == armedWrites_) {
                diskFull_ = faulted_ = true;
                return 0;
            }
            return n;
        case Fault::IoError:
            if (writes_ == armedWrites_) {
                faulted_ = true;
                return 0;
            }
            return n;
        case Fault::Crash:
        case Fault::TornCrash:
            if (changes_ == armedChanges_) {
                crashed_ = faulted_ = true;
                return fault_ == Fault::TornCrash ? n / 2 : 0;
            }
            return n;
    }
    return n;
}

void FaultFileSystem::throwWriteFault(const std::string& path) {
    if (crashed_) crashError("write", path);
    throw Error(diskFull_ ? "Betelt a lemez" : "Fájlhiba: I/O hiba", "write", path);
}

void FaultFileSystem::beforeChange(const char* what, const std::string& path) {
    ++changes_;
    if (crashed_) crashError(what, path);
    if ((fault_ == Fault::Crash || fault_ == Fault::TornCrash) && changes_ == armedChanges_) {
        crashed_ = faulted_ = true;
        crashError(what, path);
    }
}

namespace {

// nullopt stands for a missing file or a directory; an empty string is an existing file of no
// bytes.
std::optional<std::string> contentOf(FileSystem& fs, const std::string& path) {
    if (!fs.exists(path) || fs.isDirectory(path)) return std::nullopt;
    std::unique_ptr<File> f = fs.open(path, OpenMode::ReadOnly);
    std::string out(static_cast<size_t>(f->size()), '\0');
    out.resize(out.empty() ? 0 : f->read(out.data(), out.size(), 0));
    return out;
}

}  // namespace

void FaultFileSystem::keepDurableImages() { durable_ = true; }

void FaultFileSystem::track(const std::string& path) {
    // Only the first sight of a path records it; reopening a file with unsynced writes must not
    // make them durable.
    if (durable_ && !images_.count(path)) images_[path] = contentOf(base_, path);
}

void FaultFileSystem::beforeSync(const std::string& path) {
    // Tested first, so a sync failed this way is not counted as a change.
    if (failSyncs_) throw Error("Fájlhiba: Szimulált írási hiba", "sync", path);
    if (crashAtSyncs_) {
        beforeChange("sync", path);
        return;
    }
    if (crashed_) crashError("sync", path);
}

void FaultFileSystem::afterSync(const std::string& path) {
    if (durable_) images_[path] = contentOf(base_, path);
}

void FaultFileSystem::powerLoss() {
    for (const auto& [path, image] : images_) {
        if (!image) {
            if (base_.exists(path)) base_.remove(path);
            continue;
        }
        std::unique_ptr<File> f = base_.open(path, base_.exists(path) ? OpenMode::ReadWrite : OpenMode::Create);
        if (!image->empty()) f->write(image->data(), image->size(), 0);
        // Cuts off what unsynced writes added beyond the image's length.
        f->truncate(image->size());
    }
    crashed_ = faulted_ = true;
}

std::string FaultFileSystem::bootId() { return durable_ ? base_.bootId() + "-simulated" : base_.bootId(); }

std::unique_ptr<File> FaultFileSystem::open(const std::string& hostPath, OpenMode mode) {
    // Must come before the base open, because Create would empty the file and its earlier content
    // would be lost to the image.
    track(hostPath);
    if (mode == OpenMode::Create || (mode == OpenMode::OpenOrCreate && !base_.exists(hostPath)))
        beforeChange("open", hostPath);
    return std::make_unique<FaultFile>(base_.open(hostPath, mode), *this);
}

void FaultFileSystem::remove(const std::string& hostPath) {
    beforeChange("remove", hostPath);
    base_.remove(hostPath);
    images_.erase(hostPath);
}

void FaultFileSystem::rename(const std::string& from, const std::string& to) {
    beforeChange("rename", from);
    if (durable_) {
        // Makes sure `from` has an entry; without one, images_[from] would insert nullopt and
        // powerLoss() would remove the renamed file.
        track(from);
        std::optional<std::string> image = images_[from];
        base_.rename(from, to);
        images_.erase(from);
        // The image moves with the name: a new file renamed over an old one without a sync carries
        // nullopt, so powerLoss() removes `to`.
        images_[to] = std::move(image);
        return;
    }
    base_.rename(from, to);
}

void FaultFileSystem::syncDirectory(const std::string& p) {
    // Refused after a crash but not counted as a change, even with crashAtSyncs().
    if (crashed_) crashError("sync", p);
    base_.syncDirectory(p);
}

void FaultFileSystem::makeDirectory(const std::string& p) {
    beforeChange("mkdir", p);
    base_.makeDirectory(p);
}

}  // namespace xb::os
