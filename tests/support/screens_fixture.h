// The installation, work areas, shared variables, key script and second workstation that the
// screen tests of every folder run on; a picture of the screen is kept at every key wait.
#pragma once

#include <gtest/gtest.h>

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
#include "src/shell/vars.h"
#include "src/ui/colours.h"
#include "src/ui/toolkit_hooks.h"
#include "support/border_watch.h"
#include "support/fixture_install.h"
#include "support/peer.h"
#include "support/screen_vars.h"
#include "support/snapshot_backend.h"

namespace screens_test {

// The headless back end with a picture of the screen at every key wait, the mere looks
// for a key included, and whatever the test wants to note at that moment (onWait).
class Backend final : public fixture::SnapshotBackend {
public:
    explicit Backend(xb::HeadlessBackend& inner) : SnapshotBackend(inner, Shots::EveryWait) {}
};
using fixture::shotText;
using fixture::shown;
using fixture::lockingFile;
using fixture::lockingRecord;
using fixture::Peer;

class ScreensTest : public ::testing::Test {
protected:
    ScreensTest() : routine_("MAIN") {}

    void SetUp() override {
        xb::tableSettings() = {};
        xb::tableSettings().deletedHidden = true;
        xb::entrySettings() = xb::EntrySettings{};
        xb::setDateFormat("yyyy.mm.dd");
        wa.install();
        wa.setExclusiveDefault(false);
        quorvel::resetToolkitHooks();
        quorvel::toolkitHooks().endProgram = [](int) { throw std::runtime_error("program ended"); };
        fixture::declareScreenVariables();
        fixture::declarePublics({
            {"lUzenetek", false},  {"lHang", false},      {"na", "A"},
            {"terminal", "1"},     {"path", "1"},         {"wsorszam", false},
            {"vceg", 1},           {"cegekfel", false},  {"wtipus", " "},       {"wkida", xb::Date()},
            {"cegszama", ""},      {"cegnev", ""},       {"cegnevH", ""},       {"cegnevc", ""},
            {"cegadoszam", ""},    {"cegtelep", ""},     {"ceghelyseg", ""},    {"cegutca", ""},
            {"cegirany", ""},      {"cegugyintez", ""},  {"cegtelefon", ""},    {"cegtbtorzsszam", ""},
            {"afamod", ""},        {"lBT", false},       {"lHarmasKf", false},  {"lUtk", false},
            {"lDeviza", false},    {"lFolyo", false},    {"lRFolyo", false},    {"lIdoSor", false},
            {"lKonyveltK", false}, {"lKonyveltF", false}, {"cAzonnal", "I"},    {"g_cKezdonap", "2014.01.01"}});
        // The company-form variables, private to the start-up routine.
        for (const std::string& n : quorvel::companyFormVarNames()) startup_.declare(n);
    }
    void TearDown() override {
        wa.closeAll();
        quorvel::resetToolkitHooks();
        xb::keyboard().reset();
    }

    // The register tables of the year directory with these companies (cegek records) and
    // cegek2 records.
    void makeRegister(const std::vector<fixture::Record>& cegek, const std::vector<fixture::Record>& cegek2 = {}) {
        fixture::makeTable(year("cegek.dbf"), "cegek", cegek);
        fixture::makeTable(year("cegek2.dbf"), "cegek2", cegek2);
    }
    // A company record of the register with its serial number.
    static fixture::Record company(int n, const std::string& nev, const std::string& adoszam,
                                   fixture::Record more = {}) {
        fixture::Record r = {{"sorszam", xb::Value(xb::padl(std::to_string(n), 5))},
                             {"D_CEGNEV", xb::Value(nev)},
                             {"D_ADOSZAM", xb::Value(adoszam)}};
        r.insert(r.end(), more.begin(), more.end());
        return r;
    }

    std::string year(const std::string& rel) const { return inst.dir("2022/" + rel); }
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
