// Backup and restore of the data files.
#include "src/company/backup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/numbers.h"
#include "platform/text/text.h"
#include "platform/value/date.h"
#include "src/company/company_util.h"
#include "src/company/zip_archive.h"
#include "src/ui/dates.h"
#include "src/ui/messages.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"
#include "src/ui/tax_year.h"
#include "src/ui/toolkit_hooks.h"
#include "src/ui/yesno.h"

namespace quorvel {
namespace {

const char* const kSingle = "┌─┐│┘─└│";
const std::string kPreset(kBackupDirectory);

void frame(int top, int left, int bottom, int right) {
    auto& scr = xb::screen();
    scr.clear(top, left, bottom, right);
    scr.box(top, left, bottom, right, kSingle);
}

// CLOSE ALL, the first work area selected again.
void closeTables() { callCloseAll(); }

bool hasExtension(const std::string& name, std::initializer_list<const char*> exts) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = name.substr(dot);
    return std::any_of(exts.begin(), exts.end(), [&](const char* e) { return xb::os::sameName(ext, e); });
}

// The files of a host directory whose extension is one of `exts`, named `prefix` + name;
// with `deep`, those of its subdirectories as well, under their relative paths.
void collect(const std::string& dir, const std::string& prefix, std::initializer_list<const char*> exts,
             bool deep, std::vector<ArchiveEntry>& out) {
    xb::os::FileSystem& fs = xb::os::fileSystem();
    std::vector<std::string> names = fs.list(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        const std::string host = dir + "/" + n;
        if (fs.isDirectory(host)) {
            if (deep) collect(host, prefix + n + "/", exts, deep, out);
        } else if (hasExtension(n, exts)) {
            out.push_back({prefix + n, host});
        }
    }
}

std::string yearDir() { return xb::os::workingDirectory(); }

// The typed directory on the host, created (level by level) when missing; "" with the
// reason in `hiba` when it cannot be.
std::string backupDirectory(const std::string& typed, std::string& hiba) {
    std::string host;
    try {
        host = xb::os::mapPath(typed);
    } catch (const xb::Error& e) {
        hiba = e.message() + ": " + typed;
        return {};
    }
    xb::os::FileSystem& fs = xb::os::fileSystem();
    std::string cur;
    size_t pos = 0;
    try {
        while (pos <= host.size()) {
            size_t next = host.find('/', pos);
            if (next == std::string::npos) next = host.size();
            const std::string part = host.substr(pos, next - pos);
            pos = next + 1;
            if (part.empty()) continue;
            const std::string want = cur + "/" + part;
            std::string found = xb::os::findExisting(want);
            if (found.empty()) {
                found = cur + "/" + xb::os::lowerName(part);
                fs.makeDirectory(found);
            } else if (!fs.isDirectory(found)) {
                hiba = "Nem könyvtár: " + typed;
                return {};
            }
            cur = found;
        }
    } catch (const xb::Error& e) {
        hiba = e.message() + ": " + typed;
        return {};
    }
    return cur.empty() ? std::string("/") : cur;
}

// The typed directory as it is shown before the archive names: with its separator.
std::string shownDirectory(const std::string& typed) {
    if (typed.empty() || typed.back() == '\\' || typed.back() == '/' || typed.back() == ':') return typed;
    return typed + "\\";
}

std::string hostFile(const std::string& dir, const std::string& name) {
    return xb::os::pathForWrite(dir + "/" + name);
}

std::string red() { return colours::PIROS.orEmpty(); }

// The backup question, as both backups ask it.
bool confirmed() {
    return IgenNem(15, 34, "", "Akarja menteni az adatokat ?  ", "", "", colours::FZOLD.orEmpty());
}

}  // namespace

bool qrvment() {
    DefaultDirectory inYearDir("");  // bare names are the year directory's
    auto& scr = xb::screen();
    frame(6, 6, 15, 60);
    scr.say(7, 8, "Kérjük, hogy rendszeresen mentse az elvégzett   ");
    scr.say(8, 8, "munkáját !                                      ");
    closeTables();
    scr.setCursor(1);
    const std::string fNev = hhnn(xb::Date::today());
    scr.say(10, 8, "A mentést megtalálja a   MENT  alkönyvtárban!");
    scr.say(11, 8, "  Fájlnév:" + fNev + ".imp");
    scr.say(12, 8, "  ahol:");
    scr.say(13, 8, "          " + fNev + "       - a dátum hónapja + napja");
    xb::os::makeDirectory("Ment");
    scr.setCursor(0);
    bool igen = false;
    if (xb::keyboard().lastKey() != xb::K_ESC) igen = confirmed();
    if (!igen) return false;

    std::vector<ArchiveEntry> files;
    collect(yearDir(), "", {".dbf", ".dbt", ".ntx", ".xml"}, true, files);
    const std::string backupDir = xb::os::findExisting(xb::os::mapPath("Ment"));
    const std::string archive = hostFile(backupDir, fNev + ".imp");
    std::string hiba;
    if (!writeZip(archive, files, hiba)) {
        Uzenet("ment\\" + fNev + ".imp - a mentés nem sikerült;" + hiba, red());
        return false;
    }
    Uzenet(" Vége ");
    return true;
}

bool qrvment1(double i) {
    DefaultDirectory inYearDir("");  // bare names are the year directory's
    auto& scr = xb::screen();
    frame(6, 6, 15, 60);
    scr.say(8, 8, "Kérjük, hogy rendszeresen mentse az elvégzett   ");
    scr.say(9, 8, "munkáját !                                      ");
    closeTables();
    scr.setCursor(1);
    scr.say(11, 8, "A mentés útvonala:");
    std::string utvon = xb::padr(kPreset, 33);
    const int key = company::readField(11, 27, utvon, false);
    utvon = xb::rtrim(utvon);
    xb::os::makeDirectory("Ment");
    scr.setCursor(0);
    bool igen = false;
    if (key != xb::K_ESC) igen = confirmed();

    bool ok = false;
    if (igen) {
        const std::string ii = xb::alltrim(xb::str(i, 10, 0));
        const std::string shown = shownDirectory(utvon);
        std::string hiba;
        const std::string dir = backupDirectory(utvon, hiba);
        if (dir.empty()) {
            Uzenet(shown + "QRVd" + ii + ".imp - a mentés nem sikerült;" + hiba, red());
        } else {
            ok = true;
            std::vector<ArchiveEntry> yearFiles;
            collect(yearDir(), "", {".dbf", ".dbt", ".ntx"}, false, yearFiles);
            if (!writeZip(hostFile(dir, "QRVd.imp"), yearFiles, hiba)) {
                Uzenet(shown + "QRVd.imp - a mentés nem sikerült;" + hiba, red());
                ok = false;
            }
            const std::string name = shown + "QRVd" + ii + ".imp";
            scr.qout(name);
            hiba.clear();
            const std::string companyDir = xb::os::findExisting(xb::os::mapPath(ii));
            std::vector<ArchiveEntry> companyFiles;
            if (companyDir.empty() || !xb::os::fileSystem().isDirectory(companyDir))
                hiba = "A cég könyvtára hiányzik: " + ii;
            else
                collect(companyDir, "", {".dbf", ".dbt", ".ntx"}, false, companyFiles);
            if (!hiba.empty() || !writeZip(hostFile(dir, "QRVd" + ii + ".imp"), companyFiles, hiba)) {
                Uzenet(name + " - a mentés nem sikerült;" + hiba, red());
                ok = false;
            }
        }
    }
    xb::keyboard().wait(" Vége ");
    return ok;
}

bool qrvvissza() {
    DefaultDirectory inYearDir("");  // bare names are the year directory's
    auto& scr = xb::screen();
    frame(6, 6, 14, 60);
    scr.say(8, 8, "Az adatállományok visszatöltése következik   ");
    scr.setCursor(1);
    closeTables();
    scr.say(12, 8, "Melyik egységröl kiván visszatölteni : ");
    std::string source = xb::padr(kPreset, 33);
    if (company::readField(13, 8, source, false) == xb::K_ESC) return false;
    source = xb::rtrim(source);

    frame(16, 6, 22, 60);
    scr.say(17, 8, "Figyelem !!!  Visszatöltés !!!");
    scr.say(18, 8, "A jelenlegi adatokat felüliródnak.");
    const std::string question = "                Indulhat a visszatöltés ? ";
    scr.say(21, 8, question);
    std::string wok = "N";
    company::readField(21, 8 + static_cast<double>(question.size()) + 1, wok, true,
                [](const std::string& v) { return v == "I" || v == "N"; });
    if (wok != "I") return false;

    const std::string shown = shownDirectory(source);
    std::string dir;
    try {
        dir = xb::os::findExisting(xb::os::mapPath(source));
    } catch (const xb::Error&) {
    }
    // An archive under the name the backup gave it, else under its ".zip" name.
    auto archive = [&](const std::string& base) -> std::string {
        if (dir.empty()) return {};
        for (const char* ext : {".imp", ".zip"})
            if (std::string f = xb::os::findExisting(dir + "/" + base + ext); !f.empty()) return f;
        return {};
    };
    std::vector<std::string> failed;
    auto restore = [&](const std::string& file, const std::string& target, const std::string& name) {
        std::vector<std::string> written;
        std::string hiba;
        if (!unpackZip(file, target, written, hiba)) {
            Uzenet(name + " - a visszatöltés nem sikerült;" + hiba, red());
            failed.push_back(name);
        }
    };
    if (std::string year = archive("QRVd"); year.empty()) {
        Uzenet(shown + "QRVd.imp nem található", red());
        failed.push_back("QRVd");
    } else {
        restore(year, yearDir(), shown + "QRVd.imp");
    }
    for (int i = 1; i <= 400; ++i) {
        const std::string ii = std::to_string(i);
        const std::string file = archive("QRVd" + ii);
        if (file.empty()) continue;
        xb::os::makeDirectory(ii);
        restore(file, xb::os::findExisting(xb::os::mapPath(ii)), shown + "QRVd" + ii + ".imp");
    }
    xb::keyboard().wait("Vége ");
    return failed.empty();
}

}  // namespace quorvel
