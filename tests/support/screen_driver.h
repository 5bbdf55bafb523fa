// A whole run of the program's own routines on a screen nobody sees, the keys given by what
// that screen shows, as the demo installation is built: scripted keys first, then a policy's
// answer to the screen; a screen that stays the same after three answers is left with Esc,
// and a run that never ends fails instead of hanging. With the settings the program's
// start-up changes, put back for the tests after this one.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/entry/settings.h"
#include "platform/os/path.h"
#include "platform/term/backend.h"
#include "platform/term/headless.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/dates.h"
#include "src/ui/toolkit_hooks.h"

namespace fixture {

class ScreenDriver final : public xb::TermBackend {
public:
    using Policy = std::function<int(const std::string& screen)>;
    ScreenDriver() { previous_ = xb::attachBackend(this); }
    ~ScreenDriver() override { xb::attachBackend(previous_); }
    ScreenDriver(const ScreenDriver&) = delete;
    ScreenDriver& operator=(const ScreenDriver&) = delete;

    void run(std::vector<int> script, Policy policy, const std::function<void()>& body) {
        script_.assign(script.begin(), script.end());
        policy_ = std::move(policy);
        same_ = 0;
        last_.clear();
        body();
    }
    static std::vector<int> typed(const std::string& text) { return {text.begin(), text.end()}; }

    void present(const xb::Screen& s) override { inner_.present(s); }
    int waitKey(double timeout) override {
        if (timeout == 0) return 0;
        if (++waits_ > 6000) throw std::runtime_error("the run does not end:\n" + screenText());
        // The cursor is part of what the screen shows: a field left moves it.
        const std::string now = screenText() + std::to_string(xb::screen().row()) + "," + std::to_string(xb::screen().col());
        if (!script_.empty()) {
            const int k = script_.front();
            script_.pop_front();
            last_ = now;
            return k;
        }
        same_ = now == last_ ? same_ + 1 : 0;
        last_ = now;
        if (same_ >= 3) {
            same_ = 0;
            ++stuck_;
            stuckScreens_ += screenText() + "\n";
            return xb::K_ESC;
        }
        return policy_ ? policy_(screenText()) : xb::K_ENTER;
    }
    int peekKey() override { return 0; }
    void discardPending() override {}
    bool colorCapable() const override { return true; }
    void tone(double, double) override {}
    xb::MemoryFigures memory() override { return inner_.memory(); }
    double now() override { return clock_ += 0.01; }
    std::string screenText() const {
        std::string out;
        for (int r = 0; r < 25; ++r) out += inner_.row(r) + "\n";
        return out;
    }
    // How often a screen stayed the same under three answers, and those screens.
    int stuck() const { return stuck_; }
    const std::string& stuckScreens() const { return stuckScreens_; }
    void clearStuck() {
        stuck_ = 0;
        stuckScreens_.clear();
    }

private:
    xb::HeadlessBackend inner_;
    xb::TermBackend* previous_ = nullptr;
    std::deque<int> script_;
    Policy policy_;
    std::string last_;
    std::string stuckScreens_;
    int same_ = 0;
    int stuck_ = 0;
    int waits_ = 0;
    double clock_ = 1000.0;
};

inline bool shows(const std::string& screen, const char* text) { return screen.find(text) != std::string::npos; }

// What the program's start-up sets for the rest of its run, put back for the tests after
// this one: the paths, the entry, date and table settings, the keyboard and the hooks.
class SettingsBack {
public:
    SettingsBack()
        : wd_(xb::os::workingDirectory()), root_(xb::os::installationRoot()), def_(xb::os::defaultDirectory()),
          entry_(xb::entrySettings()), table_(xb::tableSettings()), dateFormat_(xb::dateFormat()),
          century_(xb::century()) {}
    ~SettingsBack() {
        xb::os::setDefaultDirectory(def_);
        xb::os::setWorkingDirectory(wd_);
        xb::os::setInstallationRoot(root_);
        xb::entrySettings() = entry_;
        xb::tableSettings() = table_;
        xb::setDateFormat(dateFormat_);
        xb::setCentury(century_);
        xb::keyboard().reset();
        quorvel::resetToolkitHooks();
    }
    SettingsBack(const SettingsBack&) = delete;
    SettingsBack& operator=(const SettingsBack&) = delete;

private:
    std::string wd_, root_, def_;
    xb::EntrySettings entry_;
    xb::TableSettings table_;
    std::string dateFormat_;
    bool century_;
};

}  // namespace fixture
