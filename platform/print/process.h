// Running an outside program by argument vector (never through a shell) and waiting for it.
#pragma once

#include <string>
#include <vector>

namespace xb {

struct ProgramResult {
    bool started = false;    // false: the program could not be started (see startError)
    int startError = 0;      // errno of the failed start; ENOENT when it is not installed
    int exitCode = -1;       // the exit status; -1 when it ended by a signal
    std::string output;      // what it wrote on stdout and stderr (the first 64 KiB)
};

// Starts argv[0], looked up on PATH, with stdin from /dev/null and stdout and stderr caught,
// under the C locale so that its messages can be read back; waits for it to end.
ProgramResult runProgram(const std::vector<std::string>& argv);

// Whether PATH holds an executable of this name.
bool onPath(const std::string& name);

}  // namespace xb
