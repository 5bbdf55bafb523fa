// The installer quorvel-install: creates a fresh installation, ROOT/2022, from the schemas
// of the source tree; the root is its one argument, the project's Quorvel/ by default. The
// installation holds the sample company with its March computed, or, with --empty, nothing
// but the templates. With --restore it brings a company backup back into an existing
// installation, by the program's own restore.
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/dbf/workareas.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/os/replace_file.h"
#include "platform/text/cp852.h"
#include "platform/value/error.h"
#include "src/company/company.h"
#include "src/shell/shell.h"
#include "src/ui/tax_year.h"

namespace {

// Messages are code page 852; the terminal that runs the installer reads UTF-8.
void say(std::FILE* to, const std::string& cp852) {
    std::fputs(xb::cp852::toUtf8(cp852).c_str(), to);
    std::fputc('\n', to);
}

// A notice's two lines as the message box splits them.
void sayLines(std::FILE* to, const std::string& cp852) {
    const size_t semi = cp852.find(';');
    say(to, semi == std::string::npos ? cp852 : cp852.substr(0, semi));
    if (semi != std::string::npos) say(to, "  " + cp852.substr(semi + 1));
}

const char* const kUsage =
    "Használat: quorvel-install [--empty] [telepítési könyvtár]\n"
    "           quorvel-install --restore MENTÉS [telepítési könyvtár]";

// The company backup's directory that the argument names: the directory itself, or the
// directory of one of its archives (QRVd.imp, QRVd<sorszám>.imp). "" with the reason said.
std::string backupDirectory(const std::string& typed) {
    auto& fs = xb::os::fileSystem();
    // Still the process's own directory: the installation's is set only after this.
    const std::string given = typed[0] == '/' ? typed : xb::os::workingDirectory() + "/" + typed;
    const std::string shown = xb::cp852::fromUtf8(typed);
    if (!fs.exists(given)) {
        say(stderr, "A mentés nem található: " + shown);
        return {};
    }
    if (fs.isDirectory(given)) return given.size() > 1 && given.back() == '/' ? given.substr(0, given.size() - 1) : given;
    std::string name = given.substr(given.find_last_of('/') + 1);
    const bool companyArchive = name.size() > 4 && xb::os::sameName(name.substr(0, 4), "QRVd") &&
                                (xb::os::sameName(name.substr(name.size() - 4), ".imp") ||
                                 xb::os::sameName(name.substr(name.size() - 4), ".zip"));
    if (!companyArchive) {
        say(stderr, "Nem cégmentés (QRVd.imp, QRVd<sorszám>.imp): " + shown);
        return {};
    }
    return xb::os::directoryOf(given);
}

// The restore of the backup at `given` into root's year directory: what it says goes to the
// console, and the command is the clerk's answer to its question. 0 when all of it was
// restored.
int restore(const std::string& given, const std::string& root) {
    const std::string year = root + "/" + std::string(quorvel::kTaxYearText);
    if (!xb::os::fileSystem().isDirectory(year)) {
        say(stderr, "Nincs telepítés: " + xb::cp852::fromUtf8(year));
        return 1;
    }
    const std::string dir = backupDirectory(given);
    if (dir.empty()) return 1;
    xb::os::setWorkingDirectory(year);
    xb::os::setInstallationRoot(root);
    xb::os::setDefaultDirectory("");
    xb::WorkAreas areas;
    areas.install();

    quorvel::RestoreTalk talk;
    talk.notice = [](const std::string& text) { sayLines(stderr, text); };
    talk.confirmed = [](const std::string& companies, const std::string& savedOn) {
        say(stdout, companies);
        say(stdout, savedOn);
        return true;
    };
    talk.end = [] {};
    if (!quorvel::restoreBackup(dir, xb::cp852::fromUtf8(dir) + "/", talk)) return 1;
    say(stdout, "A visszatöltés elkészült: " + xb::cp852::fromUtf8(year));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (!args.empty() && args[0] == "--restore") {
            if (args.size() < 2 || args.size() > 3 || args[1].empty() || (args.size() == 3 && args[2].empty())) {
                say(stderr, kUsage);
                return 2;
            }
            return restore(args[1], args.size() == 3 ? args[2] : std::string(QUORVEL_DEFAULT_ROOT));
        }
        bool empty = false;
        std::string root = QUORVEL_DEFAULT_ROOT;
        int given = 0;
        for (const std::string& a : args) {
            if (a == "--empty") empty = true;
            else if (!a.empty() && a[0] != '-' && given++ == 0) root = a;
            else given = 2;
        }
        if (given > 1) {
            say(stderr, kUsage);
            return 2;
        }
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
