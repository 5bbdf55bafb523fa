// runProgram: posix_spawnp with the output caught through a pipe.
#include "platform/os/process.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/os/file.h"

extern char** environ;

namespace xb {
namespace {

constexpr size_t kOutputCap = 64 * 1024;

bool isLocaleVar(const char* e) {
    return std::strncmp(e, "LC_ALL=", 7) == 0 || std::strncmp(e, "LANGUAGE=", 9) == 0;
}

}  // namespace

ProgramResult runProgram(const std::vector<std::string>& argv) {
    ProgramResult res;
    if (argv.empty()) {
        res.startError = EINVAL;
        return res;
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    std::vector<char*> env;
    static char cLocale[] = "LC_ALL=C";
    env.push_back(cLocale);
    for (char** e = environ; e && *e; ++e)
        if (!isLocaleVar(*e)) env.push_back(*e);
    env.push_back(nullptr);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        res.startError = errno;
        return res;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 2);

    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        res.startError = rc;
        return res;
    }
    res.started = true;

    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        size_t room = kOutputCap - std::min(kOutputCap, res.output.size());
        res.output.append(buf, std::min(room, static_cast<size_t>(n)));
    }
    ::close(fds[0]);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return res;
    }
    res.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return res;
}

bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t end = p.find(':', start);
        std::string full = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (full.empty()) full.push_back('.');
        full.push_back('/');
        full.append(name);
        struct stat st;
        if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(full.c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

std::string hostName() {
    char buf[HOST_NAME_MAX + 1] = {};
    if (gethostname(buf, sizeof buf - 1) != 0) return {};
    return buf;
}

namespace {
std::atomic<long> g_pid{0};
void forgetProcessId() { g_pid.store(0, std::memory_order_relaxed); }
}  // namespace

// Asked of the system once; a forked child forgets its parent's at the fork.
long processId() {
    long pid = g_pid.load(std::memory_order_relaxed);
    if (pid == 0) {
        static const bool forgetAtFork = ::pthread_atfork(nullptr, nullptr, forgetProcessId) == 0;
        (void)forgetAtFork;
        os::countSystemCalls();
        pid = static_cast<long>(::getpid());
        g_pid.store(pid, std::memory_order_relaxed);
    }
    return pid;
}

std::string terminalDevice() {
    for (int fd : {0, 1, 2}) {
        char buf[256] = {};
        if (ttyname_r(fd, buf, sizeof buf) == 0) {
            std::string t = buf;
            if (t.rfind("/dev/", 0) == 0) t.erase(0, 5);
            return t;
        }
    }
    return {};
}

}  // namespace xb
