// The installation, work areas, shared variables and key script that the company
// maintenance tests run on, with a picture of the screen at every key wait so that a test
// can read what a box said while it waited.
#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/headless.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/text.h"
#include "src/ui/colours.h"
#include "src/ui/toolkit_hooks.h"
#include "support/fixture_install.h"

namespace company_test {

class SnapshotBackend final : public xb::TermBackend {
public:
    explicit SnapshotBackend(xb::HeadlessBackend& inner) : inner_(inner) { previous_ = xb::attachBackend(this); }
    ~SnapshotBackend() override { xb::attachBackend(previous_); }
    SnapshotBackend(const SnapshotBackend&) = delete;
    SnapshotBackend& operator=(const SnapshotBackend&) = delete;

    void present(const xb::Screen& s) override { inner_.present(s); }
    int waitKey(double timeout) override {
        if (timeout != 0) shots.push_back(xb::screen().save());
        return inner_.waitKey(timeout);
    }
    int peekKey() override { return inner_.peekKey(); }
    void discardPending() override { inner_.discardPending(); }
    bool colorCapable() const override { return inner_.colorCapable(); }
    void tone(double hz, double ticks) override { inner_.tone(hz, ticks); }
    xb::MemoryFigures memory() override { return inner_.memory(); }
    double now() override { return inner_.now(); }

    std::vector<std::string> shots;

private:
    xb::HeadlessBackend& inner_;
    xb::TermBackend* previous_ = nullptr;
};

// A row of a screen image, as text.
inline std::string shotRow(const std::string& image, int row) {
    std::string out;
    for (int c = 0; c < 80; ++c) out += image[static_cast<size_t>((row * 80 + c) * 2)];
    return out;
}
// Whether any screen seen at a key wait shows `text`.
inline bool shown(const std::vector<std::string>& shots, const std::string& text) {
    for (const auto& s : shots)
        for (int r = 0; r < 25; ++r)
            if (shotRow(s, r).find(text) != std::string::npos) return true;
    return false;
}

// A second workstation (fork): runs `body(in, out)` with orders on `in` and reports on `out`.
class Peer {
public:
    explicit Peer(const std::function<void(int, int)>& body) {
        int down[2], up[2];
        if (::pipe(down) != 0 || ::pipe(up) != 0) return;
        ::signal(SIGPIPE, SIG_IGN);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(down[1]);
            ::close(up[0]);
            int rc = 0;
            try {
                body(down[0], up[1]);
            } catch (...) {
                rc = 90;
            }
            ::_exit(rc);
        }
        ::close(down[0]);
        ::close(up[1]);
        to_ = down[1];
        from_ = up[0];
    }
    ~Peer() { finish(); }
    void send() { (void)!::write(to_, ".", 1); }
    char receive() { return receiveOn(from_); }
    int finish() {
        if (pid_ <= 0) return status_;
        ::close(to_);
        int st = 0;
        ::waitpid(pid_, &st, 0);
        ::close(from_);
        pid_ = -1;
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128;
        return status_;
    }
    static void sendOn(int fd) { (void)!::write(fd, ".", 1); }
    static char receiveOn(int fd) {
        struct pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) return 0;
        char c = 0;
        return ::read(fd, &c, 1) == 1 ? c : 0;
    }

private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1, status_ = -1;
};

// Holds a table open (exclusively or shared) until told.
inline std::function<void(int, int)> holding(const std::string& path, bool exclusive) {
    return [=](int in, int out) {
        auto t = xb::Table::open(path, {exclusive, false});
        Peer::sendOn(out);
        Peer::receiveOn(in);
    };
}

class CompanyTest : public ::testing::Test {
protected:
    void SetUp() override {
        xb::tableSettings() = {};
        xb::tableSettings().deletedHidden = true;
        wa.install();
        wa.setExclusiveDefault(false);
        quorvel::resetToolkitHooks();
        quorvel::declareColoursAndBoxes();
        const char* columns[] = {"YPOZ",      "XPOZ",      "MENUNEV",   "BETUPOZ",  "ATLEPHET",
                                 "LEHUZHATO", "MAGYARAZY", "MAGYARAZX", "MAGYARAZ", "ARNYEKOS"};
        for (int i = 0; i < 10; ++i) xb::declarePublic(columns[i], xb::Value(i + 1));
        xb::declarePublic("lMenuLehuz", xb::Value(false));
        xb::declarePublic("lUzenetek", xb::Value(false));
        xb::declarePublic("lKepernyore", xb::Value(true));
        xb::declarePublic("lHang", xb::Value(false));
        xb::declarePublic("MostNyomtat", xb::Value(false));
        xb::declarePublic("ProcName", xb::Value(""));
        xb::declarePublic("nJog", xb::Value(9));
        xb::declarePublic("cAktDir", xb::Value(""));
        xb::declarePublic("na", xb::Value("A"));
        xb::declarePublic("terminal", xb::Value("1"));
        xb::declarePublic("path", xb::Value("1"));
        xb::declarePublic("wsorszam", xb::Value(1));
    }
    void TearDown() override { quorvel::resetToolkitHooks(); }

    std::string year(const std::string& rel) const { return inst.dir("2022/" + rel); }
    std::string last(const std::string& rel) const { return inst.dir("2021/" + rel); }
    bool sawText(const std::string& text) const { return shown(snap.shots, text); }

    fixture::Installation inst;
    xb::WorkAreas wa;
    xb::HeadlessBackend term;
    SnapshotBackend snap{term};
};

}  // namespace company_test
