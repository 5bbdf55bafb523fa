// The second process of the sharing tests (another workstation on the same files): a forked
// child that takes one-byte orders from the test and reports back one byte at a time, and a
// pipe for children that share one made before they start.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/dbf/table.h"

namespace fixture {

// Runs a body in a child process: `body(in, out)` with the ends of a pipe each way, or
// `body()`. The child's exit status is what the body returns (0 for a body without a
// result), 90 when it throws, so that a failure there shows in finish().
class Peer {
public:
    template <class Body>
    explicit Peer(Body body) {
        int down[2], up[2];
        if (::pipe(down) != 0) return;
        if (::pipe(up) != 0) {
            ::close(down[0]);
            ::close(down[1]);
            return;
        }
        ::signal(SIGPIPE, SIG_IGN);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(down[1]);
            ::close(up[0]);
            int rc = 0;
            try {
                rc = run(body, down[0], up[1]);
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
    Peer(Peer&& o) noexcept
        : pid_(std::exchange(o.pid_, -1)),
          toChild_(std::exchange(o.toChild_, -1)),
          fromChild_(std::exchange(o.fromChild_, -1)),
          status_(o.status_) {}
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    Peer& operator=(Peer&&) = delete;

    pid_t pid() const { return pid_; }
    void send(char c = '.') { sendOn(toChild_, c); }
    // The next byte from the child, 0 after `ms` without one.
    char receive(int ms = 10000) { return receiveOn(fromChild_, ms); }
    // Ends the child (closing its orders) and gives its exit status: 128 + the signal when
    // one ended it, -1 (and the child killed) when it has not ended after `ms`, so that a
    // fault shows as a failure, never as a hang.
    int finish(int ms = 20000) {
        if (pid_ <= 0) return status_;
        if (toChild_ >= 0) ::close(toChild_);
        toChild_ = -1;
        int st = 0;
        for (int waited = 0;; waited += 2) {
            const pid_t r = ::waitpid(pid_, &st, WNOHANG);
            if (r == pid_) {
                status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
                break;
            }
            if (r < 0 || waited >= ms) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &st, 0);
                status_ = -1;
                break;
            }
            timespec pause{0, 2000000};
            ::nanosleep(&pause, nullptr);
        }
        pid_ = -1;
        if (fromChild_ >= 0) ::close(fromChild_);
        fromChild_ = -1;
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
    template <class Body>
    static int run(Body& body, int in, int out) {
        if constexpr (std::is_invocable_v<Body&, int, int>) {
            if constexpr (std::is_void_v<std::invoke_result_t<Body&, int, int>>) {
                body(in, out);
                return 0;
            } else {
                return static_cast<int>(body(in, out));
            }
        } else if constexpr (std::is_void_v<std::invoke_result_t<Body&>>) {
            body();
            return 0;
        } else {
            return static_cast<int>(body());
        }
    }

    pid_t pid_ = -1;
    int toChild_ = -1, fromChild_ = -1;
    int status_ = -1;
};

// One-byte messages between processes that share the pipe (made before the children start),
// with a time limit on receiving.
class Pipe {
public:
    Pipe() {
        if (::pipe(fd_) != 0) std::abort();
    }
    ~Pipe() {
        ::close(fd_[0]);
        ::close(fd_[1]);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void send(char c) { Peer::sendOn(fd_[1], c); }
    // 0 when nothing came within `ms`.
    char receive(int ms = 10000) { return Peer::receiveOn(fd_[0], ms); }

private:
    int fd_[2];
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
