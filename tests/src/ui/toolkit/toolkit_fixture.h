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
#include "src/ui/table_seam.h"
#include "src/ui/toolkit.h"

namespace toolkit_test {

// What Kilep's end throws in a test, in place of ending the process.
struct ProgramEnded {
    int code;
};

// Keeps a picture of the screen at every key wait, so that a test can see what a modal box
// showed while it waited; everything else is the headless back end's.
class SnapshotBackend final : public xb::TermBackend {
public:
    explicit SnapshotBackend(xb::HeadlessBackend& inner) : inner_(inner) {
        previous_ = xb::attachBackend(this);
    }
    ~SnapshotBackend() override { xb::attachBackend(previous_); }
    SnapshotBackend(const SnapshotBackend&) = delete;
    SnapshotBackend& operator=(const SnapshotBackend&) = delete;

    void present(const xb::Screen& s) override { inner_.present(s); }
    int waitKey(double timeout) override {
        if (timeout != 0) shots.push_back(xb::screen().save());
        return inner_.waitKey(timeout);
    }
    int peekKey() override { return inner_.peekKey(); }
    void discardPending() override { inner_.discardPending(); }
    bool colorCapable() const override { return inner_.colorCapable(); }
    void tone(double hz, double ticks) override { inner_.tone(hz, ticks); }
    xb::MemoryFigures memory() override { return inner_.memory(); }
    double now() override { return inner_.now(); }

    std::vector<std::string> shots;

private:
    xb::HeadlessBackend& inner_;
    xb::TermBackend* previous_ = nullptr;
};

// Reading a whole-screen image.
inline std::string shotText(const std::string& image, int row, int col, int len) {
    std::string out;
    for (int c = col; c < col + len && c < 80; ++c) out += image[static_cast<size_t>((row * 80 + c) * 2)];
    return out;
}
inline uint8_t shotAttr(const std::string& image, int row, int col) {
    return static_cast<uint8_t>(image[static_cast<size_t>((row * 80 + col) * 2 + 1)]);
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
        quorvel::seam::setDefaultDirectory("");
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
        quorvel::declareColoursAndBoxes();
        const char* columns[] = {"YPOZ",      "XPOZ",      "MENUNEV",   "BETUPOZ",  "ATLEPHET",
                                 "LEHUZHATO", "MAGYARAZY", "MAGYARAZX", "MAGYARAZ", "ARNYEKOS"};
        for (int i = 0; i < 10; ++i) xb::declarePublic(columns[i], xb::Value(i + 1));
        xb::declarePublic("lMenuLehuz", xb::Value(false));
        xb::declarePublic("lUzenetek", xb::Value(true));
        xb::declarePublic("lKepernyore", xb::Value(true));
        xb::declarePublic("lHang", xb::Value(true));
        xb::declarePublic("MostNyomtat", xb::Value(false));
        xb::declarePublic("ProcName", xb::Value(""));
        xb::declarePublic("nJog", xb::Value(9));
        xb::declarePublic("cHnev", xb::Value(""));
        xb::declarePublic("cegnev", xb::Value(""));
        xb::declarePublic("wdfnev", xb::Value("Minta Kft."));
        xb::declarePublic("RENDSZER", xb::Value("Quorvel"));
        xb::declarePublic("wverzio", xb::Value(" Q.50"));
        xb::declarePublic("cAktDir", xb::Value(""));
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
