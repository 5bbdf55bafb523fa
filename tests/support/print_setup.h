// The print channel as a list test starts it: no printer, spooling into a scratch directory
// under a workstation's name, output to the screen only, the print head at the origin.
#pragma once

#include <string>

#include "platform/print/channel.h"

namespace fixture {

inline void spoolToScreen(const std::string& spoolDir, const std::string& workstation) {
    auto& ch = xb::printChannel();
    ch.closePrinter();
    ch.setSpool(spoolDir, workstation);
    ch.setDevice(xb::Device::Screen);
    ch.setConsole(true);
    ch.setPrc(0, 0);
}

}  // namespace fixture
