// Helpers of the table engine tests: the test kit's temporary directory, whole-file reads and writes,
// and running Debian's Python DBF libraries (the format peers) with an argument vector.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbf/ntx.h"
#include "platform/dbf/table.h"
#include "support/temp_dir.h"

extern char** environ;

namespace dbftest {

using TempDir = fixture::TempDir;

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// Runs `script` with Debian's Python 3 (not whatever python3 comes first on the PATH) and
// returns its standard output; the exit status goes to *status.
inline std::string runPython(const std::string& dir, const std::string& script, int* status) {
    std::string file = dir + "/peer.py";
    writeFile(file, script);
    int out[2];
    if (::pipe(out) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<char*> argv = {const_cast<char*>("/usr/bin/python3"), const_cast<char*>(file.c_str()),
                               const_cast<char*>(dir.c_str()), nullptr};
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    std::string result;
    if (rc == 0) {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(out[0], buf, sizeof buf)) > 0) result.append(buf, static_cast<size_t>(n));
        int st = 0;
        ::waitpid(pid, &st, 0);
        *status = WIFEXITED(st) ? WEXITSTATUS(st) : 128;
    } else {
        *status = 127;
    }
    ::close(out[0]);
    return result;
}

// The index's entries against the table's records, each as a fresh build would make it:
// every record once, at the key its field has now. "" when they agree.
inline std::string indexAgrees(const std::string& dbf, const std::string& ntx, const char* field) {
    std::vector<std::pair<std::string, uint32_t>> want, got;
    {
        auto t = xb::Table::open(dbf, {false, true});
        for (uint32_t r = 1; r <= t->recCount(); ++r) {
            t->goTo(r);
            want.emplace_back(t->get(field).str(), r);
        }
    }
    std::sort(want.begin(), want.end());
    try {
        auto idx = xb::NtxIndex::open(ntx, true);
        for (bool ok = idx->first(); ok; ok = idx->next()) {
            got.emplace_back(std::string(idx->key()), idx->recno());
            if (got.size() > want.size() + 10) break;
        }
    } catch (const xb::Error& e) {
        return std::string(field) + ": " + e.describe();
    }
    if (got == want) return "";
    return std::string(field) + ": " + std::to_string(got.size()) + " entries for " + std::to_string(want.size()) +
           " records";
}

}  // namespace dbftest
