// The installation, work areas, shared variables, key script and second workstation that the
// tests of the company screens run on; a picture of the screen is kept at every key wait.
#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/entry/settings.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/headless.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/dates.h"
#include "platform/text/text.h"
#include "src/ui/colours.h"
#include "src/ui/toolkit_hooks.h"
#include "support/fixture_install.h"

namespace screens_test {

// The headless back end, and at every key wait with a time limit or none a picture of the
// screen and whatever the test wants to note at that moment.
class Backend final : public xb::TermBackend {
public:
    // The destructor attaches the former back end again. `inner` must outlive this object, which
    // is why ScreensTest declares `term` before `back`.
    explicit Backend(xb::HeadlessBackend& inner) : inner_(inner) { previous_ = xb::attachBackend(this); }
    ~Backend() override { xb::attachBackend(previous_); }
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    void present(const xb::Screen& s) override { inner_.present(s); }
    int waitKey(double timeout) override {
        // The picture is stored before `onWait` runs, so a callback at the first wait already
        // finds shots.size() == 1 and can tell by the count which wait it is in.
        shots.push_back(xb::screen().save());
        if (onWait) onWait();
        return inner_.waitKey(timeout);
    }
    int peekKey() override { return inner_.peekKey(); }
    void discardPending() override { inner_.discardPending(); }
    bool colorCapable() const override { return inner_.colorCapable(); }
    void tone(double hz, double ticks) override { inner_.tone(hz, ticks); }
    xb::MemoryFigures memory() override { return inner_.memory(); }
    double now() override { return inner_.now(); }

    std::vector<std::string> shots;
    std::function<void()> onWait;

private:
    xb::HeadlessBackend& inner_;
    xb::TermBackend* previous_ = nullptr;
};

// A saved picture holds 80 cells a row and two bytes a cell, the character first: row 20, column
// 72 is byte (20 * 80 + 72) * 2 = 3344. The cut stops at column 80 instead of running into the
// next row.
inline std::string shotText(const std::string& image, int row, int col, int len) {
    std::string out;
    for (int c = col; c < col + len && c < 80; ++c) out += image[static_cast<size_t>((row * 80 + c) * 2)];
    return out;
}
// Each of the 25 rows is searched by itself, so a text that wraps onto a second row is not found.
inline bool shown(const std::vector<std::string>& shots, const std::string& text) {
    for (const auto& s : shots)
        for (int r = 0; r < 25; ++r)
            if (shotText(s, r, 0, 80).find(text) != std::string::npos) return true;
    return false;
}

// A second workstation (fork): runs `body(in, out)`, taking orders on `in` and reporting on
// `out`, one byte each.
class Peer {
public:
    // Orders go down one pipe and reports come up the other. If a pipe cannot be made, pid_ stays
    // -1 and receive() gives 0.
    explicit Peer(const std::function<void(int, int)>& body) {
        int down[2], up[2];
        if (::pipe(down) != 0 || ::pipe(up) != 0) return;
        ::signal(SIGPIPE, SIG_IGN);
        pid_ = ::fork();
        // Each side closes the ends it does not use. A child that kept down[1] open would never
        // see end of file on down[0] when the parent closes its end.
        if (pid_ == 0) {
            ::close(down[1]);
            ::close(up[0]);
            // The child leaves by _exit(), so it runs neither the fixture's destructors nor the
            // remaining tests a second time. Code 90 marks an exception that left `body`.
            int rc = 0;
            try {
                body(down[0], up[1]);
            } catch (...) {
                rc = 90;
            }
            ::_exit(rc);
        }
        ::close(down[0]);
        ::close(up[1]);
        to_ = down[1];
        from_ = up[0];
    }
    ~Peer() { finish(); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    char receive() { return receiveOn(from_); }
    // The pipe is closed before waitpid(): end of file releases a peer that waits in receiveOn().
    // With pid_ set to -1, a second call, such as the destructor's, returns the kept status.
    int finish() {
        if (pid_ <= 0) return status_;
        ::close(to_);
        int st = 0;
        ::waitpid(pid_, &st, 0);
        ::close(from_);
        pid_ = -1;
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128;
        return status_;
    }
    static void sendOn(int fd) { (void)!::write(fd, ".", 1); }
    // Waits at most ten seconds. Timeout, error and end of file all give 0, so a test compares the
    // result with '.' to know that the byte really came.
    static char receiveOn(int fd) {
        struct pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) return 0;
        char c = 0;
        return ::read(fd, &c, 1) == 1 ? c : 0;
    }

private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1, status_ = -1;
};

// A peer that opens a table shared, locks record `rec` and holds it until the test ends.
inline std::function<void(int, int)> lockingRecord(const std::string& path, uint32_t rec) {
    return [=](int in, int out) {
        auto t = xb::Table::open(path, {false, false});
        t->goTo(rec);
        if (!t->rlock()) ::_exit(91);
        // The report is sent once the lock is held, so a test that has received '.' can count on
        // the record being locked. A failed lock exits with 91 and sends nothing.
        Peer::sendOn(out);
        // The wait ends when finish() closes the pipe, or after the ten seconds of receiveOn(), so
        // the part of a test that needs the lock has to fit into that time.
        Peer::receiveOn(in);
    };
}

// The names of the company form variables.
inline std::vector<std::string> formVariables() {
    std::vector<std::string> v = {
        "M_CEGNEV",   "M_ADOSZAM",  "M_TB_TORZS", "M_TEV_FOGL", "M_BANKSZAM", "M_ELSZSZLA", "M_KONYV_TI",
        "M_AFA_MOD",  "M_UTK_K",    "M_DEVIZA_K", "M_FOLYO_K",  "M_CEGJEGYZ", "M_IRSZAM",   "M_HELYSEG",
        "M_UTCA",     "M_L_IRSZAM", "M_L_HELYS",  "M_L_UTCA",   "M_UGYINTEZ", "M_ALAIRO_K", "M_ALAIRO_B",
        "M_TELEFON",  "M_TELEFAX",  "M_PENZNEM",  "M_ORSZAG",   "M_EGYEB1",   "M_EGYEB2",   "M_JOG",
        "M_TART_C_1", "M_TART_C_2", "M_TART_N_1", "M_TART_N_2", "M_TART_L_1", "M_TART_L_2", "M_TART_L_3",
        "M_TART_D_1", "M_TART_D_2", "M_P_KEP",    "M_B_KEP",    "M_NOV_B1TK", "M_NOV_B1SZ", "M_CSO_B1TK",
        "M_CSO_B1SZ", "M_NOV_P1TK", "M_NOV_P1SZ", "M_CSO_P1TK", "M_CSO_P1SZ", "M_KINT_NAP", "M_KINT_KAM",
        "M_KO_IDO",   "M_MEGJEGYZ", "M_DATUM"};
    for (int i = 1; i <= 12; ++i) v.push_back("M_DATUM" + std::to_string(i));
    for (int i = 1; i <= 12; ++i) v.push_back("M_OSSZ" + std::to_string(i));
    return v;
}

// Gives each test its own installation, work areas and key script. A derived SetUp() calls this
// one first and then builds the year 2022, the directory that year() points into.
class ScreensTest : public ::testing::Test {
protected:
    ScreensTest() : routine_("MAIN") {}

    void SetUp() override {
        // These settings outlive the fixture object, so a value changed by one test would reach
        // the next if they were not set afresh.
        xb::tableSettings() = {};
        xb::tableSettings().deletedHidden = true;
        xb::entrySettings() = xb::EntrySettings{};
        xb::setDateFormat("yyyy.mm.dd");
        wa.install();
        wa.setExclusiveDefault(false);
        quorvel::resetToolkitHooks();
        // A path that would end the program throws instead, so it shows as a failure of that one
        // test.
        quorvel::toolkitHooks().endProgram = [](int) { throw std::runtime_error("program ended"); };
        quorvel::declareColoursAndBoxes();
        const char* columns[] = {"YPOZ",      "XPOZ",      "MENUNEV",   "BETUPOZ",  "ATLEPHET",
                                 "LEHUZHATO", "MAGYARAZY", "MAGYARAZX", "MAGYARAZ", "ARNYEKOS"};
        // The values follow the order of the names: YPOZ is 1, XPOZ is 2, and so on up to ARNYEKOS
        // with 10.
        for (int i = 0; i < 10; ++i) xb::declarePublic(columns[i], xb::Value(i + 1));
        // Tests rely on these starting values to see a change: vceg is 1, g_cKezdonap is
        // 2014.01.01, and wsorszam is a logical false until a company's number replaces it.
        const std::pair<const char*, xb::Value> publics[] = {
            {"lMenuLehuz", false}, {"lUzenetek", false},  {"lKepernyore", true}, {"lHang", false},
            {"MostNyomtat", false}, {"ProcName", ""},     {"nJog", 9},           {"cAktDir", ""},
            {"na", "A"},           {"terminal", "1"},    {"path", "1"},         {"wsorszam", false},
            {"vceg", 1},           {"cegekfel", false},  {"wtipus", " "},       {"wkida", xb::Date()},
            {"cegszama", ""},      {"cegnev", ""},       {"cegnevH", ""},       {"cegnevc", ""},
            {"cegadoszam", ""},    {"cegtelep", ""},     {"ceghelyseg", ""},    {"cegutca", ""},
            {"cegirany", ""},      {"cegugyintez", ""},  {"cegtelefon", ""},    {"cegtbtorzsszam", ""},
            {"afamod", ""},        {"lBT", false},       {"lHarmasKf", false},  {"lUtk", false},
            {"lDeviza", false},    {"lFolyo", false},    {"lRFolyo", false},    {"lIdoSor", false},
            {"lKonyveltK", false}, {"lKonyveltF", false}, {"cAzonnal", "I"},    {"g_cKezdonap", "2014.01.01"}};
        for (const auto& [n, v] : publics) xb::declarePublic(n, v);
        for (const std::string& n : formVariables()) startup_.declare(n);
    }
    void TearDown() override {
        wa.closeAll();
        quorvel::resetToolkitHooks();
        xb::keyboard().reset();
    }

    // The register tables of the year directory with these companies (cegek records) and
    // cegek2 records.
    void makeRegister(const std::vector<fixture::Record>& cegek, const std::vector<fixture::Record>& cegek2 = {}) {
        // The two lists are written independently, so cegek2 may be shorter than cegek, or empty
        // when left out; tests use this for companies that have no cegek2 record.
        fixture::makeTable(year("cegek.dbf"), "cegek", cegek);
        fixture::makeTable(year("cegek2.dbf"), "cegek2", cegek2);
    }
    // A company record of the register with its serial number.
    static fixture::Record company(int n, const std::string& nev, const std::string& adoszam,
                                   fixture::Record more = {}) {
        // The serial number is right-aligned in five characters, so company 2 is stored as four
        // blanks and "2".
        fixture::Record r = {{"sorszam", xb::Value(xb::padl(std::to_string(n), 5))},
                             {"D_CEGNEV", xb::Value(nev)},
                             {"D_ADOSZAM", xb::Value(adoszam)}};
        r.insert(r.end(), more.begin(), more.end());
        return r;
    }

    std::string year(const std::string& rel) const { return inst.dir("2022/" + rel); }
    // Looks through the pictures of the key waits and not at the present screen: a text drawn and
    // removed between two waits is not found.
    bool sawText(const std::string& text) const { return shown(back.shots, text); }
    static std::string var(const char* name) { return xb::getVar(name).str(); }
    static const xb::Value& val(const char* name) { return xb::getVar(name); }

    fixture::Installation inst;
    xb::WorkAreas wa;
    xb::HeadlessBackend term;
    Backend back{term};
    xb::Routine routine_;
    xb::Private startup_;
};

}  // namespace screens_test
