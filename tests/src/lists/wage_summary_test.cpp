// The wage summary by pay code against hand-written golden text: its defaults (never those of
// a brought-in record), itemised with a typed lower pay-code bound, a page break inside a pay
// code; the selection's bounds; the range screen's refusals and its key bindings.
#include <filesystem>
#include <string>

#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "platform/text/text.h"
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

// The totals a run printed, "code amount" by line, in order: each pay code's, then "Munkabér".
std::string totals(const std::string& out) {
    std::string found;
    for (size_t at = 0, end; at < out.size(); at = end + 2) {
        end = out.find("\r\n", at);
        if (end == std::string::npos) end = out.size();
        const std::string line = out.substr(at, end - at);
        if (line.size() < 48 || line.compare(30, 8, "összesen") != 0) continue;
        const std::string code = line.substr(1, 3) == "   " ? xb::rtrim(line.substr(6, 8)) : line.substr(1, 3);
        found += (found.empty() ? "" : ";") + code + " " + xb::alltrim(line.substr(39, 9));
    }
    return found;
}

TEST_F(WageSummary, TheSelectionsBounds) {
    // Each case types the months and the payment dates (Enter keeps a field), then Enter
    // through the rest; not itemised.
    const struct {
        const char* name;
        const char* fields[4];  // ho1, ho2, kd1, kd2; "" keeps the default
        const char* totals;
    } cases[] = {
        {"month 3 as \"3\"", {"3", "3", "", ""}, "100 450000;110 15000;150 3000;200 50000;300 12000;Munkabér 477000"},
        {"from above to", {"5", "3", "", ""}, ""},
        // Month 2's item was paid on 2022.03.08, inside the default dates.
        {"months 2 to 3", {"2", "3", "", ""}, "100 640000;110 15000;150 3000;200 50000;300 12000;Munkabér 667000"},
        {"the from date inclusive", {"2", "3", "20220308", ""},
         "100 640000;110 15000;150 3000;200 50000;300 12000;Munkabér 667000"},
        {"from the day after", {"2", "3", "20220309", ""},
         "100 450000;110 15000;150 3000;200 50000;300 12000;Munkabér 477000"},
        {"an empty to date selects no dated item", {"0", "3", " ", " "}, ""},
        {"an empty from date bounds nothing", {"0", "3", " ", "20220325"}, "100 190000;300 12000;Munkabér 202000"},
        {"the to date inclusive", {"", "", "", "20220325"}, "300 12000;Munkabér 12000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* f : c.fields) {
            const std::string typed = f;
            if (!typed.empty()) term.type(typed);
            if (typed.size() != 8) term.key(xb::K_ENTER);  // a whole date fills its field and moves on
        }
        enters(11);
        confirmAndView();
        quorvel::bosz();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(totals(workFile()), c.totals);
    }
}

TEST_F(WageSummary, MunkaberIsLeftOutWhenTheWageTypeItemsCancelOut) {
    // 100 and 110 are wage types and sum to 0 between them; 200 is not one.
    tsv(company("ber.dbf"), "ber",
        std::string(kItemHeader) +
            "00001\tKovács Ödön\t 3\t20220408\t100\tM1\tMS1\tGY1\t5000\t0\t0\t0\n"
            "00002\tSzűcs Éva\t 3\t20220408\t110\tM2\tMS1\tGY1\t-5000\t0\t0\t0\n"
            "00003\tŐri Tamás\t 3\t20220408\t200\tM1\tMS1\tGY1\t7000\t0\t0\t0\n");
    enters(15);
    confirmAndView();
    quorvel::bosz();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(totals(workFile()), "100 5000;110 -5000;200 7000");
}

}  // namespace
