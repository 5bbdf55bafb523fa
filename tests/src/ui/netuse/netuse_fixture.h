// Fixtures of the shared-table-access tests: a key back end that counts the pauses and can
// act at each of them, and a second process (fork) that holds a table, a record or a file
// lock on orders from the test.
#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "support/fixture_install.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/backend.h"
#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "src/ui/colours.h"

namespace netuse_test {

// Key waits with a time-out are pauses: counted, their limits kept, and each may give a
// key (onPause); waits without limit take the scripted keys, and with none left they are
// an error so that a test never hangs.
class PauseBackend final : public xb::TermBackend {
public:
    PauseBackend() : previous_(xb::attachBackend(this)) {
        xb::screen().reset();
        xb::keyboard().reset();
    }
    ~PauseBackend() override { xb::attachBackend(previous_); }

    std::function<int(int pause)> onPause;
    std::deque<int> keys;  // for the waits without limit
    std::vector<double> pauses;
    int waits = 0;  // waits without limit that took a key

    void present(const xb::Screen&) override {}
    int waitKey(double timeout) override {
        if (timeout < 0) {
            if (keys.empty()) throw xb::Error("the test gave no key for a wait without limit");
            ++waits;
            const int k = keys.front();
            keys.pop_front();
            return k;
        }
        if (timeout == 0) return 0;
        pauses.push_back(timeout);
        clock_ += timeout;
        return onPause ? onPause(static_cast<int>(pauses.size())) : 0;
    }
    int peekKey() override { return 0; }
    void discardPending() override {}
    bool colorCapable() const override { return true; }
    void tone(double, double) override {}
    xb::MemoryFigures memory() override { return {}; }
    double now() override { return clock_; }

    // Row r of the screen as text.
    std::string row(int r) const {
        std::string s;
        for (int c = 0; c < xb::Screen::kCols; ++c) s += static_cast<char>(xb::screen().cell(r, c).ch);
        return s;
    }

private:
    xb::TermBackend* previous_;
    double clock_ = 100;
};

// A second workstation: a child process running `body(in, out)`, reading orders from `in`
// and reporting on `out`.
class Peer {
public:
    explicit Peer(const std::function<void(int in, int out)>& body) {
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
        toChild_ = down[1];
        fromChild_ = up[0];
    }
    ~Peer() { finish(); }

    void send(char c = '.') { (void)!::write(toChild_, &c, 1); }
    // The next byte from the child, 0 after `ms` without one.
    char receive(int ms = 10000) { return receiveOn(fromChild_, ms); }
    // Ends the child and gives its exit status.
    int finish() {
        if (pid_ <= 0) return status_;
        if (toChild_ >= 0) ::close(toChild_);
        toChild_ = -1;
        int st = 0;
        ::waitpid(pid_, &st, 0);
        pid_ = -1;
        if (fromChild_ >= 0) ::close(fromChild_);
        fromChild_ = -1;
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128;
        return status_;
    }

    static void sendOn(int fd, char c = '.') { (void)!::write(fd, &c, 1); }
    static char receiveOn(int fd, int ms = 10000) {
        struct pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return 0;
        char c = 0;
        return ::read(fd, &c, 1) == 1 ? c : 0;
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1, fromChild_ = -1;
    int status_ = -1;
};

// The work areas of the program, with shared opening as the default after start-up.
struct NetUseTest : ::testing::Test {
    void SetUp() override {
        xb::tableSettings() = {};
        wa.install();
        wa.setExclusiveDefault(false);
        quorvel::declareColoursAndBoxes();
        xb::declarePublic("MostNyomtat", xb::Value(false));
    }
    // A table in the year directory with `n` records (ID 1..n).
    std::string table(const std::string& name, int n = 3) {
        const std::string p = inst.dir("2022/" + name + ".dbf");
        xb::Table::create(p, {{"ID", 'N', 5, 0}, {"NEV", 'C', 10, 0}});
        auto t = xb::Table::open(p, {true, false});
        for (int i = 1; i <= n; ++i) {
            t->appendBlank();
            t->put("id", xb::Value(i));
        }
        t->close();
        return p;
    }

    fixture::Installation inst;
    xb::WorkAreas wa;
};

}  // namespace netuse_test
