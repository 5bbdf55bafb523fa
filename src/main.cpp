// The program quorvel: runs in the year directory of an installation and takes no arguments.
#include <cstdio>
#include <exception>

#include "platform/dbf/workareas.h"
#include "platform/os/path.h"
#include "platform/term/terminal.h"
#include "platform/text/cp852.h"
#include "platform/value/error.h"
#include "src/shell/shell.h"

namespace {

void report(const std::string& cp852) {
    std::fputs(xb::cp852::toUtf8(cp852).c_str(), stderr);
    std::fputc('\n', stderr);
}

}  // namespace

int main() {
    xb::WorkAreas areas;
    areas.install();
    // The program never leaves the directory it was started in: it is asked of the system
    // once here, not again at every path the program maps.
    xb::os::setWorkingDirectory(".");
    try {
        xb::TerminalBackend terminal;
        quorvel::MAIN();
    } catch (const xb::Error& e) {
        report(e.describe());
    } catch (const std::exception& e) {
        report(std::string("Programhiba: ") + e.what());
    }
    return 1;
}
