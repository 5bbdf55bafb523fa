// The headcounts closing the contribution summary: a head counted once per run of adjacent
// records, the record that does not qualify still setting the previous number, blank numbers
// of missing employees equal to each other, a count too wide for its picture, the page break.
#include <algorithm>
#include <cstdio>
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

class PensionHeadcount : public PaydayTest {
protected:
    void SetUp() override {
        PaydayTest::SetUp();
        // 00004 pays no health contribution, 00006 is a private-fund member from January.
        tsv(company("dolgozo.dbf"), "dolgozo",
            "TORZSSZAM\tNEV\tNYJ\tEBJ\tMNYP\tMNYPDAT\n"
            "00001\tKovács Ödön\tI\tI\t\t\n"
            "00002\tSzűcs Éva\tI\tI\t\t\n"
            "00004\tNagy Ilona\tI\tN\t\t\n"
            "00006\tTóth Pál\tI\tI\t0101\t20220101\n");
    }
    // The three lines printed after the jar records `rows` (number, nyjalap, szochozalp; work
    // place M1, month 3), walked in record order, starting from print row `startRow`.
    std::vector<std::string> counts(const std::string& rows, int startRow = 0) {
        tsv(company("jar.dbf"), "jar", "TORZSSZAM\tHONAP\tKIDA\tMHELY\tAMIN\tNYJALAP\tSZOCHOZALP\n" + rows);
        {
            xb::Routine frame("PROBA");
            xb::Private own;
            for (const char* n : {"ho1", "ho2", "mh1", "mh2", "kd1", "kd2", "dg1", "dg2", "am1", "am2", "nlapszam"})
                own.declare(n, xb::Value(""));
            xb::setVar("ho1", xb::Value(" 1"));
            xb::setVar("ho2", xb::Value("12"));
            xb::setVar("mh1", xb::Value("      "));
            xb::setVar("mh2", xb::Value("ZZZZZZ"));
            xb::setVar("kd1", xb::Value(xb::Date::fromYmd(2022, 1, 1)));
            xb::setVar("kd2", xb::Value(xb::Date::fromYmd(2023, 1, 10)));
            xb::setVar("dg1", xb::Value(std::string(11, ' ')));
            xb::setVar("dg2", xb::Value(std::string(11, '9')));
            xb::setVar("am1", xb::Value("0"));
            xb::setVar("am2", xb::Value("9"));
            xb::setVar("nlapszam", xb::Value(0.0));
            xb::setVar("who", xb::Value(" 3"));
            quorvel::DefaultDirectory inCompany(quorvel::shared::path.str());
            OpenTable kparam = quorvel::openStoredPayroll("kparam");
            OpenTable dolgozo = quorvel::openStoredPayroll("dolgozo", {"dolgozo"});
            OpenTable jar = quorvel::openStoredPayroll("jar");
            ListRun run({.pdfName = "JarOssz",
                         .header = [&kparam](int) { return summary::pageHeader(kparam); },
                         .autoBreak = false});
            if (startRow > 0) run.line(startRow - xb::printChannel().prow(), 0, "marker");
            EXPECT_TRUE(summary::jarbev(run, jar, dolgozo));
            EXPECT_TRUE(jar->eof());
            term.key(xb::K_ESC).key('N');
            EXPECT_TRUE(run.finish());
        }
        std::vector<std::string> lines;
        std::istringstream in(workFile());
        for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            lines.push_back(l);
        }
        return lines;
    }
    static std::string row(const char* number, int nyjalap, int szochozalp) {
        return std::string(number) + "\t 3\t20220408\tM1\t1\t" + std::to_string(nyjalap) + "\t" +
               std::to_string(szochozalp) + "\n";
    }
    static std::string pension(const std::string& count) {
        return " Nyugdíjjárulék köteles létszám               " + count;
    }
    static std::string tax(const std::string& count) { return " Szociális hozzájárulási adó                  " + count; }
    static int find(const std::vector<std::string>& lines, const std::string& s) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(s) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(PensionHeadcount, TheCasesOfTheCounts) {
    struct Case {
        const char* what;
        std::string rows;
        const char *f13, *f18;
    } cases[] = {
        {"two payments adjacent", row("00001", 1000, 1000) + row("00001", 2000, 2000), "   1", "   1"},
        {"first one not qualifying", row("00001", 0, 0) + row("00001", 2000, 2000), "   0", "   0"},
        {"two runs", row("00001", 1000, 1000) + row("00002", 1000, 1000) + row("00001", 1000, 1000), "   3",
         "   3"},
        {"no health contribution", row("00004", 1000, 1000), "   0", "   1"},
        {"fund member in the month of who", row("00006", 1000, 1000), "   0", "   1"},
        {"negative base", row("00001", -1000, -5), "   0", "   0"},
        // Their blank numbers are equal: the two count once, after 00001.
        {"two missing employees", row("00001", 0, 1000) + row("00008", 1000, 1000) + row("00009", 1000, 1000), "   0",
         "   2"},
        // The second record of the same missing employee finds the same blank number.
        {"a missing employee twice", row("00001", 0, 1000) + row("00008", 1000, 1000) + row("00008", 1000, 1000),
         "   0", "   2"},
        // A blank number equals the single blank the walk starts from.
        {"a missing one first", row("00009", 1000, 1000), "   0", "   0"},
        {"no record", "", "   0", "   0"},
    };
    for (const Case& c : cases) {
        // Every case's table holds three records, those past its rows in category X, outside
        // the ranges: a table rewritten longer than before within one process is read at
        // its earlier length.
        std::string rows = c.rows;
        for (size_t n = static_cast<size_t>(std::count(rows.begin(), rows.end(), '\n')); n < 3; ++n)
            rows += "00001\t 3\t20220408\tM1\tX\t1000\t1000\n";
        const auto lines = counts(rows);
        const int at = find(lines, std::string(41, ' ') + "Fö");
        ASSERT_GE(at, 0) << c.what;
        EXPECT_EQ(lines[static_cast<size_t>(at) + 1], pension(c.f13)) << c.what;
        EXPECT_EQ(lines[static_cast<size_t>(at) + 2], tax(c.f18)) << c.what;
    }
}

TEST_F(PensionHeadcount, ACountTooWideIsPrintedWholeEndingAtColumn49) {
    std::string dolgozo = "TORZSSZAM\tNEV\tNYJ\tEBJ\n", jar;
    for (int i = 1; i <= 10000; ++i) {
        char number[12];
        std::snprintf(number, sizeof number, "%05d", i);
        dolgozo += std::string(number) + "\tDolgozó\tI\tI\n";
        jar += row(number, 1000, 1000);
    }
    tsv(company("dolgozo.dbf"), "dolgozo", dolgozo);
    const auto lines = counts(jar);
    const int at = find(lines, std::string(41, ' ') + "Fö");
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines[static_cast<size_t>(at) + 1], " Nyugdíjjárulék köteles létszám              10000");
    EXPECT_EQ(lines[static_cast<size_t>(at) + 2], " Szociális hozzájárulási adó                 10000");
}

TEST_F(PensionHeadcount, ANewPageOnlyPastRow54) {
    for (int start : {54, 55}) {
        const auto lines = counts(row("00001", 1000, 1000), start);
        const int marker = find(lines, "marker");
        const int page2 = find(lines, "Lapszám: 2");
        const int at = find(lines, std::string(41, ' ') + "Fö");
        if (start == 54) {
            EXPECT_EQ(page2, -1);
            EXPECT_EQ(at, marker + 1);
        } else {
            EXPECT_GT(page2, marker);
            EXPECT_GT(at, page2);
            // The page header alone: no column heads.
            EXPECT_EQ(find(lines, " Járulék/adó"), -1);
        }
    }
}

}  // namespace
