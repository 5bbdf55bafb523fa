// A second workstation for the sharing tests: a forked child that takes one-byte orders
// from the test and reports back one byte at a time.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/dbf/table.h"

namespace fixture {

// Runs `body(in, out)` in a child process; the child's exit status is 90 when the body
// throws, so that a failure there shows in finish().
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
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    void send(char c = '.') { sendOn(toChild_, c); }
    // The next byte from the child, 0 after `ms` without one.
    char receive(int ms = 10000) { return receiveOn(fromChild_, ms); }
    // Ends the child (closing its orders) and gives its exit status.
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

// Peer bodies: each takes hold, reports '.', and keeps its hold until told (or until the
// test ends); one that cannot take hold exits with 91 without reporting.

// Holds a table open, exclusively or shared.
inline std::function<void(int, int)> holding(const std::string& path, bool exclusive) {
    return [=](int in, int out) {
        auto t = xb::Table::open(path, {exclusive, false});
        Peer::sendOn(out);
        Peer::receiveOn(in);
    };
}
// Opens a table shared and locks record `rec`.
inline std::function<void(int, int)> lockingRecord(const std::string& path, uint32_t rec) {
    return [=](int in, int out) {
        auto t = xb::Table::open(path, {false, false});
        t->goTo(rec);
        if (!t->rlock()) ::_exit(91);
        Peer::sendOn(out);
        Peer::receiveOn(in);
    };
}
// Opens a table shared and locks the whole file.
inline std::function<void(int, int)> lockingFile(const std::string& path) {
    return [=](int in, int out) {
        auto t = xb::Table::open(path, {false, false});
        if (!t->flock()) ::_exit(91);
        Peer::sendOn(out);
        Peer::receiveOn(in);
    };
}

}  // namespace fixture
