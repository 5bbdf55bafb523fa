// Common set-up of the entry tests: a headless terminal, the entry settings and the date
// format as a run starts, and a routine frame for the test's variables.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/entry/settings.h"
#include "platform/memvar/memvar.h"
#include "platform/term/headless.h"
#include "platform/term/keyboard.h"
#include "platform/term/screen.h"
#include "platform/text/dates.h"

namespace xbtest {

class EntryTest : public ::testing::Test {
protected:
    EntryTest() : routine_("ENTRYTEST", 7) {
        xb::entrySettings() = xb::EntrySettings{};
        xb::setDateFormat("yyyy.mm.dd");
    }
    ~EntryTest() override { xb::entrySettings() = xb::EntrySettings{}; }

    // Declares a private of the test's routine.
    void var(std::string_view name, xb::Value v) { privates_.declare(name, std::move(v)); }
    static const xb::Value& get(std::string_view name) { return xb::getVar(name); }
    static std::string str(std::string_view name) { return xb::getVar(name).str(); }

    xb::HeadlessBackend term;
    xb::Routine routine_;
    xb::Private privates_;
};

inline std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

}  // namespace xbtest
