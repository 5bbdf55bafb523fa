// What a terminal shows for certain while a long piece of work runs: a back end on top of the
// one attached that keeps the screen as it was last presented (the terminal may leave a change
// for the next present, so only a present puts it before the user), and a file system that
// tells the test of every open and rename, the points of the work at which it looks.
//
//   fixture::PresentedScreen shown;
//   fixture::FileWatch watch;
//   watch.onRename = [&](const std::string&, const std::string& to) { rows.push_back(shown.row(22)); };
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/os/file.h"
#include "platform/term/backend.h"
#include "platform/term/screen.h"
#include "support/snapshot_backend.h"

namespace fixture {

class PresentedScreen final : public xb::TermBackend {
public:
    // On top of the back end attached now; the destructor puts that one back.
    PresentedScreen() : inner_(xb::backend()) { previous_ = xb::attachBackend(this); }
    ~PresentedScreen() override { xb::attachBackend(previous_); }
    PresentedScreen(const PresentedScreen&) = delete;
    PresentedScreen& operator=(const PresentedScreen&) = delete;

    // The screen at the last present; blanks before the first.
    std::string row(int r) const { return image_.empty() ? std::string(80, ' ') : shotRow(image_, r); }
    std::string text(int r, int c, int len) const { return row(r).substr(static_cast<size_t>(c), static_cast<size_t>(len)); }
    const std::string& image() const { return image_; }

    // A change alone shows nothing here: a terminal may hold it back.
    void changed(const xb::Screen& s) override { inner_.changed(s); }
    void present(const xb::Screen& s) override {
        image_ = s.save();
        inner_.present(s);
    }
    int waitKey(double timeout) override { return inner_.waitKey(timeout); }
    int peekKey() override { return inner_.peekKey(); }
    void discardPending() override { inner_.discardPending(); }
    bool colorCapable() const override { return inner_.colorCapable(); }
    void tone(double hz, double ticks) override { inner_.tone(hz, ticks); }
    xb::MemoryFigures memory() override { return inner_.memory(); }
    double now() override { return inner_.now(); }

private:
    xb::TermBackend& inner_;
    xb::TermBackend* previous_ = nullptr;
    std::string image_;
};

// The real file system with the test told of each open (before it) and each rename (after it).
class FileWatch final : public xb::os::FileSystem {
public:
    FileWatch() { xb::os::setFileSystem(this); }
    ~FileWatch() override { xb::os::setFileSystem(nullptr); }
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    std::function<void(const std::string& path, xb::os::OpenMode mode)> onOpen;
    std::function<void(const std::string& from, const std::string& to)> onRename;

    std::unique_ptr<xb::os::File> open(const std::string& p, xb::os::OpenMode m) override {
        if (onOpen) onOpen(p, m);
        return real().open(p, m);
    }
    bool exists(const std::string& p) override { return real().exists(p); }
    void remove(const std::string& p) override { real().remove(p); }
    void rename(const std::string& a, const std::string& b) override {
        real().rename(a, b);
        if (onRename) onRename(a, b);
    }
    bool renameIfAbsent(const std::string& a, const std::string& b) override {
        const bool done = real().renameIfAbsent(a, b);
        if (done && onRename) onRename(a, b);
        return done;
    }
    xb::os::FileId id(const std::string& p) override { return real().id(p); }

private:
    static xb::os::FileSystem& real() { return xb::os::posixFileSystem(); }
};

// The file name of a host path, in lower case.
inline std::string lowerFileName(const std::string& path) {
    std::string n = path.substr(path.find_last_of('/') + 1);
    for (char& c : n)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return n;
}

}  // namespace fixture
