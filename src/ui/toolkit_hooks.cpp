// The toolkit's seams and their defaults.
#include "src/ui/toolkit_hooks.h"

#include <cstdlib>

#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "src/ui/table_seam.h"

namespace quorvel {

namespace {

void setPrinting(bool on) {
    if (xb::Var* v = xb::findVar("MostNyomtat")) v->value = xb::Value(on);
}

void toDevice(xb::Device device) {
    xb::printChannel().setDevice(device);
    xb::printChannel().setConsole(device == xb::Device::Screen);
}

ToolkitHooks defaults() {
    ToolkitHooks h;
    h.help = [](const std::string&) { return true; };
    h.userMent = [] { return true; };
    h.nyOFF = [] {
        toDevice(xb::Device::Screen);
        return true;
    };
    h.nyON = [] {
        toDevice(xb::Device::Printer);
        setPrinting(true);
        return true;
    };
    h.nyOFFMost = [] {
        toDevice(xb::Device::Screen);
        setPrinting(false);
        return true;
    };
    h.commitAll = [] { seam::commitAllTables(); };
    h.closeAll = [] { seam::closeAllTables(); };
    h.endProgram = [](int code) { std::exit(code); };
    return h;
}

// Puts the default directory back however the call ends.
class DefaultDirKeeper {
public:
    DefaultDirKeeper() : saved_(seam::defaultDirectory()) {}
    ~DefaultDirKeeper() { seam::setDefaultDirectory(saved_); }
    DefaultDirKeeper(const DefaultDirKeeper&) = delete;
    DefaultDirKeeper& operator=(const DefaultDirKeeper&) = delete;

private:
    std::string saved_;
};

template <typename Fn, typename... Args>
bool keepingDirectory(const Fn& fn, const Args&... args) {
    DefaultDirKeeper keep;
    return fn ? fn(args...) : true;
}

}  // namespace

ToolkitHooks& toolkitHooks() {
    static ToolkitHooks hooks = defaults();
    return hooks;
}

void resetToolkitHooks() { toolkitHooks() = defaults(); }

bool callHelp(const std::string& topic) { return keepingDirectory(toolkitHooks().help, topic); }
bool callUserMent() { return keepingDirectory(toolkitHooks().userMent); }
bool callNyOFF() { return keepingDirectory(toolkitHooks().nyOFF); }
bool callNyON() { return keepingDirectory(toolkitHooks().nyON); }
bool callNyOFFMost() { return keepingDirectory(toolkitHooks().nyOFFMost); }

void callCommitAll() {
    if (toolkitHooks().commitAll) toolkitHooks().commitAll();
}

void callCloseAll() {
    if (toolkitHooks().closeAll) toolkitHooks().closeAll();
}

}  // namespace quorvel
