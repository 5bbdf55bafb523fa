// A detached tmux session on a socket of its own, for the tests that drive a real terminal:
// keys go in with send-keys and what the terminal shows comes back with capture-pane.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fixture {

// What the terminal shows for a code page 852 text, in UTF-8.
std::string terminalText(std::string_view cp852);

struct RunResult {
    int status = -1;
    std::string out;
};

// Runs a program with an argument vector and collects its standard output and error. They
// go through a file, not a pipe: the tmux server that a client starts keeps them open.
RunResult runProgram(const std::vector<std::string>& args, const std::string& outFile);

// Whether PATH holds an executable of this name.
bool onPath(const char* program);

class TmuxSession {
public:
    // `dirTemplate` names a new temporary directory (mkdtemp form) for the socket and the
    // output; `session` is the session's name, the target of every command.
    TmuxSession(const std::string& dirTemplate, std::string session);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    const std::string& dir() const { return dir_; }
    const std::string& session() const { return session_; }

    RunResult tmux(std::vector<std::string> args);
    std::string capture(bool escapes = false);
    // A format of display-message for the session, without the line end.
    std::string display(const std::string& format);
    // Waits until the pane shows (or, with `gone`, no longer shows) the UTF-8 text; false
    // after five seconds.
    bool waitFor(const std::string& utf8, bool gone = false);
    // send-keys to the session; false when tmux refused them.
    bool sendKeys(const std::vector<std::string>& names);

private:
    std::string dir_, socket_, session_;
};

}  // namespace fixture
