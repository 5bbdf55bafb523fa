// The toolkit's seams and their defaults.
#include "src/ui/shared_state.h"
#include "src/ui/toolkit_hooks.h"

#include <cstdlib>

#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "src/ui/prelude.h"

namespace quorvel {

namespace {

// Does nothing while MostNyomtat is not declared, so the default hooks can run before the variable
// exists.
void setPrinting(bool on) {
    if (xb::Var* v = shared::MostNyomtat.find()) v->value = xb::Value(on);
}

// Device and console are switched together: console output is on only while the device is the
// screen.
void toDevice(xb::Device device) {
    xb::printChannel().setDevice(device);
    xb::printChannel().setConsole(device == xb::Device::Screen);
}

void commitAllTables() {
    if (xb::WorkAreas* wa = xb::WorkAreas::active()) wa->commitAll();
}

// Every table of every work area closed, work area 1 selected even when a close fails.
void closeAllTables() {
    xb::WorkAreas* wa = xb::WorkAreas::active();
    if (!wa) return;
    try {
        wa->closeAll();
    } catch (...) {
        wa->select(1);
        throw;
    }
    wa->select(1);
}

// Every hook gets a working default, so the toolkit runs before the program installs its own.
// nyOFF and nyOFFMost both return output to the screen, but only nyOFFMost clears MostNyomtat;
// after nyOFF the printing flag stays as it was.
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
    h.commitAll = commitAllTables;
    h.closeAll = closeAllTables;
    // std::exit does not return and does not unwind the stack, so destructors of the callers'
    // local objects do not run.
    h.endProgram = [](int code) { std::exit(code); };
    h.completeJournals = [](const std::string&) { return true; };
    return h;
}

// The keep object lives until the hook has returned or thrown, so it spans the whole call. An
// empty hook counts as success and gives true.
template <typename Fn, typename... Args>
bool keepingDirectory(const Fn& fn, const Args&... args) {
    DefaultDirectory keep;
    return fn ? fn(args...) : true;
}

}  // namespace

// The one set of hooks is built on the first call and returned by reference, so an assignment
// through it holds for all later calls.
ToolkitHooks& toolkitHooks() {
    static ToolkitHooks hooks = defaults();
    return hooks;
}

// Replaces the whole set, so every hook installed so far is dropped, not just a chosen one.
void resetToolkitHooks() { toolkitHooks() = defaults(); }

bool callHelp(const std::string& topic) { return keepingDirectory(toolkitHooks().help, topic); }
bool callUserMent() { return keepingDirectory(toolkitHooks().userMent); }
bool callNyOFF() { return keepingDirectory(toolkitHooks().nyOFF); }
bool callNyON() { return keepingDirectory(toolkitHooks().nyON); }
bool callNyOFFMost() { return keepingDirectory(toolkitHooks().nyOFFMost); }

// Called directly, without keepingDirectory, since the hook returns nothing; an empty one is
// skipped.
void callCommitAll() {
    if (toolkitHooks().commitAll) toolkitHooks().commitAll();
}

void callCloseAll() {
    if (toolkitHooks().closeAll) toolkitHooks().closeAll();
}

bool callCompleteJournals(const std::string& companyDosDir) {
    return keepingDirectory(toolkitHooks().completeJournals, companyDosDir);
}

}  // namespace quorvel
