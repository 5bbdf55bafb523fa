// The prelude of the program's source files.
#include "src/ui/prelude.h"

#include <algorithm>

#include "platform/memvar/memvar.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/print/channel.h"
#include "src/ui/messages.h"
#include "src/ui/shared_state.h"
#include "src/ui/toolkit_hooks.h"

namespace quorvel {

xb::WorkAreas& areas() {
    xb::WorkAreas* wa = xb::WorkAreas::active();
    if (!wa) throw xb::Error("Nincsenek munkaterületek", "areas");
    return *wa;
}

void selectFirstWorkArea() { areas().select(1); }

int selectFreeWorkArea() {
    xb::WorkAreas& wa = areas();
    wa.select(0);
    return wa.selected();
}

xb::Value varValue(std::string_view name) {
    const xb::Var* v = xb::findVar(name);
    return v ? v->value : xb::Value();
}

std::string varText(std::string_view name) {
    const xb::Var* v = xb::findVar(name);
    return v && v->value.isChar() ? v->value.strUnchecked() : std::string();
}

DefaultDirectory::DefaultDirectory() : saved_(xb::os::defaultDirectory()) {}

DefaultDirectory::DefaultDirectory(std::string_view dir) : saved_(xb::os::defaultDirectory()) {
    xb::os::setDefaultDirectory(dir);
}

DefaultDirectory::~DefaultDirectory() { xb::os::setDefaultDirectory(saved_); }

std::string readWholeFile(const std::string& hostPath) {
    auto f = xb::os::fileSystem().open(hostPath, xb::os::OpenMode::ReadOnly);
    std::string data(f->size(), '\0');
    data.resize(f->read(data.data(), data.size(), 0));
    return data;
}

void devSay(int row, int col, std::string_view s) {
    xb::PrintChannel& ch = xb::printChannel();
    if (ch.device() == xb::Device::Printer)
        ch.say(row, col, s);
    else
        xb::screen().say(row, col, s);
}

bool isDamagedIndex(const xb::Error& e) { return e.message().rfind("Sérült indexfájl", 0) == 0; }

std::string damagedIndexText(const xb::Error& e, size_t width) {
    if (!isDamagedIndex(e)) return {};
    const std::string head = "Sérült index, indexeljen (Szervíz / Indexelés): ";
    const std::string& path = e.text();
    const size_t slash = path.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    if (head.size() + file.size() <= width) return head + file;
    const size_t keep = width > head.size() + 3 ? width - head.size() - 3 : 0;
    return head + "..." + file.substr(file.size() - std::min(keep, file.size()));
}

void reportLeafError(const xb::Error& e) {
    const std::string damaged = damagedIndexText(e);
    reportLeafError(damaged.empty() ? e.describe() : damaged);
}

void reportLeafError(const std::string& text) {
    // A list that failed halfway must not keep the output on the printer.
    try {
        callNyOFFMost();
    } catch (const std::exception&) {
    }
    // One line of the box holds 74 characters.
    std::string line = "Hiba: " + text;
    for (char& c : line)
        if (c == ';') c = ',';
    if (line.size() > 74) line = line.substr(0, 71) + "...";
    Uzenet(line + ";A művelet megszakadt, az adatbázisokat lezártam.", colours::PIROS.str());
    try {
        callCommitAll();
    } catch (const std::exception&) {
    }
    // Closing writes what a table still buffers; a second failure there must not keep the
    // table open for the next action.
    for (int tries = 0; tries < 2; ++tries) {
        try {
            callCloseAll();
            break;
        } catch (const std::exception&) {
        }
    }
    xb::os::setDefaultDirectory("");
}

}  // namespace quorvel
