// The terminal back end in a real terminal: the small program term_demo runs in a detached
// tmux session (80 x 25, TERM set here, no LANG, so the UTF-8 fallback is exercised); keys
// go in with send-keys and what the terminal shows comes back with capture-pane.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/term/cp852_table.h"
#include "platform/term/terminal.h"

// Drives a full-screen program from outside and checks its picture, key codes and exit state. A
// Tmux object owns a temporary directory with a private server socket, and its commands pass
// through run(), which returns exit status and output. A test starts the session, waits for a text
// on the pane before it sends keys or reads more, and compares the pane with UTF-8 made by
// shown(). The order matters because the demo works asynchronously: a capture taken without
// waiting may show an earlier state. After the demo ends, the wrapping shell prints the terminal
// modes and exit code for the last checks.
extern char** environ;

namespace {

// What the terminal shows for a code page 852 text, in UTF-8.
std::string shown(std::string_view cp852) {
    // The loop variable is unsigned because bytes from 128 up, the accented letters and frames,
    // would be negative where char is signed.
    std::string s;
    for (unsigned char c : cp852) xb::term_cp852::appendUtf8(s, xb::cellGlyph(c));
    return s;
}

struct Result {
    int status = -1;
    std::string out;
};

// Runs a program with an argument vector and collects its standard output and error. They
// go through a file, not a pipe: the tmux server that a client starts keeps them open.
Result run(const std::vector<std::string>& args, const std::string& outFile) {
    // Descriptor 1 is opened first and then duplicated to 2, so both streams share one file offset
    // and do not overwrite each other. O_TRUNC drops the output of the previous command, as Tmux
    // passes the same file name again and again.
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    // The pointers borrow the strings in args, which outlive the spawn; the closing null ends the
    // vector for posix_spawnp.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    Result r;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // On a failed spawn pid is not set, so there is nothing to wait for and the result keeps
    // status -1 with empty output.
    if (rc != 0) return r;
    int st;
    waitpid(pid, &st, 0);
    // A program ended by a signal also gives -1. The file is read only after the wait, when the
    // program has finished writing.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream in(outFile, std::ios::binary);
    r.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
}

bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The <= lets a trailing colon end the loop through an empty entry. With "/a::/b" the entries
    // start at 0, 3 and 4; the middle one is empty and is skipped.
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// After the program ends, the shell around it tells in what mode the terminal was left and
// then how the program ended (last, so that waiting for it waits for both), then stays so
// that the pane can still be read.
const char* kAfter =
    "\"$0\"; rc=$?; stty -a | tr ' ;' '\\n\\n' | grep -x -e '-*icanon' -e '-*echo' "
    "-e '-*isig' | tr '\\n' ' '; echo; echo \"EXIT=$rc\"; sleep 60";

class Tmux {
public:
    Tmux() {
        // mkdtemp writes the chosen name over the X characters, so the template must be a writable
        // array.
        char tmpl[] = "/tmp/xbterm.XXXXXX";
        if (mkdtemp(tmpl)) dir_ = tmpl;
        socket_ = dir_ + "/sock";
    }
    ~Tmux() {
        // The server must be stopped before the directory goes: the socket lies in it, and this
        // very command writes its output there. The error_code overload keeps a failed removal
        // from throwing out of the destructor.
        tmux({"kill-server"});
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    Result tmux(std::vector<std::string> args) {
        // The private socket and the empty configuration keep the user's own sessions and settings
        // out of the test; -u makes the client use UTF-8.
        std::vector<std::string> full = {"tmux", "-u", "-S", socket_, "-f", "/dev/null"};
        full.insert(full.end(), args.begin(), args.end());
        return run(full, dir_ + "/out");
    }

    void start(const char* term = "xterm-256color", int cols = 80, int rows = 25) {
        // sh takes the argument after the -c script as $0, which is how kAfter gets the path of
        // the demo. The locale variables are removed by env because the session would otherwise
        // inherit them.
        Result r = tmux({"new-session", "-d", "-x", std::to_string(cols), "-y", std::to_string(rows),
                         "-s", "t", "env", "-u", "LANG", "-u", "LC_ALL", "-u", "LC_CTYPE", "-u",
                         "LANGUAGE", std::string("TERM=") + term, "sh", "-c", kAfter,
                         TERM_DEMO_PROGRAM});
        // ASSERT leaves only this function, and needs it to return void; the calling test goes on
        // and fails at its next wait.
        ASSERT_EQ(r.status, 0) << r.out;
    }

    std::string capture(bool escapes = false) {
        std::vector<std::string> a = {"capture-pane", "-p", "-t", "t"};
        // With -e the colours stay in the text as escape sequences, which would split up strings
        // searched for in a plain capture.
        if (escapes) a.push_back("-e");
        return tmux(a).out;
    }

    std::string display(const std::string& format) {
        std::string s = tmux({"display-message", "-p", "-t", "t", format}).out;
        while (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }

    // Waits until the pane shows `text` (UTF-8); false after five seconds.
    bool waitFor(const std::string& text) {
        // The pauses alone make 250 x 20 ms = 5 s; the time taken by the captures comes on top.
        for (int i = 0; i < 250; ++i) {
            if (capture().find(text) != std::string::npos) return true;
            usleep(20000);
        }
        return false;
    }

    void keys(std::vector<std::string> names) {
        // A first name of "-l" is read by send-keys as its option, and what follows is then typed
        // as literal text instead of being looked up as key names.
        std::vector<std::string> a = {"send-keys", "-t", "t"};
        a.insert(a.end(), names.begin(), names.end());
        ASSERT_EQ(tmux(a).status, 0);
    }

    // The demo's process id, from its first row.
    int demoPid() {
        std::string screen = capture();
        size_t at = screen.find("pid=");
        return at == std::string::npos ? -1 : std::atoi(screen.c_str() + at + 4);
    }

private:
    std::string dir_, socket_;
};

// A macro, because GTEST_SKIP returns from the function it stands in: inside a helper it would not
// end the test.
#define REQUIRE_TMUX() \
    if (!onPath("tmux")) GTEST_SKIP() << "tmux is not installed: the terminal back end test is skipped"

}  // namespace

TEST(Terminal, ShowsFramesAccentsAndColoursAndDecodesKeys) {
    REQUIRE_TMUX();
    Tmux t;
    t.start();
    // The demo writes this word after its other fixed rows, just before it begins to read keys, so
    // it serves as the ready mark.
    ASSERT_TRUE(t.waitFor(shown("KÉSZ"))) << t.capture();
    std::string screen = t.capture();
    for (const char* expected : {"  ╔═════════", "║ Árvíztűrő tükörfúrógép ŐŰ őű ", "═╝",
                                 "Nyilak: \x18\x19 jel: [\xF0]", "Árnyék: ░▒▓█▀▄",
                                 "Színes: igen  Locale: C.UTF-8", "│ PIROS "}) {
        EXPECT_NE(screen.find(shown(expected)), std::string::npos) << shown(expected) << "\n" << screen;
    }
    EXPECT_EQ(t.display("#{alternate_on}"), "1");
    // "w+/r": bright white on red.
    std::string coloured = t.capture(true);
    size_t at = coloured.find("PIROS");
    ASSERT_NE(at, std::string::npos);
    // Takes up to 24 bytes before the word, fewer if it stands nearer the start. In them the
    // sequence ending in 41m, red background, is looked for.
    std::string before = coloured.substr(at > 24 ? at - 24 : 0, at > 24 ? 24 : at);
    EXPECT_NE(before.find("41m"), std::string::npos) << before;

    struct Batch {
        std::vector<std::string> keys;
        const char* codes;
    } batches[] = {
        {{"Up", "Down", "Left", "Right", "Home", "End", "PPage", "NPage", "IC", "DC"},
         "Kódok: 5 24 19 4 1 6 18 3 22 7"},
        {{"F1", "F2", "F3", "F10", "F11", "F12", "C-F5", "C-F12", "M-F9", "BTab"},
         "7 28 -1 -2 -9 -40 -41 -24 -45 -38 271"},
        {{"Tab", "Enter", "C-c", "C-k", "C-n", "C-w", "C-j", "BSpace", "C-h", "C-p"},
         "271 9 13 3 11 14 23 10 8 127 16"},
    };
    // The second and third lists begin with the last code of the batch before, 7 and 271, so a
    // stray code between batches would break the match. The demo keeps about 70 characters of
    // history, so the early codes have scrolled off by the third batch. C-c must arrive as code 3,
    // not as an interrupt; BSpace gives 8 and C-h 127.
    for (const Batch& b : batches) {
        t.keys(b.keys);
        EXPECT_TRUE(t.waitFor(shown(b.codes))) << b.codes << "\n" << t.capture();
    }
    // Sent alone and waited for, because ESC is also the first byte of function key and Alt
    // sequences.
    t.keys({"Escape"});
    EXPECT_TRUE(t.waitFor(shown("Kód: 27 Utolsó: 27"))) << t.capture();
    t.keys({"-l", shown("Ů")});
    EXPECT_TRUE(t.waitFor(shown("Kód: 222 Utolsó: 222"))) << t.capture();
    EXPECT_TRUE(t.waitFor(shown("Betű: Ů"))) << t.capture();
    t.keys({"-l", shown("ő")});
    EXPECT_TRUE(t.waitFor(shown("Kód: 139 Utolsó: 139"))) << t.capture();

    // Alt-X ends the program: the terminal is given back.
    t.keys({"M-x"});
    ASSERT_TRUE(t.waitFor("EXIT=")) << t.capture();
    screen = t.capture();
    EXPECT_NE(screen.find("EXIT=0"), std::string::npos) << screen;
    EXPECT_NE(screen.find("isig icanon echo"), std::string::npos) << screen;
    EXPECT_EQ(t.display("#{alternate_on} #{cursor_flag}"), "0 1");
}

TEST(Terminal, IsRestoredAfterSigtermAndAfterAnUncaughtException) {
    REQUIRE_TMUX();
    struct Case {
        const char* how;
        const char* exit;
    } cases[] = {{"SIGTERM", "EXIT=143"}, {"M-c", "EXIT=134"}};
    for (const Case& c : cases) {
        Tmux t;
        t.start();
        ASSERT_TRUE(t.waitFor(shown("KÉSZ"))) << t.capture();
        if (std::string(c.how) == "SIGTERM") {
            int pid = t.demoPid();
            // Must stop here on -1: kill with that pid would signal every process the user may
            // signal.
            ASSERT_GT(pid, 0) << t.capture();
            kill(pid, SIGTERM);
        } else {
            t.keys({c.how});
        }
        ASSERT_TRUE(t.waitFor("EXIT=")) << c.how << "\n" << t.capture();
        std::string screen = t.capture();
        EXPECT_NE(screen.find(c.exit), std::string::npos) << c.how << "\n" << screen;
        EXPECT_NE(screen.find("isig icanon echo"), std::string::npos) << c.how << "\n" << screen;
        EXPECT_EQ(t.display("#{alternate_on} #{cursor_flag}"), "0 1") << c.how;
    }
}

TEST(Terminal, ASmallWindowWaitsUntilItIsEnlargedOrTheUserLeaves) {
    REQUIRE_TMUX();
    {
        Tmux t;
        t.start("xterm-256color", 70, 20);
        ASSERT_TRUE(t.waitFor(shown("A terminál ablaka túl kicsi."))) << t.capture();
        EXPECT_TRUE(t.waitFor(shown("most 70 oszlop és 20 sor."))) << t.capture();
        ASSERT_EQ(t.tmux({"resize-window", "-t", "t", "-x", "80", "-y", "25"}).status, 0);
        ASSERT_TRUE(t.waitFor(shown("KÉSZ"))) << t.capture();
        // Shrunk while running: the message again, and keys typed blind are dropped.
        ASSERT_EQ(t.tmux({"resize-window", "-t", "t", "-x", "79", "-y", "25"}).status, 0);
        ASSERT_TRUE(t.waitFor(shown("most 79 oszlop és 25 sor."))) << t.capture();
        t.keys({"a"});
        // Gives the demo time to read the key while the window is still too small; read after the
        // enlargement, it would count as a normal key.
        usleep(100000);
        ASSERT_EQ(t.tmux({"resize-window", "-t", "t", "-x", "80", "-y", "25"}).status, 0);
        ASSERT_TRUE(t.waitFor(shown("Árvíztűrő"))) << t.capture();
        t.keys({"b"});
        // The history must begin with 98, the code of b; a kept a would show as "Kódok: 97 98" and
        // not match.
        EXPECT_TRUE(t.waitFor(shown("Kódok: 98"))) << t.capture();
    }
    {
        Tmux t;
        t.start("xterm-256color", 70, 20);
        ASSERT_TRUE(t.waitFor(shown("(Esc: kilépés)"))) << t.capture();
        t.keys({"Escape"});
        ASSERT_TRUE(t.waitFor("EXIT=")) << t.capture();
        std::string screen = t.capture();
        // Leaving with Esc reaches the demo's handler for Error, which prints the message and
        // returns 2. The size in brackets tells this message from the one shown in the small
        // window.
        EXPECT_NE(screen.find("EXIT=2"), std::string::npos) << screen;
        EXPECT_NE(screen.find(shown("A terminál ablaka túl kicsi (70 x 20)")), std::string::npos) << screen;
        EXPECT_NE(screen.find("isig icanon echo"), std::string::npos) << screen;
    }
}

TEST(Terminal, WithoutColoursTheScreenIsMonochrome) {
    REQUIRE_TMUX();
    Tmux t;
    t.start("vt100");
    ASSERT_TRUE(t.waitFor(shown("KÉSZ"))) << t.capture();
    EXPECT_TRUE(t.waitFor(shown("Színes: nem"))) << t.capture();
    EXPECT_TRUE(t.waitFor(shown("║ Árvíztűrő"))) << t.capture();
    t.keys({"Up", "F5", "M-x"});
    ASSERT_TRUE(t.waitFor("EXIT=0")) << t.capture();
}
