// The installation, work areas, shared variables and key script that the company
// maintenance tests run on, with a picture of the screen at every key wait so that a test
// can read what a box said while it waited.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/term/headless.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/screen.h"
#include "platform/text/text.h"
#include "src/ui/colours.h"
#include "src/ui/toolkit_hooks.h"
#include "support/fixture_install.h"
#include "support/peer.h"
#include "support/screen_vars.h"
#include "support/snapshot_backend.h"

namespace company_test {

using fixture::shotRow;
using fixture::shown;
using fixture::holding;
using fixture::Peer;
using SnapshotBackend = fixture::SnapshotBackend;

class CompanyTest : public ::testing::Test {
protected:
    void SetUp() override {
        xb::tableSettings() = {};
        xb::tableSettings().deletedHidden = true;
        wa.install();
        wa.setExclusiveDefault(false);
        quorvel::resetToolkitHooks();
        fixture::declareScreenVariables();
        fixture::declarePublics({{"lUzenetek", false},
                                 {"lHang", false},
                                 {"na", "A"},
                                 {"terminal", "1"},
                                 {"path", "1"},
                                 {"wsorszam", 1}});
    }
    void TearDown() override { quorvel::resetToolkitHooks(); }

    std::string year(const std::string& rel) const { return inst.dir("2022/" + rel); }
    std::string last(const std::string& rel) const { return inst.dir("2021/" + rel); }
    bool sawText(const std::string& text) const { return shown(snap.shots, text); }

    fixture::Installation inst;
    xb::WorkAreas wa;
    xb::HeadlessBackend term;
    SnapshotBackend snap{term};
};

}  // namespace company_test
