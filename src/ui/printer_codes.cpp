// Printer control codes by printer type, and the wait for a ready printer.
#include "src/ui/printer_codes.h"

#include "platform/print/channel.h"
#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "src/ui/messages.h"
#include "src/ui/shared_vars.h"
#include "src/ui/shared_state.h"

namespace quorvel {
namespace {

using namespace std::string_view_literals;

// One attribute name: the EPSON-ESC/P bytes or the master-select bits it adds, and the
// bytes of the other three types. A cell may hold NUL, hence the _sv literals.
struct Attribute {
    std::string_view name;
    std::string_view epson;
    // Summed over all names of the string and sent once, as the ESC ! byte at the end of
    // printerCodes; 0 where the name works through its own bytes in `epson`.
    int epsonBits;
    std::string_view ibm;  // after the ESC 6 that every IBM name writes
    std::string_view pcl3;
    std::string_view pcl5;
};

// The literal is split before "F" because a hex escape takes every hex digit that follows: "\x1bF"
// would be read as one character.
constexpr std::string_view kIbmReset = "\x1bW0\x1b\x12\x1b" "F\x1bH\x1bI0\x1bT\x1b-0\x1b_0"sv;

constexpr Attribute kAttributes[] = {
    {"P10", "", 0, "\x1bI0\x1b\x12", "\x1b(s10H", "\x1b(s10H"},
    {"P12", "", 1, "\x1bI0\x1b\x12", "\x1b(s12H", "\x1b(s12H"},
    {"Condens", "", 4, "\x1bI0\x1b\x0f", "\x1b(s20h12V", "\x1b(s18h18v4102T"},
    {"Emphasized", "", 8, "\x1b" "E", "", ""},
    {"Dstrike", "", 16, "\x1bG", "\x1b(s3B", "\x1b(s3B"},
    {"Dwidth", "", 32, "\x1bW1", "\x1b(s5H", "\x1b(s5H"},
    {"Italics", "", 64, "", "\x1b(s1S", "\x1b(s1S"},
    {"Underline", "", 128, "\x1b-1", "\x1b&d1D", "\x1b&d1D"},
    {"Dheight", "\x1bw\x01", 0, "", "", ""},
    {"Sans", "\x1bx\x01\x1bk\x01", 0, "\x1bI2", "\x1b(s2Q", "\x1b(s2Q"},
    {"Roman", "\x1bx\x01\x1bk\0"sv, 0, "\x1bI2", "\x1b(s2Q", "\x1b(s2Q"},
    {"Initialize", "\x1b@", 0, kIbmReset, "\x1b" "E", "\x1b" "E"},
    {"Alap", "\x1b!\0\x1bw\0\x1bx\0"sv, 0, kIbmReset, "\x1b(s0p10h12v0s0b3t1Q\x1b&d@\x1b(10U",
     "\x1b(s0p10h12v0s0b3t1Q\x1b&d@\x1b(17U"},
};

// Exact match by a linear search. The result points into the constant table, so it stays valid;
// nullptr stands for an unknown name, and callers test for it before use.
const Attribute* attribute(std::string_view name) {
    for (const auto& a : kAttributes)
        if (a.name == name) return &a;
    return nullptr;
}

}  // namespace

std::string printerCodes(std::string_view cAllit, std::string_view cNyTipus) {
    // Epson is also the fallback for a type that matches none of the names below.
    enum { Epson, Ibm, Pcl3, Pcl5 } type = Epson;
    if (cNyTipus == "IBM-PROPRINTER") type = Ibm;
    else if (cNyTipus == "HP-PCL3") type = Pcl3;
    else if (cNyTipus == "HP-PCL5") type = Pcl5;

    std::string out;
    if (cAllit.empty()) return out;
    int nKod = 0;
    // Each turn takes the name before the first "|" and cuts it off together with its bar, so the
    // search always starts at the front. Position 0 means an empty name and stops the loop:
    // "Alap||Sans|" handles Alap only.
    for (size_t nHely = cAllit.find('|'); nHely != std::string_view::npos && nHely > 0;
         nHely = cAllit.find('|')) {
        const Attribute* a = attribute(cAllit.substr(0, nHely));
        switch (type) {
        case Ibm:
            out += "\x1b" "6";
            if (a) out += a->ibm;
            break;
        case Pcl3:
            if (a) out += a->pcl3;
            break;
        case Pcl5:
            if (a) out += a->pcl5;
            break;
        case Epson:
            if (a) {
                out += a->epson;
                nKod += a->epsonBits;
            }
            break;
        }
        cAllit.remove_prefix(nHely + 1);
    }
    // Tests the type's name rather than `type`, since Epson also covers unknown types, which get
    // no master-select. It comes last because ESC ! sets all its modes at once:
    // "Alap|Condens|Dwidth|" first writes the ESC ! 0 of Alap, then ends with ESC ! and 4 + 32 =
    // 36.
    if (cNyTipus == "EPSON-ESC/P") {
        out += "\x1b!";
        out += static_cast<char>(nKod & 0xff);
    }
    return out;
}

bool Bekapcs() {
    auto& ch = xb::printChannel();
    xb::PrinterState state = ch.printerState();
    if (!state.ready) {
        ch.setDevice(xb::Device::Screen);
        ch.setConsole(true);
        // Saved before the box is drawn, so that both ways out of the wait can put the screen
        // back.
        const std::string savedScreen = xb::screen().save();
        // The spooler's reason goes on a second line: without it "not ready" would wait for
        // a printer that this machine does not have.
        std::string message = "A nyomtató nem üzemkész...Várok a nyomtatóra...Kilépés <ESC>";
        if (!state.message.empty()) message += ";" + state.message;
        Muvelet(message, colours::PIROS.str());
        // The wait for a key, up to 0.1 second, also paces the polling of the printer. Keys other
        // than Escape are taken and dropped.
        while (!ch.isPrinter()) {
            if (xb::keyboard().inkey(0.1) == xb::K_ESC) {
                ch.setDevice(xb::Device::Screen);
                ch.setConsole(true);
                xb::screen().restore(savedScreen);
                return false;
            }
        }
        xb::screen().restore(savedScreen);
    }
    ch.setDevice(xb::Device::Printer);
    ch.setConsole(false);
    return true;
}

bool Nyomtato(std::string_view cAllit) {
    auto& ch = xb::printChannel();
    if (shared::lKepernyore.on()) {
        ch.setDevice(xb::Device::Printer);
        ch.setConsole(false);
        return true;
    }
    // Bekapcs has already turned the device to the printer when it gives true, so the codes can be
    // written straight away.
    if (!Bekapcs()) return false;
    const std::string codes = printerCodes(cAllit, shared::cNyTipus.str());
    if (!codes.empty()) ch.write(codes);
    return true;
}

}  // namespace quorvel
