// Whole-file replacement: the target changes only by the final rename, and a replacement
// given up or failed leaves the earlier file and no temporary.
#include <gtest/gtest.h>

#include "platform/os/fault_fs.h"
#include "platform/os/replace_file.h"
#include "platform/value/error.h"
#include "support/fixture_install.h"
#include "support/temp_dir.h"

namespace os = xb::os;

TEST(ReplacingFile, TheTargetChangesOnlyAtCommit) {
    fixture::TempDir dir("xbreplace");
    const std::string target = dir / "kimenet.txt";
    fixture::writeFile(target, "old");
    {
        os::ReplacingFile f(target);
        EXPECT_EQ(os::directoryOf(f.temporary()), dir.path());
        f.write("new ");
        f.write("content");
        EXPECT_EQ(fixture::readFile(target), "old");
        f.commit();
    }
    EXPECT_EQ(fixture::readFile(target), "new content");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"kimenet.txt"});
    {
        os::ReplacingFile f(target);
        f.write("given up");
    }
    EXPECT_EQ(fixture::readFile(target), "new content");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"kimenet.txt"});
    EXPECT_NE(os::temporaryName(target), os::temporaryName(target));
}

TEST(ReplacingFile, AFailureOnTheWayLeavesTheEarlierFile) {
    using Fault = os::FaultFileSystem::Fault;
    struct Case {
        const char* what;
        Fault fault;
        uint64_t at;
    } cases[] = {
        {"a full disk", Fault::DiskFull, 1},
        {"an I/O error", Fault::IoError, 1},
        {"a crash at the write", Fault::Crash, 2},
        {"a crash at the rename", Fault::Crash, 3},  // creation, write, rename
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::TempDir dir("xbreplace");
        const std::string target = dir / "kimenet.txt";
        fixture::writeFile(target, "old");
        os::FaultFileSystem faulty;
        faulty.arm(c.at, c.fault);
        os::setFileSystem(&faulty);
        EXPECT_THROW(
            {
                os::ReplacingFile f(target);
                f.write("new content");
                f.commit();
            },
            xb::Error);
        os::setFileSystem(nullptr);
        EXPECT_TRUE(faulty.faulted());
        EXPECT_EQ(fixture::readFile(target), "old");
    }
}

// The first of two stations that both found a file missing keeps its file in place.
TEST(ReplacingFile, ARenameIfAbsentNeverReplacesAFileThatAppeared) {
    fixture::TempDir dir("xbreplace");
    const std::string target = dir / "rend.ntx", first = dir / "a.tmp", second = dir / "b.tmp";
    fixture::writeFile(first, "first");
    fixture::writeFile(second, "second");
    EXPECT_TRUE(os::fileSystem().renameIfAbsent(first, target));
    EXPECT_FALSE(os::fileSystem().renameIfAbsent(second, target));
    EXPECT_EQ(fixture::readFile(target), "first");
    EXPECT_EQ(fixture::readFile(second), "second");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"b.tmp", "rend.ntx"}));
}
