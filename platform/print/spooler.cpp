// Print queues, the printer-ready test and job submission through lp and lpstat.
#include "platform/print/spooler.h"

#include <cerrno>
#include <cstring>

#include "platform/os/process.h"
#include "platform/value/error.h"

namespace xb {
namespace {

// Turns the user's printer setting into a spooler queue name, asks whether that queue can take
// work, and hands files to lp. An empty queue name stands for the system default throughout:
// printQueueFor returns it, printerState then asks lpstat -d, and submitPrintJob leaves out its -d
// option. No state is kept between calls. A printer that is not ready is reported as a message in
// PrinterState, while a bad setting or a failed job is thrown as an Error.
const char* const kNoSpooler =
    "A nyomtatási sorkezelő (lp) nincs telepítve, nyomtatni nem lehet";

bool isDefaultPort(std::string_view s) {
    // One closing colon at most is taken off, so "LPT1:" and a lone ":" mean the default queue,
    // while "LPT1::" does not match and is then refused by queueChar.
    if (!s.empty() && s.back() == ':') s.remove_suffix(1);
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    std::string u;
    for (char c : s) u += up(c);
    return u.empty() || u == "PRN" || u == "LPT1" || u == "LPT2" || u == "LPT3";
}

bool queueChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '-' || c == '.' || c == '@';
}

// The spooler's own words are ASCII under the C locale; anything else is masked so that the
// message stays valid code page 852.
std::string firstLine(const std::string& out) {
    std::string line;
    for (char c : out) {
        if (c == '\n') {
            // Empty lines before the first text are skipped, so "\n\nlp: error" gives "lp: error";
            // output without text gives an empty string, which submitPrintJob checks for.
            if (!line.empty()) break;
            continue;
        }
        unsigned char u = static_cast<unsigned char>(c);
        line += (u >= 32 && u < 127) ? c : '?';
        if (line.size() >= 200) break;
    }
    return line;
}

std::string trimBlanks(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
    size_t b = s.find_first_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b);
}

}  // namespace

std::string printQueueFor(std::string_view setting) {
    std::string s = trimBlanks(std::string(setting));
    if (isDefaultPort(s)) return {};
    // front() is valid because isDefaultPort has already taken the empty string.
    bool ok = s.size() <= 127 && s.front() != '-';
    for (char c : s) ok = ok && queueChar(c);
    if (!ok)
        throw Error("A nyomtató beállítása nem nyomtató neve: " + s, "SET PRINTER", s);
    return s;
}

PrinterState printerState(const std::string& queue) {
    PrinterState st;
    if (!onPath("lp")) {
        st.message = kNoSpooler;
        return st;
    }
    ProgramResult r = queue.empty() ? runProgram({"lpstat", "-d"})
                                    : runProgram({"lpstat", "-p", queue});
    if (!r.started) {
        st.message = r.startError == ENOENT
                         ? "A nyomtatási sorkezelő (lpstat) nincs telepítve, nyomtatni nem lehet"
                         : std::string("A nyomtatási sorkezelő nem indítható: ") +
                               std::strerror(r.startError);
        return st;
    }
    // The colon in the searched text matters: the negative answer also contains "system default
    // destination" and would match without it. The English wording can be relied on because
    // runProgram sets the C locale.
    if (queue.empty()) {
        // "system default destination: NAME" or "no system default destination"
        st.ready = r.exitCode == 0 &&
                   r.output.find("system default destination:") != std::string::npos;
        if (!st.ready) st.message = "Nincs alapértelmezett nyomtató beállítva a rendszerben";
    } else {
        st.ready = r.exitCode == 0;
        if (!st.ready) st.message = "Nincs ilyen nyomtató a rendszerben: " + queue;
    }
    return st;
}

void submitPrintJob(const std::string& hostPath, const std::string& queue, bool raw, int copies) {
    if (copies < 1) throw Error("Érvénytelen példányszám", "lp", std::to_string(copies));
    std::vector<std::string> argv{"lp"};
    if (!queue.empty()) {
        argv.push_back("-d");
        argv.push_back(queue);
    }
    argv.push_back("-n");
    argv.push_back(std::to_string(copies));
    if (raw) {
        argv.push_back("-o");
        argv.push_back("raw");
    }
    // The path is one argument of its own, so blanks in it need no quoting.
    argv.push_back(hostPath);

    ProgramResult r = runProgram(argv);
    if (!r.started) {
        if (r.startError == ENOENT) throw Error(kNoSpooler, "lp", hostPath);
        throw Error(std::string("A nyomtatási sorkezelő nem indítható: ") +
                        std::strerror(r.startError),
                    "lp", hostPath);
    }
    // An lp ended by a signal has exitCode -1 and so counts as a failure here too.
    if (r.exitCode != 0) {
        std::string why = firstLine(r.output);
        throw Error("A nyomtatás nem sikerült" + (why.empty() ? std::string() : ": " + why), "lp",
                    queue.empty() ? hostPath : queue);
    }
}

}  // namespace xb
