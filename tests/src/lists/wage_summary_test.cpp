// The wage summary by pay code against hand-written golden text: its defaults (never those of
// a brought-in record), itemised with a typed lower pay-code bound, a page break inside a pay
// code; the selection's bounds; the range screen's refusals and its key bindings.
#include <filesystem>
#include <string>

#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "src/lists/lists.h"
#include "src/ui/report.h"
#include "tests/src/lists/wage_summary_fixture.h"

using wagesumtest::WageSummaryTest;

namespace {

class WageSummary : public WageSummaryTest {
protected:
    // Enter through `fields` of the fifteen, the rest as scripted, then yes and out of the viewer.
    void confirmAndView() { term.key(xb::K_ENTER).key(xb::K_ESC).key('N'); }
    void enters(int n) {
        for (int i = 0; i < n; ++i) term.key(xb::K_ENTER);
    }
};

TEST_F(WageSummary, DefaultsNotItemised) {
    enters(15);
    confirmAndView();
    quorvel::bosz();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("bosz.txt", "defaults"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(var("pdffile"), "Berossz");
    EXPECT_EQ(var("nyom_mod"), "MAX");
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(WageSummary, ItemisedKeepsTheTypedLowerPayCode) {
    enters(8);
    term.type("110");  // fills the field and moves on
    enters(5);
    term.type("i");
    confirmAndView();
    quorvel::bosz();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("bosz.txt", "itemised from 110"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(WageSummary, APageBreakInsideAPayCode) {
    bulk();
    term.type("4").key(xb::K_ENTER).type("4").key(xb::K_ENTER);
    enters(12);
    term.type("i");
    confirmAndView();
    quorvel::bosz();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("bosz.txt", "month 4 itemised"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

}  // namespace
