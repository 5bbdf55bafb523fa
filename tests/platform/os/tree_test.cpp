// Whole directories: the private temporary directory, the recursive copy that never follows a
// link out of the tree and leaves nothing half-copied, and the recursive removal.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/os/tree.h"
#include "platform/value/error.h"
#include "support/temp_dir.h"

namespace os = xb::os;

namespace {

class Tree : public ::testing::Test {
protected:
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
    std::string read(const std::string& rel) {
        std::ifstream in(dir_ / rel);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool isLink(const std::string& rel) {
        struct stat st;
        return ::lstat((dir_ / rel).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }
    // a/x, a/b/y, a/b/c/ (empty), a/out -> the outside file
    void makeTree() {
        ::mkdir((dir_ / "a").c_str(), 0777);
        ::mkdir((dir_ / "a/b").c_str(), 0777);
        ::mkdir((dir_ / "a/b/c").c_str(), 0777);
        write("a/x", "első");
        write("a/b/y", std::string(200000, 'y'));
        write("outside", "kint");
        ASSERT_EQ(::symlink((dir_ / "outside").c_str(), (dir_ / "a/out").c_str()), 0);
    }
    fixture::TempDir dir_{"xbtree"};
};

}  // namespace

TEST_F(Tree, ATemporaryDirectoryIsNewEmptyAndPrivate) {
    const std::string a = os::makeTemporaryDirectory(dir_.path(), ".2022-");
    const std::string b = os::makeTemporaryDirectory(dir_.path(), ".2022-");
    EXPECT_NE(a, b);
    EXPECT_EQ(a.rfind(dir_.path() + "/.2022-", 0), 0u);
    EXPECT_EQ(a.size(), (dir_.path() + "/.2022-").size() + 6);
    struct stat st;
    ASSERT_EQ(::stat(a.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_THROW(os::makeTemporaryDirectory(dir_ / "missing", "x"), xb::Error);
}

TEST_F(Tree, ACopyTakesEverythingAndKeepsLinksAsLinks) {
    makeTree();
    os::copyTree(dir_ / "a", dir_ / "copy");
    EXPECT_EQ(read("copy/x"), "első");
    EXPECT_EQ(read("copy/b/y"), std::string(200000, 'y'));
    struct stat st;
    ASSERT_EQ(::stat((dir_ / "copy/b/c").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_TRUE(isLink("copy/out"));  // not the outside file's bytes
    EXPECT_EQ(read("a/x"), "első");   // the source stays

    write("single", "egy");
    os::copyTree(dir_ / "single", dir_ / "single2");
    EXPECT_EQ(read("single2"), "egy");
}

TEST_F(Tree, ACopyNeverGoesOverSomethingThatIsThere) {
    makeTree();
    ::mkdir((dir_ / "taken").c_str(), 0777);
    write("taken/keep", "marad");
    EXPECT_THROW(os::copyTree(dir_ / "a", dir_ / "taken"), xb::Error);
    EXPECT_EQ(read("taken/keep"), "marad");
    ASSERT_EQ(::symlink((dir_ / "nowhere").c_str(), (dir_ / "dangling").c_str()), 0);
    EXPECT_THROW(os::copyTree(dir_ / "a", dir_ / "dangling"), xb::Error);
    EXPECT_FALSE(os::anythingAt(dir_ / "nowhere"));
}

TEST_F(Tree, AFailedCopyLeavesNothingBehind) {
    makeTree();
    // A pipe deep in the tree is nothing the program copies: the copy fails there.
    ASSERT_EQ(::mkfifo((dir_ / "a/b/c/pipe").c_str(), 0600), 0);
    EXPECT_THROW(os::copyTree(dir_ / "a", dir_ / "copy"), xb::Error);
    EXPECT_FALSE(os::anythingAt(dir_ / "copy"));
    EXPECT_TRUE(os::anythingAt(dir_ / "a/b/c/pipe"));  // the source stays
    EXPECT_THROW(os::copyTree(dir_ / "missing", dir_ / "copy"), xb::Error);
    EXPECT_FALSE(os::anythingAt(dir_ / "copy"));
}

TEST_F(Tree, AnUnreadableFileFailsTheCopy) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    makeTree();
    write("a/b/locked", "titok");
    ::chmod((dir_ / "a/b/locked").c_str(), 0);
    EXPECT_THROW(os::copyTree(dir_ / "a", dir_ / "copy"), xb::Error);
    EXPECT_FALSE(os::anythingAt(dir_ / "copy"));
}

TEST_F(Tree, RemovalTakesTheTreeButNotWhatALinkLeadsTo) {
    makeTree();
    os::removeTree(dir_ / "a");
    EXPECT_FALSE(os::anythingAt(dir_ / "a"));
    EXPECT_EQ(read("outside"), "kint");
    EXPECT_NO_THROW(os::removeTree(dir_ / "a"));  // already gone
    os::removeTree(dir_ / "outside");             // a single file
    EXPECT_FALSE(os::anythingAt(dir_ / "outside"));
}

TEST_F(Tree, ARemovalThatCannotFinishSaysSoAndTheQuietOneDoesNot) {
    if (::geteuid() == 0) GTEST_SKIP() << "root removes everything";
    makeTree();
    ::chmod((dir_ / "a/b").c_str(), 0555);  // y and c cannot leave b
    EXPECT_THROW(os::removeTree(dir_ / "a"), xb::Error);
    EXPECT_FALSE(os::anythingAt(dir_ / "a/x"));  // the rest went
    EXPECT_TRUE(os::anythingAt(dir_ / "a/b/y"));
    EXPECT_NO_THROW(os::removeTreeQuietly(dir_ / "a"));
    ::chmod((dir_ / "a/b").c_str(), 0777);
    os::removeTree(dir_ / "a");
    EXPECT_FALSE(os::anythingAt(dir_ / "a"));
}

TEST_F(Tree, DirectoriesAreMadeWithTheirParents) {
    os::makeDirectories(dir_ / "p/q/r");
    struct stat st;
    ASSERT_EQ(::stat((dir_ / "p/q/r").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_NO_THROW(os::makeDirectories(dir_ / "p/q/r"));
    write("file", "x");
    EXPECT_THROW(os::makeDirectories(dir_ / "file"), xb::Error);
    EXPECT_THROW(os::makeDirectories(dir_ / "file/sub"), xb::Error);
}
