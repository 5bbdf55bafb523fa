// The wage summaries by work place, unit and job number against hand-written golden text: one
// total per pay code and group, the group's heading again after a page break, the work
// place's income-tax base, and what each prints when nothing is selected.
#include <string>

#include "platform/memvar/memvar.h"
#include "src/lists/lists.h"
#include "tests/src/lists/wage_summary_fixture.h"

using wagesumtest::WageSummaryTest;

namespace {

// Runs the wage summaries by work place, unit and job number through the scripted range screen and
// compares each work file with a section of one golden text. run() queues all the keys first, then
// calls the list, which reads them in order, so the script must match the screen's fields exactly.
class WageSummaryGroups : public WageSummaryTest {
protected:
    // Fourteen fields come before "Tételes"; typed months take two of them, leaving twelve Enters.
    void run(void (*list)(), const std::string& months, bool itemised) {
        if (months.empty()) {
            for (int i = 0; i < 14; ++i) term.key(xb::K_ENTER);
        } else {
            term.type(months).key(xb::K_ENTER).type(months).key(xb::K_ENTER);
            for (int i = 0; i < 12; ++i) term.key(xb::K_ENTER);
        }
        // "i" fills its one-character field and moves on by itself, so only the default needs an
        // Enter.
        if (itemised)
            term.type("i");
        else
            term.key(xb::K_ENTER);
        term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
        list();
        // A key left over would be read by the next run.
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
};

TEST_F(WageSummaryGroups, EachVariantByItsGroup) {
    const struct {
        void (*list)();
        const char* section;
        const char* pdf;
    } cases[] = {
        {quorvel::boszmh, "by work place", "Berossz_mh"},
        {quorvel::boszgyk, "by unit", "Berossz_gyk"},
        {quorvel::boszms, "by job number", "Berossz_ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        run(c.list, "", false);
        EXPECT_TRUE(golden::sameAs(workFile(), expected("bosz_groups.txt", c.section), "CP852", "\r\n"));
        EXPECT_EQ(var("pdffile"), c.pdf);
    }
}

TEST_F(WageSummaryGroups, PageBreaksRepeatTheGroupHeading) {
    // Fifty of the month's items share M1 and forty-six share GY1, so the page ends inside a
    // group.
    bulk();
    run(quorvel::boszmh, "4", true);
    EXPECT_TRUE(
        golden::sameAs(workFile(), expected("bosz_groups.txt", "by work place month 4 itemised"), "CP852", "\r\n"));
    run(quorvel::boszgyk, "4", true);
    EXPECT_TRUE(golden::sameAs(workFile(), expected("bosz_groups.txt", "by unit month 4 itemised"), "CP852", "\r\n"));
}

TEST_F(WageSummaryGroups, NothingSelected) {
    run(quorvel::boszmh, "9", false);
    EXPECT_TRUE(golden::sameAs(workFile(), expected("bosz_groups.txt", "nothing by work place"), "CP852", "\r\n"));
    // Itemised by unit or by job number, an empty selection prints the same text.
    for (void (*list)() : {quorvel::boszgyk, quorvel::boszms}) {
        run(list, "9", true);
        EXPECT_TRUE(golden::sameAs(workFile(), expected("bosz_groups.txt", "nothing by unit"), "CP852", "\r\n"));
    }
}

}  // namespace
