// The summaries' page output and totals block: the header of the running summary, the page
// checks at their limits, the amount line's sums, signs and widths, the block's conditions and
// its allowance loop over the months.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "src/lists/payday/payday.h"
#include "src/lists/summary_output.h"
#include "src/lists/totals_block.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"
#include "tests/src/lists/payday_fixture.h"

using paydaytest::PaydayTest;
using quorvel::ListRun;
using quorvel::OpenTable;
namespace summary = quorvel::summary;

namespace {

// Runs pieces of the summaries' output through a real list run and checks the text that reaches
// the work file. Each test hands print() a body; print() sets the memory variables the header
// shows, opens the run, which prints the first page header, calls the body, finishes the run and
// returns the file as lines. The bodies use toRow() to reach a known print row before calling the
// code under test, and find() and count() then locate the result. Expected header lines are laid
// out with cols().
class SummaryOutput : public PaydayTest {
protected:
    // Prints `body` as a summary would, the contribution summary's ranges set (the posting
    // summary's with `posting`), and gives the work file's lines, pages split at form feeds.
    std::vector<std::string> print(const std::function<void(ListRun&, OpenTable&)>& body, bool posting = false) {
        {
            xb::Routine frame("PROBA");
            xb::Private own;
            // The summaries take their ranges from memory variables, not arguments, so these must
            // be declared and set before the run opens and prints its first header. Being private
            // to this frame, they go when the block ends, and the next print() starts afresh.
            for (const char* n : {"ho1", "ho2", "mh1", "mh2", "kd1", "kd2", "dg1", "dg2", "am1", "am2", "jc1", "jc2",
                                  "aminnev", "nlapszam", "lapdob"})
                own.declare(n);
            xb::setVar("ho1", xb::Value(" 3"));
            xb::setVar("ho2", xb::Value(" 5"));
            xb::setVar("mh1", xb::Value("M1"));
            xb::setVar("mh2", xb::Value("M3"));
            xb::setVar("kd1", xb::Value(xb::Date::fromYmd(2022, 3, 1)));
            xb::setVar("kd2", xb::Value(xb::Date::fromYmd(2022, 6, 10)));
            // Blank employee bounds are all that sets a posting run apart here: with them the page
            // header is the posting summary's, with 00001 to 00005 the contribution summary's.
            xb::setVar("dg1", xb::Value(posting ? std::string(11, ' ') : std::string("00001")));
            xb::setVar("dg2", xb::Value(posting ? std::string(11, ' ') : std::string("00005")));
            xb::setVar("am1", xb::Value("0"));
            xb::setVar("am2", xb::Value("9"));
            xb::setVar("jc1", xb::Value("100"));
            xb::setVar("jc2", xb::Value("999"));
            xb::setVar("aminnev", xb::Value("Fizikai"));
            xb::setVar("nlapszam", xb::Value(0.0));
            // Starts at 1 because the posting test expects 0 by the time its body runs; starting
            // at 0 would make that check prove nothing.
            xb::setVar("lapdob", xb::Value(1.0));
            quorvel::DefaultDirectory inCompany(quorvel::shared::path.str());
            OpenTable kparam = quorvel::openStoredPayroll("kparam");
            EXPECT_TRUE(static_cast<bool>(kparam));
            // The header callback holds kparam by reference, so the table has to be declared
            // before the run and outlive it. With autoBreak off, a second page in these tests
            // comes from the summaries' own row checks.
            ListRun run({.pdfName = "JarOssz",
                         .header = [&kparam](int) { return summary::pageHeader(kparam); },
                         .autoBreak = false});
            EXPECT_TRUE(run.ok());
            body(run, kparam);
            // The keys that leave the viewer without printing must be in the script before
            // finish() asks for them.
            term.key(xb::K_ESC).key('N');
            EXPECT_TRUE(run.finish());
        }
        // Read after the block above has closed, when the run and the table are gone.
        std::vector<std::string> lines;
        std::istringstream in(workFile());
        for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            lines.push_back(l);
        }
        return lines;
    }
    // Moves the print row down to `row` with a marker line there.
    static void toRow(ListRun& run, int row) {
        // The first argument is an advance, not a row: from row 12, reaching 20 takes 8. The
        // target must therefore lie below the current row.
        run.line(row - xb::printChannel().prow(), 0, "marker");
        ASSERT_EQ(xb::printChannel().prow(), row);
    }
    // A line built from texts at their columns, as the layout places them.
    static std::string cols(std::initializer_list<std::pair<int, std::string>> cells) {
        std::string line;
        for (const auto& [col, text] : cells) {
            // Pads up to the cell's column but never cuts, so cells must come in rising column
            // order. "Hónap        : " fills columns 0 to 14, one blank goes into 15 and " 3"
            // starts at 16. Columns are counted in bytes, so an accented letter has to be a single
            // byte.
            if (line.size() < static_cast<size_t>(col)) line.resize(static_cast<size_t>(col), ' ');
            line += text;
        }
        return line;
    }
    // The index of the first line holding `s`, or -1.
    static int find(const std::vector<std::string>& lines, const std::string& s) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(s) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
    // Counts lines, not occurrences: a line holding the text twice counts once.
    static int count(const std::vector<std::string>& lines, const std::string& s) {
        int n = 0;
        for (const std::string& l : lines)
            if (l.find(s) != std::string::npos) ++n;
        return n;
    }
};

TEST_F(SummaryOutput, TheContributionHeaderAndColumnHeads) {
    // The page header ends with the category range; the column heads and the closing rule come
    // from jarfe2.
    const auto lines = print([](ListRun& run, OpenTable&) { summary::jarfe2(run); });
    const std::string today = xb::dtoc(xb::Date::today());
    const std::vector<std::string> want = {
        std::string(80, '-'),
        cols({{0, "Minta Kft."}, {35, "Járulék összesítő "}, {60, "Dátum : " + today}}),
        cols({{0, "Hónap        : "}, {16, " 3"}, {19, " 5"}, {40, "Munkahely    : "}, {56, "M1"}, {59, "M3"}}),
        cols({{0, "Kifiz.dat.   : "}, {16, "2022.03.01"}, {27, "2022.06.10"}, {40, "Dolgozó      : "}, {56, "00001"},
              {62, "00005"}}),
        cols({{0, "Alkam. min.  : "}, {16, "0"}, {18, "9"}}),
        cols({{0, "Név"}, {58, "   Alap"}, {68, " Járulék/adó"}}),
        std::string(80, '-'),
    };
    // The header starts at index 3, below lines that include the page number, so seven expected
    // lines reach index 9 and need ten lines.
    ASSERT_GE(lines.size(), 10u);
    EXPECT_NE(lines[1].find(std::string("Lapszám: 1")), std::string::npos);
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[3 + i], want[i]) << i;
}

TEST_F(SummaryOutput, ThePostingHeaderEndsWithTheCategory) {
    // The body prints nothing, so the whole header, down to the category name, comes from opening
    // the run.
    const auto lines = print([](ListRun&, OpenTable&) { EXPECT_EQ(xb::getVar("lapdob").num(), 0); }, true);
    const std::string today = xb::dtoc(xb::Date::today());
    const std::vector<std::string> want = {
        std::string(78, '-'),
        cols({{0, "Minta Kft."}, {30, "Bérfeladás   "}, {55, "Dátum     : " + today}}),
        cols({{0, "Hónap      : "}, {14, " 3"}, {17, "-"}, {19, " 5"}, {40, "Munkahely  : "}, {54, "M1"}, {57, "-"},
              {59, "M3"}}),
        cols({{0, "Kifiz.dát. : "}, {14, "2022.03.01"}, {25, "-"}, {27, "2022.06.10"}, {40, "Jogcím     : "},
              {54, "100"}, {58, "-"}, {60, "999"}}),
        std::string(78, '-'),
        cols({{0, "Jogcím "}, {40, "összeg  "}}),
        std::string(78, '-'),
        " Fizikai",
    };
    ASSERT_GE(lines.size(), 11u);
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[3 + i], want[i]) << i;
}

// The line is left out when base and amount add up to zero, as 100 and -100 do; a negative sum
// such as -5000 still prints. The name starts at column 30, the base fills 58 to 66 and the amount
// 68 to 76, both flush right.
TEST_F(SummaryOutput, TheAmountLineByItsSum) {
    struct Case {
        double base, amount;
        std::string line;  // "" when nothing prints
    } cases[] = {
        {0, 123456, std::string(30, ' ') + "SZJA" + std::string(24, ' ') + "        0" + " " + "   123456"},
        {100, -100, ""},
        {0, -5000, std::string(30, ' ') + "SZJA" + std::string(24, ' ') + "        0" + " " + "    -5000"},
        {0, 1234567890, std::string(30, ' ') + "SZJA" + std::string(24, ' ') + "        0" + "1234567890"},
        // Too wide for its nine positions: whole, ending at column 66 over the blank columns 56, 57.
        {-1234567890, 1, std::string(30, ' ') + "SZJA" + std::string(22, ' ') + "-1234567890" + " " + "        1"},
    };
    for (const Case& c : cases) {
        const auto lines = print([&c](ListRun& run, OpenTable&) {
            // Row 20 is well short of the limit of 60, so the amount line stays on the page,
            // directly below the marker.
            toRow(run, 20);
            summary::sor_ki(run, "SZJA", c.base, c.amount);
        });
        const int at = find(lines, "marker");
        // Without this stop a missing marker, -1, would become index 0 after the cast and the
        // addition, and the file's first line would be compared.
        ASSERT_GE(at, 0);
        if (c.line.empty()) {
            EXPECT_EQ(find(lines, "SZJA"), -1) << c.base;
        } else if (c.amount == 1234567890) {
            // Printed whole, ending at column 76 over the blank column 67.
            EXPECT_EQ(lines[static_cast<size_t>(at) + 1],
                      std::string(30, ' ') + "SZJA" + std::string(24, ' ') + "        0" + "1234567890");
        } else {
            EXPECT_EQ(lines[static_cast<size_t>(at) + 1], c.line) << c.amount;
        }
    }
}

// The limit itself still belongs to the page: sor_ki prints at row 60 and turns the page at 61,
// fejeles(run, 40) stays at 40 and turns at 41. Both headers are tried past the limits.
TEST_F(SummaryOutput, PageChecksAtTheirLimits) {
    struct Case {
        int row;
        bool posting;
        bool sorKi;  // sor_ki at 60, else fejeles at 40
        bool newPage;
    } cases[] = {
        {60, false, true, false}, {61, false, true, true}, {40, false, false, false},
        {41, false, false, true}, {61, true, true, true},  {41, true, false, true},
    };
    for (const Case& c : cases) {
        const auto lines = print(
            [&c](ListRun& run, OpenTable&) {
                toRow(run, c.row);
                if (c.sorKi)
                    summary::sor_ki(run, "SZJA", 0, 5);
                else
                    summary::fejeles(run, 40);
                run.line(1, 0, "after");
            },
            c.posting);
        const std::string title = c.posting ? std::string("Bérfeladás   ") : std::string("Járulék összesítő ");
        // The title is printed once per page header, so two lines with it mean that a second page
        // was begun.
        EXPECT_EQ(count(lines, title), c.newPage ? 2 : 1) << c.row;
        EXPECT_EQ(find(lines, std::string("Lapszám: 2")) >= 0, c.newPage) << c.row;
        // No column heads on a page the checks begin.
        EXPECT_EQ(count(lines, std::string(" Járulék/adó")), 0);
        if (c.newPage && c.posting) {
            EXPECT_EQ(count(lines, " Fizikai"), 2);
        }
        if (!c.newPage) {
            const int at = find(lines, "marker");
            // sor_ki puts its amount line between the marker and "after", hence 2; fejeles prints
            // nothing when the page has room, hence 1.
            EXPECT_EQ(find(lines, "after"), at + (c.sorKi ? 2 : 1)) << c.row;
        }
    }
}

}  // namespace
