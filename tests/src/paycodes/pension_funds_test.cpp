// The private pension fund entry: it returns at once, drawing, opening and changing nothing.
#include <gtest/gtest.h>

#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/term/headless.h"
#include "platform/term/keys.h"
#include "src/paycodes/paycodes.h"
#include "support/fixture_install.h"

namespace quorvel {
namespace {

TEST(PensionFunds, TheEntryDoesNothing) {
    fixture::Installation inst;
    const std::string company = inst.buildCompany();
    xb::declarePublic("path", xb::Value("1"));
    xb::WorkAreas wa;
    wa.install();
    xb::HeadlessBackend term;
    term.key(xb::K_ESC);
    const std::string screen = term.dump();
    const auto files = fixture::snapshot(company);

    mnyp();

    EXPECT_EQ(term.dump(), screen);
    EXPECT_EQ(term.scriptLeft(), 1u);  // waited for no key
    EXPECT_EQ(wa.areaOf("mnyp"), 0);
    EXPECT_EQ(fixture::snapshot(company), files);
    xb::releaseVar("path");
}

}  // namespace
}  // namespace quorvel
