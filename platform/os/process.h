// Running an outside program by argument vector (never through a shell) and waiting for it;
// the names of this machine and of the terminal the program runs on; this process's id.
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

// The host name; empty when the system does not tell.
std::string hostName();
// This process's id: a forked child has its own, by which it tells what it inherited from
// its parent (locks that are its parent's too) from what it took itself.
long processId();
// The terminal device of standard input, output or error without "/dev/" ("pts/3"); empty
// when none of them is a terminal.
std::string terminalDevice();

}  // namespace xb
