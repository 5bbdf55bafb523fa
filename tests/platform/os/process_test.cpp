// This process's id, asked of the system once, and a forked child's own.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/os/process.h"

TEST(ProcessId, AForkedChildHasItsOwn) {
    const long parent = xb::processId();
    EXPECT_EQ(parent, static_cast<long>(::getpid()));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(xb::processId() == static_cast<long>(::getpid()) && xb::processId() != parent ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(xb::processId(), parent);
}
