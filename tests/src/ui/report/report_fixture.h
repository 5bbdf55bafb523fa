// Fixture of the report output tests: the shared variables a list reads, a scratch year
// directory as the working directory, a fake spooler on PATH, the headless screen with a
// snapshot of every screen a key wait was made on, and golden work files as readable text.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/term/headless.h"
#include "platform/term/screen.h"
#include "platform/text/cp852.h"
#include "platform/text/dates.h"
#include "src/ui/colours.h"
#include "src/ui/toolkit_hooks.h"
#include "support/golden.h"
#include "support/print_setup.h"
#include "support/snapshot_backend.h"
#include "tests/platform/print/fixtures.h"

namespace reporttest {

namespace fs = std::filesystem;

// The headless back end, with the screen kept as rows of text at each key wait: a box that a
// routine shows while it waits and removes before it returns can still be checked.
class SnapshotBackend final : public fixture::HeadlessOnTop {
public:
    // The screens at the waits, in order; each 25 rows of 80 code page 852 characters.
    const std::vector<std::vector<std::string>>& shots() const { return shots_; }

    int waitKey(double t) override {
        if (t != 0) {  // a wait, not a look at the keyboard
            std::vector<std::string> rows;
            for (int r = 0; r < xb::Screen::kRows; ++r) {
                std::string row;
                for (int c = 0; c < xb::Screen::kCols; ++c)
                    row += static_cast<char>(xb::screen().cell(r, c).ch);
                rows.push_back(row);
            }
            shots_.push_back(std::move(rows));
        }
        return HeadlessOnTop::waitKey(t);
    }

private:
    std::vector<std::vector<std::string>> shots_;
};

class WorkingDir {
public:
    explicit WorkingDir(const fs::path& p) : old_(fs::current_path()) { fs::current_path(p); }
    ~WorkingDir() {
        std::error_code ec;
        fs::current_path(old_, ec);
    }

private:
    fs::path old_;
};

// The shared variables with the start-up's values (a colour screen), a list of company 12
// on workstation 3 going to the viewer.
inline void declareSharedVariables() {
    using xb::Value;
    quorvel::declareColoursAndBoxes();
    const std::pair<const char*, Value> vars[] = {
        {"lKepernyore", Value(true)},   {"lNemIrt", Value(true)},
        {"nBm", Value(3)},              {"wdfnev", Value("Minta Szövetkezet")},
        {"RENDSZER", Value("QUORVEL BÉR 2022")}, {"GYARTO", Value("QUORVEL")},
        {"FEHER", Value("n/w, w+/n")},  {"CIAN", Value("n/gb, w+/b")},
        {"PIROS", Value("w+/r")},       {"SARGAF", Value("gr+/n, n/w")},
        {"KIEMELT", Value("w+/n, w+/b,,, bg/n")}, {"VILLOG", Value("n*/gb")},
        {"DUPLA", Value("╔═╗║╝═╚║ ")},  {"SIMA", Value("┌─┐│┘─└│ ")},
        {"cNyTipus", Value("EPSON-ESC/P")}, {"cNyKimenet", Value("LPT1")},
        {"MostNyomtat", Value(false)},  {"wsorszam", Value(12)},
        {"terminal", Value("3")},       {"lHang", Value(true)},
        {"WIN_NYOM", Value("")},        {"pdffile", Value("")},
        {"nyom_mod", Value("MAX")},     {"path", Value("12")},
    };
    for (const auto& [name, value] : vars) xb::declarePublic(name, value);
}

class ReportTest : public ::testing::Test {
protected:
    ReportTest() {
        declareSharedVariables();
        quorvel::resetToolkitHooks();
        xb::setDateFormat("yyyy.mm.dd");
        fixture::spoolToScreen(dir.path().string(), "3");
        fs::create_directories(dir.path() / "12");
    }
    ~ReportTest() override {
        try {
            xb::printChannel().closePrinter();
        } catch (...) {
        }
    }

    xb::HeadlessBackend& term() { return snap.script(); }
    static void set(const char* name, xb::Value v) { xb::setVar(name, std::move(v)); }
    std::string file(const std::string& name) const { return printtest::readFile(dir.path() / name); }

    printtest::FakeSpooler lp;
    printtest::PathOverride pathOverride{lp.path()};
    printtest::ScratchDir dir;
    WorkingDir cwd{dir.path()};
    SnapshotBackend snap;
};

// A work file or a printer job as readable UTF-8 text: CR LF ends a line; every other control
// byte is a name in angle brackets ("<FF>", "<ESC>", "<BEL>", "<NUL>", "<CR>", else "<nn>"),
// and "<no line end>" follows a last line without one (the test kit's golden form).
inline std::string readable(const std::string& bytes) { return golden::readable(bytes, "CP852", "\r\n"); }

// The bytes against tests/golden/report/<name>, which holds them as readable(); the file is
// written by hand from the list's rules, never from this output.
inline void expectGolden(const std::string& name, const std::string& bytes) {
    const fs::path p = fs::path(QUORVEL_SOURCE_DIR) / "tests/golden/report" / name;
    EXPECT_TRUE(golden::sameAs(bytes, printtest::readFile(p), "CP852", "\r\n")) << "golden file " << p;
}

}  // namespace reporttest
