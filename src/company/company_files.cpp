// A new company's data files, copied from the templates.
#include "src/company/company_files.h"

#include "platform/os/file.h"
#include "platform/os/path.h"
#include "src/company/company_util.h"
#include "src/ui/catalogue.h"
#include "src/ui/messages.h"
#include "src/ui/open_table.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"

namespace quorvel {

const std::vector<NewCompanyFile>& newCompanyFiles() {
    static const std::vector<NewCompanyFile> list = [] {
        std::vector<NewCompanyFile> l;
        for (const NewCompanyTable& t : newCompanyTables())
            l.push_back({catalogueTable(t.name).name.c_str(), t.withRecords});
        return l;
    }();
    return list;
}

namespace {

// Removes what the copies put into the directory, which was empty before.
void emptyDirectory(const std::string& dirHost) {
    xb::os::FileSystem& fs = xb::os::fileSystem();
    for (const std::string& name : fs.list(dirHost)) {
        try {
            fs.remove(dirHost + "/" + name);
        } catch (const xb::Error&) {
            // a file that cannot be removed is named in the report below
        }
    }
}

void report(const std::string& text) { Uzenet(text, colours::PIROS.orEmpty()); }

// Renames a directory to "<name>.regi", or "<name>.regi2" and on when that is taken; gives
// the new name.
std::string moveAside(const std::string& dirHost) {
    xb::os::FileSystem& fs = xb::os::fileSystem();
    const size_t slash = dirHost.find_last_of('/');
    const std::string parent = slash == std::string::npos ? std::string(".") : dirHost.substr(0, slash);
    const std::string name = slash == std::string::npos ? dirHost : dirHost.substr(slash + 1);
    for (int i = 1;; ++i) {
        const std::string aside = name + ".regi" + (i == 1 ? std::string() : std::to_string(i));
        if (!xb::os::findExisting(parent + "/" + aside).empty()) continue;
        fs.rename(dirHost, parent + "/" + aside);
        return aside;
    }
}

}  // namespace

bool feltolt() {
    using namespace company;
    const std::string path = companyPath();
    DefaultDirectory yearDir("");
    xb::WorkAreas& wa = areas();
    const int savedArea = wa.selected();
    std::string dirHost;
    try {
        xb::os::makeDirectory(path);
        dirHost = xb::os::findExisting(xb::os::mapPath(path));
    } catch (const xb::Error& e) {
        report("A cég könyvtára (" + path + ") nem hozható létre;" + e.message());
        return false;
    }
    xb::os::FileSystem& fs = xb::os::fileSystem();
    if (!dirHost.empty() && !fs.list(dirHost).empty()) {
        // A folder left under the new company's number (a company the year opening did not
        // carry) keeps its files: it is moved aside whole, and the number stays the company's.
        std::string aside;
        try {
            aside = moveAside(dirHost);
            xb::os::makeDirectory(path);
            dirHost = xb::os::findExisting(xb::os::mapPath(path));
        } catch (const xb::Error& e) {
            report("A cég könyvtára (" + path + ") nem üres, és nem tehető félre;" + e.message());
            return false;
        }
        report("A cég könyvtárában (" + path + ") régi adatállományok voltak;félretéve ide: " + aside);
    }
    if (dirHost.empty() || !fs.list(dirHost).empty()) {
        report("A cég könyvtára (" + path + ") nem üres;az új cég adatállományai nem készültek el");
        return false;
    }

    std::string failed;  // the table whose copy failed
    std::string why;
    std::string current;
    try {
        for (const NewCompanyFile& t : newCompanyFiles()) {
            current = t.name;
            // By its plain name, the year directory being the default one: a missing template
            // is named as the user knows it.
            OpenTable source = openTemplateByName(t.name, {.reportBusy = ""});
            if (!source) {
                failed = t.name;
                break;
            }
            const std::string target = xb::os::fileForWrite(path + "\\" + t.name, ".dbf");
            if (t.withRecords)
                source->copyTo(target);
            else
                source->copyStructure(target);
        }
        if (failed.empty()) {
            current = "help.ntx";
            // The company's copy with its index built in the company directory.
            if (!openTable("help", {.indexes = {"help"}, .rebuild = true, .directory = path, .reportBusy = ""})) {
                failed = "help.ntx";
            }
        }
    } catch (const xb::Error& e) {
        why = e.message();
        if (failed.empty()) failed = current;
    }
    wa.select(savedArea);
    if (failed.empty()) return true;

    emptyDirectory(dirHost);
    std::string text = "Az új cég adatállományai nem készültek el;" + failed;
    if (!why.empty()) text += ": " + why;
    if (!fs.list(dirHost).empty()) text += " (a cég könyvtára nem ürült ki)";
    report(text);
    return false;
}

}  // namespace quorvel
