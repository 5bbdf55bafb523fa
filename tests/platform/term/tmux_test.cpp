// The terminal back end in a real terminal: the small program term_demo runs in a detached
// tmux session (80 x 25, TERM set here, no LANG, so the UTF-8 fallback is exercised); keys
// go in with send-keys and what the terminal shows comes back with capture-pane.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/tmux.h"

namespace {

using fixture::onPath;
std::string shown(std::string_view cp852) { return fixture::terminalText(cp852); }

// After the program ends, the shell around it tells in what mode the terminal was left and
// then how the program ended (last, so that waiting for it waits for both), then stays so
// that the pane can still be read.
const char* kAfter =
    "\"$0\"; rc=$?; stty -a | tr ' ;' '\\n\\n' | grep -x -e '-*icanon' -e '-*echo' "
    "-e '-*isig' | tr '\\n' ' '; echo; echo \"EXIT=$rc\"; sleep 60";

class Tmux : public fixture::TmuxSession {
public:
    Tmux() : TmuxSession("/tmp/xbterm.XXXXXX", "t") {}

    void start(const char* term = "xterm-256color", int cols = 80, int rows = 25) {
        const fixture::RunResult r =
            tmux({"new-session", "-d", "-x", std::to_string(cols), "-y", std::to_string(rows), "-s", "t", "env",
                  "-u", "LANG", "-u", "LC_ALL", "-u", "LC_CTYPE", "-u", "LANGUAGE", std::string("TERM=") + term,
                  "sh", "-c", kAfter, TERM_DEMO_PROGRAM});
        ASSERT_EQ(r.status, 0) << r.out;
    }

    void keys(const std::vector<std::string>& names) { ASSERT_TRUE(sendKeys(names)); }

    // The demo's process id, from its first row.
    int demoPid() {
        std::string screen = capture();
        size_t at = screen.find("pid=");
        return at == std::string::npos ? -1 : std::atoi(screen.c_str() + at + 4);
    }
};

#define REQUIRE_TMUX() \
    if (!onPath("tmux")) GTEST_SKIP() << "tmux is not installed: the terminal back end test is skipped"

}  // namespace

TEST(Terminal, ShowsFramesAccentsAndColoursAndDecodesKeys) {
    REQUIRE_TMUX();
    Tmux t;
    t.start();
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
    for (const Batch& b : batches) {
        t.keys(b.keys);
        EXPECT_TRUE(t.waitFor(shown(b.codes))) << b.codes << "\n" << t.capture();
    }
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
        usleep(100000);
        ASSERT_EQ(t.tmux({"resize-window", "-t", "t", "-x", "80", "-y", "25"}).status, 0);
        ASSERT_TRUE(t.waitFor(shown("Árvíztűrő"))) << t.capture();
        t.keys({"b"});
        EXPECT_TRUE(t.waitFor(shown("Kódok: 98"))) << t.capture();
    }
    {
        Tmux t;
        t.start("xterm-256color", 70, 20);
        ASSERT_TRUE(t.waitFor(shown("(Esc: kilépés)"))) << t.capture();
        t.keys({"Escape"});
        ASSERT_TRUE(t.waitFor("EXIT=")) << t.capture();
        std::string screen = t.capture();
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
