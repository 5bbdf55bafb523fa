// A sync made apart: begun, the caller going on, made durable by its end; a forked child of a
// process with one under way neither waits for it nor learns its result.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/os/file.h"
#include "support/fixture_install.h"
#include "support/temp_dir.h"

namespace os = xb::os;

TEST(SyncApart, EndsAfterItsSyncAndAForkedChildGoesOnWithoutIt) {
    fixture::TempDir dir("xbsyncapart");
    std::unique_ptr<os::File> f = os::posixFileSystem().open(dir / "naplo.log", os::OpenMode::Create);
    const std::string bytes(4096, 'x');
    f->write(bytes.data(), bytes.size(), 0);
    const uint64_t before = os::syncCount();
    f->beginSync();  // the file's first: made by the thread
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(10);  // a wait for the parent's thread would hang here
        f->endSync();
        f->write(bytes.data(), 1, 0);
        f->beginSync();
        f->endSync();
        f.reset();
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    f->beginSync();  // a second before the first's end waits for it
    f->endSync();
    f->endSync();
    EXPECT_GE(os::syncCount(), before + 2);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Many in turn: each ends, the quick ones made at once.
    for (int i = 0; i < 50; ++i) {
        f->write(bytes.data(), bytes.size(), static_cast<uint64_t>(i) * bytes.size());
        f->beginSync();
        f->endSync();
    }
    EXPECT_EQ(f->size(), 50u * bytes.size());
}
