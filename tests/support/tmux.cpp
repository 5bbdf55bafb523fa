// The tmux session of the terminal tests.
#include "support/tmux.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/term/cp852_table.h"
#include "platform/term/terminal.h"

// Runs tmux as a child process for each command and turns its output into strings that tests can
// compare. Capture, display, waitFor and sendKeys go through tmux(), which adds the session's
// socket and hands the arguments to runProgram. Commands share one output file in dir_, read back
// before the next command truncates it.
extern char** environ;

namespace fixture {

std::string terminalText(std::string_view cp852) {
    std::string s;
    for (char c : cp852) xb::term_cp852::appendUtf8(s, xb::cellGlyph(static_cast<unsigned char>(c)));
    return s;
}

RunResult runProgram(const std::vector<std::string>& args, const std::string& outFile) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in the order added: descriptor 1 must already be the file when 2 is
    // duplicated from it.
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    RunResult r;
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // A program that cannot be started leaves status at -1 and the output empty; one ended by a
    // signal also gets -1 below, but keeps its output.
    if (rc != 0) return r;
    int st;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream in(outFile, std::ios::binary);
    r.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
}

bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    const std::string p = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // For "/a:/b" the first pass takes "/a" and moves start to 3; the second finds no colon, takes
    // "/b" and stops. Empty entries are skipped.
    while (start <= p.size()) {
        const size_t end = p.find(':', start);
        const std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

TmuxSession::TmuxSession(const std::string& dirTemplate, std::string session) : session_(std::move(session)) {
    std::vector<char> tmpl(dirTemplate.begin(), dirTemplate.end());
    tmpl.push_back('\0');
    if (mkdtemp(tmpl.data())) dir_ = tmpl.data();
    socket_ = dir_ + "/sock";
}

TmuxSession::~TmuxSession() {
    // The server outlives the clients that talk to it, so it has to be stopped explicitly, and
    // before the directory goes, since this command still needs the socket there.
    tmux({"kill-server"});
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

RunResult TmuxSession::tmux(std::vector<std::string> args) {
    // The private socket keeps these commands away from other tmux servers, and /dev/null as
    // configuration keeps the user's settings out.
    std::vector<std::string> full = {"tmux", "-u", "-S", socket_, "-f", "/dev/null"};
    full.insert(full.end(), args.begin(), args.end());
    return runProgram(full, dir_ + "/out");
}

std::string TmuxSession::capture(bool escapes) {
    std::vector<std::string> a = {"capture-pane", "-p", "-t", session_};
    if (escapes) a.push_back("-e");
    return tmux(a).out;
}

std::string TmuxSession::display(const std::string& format) {
    std::string s = tmux({"display-message", "-p", "-t", session_, format}).out;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

bool TmuxSession::waitFor(const std::string& utf8, bool gone) {
    // 250 pauses of 20 ms make the five seconds; the time the captures take comes on top.
    for (int i = 0; i < 250; ++i) {
        if ((capture().find(utf8) != std::string::npos) != gone) return true;
        usleep(20000);
    }
    return false;
}

bool TmuxSession::sendKeys(const std::vector<std::string>& names) {
    std::vector<std::string> a = {"send-keys", "-t", session_};
    a.insert(a.end(), names.begin(), names.end());
    return tmux(a).status == 0;
}

}  // namespace fixture
