// The installer quorvel-install: creates a fresh installation, ROOT/2022, from the schemas
// of the source tree; the root is its one argument, the project's Quorvel/ by default. The
// installation holds the sample company with its March computed, or, with --empty, nothing
// but the templates.
#include <cstdio>
#include <exception>
#include <functional>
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
    bool empty = false;
    std::string root = QUORVEL_DEFAULT_ROOT;
    int given = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--empty") empty = true;
        else if (!a.empty() && a[0] != '-' && given++ == 0) root = a;
        else given = 2;
    }
    if (given > 1) {
        say(stderr, "Használat: quorvel-install [--empty] [telepítési könyvtár]");
        return 2;
    }
    try {
        std::function<void(const std::string&)> sample;
        if (!empty) sample = [](const std::string& dir) { quorvel::addSampleCompany(dir, QUORVEL_SCHEMA_DIR); };
        const std::string year = quorvel::installYear(root, QUORVEL_SCHEMA_DIR, sample);
        say(stdout, "Az új telepítés elkészült: " + year);
        if (!empty) say(stdout, "A mintacég (1. cég) márciusi bérszámfejtése elkészült.");
        return 0;
    } catch (const xb::Error& e) {
        say(stderr, e.message());
    } catch (const std::exception& e) {
        say(stderr, std::string("A telepítés nem sikerült: ") + e.what());
    }
    return 1;
}
