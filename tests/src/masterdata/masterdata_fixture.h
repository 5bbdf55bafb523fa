// A company with its calendar and piece-rate operations, work areas, shared variables and a
// key script, with a picture of the screen at every key wait, for the tests of the
// organisation screens.
#pragma once

#include <gtest/gtest.h>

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
#include "src/ui/toolkit_hooks.h"
#include "src/ui/ui_functions.h"
#include "support/fixture_install.h"
#include "support/peer.h"
#include "support/screen_vars.h"
#include "support/snapshot_backend.h"

namespace masterdata_test {

using fixture::Peer;
using fixture::shotText;
using fixture::shown;

// Gives a test a freshly built company on disk, its own work areas and a keyboard fed from a
// script. SetUp first puts the process-wide settings and hooks back to defaults and installs the
// work areas, and builds the company last; a derived SetUp therefore calls it before making
// tables. Keys are queued on term before the screen under test is called, and sawText searches the
// pictures that back took at the key waits.
class MasterdataTest : public ::testing::Test {
protected:
    MasterdataTest() : routine_("MAIN") {}
    static void SetUpTestSuite() { quorvel::registerUiFunctions(); }

    void SetUp() override {
        xb::tableSettings() = {};
        xb::tableSettings().deletedHidden = true;
        xb::entrySettings() = xb::EntrySettings{};
        wa.install();
        wa.setExclusiveDefault(false);
        quorvel::resetToolkitHooks();
        fixture::declareScreenVariables();
        fixture::declarePublics({{"lUzenetek", false}, {"lHang", false}, {"terminal", "1"},
                                 {"path", "1"}, {"wsorszam", 1}, {"kho", "ö"}});
        inst.buildCompany("2022", {"kparam", "ido", "darab"});
    }
    void TearDown() override {
        // Tables are closed while the directory of inst still exists; members are destroyed only
        // after TearDown.
        wa.closeAll();
        quorvel::resetToolkitHooks();
        xb::keyboard().reset();
        xb::os::setDefaultDirectory("");
    }

    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
    std::string year(const std::string& rel) const { return inst.dir("2022/" + rel); }
    // Pictures add up over the whole test, so a loop over cases has to clear back.shots or it
    // finds an earlier case's text.
    bool sawText(const std::string& text) const { return shown(back.shots, text); }
    void script(const std::vector<int>& keys) {
        for (int k : keys) term.key(k);
    }

    fixture::Installation inst;
    xb::WorkAreas wa;
    xb::HeadlessBackend term;
    // Must stay declared after term, which it wraps.
    fixture::SnapshotBackend back{term, fixture::SnapshotBackend::Shots::EveryWait};
    xb::Routine routine_;
};

}  // namespace masterdata_test
