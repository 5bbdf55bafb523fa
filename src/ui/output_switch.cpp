// Output device switching between the screen and the printer channel.
#include "src/ui/output_switch.h"

#include <string>

#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/print/channel.h"
#include "src/ui/toolkit_hooks.h"
#include "src/ui/shared_state.h"

namespace quorvel {
namespace {

void toDevice(xb::Device device) {
    auto& ch = xb::printChannel();
    ch.setDevice(device);
    ch.setConsole(device == xb::Device::Screen);
}

void setPrinting(bool on) {
    if (xb::Var* v = shared::MostNyomtat.find())
        v->value = xb::Value(on);
    else
        xb::declarePublic("MostNyomtat", xb::Value(on));
}

const std::string& sharedText(const char* name) { return xb::getVar(name).str(name); }

}  // namespace

bool NyOFF() {
    toDevice(xb::Device::Screen);
    return true;
}

bool NyON() {
    toDevice(xb::Device::Printer);
    if (!shared::lKepernyore.on()) {
        const std::string kimenet = shared::cNyKimenet.str();
        if (kimenet != "LPT1" && kimenet != "PRN") {
            const std::string aktDir = sharedText("cAktDir");
            xb::os::setDefaultDirectory("");
            try {
                xb::printChannel().setPrinterToPrinter(kimenet);
            } catch (const xb::Error&) {
                // the target stays as it was (see the header)
            }
            xb::os::setDefaultDirectory(aktDir);
        }
    }
    setPrinting(true);
    return true;
}

bool NyOFFMost() {
    toDevice(xb::Device::Screen);
    setPrinting(false);
    if (shared::lKepernyore.on()) {
        try {
            xb::printChannel().closePrinter();
        } catch (const xb::Error&) {
            // kept in the channel's failed() for the end of the list to report
        }
    }
    return true;
}

void installOutputSwitch() {
    ToolkitHooks& h = toolkitHooks();
    h.nyOFF = NyOFF;
    h.nyON = NyON;
    h.nyOFFMost = NyOFFMost;
}

}  // namespace quorvel
