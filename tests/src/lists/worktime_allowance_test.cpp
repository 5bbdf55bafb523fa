// The working-time allowance statement against hand-written golden text, its months and its
// caps case by case, and its way out before any output.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/memvar/memvar.h"
#include "platform/os/path.h"
#include "platform/text/cp852.h"
#include "src/lists/lists.h"
#include "src/ui/report.h"
#include "tests/src/lists/return_check_fixture.h"

using returntest::ReturnCheckTest;

namespace {

class WorktimeStatement : public ReturnCheckTest {
protected:
    void run(const std::string& from, const std::string& to) {
        // A field typed full moves on by itself.
        term.type(from);
        if (from.size() < 2) term.key(xb::K_ENTER);
        term.type(to);
        if (to.size() < 2) term.key(xb::K_ENTER);
        term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
        quorvel::MKKIMUT();
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
    // The record lines: personnel number and payment date of each, in print order.
    std::vector<std::string> listed() {
        std::vector<std::string> out;
        const std::string text = workFile();
        for (size_t at = 0, end; at < text.size(); at = end + 1) {
            end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(at, end - at);
            if (line.size() > 51 && line.compare(0, 4, "0000") == 0)
                out.push_back(line.substr(0, 5) + " " + line.substr(41, 10));
        }
        return out;
    }
};

TEST_F(WorktimeStatement, TheWholeYear) {
    run("1", "12");
    EXPECT_TRUE(golden::sameAs(workFile(), expected("mkkimut.txt", "year"), "CP852", "\r\n"));
    EXPECT_EQ(var("pdffile"), "MunKedv");
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(WorktimeStatement, MonthsByValue) {
    struct Case {
        const char* from;
        const char* to;
        std::vector<std::string> lines;
    };
    const std::vector<std::string> march = {"00001 2022/04/08", "00003 2022/04/08"};
    const std::vector<Case> cases = {
        {"03", "03", march},  // a leading zero
        {"3 ", "3", march},   // a trailing blank
        {" 3", " 3", march},  // the stored form
        // A blank first month is month 0: the brought-in record (base 40, no payment date,
        // which the date picture shows as its bare slashes) comes in too.
        {"", "1", {"00001 2022/02/10", "00002     /  /"}},
        {"4", "3", {}},                      // a first month after the last
        {"4", "13", {"00001 2022/05/10"}},  // above 12: up to December
        {"", "", {"00002     /  /"}},        // both blank: only month 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to);
        run(c.from, c.to);
        std::vector<std::string> got;
        for (const std::string& l : listed()) got.push_back(xb::rtrim(l));
        std::vector<std::string> want;
        for (const std::string& l : c.lines) want.push_back(xb::rtrim(l));
        EXPECT_EQ(got, want);
    }
}

TEST_F(WorktimeStatement, TheAllowancesAreCappedByWhatThePaymentBears) {
    struct Case {
        int base, szochozado, szakkep;
        const char* rateSzha;
        const char* rateSzakkep;
        const char* szha;  // the columns as printed
        const char* szak;
    };
    const std::vector<Case> cases = {
        {100, 10, 0, "0.13", "0", "     10", "      0"},         // capped by the tax
        {100, 20, 0, "0.13", "0", "     13", "      0"},         // below the tax
        {50, 1000, 100, "0.13", "0.015", "      7", "      1"}, // 6.5 and 0.75 rounded away from zero
        {-50, 1000, 100, "0.13", "0.015", "     -7", "     -1"},
        {100, 1000, 5, "0.13", "0.1", "     13", "      5"},    // the training contribution caps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        tsv(company("kparam.dbf"), "kparam",
            std::string("CEG1\tTARGYEV\tSZHA_MUNK\tSZAKKEP\nMinta Kft.\t2022\t") + c.rateSzha + "\t" + c.rateSzakkep + "\n");
        tsv(company("jar.dbf"), "jar",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tSZH_MKALAP\tSZOCHOZADO\tSZAKKEP\n"
            "00001\tKovács Ödön\t 3\t20220408\t" +
                std::to_string(c.base) + "\t" + std::to_string(c.szochozado) + "\t" + std::to_string(c.szakkep) + "\n");
        run("3", "3");
        const std::string text = workFile();
        const size_t at = text.find("2022/04/08");
        ASSERT_NE(at, std::string::npos);
        const size_t start = text.rfind('\n', at) + 1;
        EXPECT_EQ(text.substr(start + 60, 7), c.szha);
        EXPECT_EQ(text.substr(start + 70, 7), c.szak);
    }
}

TEST_F(WorktimeStatement, TotalsThatDoNotFitArePrintedWhole) {
    // Two bases of 50,000,000: the base total needs nine places of "99999999" and the SZHA
    // total (2 x 6,500,000) eight of "9999999"; each ends where its column ends. A single
    // result's line keeps its pictures.
    tsv(company("jar.dbf"), "jar",
        "TORZSSZAM\tNEV\tHONAP\tKIDA\tSZH_MKALAP\tSZOCHOZADO\tSZAKKEP\n"
        "00001\tKovács Ödön\t 3\t20220408\t50000000\t9000000\t0\n"
        "00002\tSzűcs Éva\t 3\t20220408\t50000000\t9000000\t0\n");
    run("3", "3");
    const std::string text = workFile();
    const size_t at = text.find("Összesen");
    ASSERT_NE(at, std::string::npos);
    const std::string line = text.substr(at, text.find('\r', at) - at);
    EXPECT_EQ(line, "Összesen" + std::string(42, ' ') + "100000000" + "13000000" + std::string(9, ' ') + "0");
    EXPECT_NE(text.find("2022/04/0850000000 6500000"), std::string::npos);
}

TEST_F(WorktimeStatement, EscOrNoPrintsNothing) {
    const std::string work = inst.dir("2022/" + quorvel::listWorkFile());
    std::filesystem::remove(work);
    term.key(xb::K_ESC);
    quorvel::MKKIMUT();
    term.key(xb::K_ENTER).key(xb::K_ENTER).keys({xb::K_RIGHT, xb::K_ENTER});
    quorvel::MKKIMUT();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(work));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

}  // namespace
