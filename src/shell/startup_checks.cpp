// NETNAME and szabhely.
#include "src/shell/startup_checks.h"

#include <cstdint>
#include <cstdio>

#include "platform/os/path.h"
#include "platform/os/process.h"
#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "src/ui/background.h"
#include "src/ui/messages.h"
#include "src/ui/shared_state.h"
#include "src/ui/shared_vars.h"
#include "src/ui/windows.h"

namespace quorvel {

namespace {

// FNV-1a, 32 bits: a fixed function, so a shortened name is the same on every run.
uint32_t checksum(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

}  // namespace

std::string workstationName(std::string_view host, std::string_view tty, size_t width) {
    std::string name(host.empty() ? std::string_view("localhost") : host);
    if (!tty.empty()) {
        name += ':';
        name += tty;
    }
    // Workstation names are stored in the tables' code page; a host name is ASCII, anything
    // else in it becomes "_" so that nothing depends on how it would convert.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 33 || static_cast<unsigned char>(c) > 126) c = '_';
    if (name.size() <= width) return name;
    char tail[16];
    std::snprintf(tail, sizeof tail, "~%08x", static_cast<unsigned>(checksum(name)));
    const size_t keep = width > 9 ? width - 9 : 0;
    return name.substr(0, keep) + std::string(tail).substr(0, width - keep);
}

std::string NETNAME() { return workstationName(xb::hostName(), xb::terminalDevice()); }

bool szabhely() {
    xb::Screen& s = xb::screen();
    s.cls();
    s.setPos(0, 0);
    if (xb::os::freeDiskSpace() >= kSpaceWarning) return true;
    s.setColor(colours::ALAPSZIN.str());
    s.box(0, 0, xb::Screen::maxRow(), xb::Screen::maxCol(), frames::HATTER.str());
    const std::string fekete = colours::FEKETE.str();
    KoAblak(4, 10, 19, 70, fekete);
    s.say(6, 12, "FIGYELEM!", fekete);
    s.say(8, 12, "A rendelkezésre álló szabad hely nem elegendő", fekete);
    s.say(9, 12, "új adatok biztonságos felviteléhez!", fekete);
    s.say(11, 12, "Kérjük, hogy biztosítson nagyobb szabad területet a", fekete);
    s.say(12, 12, "könyvelő rendszer részére a Winchesteren!", fekete);
    s.say(17, 12, "Tovább bármely billentyü leütésére . . .", fekete);
    xb::keyboard().inkey(0);
    if (xb::os::freeDiskSpace() < kSpaceMinimum) {
        Uzenet("Még a program müködéséhez sincs elegendő hely", colours::PIROS.str());
        Kilep();
    }
    return true;
}

}  // namespace quorvel
