// A year directory built by code with the installer's functions, the run's work areas, the
// headless screen with a picture at every key wait, and the seams of the end of the program,
// the company selection and the leaves, as the shell's tests need them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/settings.h"
#include "platform/memvar/memvar.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/print/channel.h"
#include "platform/term/headless.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/dates.h"
#include "platform/value/error.h"
#include "src/shell/installation.h"
#include "src/shell/main_menu.h"
#include "src/shell/shell_hooks.h"
#include "src/shell/startup.h"
#include "src/ui/toolkit_hooks.h"

namespace shell_test {

namespace fs = std::filesystem;

inline const std::string kSchemaDir = std::string(QUORVEL_SOURCE_DIR) + "/schema";

// What the end of the program throws in a test, in place of ending the process.
struct ProgramEnded {
    int code;
};

// The headless back end with a picture of the screen at every key wait that waits, so that
// a test sees what a box showed while it waited.
class Snapshots final : public xb::TermBackend {
public:
    explicit Snapshots(xb::HeadlessBackend& inner) : inner_(inner) { previous_ = xb::attachBackend(this); }
    ~Snapshots() override { xb::attachBackend(previous_); }
    Snapshots(const Snapshots&) = delete;
    Snapshots& operator=(const Snapshots&) = delete;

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

    // Whether any picture showed `text` on `row`.
    bool showed(int row, const std::string& text) const {
        for (const std::string& s : shots)
            if (rowOf(s, row).find(text) != std::string::npos) return true;
        return false;
    }
    bool showedAnywhere(const std::string& text) const {
        for (const std::string& s : shots)
            for (int r = 0; r < 25; ++r)
                if (rowOf(s, r).find(text) != std::string::npos) return true;
        return false;
    }
    static std::string rowOf(const std::string& image, int row) {
        std::string out;
        for (int c = 0; c < 80; ++c) out += image[static_cast<size_t>((row * 80 + c) * 2)];
        return out;
    }

    std::vector<std::string> shots;

private:
    xb::HeadlessBackend& inner_;
    xb::TermBackend* previous_ = nullptr;
};

// A file system whose free space is given by the test, one figure a question (the last one
// repeated).
class SpaceFs final : public xb::os::FileSystem {
public:
    explicit SpaceFs(std::vector<uint64_t> figures) : figures_(std::move(figures)) {}
    std::unique_ptr<xb::os::File> open(const std::string& p, xb::os::OpenMode m) override { return base().open(p, m); }
    bool exists(const std::string& p) override { return base().exists(p); }
    void remove(const std::string& p) override { base().remove(p); }
    void rename(const std::string& a, const std::string& b) override { base().rename(a, b); }
    std::vector<std::string> list(const std::string& d) override { return base().list(d); }
    bool isDirectory(const std::string& p) override { return base().isDirectory(p); }
    void makeDirectory(const std::string& p) override { base().makeDirectory(p); }
    xb::os::FileId id(const std::string& p) override { return base().id(p); }
    uint64_t freeSpace(const std::string&) override {
        uint64_t f = figures_[std::min(asked, figures_.size() - 1)];
        ++asked;
        return f;
    }
    size_t asked = 0;

private:
    static xb::os::FileSystem& base() { return xb::os::posixFileSystem(); }
    std::vector<uint64_t> figures_;
};

// The tables the start-up and the first menu actions need.
inline const std::vector<std::string> kStartTables = {"terminal", "param",  "ber",    "ber21", "cegek",
                                                      "cegek2",   "user0",  "hibak",  "help",  "am0",
                                                      "beallit"};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qrvshell.XXXXXX";
        root = mkdtemp(tmpl);
        year = root + "/2022";
        fs::create_directories(year);
        for (const std::string& t : kStartTables) quorvel::installTable(kSchemaDir, t, year, true);
        xb::os::setWorkingDirectory(year);
        xb::os::setInstallationRoot(root);
        xb::os::setDefaultDirectory("");
        xb::tableSettings() = {};
        xb::entrySettings() = {};
        xb::keyboard().reset();
        wa.install();
        wa.setExclusiveDefault(true);
        wa.select(1);
        quorvel::resetToolkitHooks();
        quorvel::resetShellHooks();
        quorvel::toolkitHooks().endProgram = [](int code) { throw ProgramEnded{code}; };
        quorvel::shellHooks().beforeLeaf = [this](const std::string& leaf) {
            leaves.push_back(leaf);
            if (onLeaf) onLeaf(leaf);
        };
        xb::printChannel().setDevice(xb::Device::Screen);
        xb::printChannel().setConsole(true);
        xb::setDateFormat("yyyy.mm.dd");
    }
    void TearDown() override {
        wa.closeAll();
        quorvel::resetToolkitHooks();
        quorvel::resetShellHooks();
        xb::keyboard().reset();
        xb::tableSettings() = {};
        xb::entrySettings() = {};
        xb::printChannel().closePrinter();
        xb::printChannel().setDevice(xb::Device::Screen);
        xb::printChannel().setConsole(true);
        xb::os::setFileSystem(nullptr);
        xb::os::setDefaultDirectory("");
        xb::os::setWorkingDirectory("");
        xb::os::setInstallationRoot("");
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Runs the start-up; the main-menu state is kept for the loop.
    void start() { st = quorvel::startUp(); }
    // Runs the main-menu loop until the program ends; gives the end's code.
    int runLoop() {
        try {
            quorvel::mainMenuLoop(st);
        } catch (const ProgramEnded& e) {
            return e.code;
        } catch (const xb::Error& e) {
            // A wait the script did not expect: say where it stopped.
            ADD_FAILURE() << e.describe() << "\n" << term.dump();
        }
        return -1;
    }
    // Runs the whole start-up; gives the end's code, or -1 when it went on to the menu.
    int startEnds() {
        try {
            start();
        } catch (const ProgramEnded& e) {
            return e.code;
        }
        return -1;
    }

    // A table of the year directory opened for a look, in an area of its own.
    std::unique_ptr<xb::Table> open(const std::string& table) {
        return xb::Table::open(year + "/" + table + ".dbf", {false, true});
    }
    std::string field(const std::string& table, const char* name, uint32_t rec = 1) {
        auto t = open(table);
        t->goTo(rec);
        return t->get(name).str();
    }
    void setParamName(const std::string& name) {
        auto t = xb::Table::open(year + "/param.dbf", {true, false});
        t->goTop();
        t->put("D_FNEV", xb::Value(name));
        t->close();
    }
    static std::string rowText(int row) { return Snapshots::rowOf(xb::screen().save(), row); }

    std::string root, year;
    xb::WorkAreas wa;
    xb::HeadlessBackend term;
    Snapshots snap{term};
    quorvel::MainMenuState st;
    std::vector<std::string> leaves;
    std::function<void(const std::string&)> onLeaf;
};

}  // namespace shell_test
