// The shared variables, back end and seams that the toolkit's tests run on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/term/headless.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/os/path.h"
#include "src/ui/toolkit.h"
#include "support/screen_vars.h"
#include "support/snapshot_backend.h"

namespace toolkit_test {

// What Kilep's end throws in a test, in place of ending the process.
struct ProgramEnded {
    int code;
};

using fixture::shotAttr;
using fixture::shotText;
using SnapshotBackend = fixture::SnapshotBackend;

// `s` written `n` times, for the rows of a frame.
inline std::string rep(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The seams, recorded.
struct Calls {
    int commits = 0;
    int closes = 0;
    int nyOffMost = 0;
    std::vector<std::string> help;
    int userMent = 0;
};

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override {
        term.setColorCapable(colourScreen());
        declareSharedVariables();
        quorvel::resetToolkitHooks();
        quorvel::ToolkitHooks& h = quorvel::toolkitHooks();
        h.endProgram = [](int code) { throw ProgramEnded{code}; };
        h.commitAll = [this] { ++calls.commits; };
        h.closeAll = [this] { ++calls.closes; };
        h.help = [this](const std::string& topic) {
            calls.help.push_back(topic);
            return true;
        };
        h.userMent = [this] {
            ++calls.userMent;
            return true;
        };
        auto defaultOffMost = h.nyOFFMost;
        h.nyOFFMost = [this, defaultOffMost] {
            ++calls.nyOffMost;
            return defaultOffMost();
        };
        xb::os::setDefaultDirectory("");
        xb::printChannel().setDevice(xb::Device::Screen);
        xb::printChannel().setConsole(true);
    }
    void TearDown() override {
        quorvel::resetToolkitHooks();
        xb::printChannel().setDevice(xb::Device::Screen);
        xb::printChannel().setConsole(true);
    }

    virtual bool colourScreen() const { return true; }

    // What the start-up declares before the first screen, as far as the toolkit reads it.
    static void declareSharedVariables() {
        fixture::declareScreenVariables();
        fixture::declarePublics({{"lUzenetek", true},
                                 {"lHang", true},
                                 {"cHnev", ""},
                                 {"cegnev", ""},
                                 {"wdfnev", "Minta Kft."},
                                 {"RENDSZER", "Quorvel"},
                                 {"wverzio", " Q.50"}});
    }

    static std::string var(const char* name) { return xb::getVar(name).str(); }
    static uint8_t attrOf(const char* colourVar) { return xb::screen().standardOf(var(colourVar)); }
    // A screen full of one letter in one attribute, so that what a function draws shows.
    static void fill(unsigned char ch = 'x', uint8_t attr = 0x1E) {
        for (int r = 0; r < 25; ++r)
            xb::screen().sayAttr(r, 0, std::string(80, static_cast<char>(ch)), attr);
    }

    xb::HeadlessBackend term;
    SnapshotBackend snap{term};
    Calls calls;
};

class MonoToolkitTest : public ToolkitTest {
protected:
    bool colourScreen() const override { return false; }
};

}  // namespace toolkit_test
