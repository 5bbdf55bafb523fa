// The headless back end with a picture of the screen kept at key waits, so that a test can
// read what a box showed while it waited, and helpers to read such pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/term/headless.h"
#include "platform/term/screen.h"

namespace fixture {

// A back end put on top of a headless one, passing everything to it: a test's back end
// overrides only what it watches.
class HeadlessOnTop : public xb::TermBackend {
public:
    // On top of a headless back end of its own, attached first.
    HeadlessOnTop() : owned_(std::make_unique<xb::HeadlessBackend>()), inner_(*owned_) {
        previous_ = xb::attachBackend(this);
    }
    // On top of the test's headless back end.
    explicit HeadlessOnTop(xb::HeadlessBackend& inner) : inner_(inner) { previous_ = xb::attachBackend(this); }
    ~HeadlessOnTop() override { xb::attachBackend(previous_); }
    HeadlessOnTop(const HeadlessOnTop&) = delete;
    HeadlessOnTop& operator=(const HeadlessOnTop&) = delete;

    xb::HeadlessBackend& script() { return inner_; }

    void present(const xb::Screen& s) override { inner_.present(s); }
    int waitKey(double timeout) override { return inner_.waitKey(timeout); }
    int peekKey() override { return inner_.peekKey(); }
    void discardPending() override { inner_.discardPending(); }
    bool colorCapable() const override { return inner_.colorCapable(); }
    void tone(double hz, double ticks) override { inner_.tone(hz, ticks); }
    xb::MemoryFigures memory() override { return inner_.memory(); }
    double now() override { return inner_.now(); }

private:
    std::unique_ptr<xb::HeadlessBackend> owned_;
    xb::HeadlessBackend& inner_;
    xb::TermBackend* previous_ = nullptr;
};

class SnapshotBackend : public HeadlessOnTop {
public:
    // Which waits leave a picture: only those that wait (a time limit or none), or every one,
    // the mere looks for a key included.
    enum class Shots { WaitingOnly, EveryWait };

    explicit SnapshotBackend(xb::HeadlessBackend& inner, Shots when = Shots::WaitingOnly)
        : HeadlessOnTop(inner), when_(when) {}

    int waitKey(double timeout) override {
        if (timeout != 0 || when_ == Shots::EveryWait) shots.push_back(xb::screen().save());
        if (onWait) onWait();
        return HeadlessOnTop::waitKey(timeout);
    }

    std::vector<std::string> shots;
    // Whatever the test wants done at each wait, after the picture.
    std::function<void()> onWait;

private:
    Shots when_;
};

// Part of a row of a whole-screen image, as text.
inline std::string shotText(const std::string& image, int row, int col, int len) {
    std::string out;
    for (int c = col; c < col + len && c < 80; ++c) out += image[static_cast<size_t>((row * 80 + c) * 2)];
    return out;
}
// A whole row of a screen image, as text.
inline std::string shotRow(const std::string& image, int row) { return shotText(image, row, 0, 80); }
inline uint8_t shotAttr(const std::string& image, int row, int col) {
    return static_cast<uint8_t>(image[static_cast<size_t>((row * 80 + col) * 2 + 1)]);
}
// Whether any of the pictures shows `text` on any row.
inline bool shown(const std::vector<std::string>& shots, const std::string& text) {
    for (const auto& s : shots)
        for (int r = 0; r < 25; ++r)
            if (shotRow(s, r).find(text) != std::string::npos) return true;
    return false;
}

}  // namespace fixture
