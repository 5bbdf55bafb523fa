// The real program of the end-to-end tests in a detached tmux session (80 x 25, TERM set
// here), started in a year directory; when it ends, the shell says how ("EXIT=<status>").
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tmux.h"

namespace e2e {

inline const std::string kProgram = std::string(QUORVEL_BINARY_DIR) + "/src/quorvel";
inline const std::string kSchemaDir = std::string(QUORVEL_SOURCE_DIR) + "/schema";

class ProgramSession : public fixture::TmuxSession {
public:
    // `dirTemplate` as TmuxSession's; the session is named "q".
    explicit ProgramSession(const std::string& dirTemplate) : TmuxSession(dirTemplate, "q") {}

    void start(const std::string& yearDir) {
        const fixture::RunResult r =
            tmux({"new-session", "-d", "-x", "80", "-y", "25", "-s", "q", "-c", yearDir, "env",
                  "TERM=xterm-256color", "ASAN_OPTIONS=detect_leaks=1", "sh", "-c",
                  "\"$0\"; echo \"EXIT=$?\"; sleep 60", kProgram});
        ASSERT_EQ(r.status, 0) << r.out;
    }
    void keys(const std::vector<std::string>& names) { ASSERT_TRUE(sendKeys(names)); }
};

}  // namespace e2e
