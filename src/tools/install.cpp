// The installer quorvel-install: creates a fresh installation, ROOT/2022, from the schemas
// of the source tree; the root is its one argument, the project's Quorvel/ by default.
#include <cstdio>
#include <exception>
#include <string>

#include "platform/text/cp852.h"
#include "platform/value/error.h"
#include "src/shell/shell.h"

namespace {

// Messages are code page 852; the terminal that runs the installer reads UTF-8.
void say(std::FILE* to, const std::string& cp852) {
    std::fputs(xb::cp852::toUtf8(cp852).c_str(), to);
    std::fputc('\n', to);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        say(stderr, "Használat: quorvel-install [telepítési könyvtár]");
        return 2;
    }
    const std::string root = argc == 2 ? argv[1] : QUORVEL_DEFAULT_ROOT;
    try {
        const std::string year = quorvel::installYear(root, QUORVEL_SCHEMA_DIR);
        say(stdout, "Az új telepítés elkészült: " + year);
        return 0;
    } catch (const xb::Error& e) {
        say(stderr, e.message());
    } catch (const std::exception& e) {
        say(stderr, std::string("A telepítés nem sikerült: ") + e.what());
    }
    return 1;
}
