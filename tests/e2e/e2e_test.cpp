// End to end: a fresh installation, the real program in a detached tmux session (80 x 25,
// TERM set here), the organisation's name typed at the first start, each main-menu item
// opened and left with Esc, and the program ended with Esc and "Igen".
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/term/cp852_table.h"
#include "platform/term/terminal.h"
#include "src/shell/installation.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(QUORVEL_BINARY_DIR) + "/src/quorvel";
const std::string kSchemaDir = std::string(QUORVEL_SOURCE_DIR) + "/schema";

// What the terminal shows for a code page 852 text, in UTF-8.
std::string shown(std::string_view cp852) {
    std::string s;
    for (unsigned char c : cp852) xb::term_cp852::appendUtf8(s, xb::cellGlyph(c));
    return s;
}

struct Result {
    int status = -1;
    std::string out;
};

// A program run with an argument vector; its output goes through a file, since the tmux
// server that a client starts keeps a pipe open.
Result run(const std::vector<std::string>& args, const std::string& outFile) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    Result r;
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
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
    std::string p = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= p.size()) {
        const size_t end = p.find(':', start);
        const std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

class Session {
public:
    Session() {
        char tmpl[] = "/tmp/qrve2e.XXXXXX";
        if (mkdtemp(tmpl)) dir_ = tmpl;
        socket_ = dir_ + "/sock";
    }
    ~Session() {
        tmux({"kill-server"});
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const std::string& dir() const { return dir_; }

    Result tmux(std::vector<std::string> args) {
        std::vector<std::string> full = {"tmux", "-u", "-S", socket_, "-f", "/dev/null"};
        full.insert(full.end(), args.begin(), args.end());
        return run(full, dir_ + "/out");
    }
    // The program in the year directory; when it ends, the shell says how.
    void start(const std::string& yearDir) {
        const Result r = tmux({"new-session", "-d", "-x", "80", "-y", "25", "-s", "q", "-c", yearDir, "env",
                               "TERM=xterm-256color", "ASAN_OPTIONS=detect_leaks=1", "sh", "-c",
                               "\"$0\"; echo \"EXIT=$?\"; sleep 60", kProgram});
        ASSERT_EQ(r.status, 0) << r.out;
    }
    std::string capture() { return tmux({"capture-pane", "-p", "-t", "q"}).out; }
    // Waits until the pane shows (or, with `gone`, no longer shows) the text; false after
    // five seconds.
    bool waitFor(const std::string& utf8, bool gone = false) {
        for (int i = 0; i < 250; ++i) {
            if ((capture().find(utf8) != std::string::npos) != gone) return true;
            usleep(20000);
        }
        return false;
    }
    void keys(std::vector<std::string> names) {
        std::vector<std::string> a = {"send-keys", "-t", "q"};
        a.insert(a.end(), names.begin(), names.end());
        ASSERT_EQ(tmux(a).status, 0);
    }

private:
    std::string dir_, socket_;
};

TEST(EndToEnd, AFreshInstallationStartsAndEveryMainItemOpensAndCloses) {
    if (!onPath("tmux")) GTEST_SKIP() << "tmux is not installed: the end-to-end test is skipped";
    ASSERT_TRUE(fs::exists(kProgram)) << kProgram;
    Session s;
    const std::string year = quorvel::installYear(s.dir() + "/Quorvel", kSchemaDir);
    s.start(year);

    ASSERT_TRUE(s.waitFor(shown("Felhasználó cég neve:"))) << s.capture();
    s.keys({"-l", shown("Próba Kft")});
    s.keys({"Enter"});
    ASSERT_TRUE(s.waitFor(shown("Felhasználó: Próba Kft"))) << s.capture();
    ASSERT_TRUE(s.waitFor(shown("1. Törzskezelés"))) << s.capture();
    EXPECT_NE(s.capture().find(shown("Aktuális év: 2022")), std::string::npos) << s.capture();

    struct Item {
        const char* key;
        const char* opens;
    } items[] = {
        {"1", "E. Kilépés a programból"}, {"2", "1. Csoportos számfejtés"}, {"3", "1. Kifizetési listák"},
        {"4", "1. Indexelés"},            {"5", " 1. Paraméterek"},          {"6", "A. 22T1042E XML"},
    };
    for (const Item& it : items) {
        SCOPED_TRACE(it.key);
        s.keys({it.key});
        ASSERT_TRUE(s.waitFor(shown(it.opens))) << s.capture();
        s.keys({"Escape"});
        ASSERT_TRUE(s.waitFor(shown(it.opens), true)) << s.capture();
    }

    s.keys({"Escape"});
    ASSERT_TRUE(s.waitFor(shown("Biztos Kilépjek a Programból?"))) << s.capture();
    s.keys({"I"});
    ASSERT_TRUE(s.waitFor("EXIT=")) << s.capture();
    EXPECT_NE(s.capture().find("EXIT=0"), std::string::npos) << s.capture();

    // The name was stored and the workstation registered.
    auto param = xb::Table::open(year + "/param.dbf", {false, true});
    param->goTop();
    EXPECT_EQ(param->get("D_FNEV").str().substr(0, 9), "Próba Kft");
    EXPECT_EQ(xb::Table::open(year + "/terminal.dbf", {false, true})->recCount(), 1u);
}

}  // namespace
