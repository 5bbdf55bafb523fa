// The company card against hand-written golden text: both half-years with zero rows left
// out, many pay codes with the short heading and the continuation page, items after June only
// outside the range; its form left with Esc still printing; "SzHadó korona" decided by each
// result's own month; a month outside 1 to 12; two workstations at once; a busy table, a store
// held elsewhere and a printer given up.
#include <filesystem>
#include <string>

#include "platform/expr/expr.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "platform/text/cp852.h"
#include "platform/term/screen.h"
#include "platform/text/dates.h"
#include "src/certificates/certificates.h"
#include "src/certificates/company_card.h"
#include "src/ui/prelude.h"
#include "src/ui/report.h"
#include "support/golden.h"
#include "support/print_setup.h"
#include "tests/platform/print/fixtures.h"
#include "tests/support/screens_fixture.h"

namespace {

namespace card = quorvel::company_card;

class CompanyCard : public screens_test::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::declarePublics({{"lNemIrt", true},      {"nBm", 3},           {"wsorszam", 1},
                                 {"terminal", "3"},      {"cNyTipus", "EPSON-ESC/P"},
                                 {"cNyKimenet", "LPT1"}, {"WIN_NYOM", ""},     {"pdffile", ""},
                                 {"nyom_mod", ""},       {"who", " 3"},        {"spulfi", ""},
                                 {"RENDSZER", "QUORVEL BÉR 2022"},             {"GYARTO", "QUORVEL"},
                                 {"wdfnev", "Minta Szövetkezet"},              {"lKepernyore", true},
                                 {"MostNyomtat", false}});
        std::filesystem::create_directories(inst.dir("spool"));
        fixture::spoolToScreen(inst.dir("spool"), "3");
        inst.buildYear("2022", {"kparam"});
        std::filesystem::create_directories(company(""));
        // The company's tables as the golden file holds them: the company's relief switch is off
        // today, the results carry their own; Kovács Ödön's code in the master is "20" today,
        // his results carry "21".
        golden::makeTables(golden::load("certificates/company_card.txt"), company(""),
                           {"kparam", "mhely", "jogcim", "dolgozo", "ber", "jar"});
    }
    void TearDown() override {
        try {
            xb::printChannel().closePrinter();
        } catch (...) {
        }
        xb::os::setDefaultDirectory("");
        ScreensTest::TearDown();
    }

    // The company of the "break" case: 36 pay codes of one January item each, one result.
    void manyPayCodes() {
        std::string items = "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tMHELY\tOSSZEG\n";
        for (int code = 136; code >= 101; --code)
            items += "00001\tKovács Ödön\t 1\t20220205\t" + std::to_string(code) + "\tM1\t1000\n";
        tsv(company("ber.dbf"), "ber", items);
        fixture::makeTableTsv(company("jar.dbf"), "jar", golden::load("certificates/company_card.txt")["break.jar"]);
    }

    // The two range fields taken as they stand, the viewer left.
    void defaults() { term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ESC, 'N'}); }

    static void tsv(const std::string& path, const char* schema, const std::string& text) {
        fixture::makeTableTsv(path, schema, xb::cp852::toUtf8(text));
    }
    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
    std::string workPath() const { return inst.dir("2022/" + quorvel::listWorkFile()); }
    std::string workFile() const { return fixture::readFile(workPath()); }
    static std::string expected(const std::string& section) {
        std::string text = golden::load("certificates/company_card.txt")[section];
        const std::string today = xb::dtoc(xb::Date::today());
        for (size_t at; (at = text.find("{ma}")) != std::string::npos;) text.replace(at, 4, today);
        return text;
    }
    bool printed(const std::string& line) const {
        return (std::string("\r\n") + workFile() + "\r\n").find("\r\n" + line + "\r\n") != std::string::npos;
    }
};

TEST_F(CompanyCard, BothHalfYearsWithTheZeroRowsLeftOut) {
    defaults();
    quorvel::ceka();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("both"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(var("pdffile"), "Cegkarton");
    EXPECT_EQ(var("nyom_mod"), "MIN");
    // The month last typed is the program's, not the card's.
    EXPECT_EQ(var("who"), " 3");
    EXPECT_FALSE(xb::findVar("ckart"));
    EXPECT_FALSE(xb::findVar("mh1"));
}

TEST_F(CompanyCard, TheFormAsksNothingAndEscStillPrints) {
    term.keys({xb::K_ESC, xb::K_ESC, 'N'});
    quorvel::ceka();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(golden::sameAs(workFile(), expected("both"), "CP852", "\r\n"));
    ASSERT_FALSE(back.shots.empty());
    const std::string& s = back.shots.front();
    EXPECT_EQ(fixture::shotText(s, 5, 20, 23), " Cégkarton  nyomtatása ");
    EXPECT_EQ(fixture::shotText(s, 7, 11, 21), "Munkahelytől     (v):");
    EXPECT_EQ(fixture::shotText(s, 7, 33, 6), "M1    ");
    EXPECT_EQ(fixture::shotText(s, 8, 11, 21), "        -ig      (v):");
    EXPECT_EQ(fixture::shotText(s, 8, 33, 6), "M2    ");
    // No employee range on this form.
    EXPECT_EQ(fixture::shotText(s, 9, 11, 21), std::string(21, ' '));
    EXPECT_FALSE(sawText("A válogatás indulhat ?"));
}

TEST_F(CompanyCard, ManyPayCodesTheShortHeadingAndTheContinuationPage) {
    manyPayCodes();
    defaults();
    quorvel::ceka();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("break"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

// Work place M1 alone: the items after June lie at M2 and M9, yet the second page group is
// printed, its months all 0 and its years those of the first.
TEST_F(CompanyCard, ItemsAfterJuneOnlyOutsideTheRangeStillGiveTheSecondHalfYear) {
    term.key(xb::K_ENTER).key(xb::K_HOME).type("M1").key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::ceka();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const std::string zero = "             0";
    const std::string page2 = "     100 Alapbér              " + zero + zero + zero + zero + zero + zero + "       610 000";
    EXPECT_TRUE(printed(page2)) << workFile();
    EXPECT_TRUE(printed(" QUORVEL BÉR 2022     QUORVEL SOFTWARE               Lapszám: 2"));
    EXPECT_TRUE(printed("     Munkahely: M1-M1"));
    EXPECT_EQ(workFile().find("     200 Jutalom"), std::string::npos);
}

// A range given backwards selects nothing: each page group prints its heading and its
// separators, no pay-code row and no result row.
TEST_F(CompanyCard, ABackwardRangeSelectsNothing) {
    term.key(xb::K_HOME).type("M2").key(xb::K_ENTER).key(xb::K_HOME).type("M1").key(xb::K_ENTER);
    term.key(xb::K_ESC).key('N');
    quorvel::ceka();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const std::string out = workFile();
    EXPECT_TRUE(printed("     Munkahely: M2-M1"));
    EXPECT_TRUE(printed(" QUORVEL BÉR 2022     QUORVEL SOFTWARE               Lapszám: 2"));
    EXPECT_EQ(out.find("Alapbér"), std::string::npos);
    EXPECT_EQ(out.find("Pénzben"), std::string::npos);
    EXPECT_TRUE(printed("-- Vége --  ") || out.find("-- Vége --") != std::string::npos);
}

TEST_F(CompanyCard, MonthsCountByNumberAndOutsideOneToTwelveInTheYearAlone) {
    struct Case {
        const char* honap;
        int month;
    };
    const Case cases[] = {{" 3", 3}, {"03", 3}, {"3 ", 3}, {"12", 12}, {" 1", 1}, {"  ", 0},
                          {"00", 0}, {"13", 0}, {"14", 0}, {"99", 0}, {"-1", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.honap + "'");
        EXPECT_EQ(card::monthOf(c.honap), c.month);
        card::Grid g{};
        card::add(g, card::monthOf(c.honap), 5);
        EXPECT_EQ(g[13], 5);
        double months = 0;
        for (size_t m = 1; m <= 12; ++m) months += g[m];
        EXPECT_EQ(months, c.month == 0 ? 0 : 5);
        EXPECT_EQ(g[14], 0);
    }
}

// Each result decided by its own switch, its own month and its own insurance code.
TEST_F(CompanyCard, TheCrownRowCountsTheResultsNotRelievedInTheirOwnMonth) {
    struct Case {
        const char* korjar;
        int month;
        const char* amin_ny;
        bool counts;
    };
    const Case cases[] = {
        {"I", 1, "21 ", true},  {"I", 3, "21 ", false}, {"I", 4, "21 ", false}, {"I", 5, "21 ", true},
        {"I", 3, "40 ", false}, {"I", 2, "40 ", true},  {"I", 7, "20 ", false}, {"I", 0, "15 ", false},
        {"I", 11, "23 ", false}, {"I", 0, "10 ", true}, {"I", 3, "10 ", true},  {"N", 1, "10 ", false},
        {"N", 3, "20 ", false}, {" ", 5, "10 ", false}, {"", 5, "10 ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.korjar) + " " + std::to_string(c.month) + " " + c.amin_ny);
        EXPECT_EQ(card::countsForCrown(c.korjar, c.month, c.amin_ny), c.counts);
    }
}

// The same year's card whatever month was typed last and whatever the company's switch is
// today: neither decides the crown row.
TEST_F(CompanyCard, TheCrownRowDoesNotDependOnTheScreensMonthOrTodaysSwitch) {
    struct Case {
        const char* who;
        const char* korjar;
    };
    for (const Case& c : {Case{" 3", "N"}, Case{" 4", "I"}, Case{" 5", "I"}, Case{"11", "N"}}) {
        SCOPED_TRACE(std::string(c.who) + " " + c.korjar);
        xb::setVar("who", xb::Value(c.who));
        tsv(company("kparam.dbf"), "kparam", std::string("CEG1\tTARGYEV\tKORJAR\nMinta Kft.\t2022\t") + c.korjar + "\n");
        defaults();
        quorvel::ceka();
        EXPECT_TRUE(golden::sameAs(workFile(), expected("both"), "CP852", "\r\n"));
        EXPECT_EQ(var("who"), c.who);
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
}

TEST_F(CompanyCard, TheResultRowsInTheirOrder) {
    const auto& rows = card::resultRows();
    ASSERT_EQ(rows.size(), 59u);
    EXPECT_EQ(rows[0].label, "Pénzben");
    EXPECT_EQ(rows[3].expression, "Szak ");
    EXPECT_EQ(rows[32].label, card::kCrownLabel);
    EXPECT_EQ(rows[32].expression, rows[31].expression);
    EXPECT_EQ(rows[45].label, "SZHAK17");
    EXPECT_EQ(rows[54].label, "SZHAK06");
    EXPECT_EQ(rows[54].allowanceType, 6);
    EXPECT_EQ(rows[58].label, "Korona kedv");
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(rows[i].ruleAfter, i + 1 == 28 || i + 1 == 45 || i + 1 == 59);
        EXPECT_EQ(rows[i].only == card::Only::PaidMonth, i + 1 >= 5 && i + 1 <= 7);
        EXPECT_EQ(rows[i].only == card::Only::AllowanceType, i + 1 >= 46 && i + 1 <= 58);
    }
}

// Every row's value as the run reads it is the evaluator's value of the row's expression on
// the same record, to the last binary place: the sums of fields, the blank of "Szak ", the
// names in any case, the factor 0.15 and the allowance rows.
TEST_F(CompanyCard, EachRowIsValuedAsTheEvaluatorValuesItsExpression) {
    std::string header, values;
    const char* fields[] = {"PENZ",      "TERM",      "SZJAALAP",   "SZAK",       "SZJA",      "SZAMADO",
                            "LINADO",    "EBJ",       "SZAMEBJT",   "EBJ2",       "SZAMEBJP",  "NYJ",
                            "MNYPN",     "SZAMNYJ",   "TB_MV",      "SZAMTB_MV",  "TB_A_KIEG", "TB_KIEG",
                            "NYJ_10",    "SZAMNYJ_10", "SZHA_DOLG", "KERKUL",     "KIF",       "SZOCHOZALP",
                            "SZOCHOZADO", "SZHAKEDV", "EUSZOLGJAR", "FELSZOLG",   "TERMADO",   "TERMADONK",
                            "EHAZKEDV",  "CSAK",      "CSJK",       "AM4KEDV",    "AK_25",     "FOGYKEDV",
                            "SZHA_MUNK", "SZHA_MKNK", "SZHAK27",    "KOR_SZHA"};
    int n = 0;
    for (const char* f : fields) {
        header += std::string(header.empty() ? "" : "\t") + f;
        // Distinct amounts, negative ones too, and one that 0.15 does not divide evenly.
        ++n;
        const int amount = (n % 3 == 0 ? -1 : 1) * (1000 * n + 7 * n * n + 3);
        values += std::string(values.empty() ? "" : "\t") + std::to_string(amount);
    }
    tsv(company("jar.dbf"), "jar", "TORZSSZAM\tHONAP\tMHELY\t" + header + "\n00001\t 3\tM1\t" + values + "\n");
    quorvel::DefaultDirectory inCompany(company(""));
    quorvel::OpenTable jar = quorvel::openTable("jar", {.noIndexes = true});
    ASSERT_TRUE(jar);
    jar->goTop();
    card::RowValues rows(*jar);
    rows.read(*jar);
    const auto& table = card::resultRows();
    for (size_t r = 0; r < table.size(); ++r) {
        SCOPED_TRACE(std::string(table[r].expression));
        const xb::Value want = xb::Expr::compile(table[r].expression).eval();
        ASSERT_TRUE(want.isNum());
        EXPECT_EQ(rows.value(r), want.num());
        EXPECT_NE(rows.value(r), 0);
    }
}

// Another workstation holds a table exclusively: "File foglalt ", a key, and the run ends
// with nothing printed.
TEST_F(CompanyCard, ATableHeldElsewhereEndsTheRunUnprinted) {
    struct Case {
        const char* file;
        bool retried;  // NET_USE's tries first; the company parameters get one plain open
    };
    for (const Case& c : {Case{"kparam.dbf", false}, Case{"jogcim.dbf", true}, Case{"jar.dbf", true}}) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove(workPath());
        screens_test::Peer peer(fixture::holding(company(c.file), true));
        ASSERT_EQ(peer.receive(), '.');
        if (c.retried) term.timeout(5);
        term.key(xb::K_ENTER);  // the key after "File foglalt "
        quorvel::ceka();
        wa.closeAll();
        EXPECT_TRUE(sawText("File foglalt"));
        EXPECT_FALSE(sawText("Cégkarton  nyomtatása"));
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_FALSE(std::filesystem::exists(workPath()));
        EXPECT_EQ(xb::os::defaultDirectory(), "");
        peer.send();
        EXPECT_EQ(peer.finish(), 0);
    }
}

// A store another workstation keeps under way holds the lock of ber past the bounded wait:
// the card says so and prints nothing rather than a half-stored payment.
TEST_F(CompanyCard, AStoreHeldElsewhereStopsTheCardBeforePrinting) {
    std::filesystem::remove(workPath());
    screens_test::Peer peer(fixture::lockingFile(company("ber.dbf")));
    ASSERT_EQ(peer.receive(), '.');
    term.keys({xb::K_ENTER, xb::K_ENTER}).timeout(10).key(xb::K_ENTER);
    quorvel::ceka();
    EXPECT_TRUE(sawText("A bérek tárolása folyik, a lista leállt!"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(workPath()) && !workFile().empty());
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
}

// Workstation 4 prints the card while workstation 3 does the same: no work file or index is
// shared, and each gets what it alone would get.
TEST_F(CompanyCard, TwoWorkstationsAtOnceEachGetTheWholeCard) {
    auto run = [this] {
        defaults();
        quorvel::ceka();
        return workFile();
    };
    screens_test::Peer peer([&](int in, int out) {
        xb::setVar("terminal", xb::Value("4"));
        screens_test::Peer::sendOn(out);
        bool same = true;
        for (int i = 0; i < 3; ++i) same = golden::sameAs(run(), expected("both"), "CP852", "\r\n") && same;
        screens_test::Peer::sendOn(out, same && term.scriptLeft() == 0 ? 'y' : 'n');
        screens_test::Peer::receiveOn(in);
    });
    ASSERT_EQ(peer.receive(), '.');
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(golden::sameAs(run(), expected("both"), "CP852", "\r\n"));
    EXPECT_EQ(peer.receive(30000), 'y');
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_EQ(term.scriptLeft(), 0u);
    // No index of a fixed name was left in the company directory.
    EXPECT_FALSE(std::filesystem::exists(company("xx.ntx")));
}

class CompanyCardPrinted : public CompanyCard {
protected:
    void SetUp() override {
        CompanyCard::SetUp();
        xb::setVar("lKepernyore", xb::Value(false));
    }
    printtest::FakeSpooler lp;
    printtest::PathOverride pathOverride{lp.path()};
};

TEST_F(CompanyCardPrinted, APrinterGivenUpEndsTheRunAndSaysSo) {
    lp.noDefault();
    term.keys({xb::K_ENTER, xb::K_ENTER});
    term.key(xb::K_ESC).key(xb::K_ESC);  // the printer wait given up, the message taken
    quorvel::ceka();
    EXPECT_TRUE(sawText("A nyomtatás megszakadt!"));
    EXPECT_EQ(lp.calls(), 0);
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

// The printer goes away after the output has started: given up at the first page group's
// header nothing of the card is printed, at the second's the first page group alone; either
// way the run ends there with the output closed and says so, with no end line.
TEST_F(CompanyCardPrinted, APrinterGivenUpAtAPageGroupsHeaderEndsTheRun) {
    struct Case {
        int readyChecks;  // the spooler's answers "ready" before it answers "no printer"
        bool firstGroup;
    };
    for (const Case& c : {Case{0, false}, Case{2, true}}) {
        SCOPED_TRACE(c.readyChecks);
        const std::string d = lp.dir().string();
        std::filesystem::remove(lp.dir() / "lpstat_count");
        printtest::writeFile(lp.dir() / "bin" / "lpstat",
                             "#!/bin/sh\nn=$(cat '" + d + "/lpstat_count' 2>/dev/null || echo 0); n=$((n+1)); echo $n > '" +
                                 d + "/lpstat_count'\nif [ $n -gt " + std::to_string(c.readyChecks) +
                                 " ]; then echo 'no system default destination'; exit 0; fi\n"
                                 "echo 'system default destination: alap'\n");
        const int before = lp.calls();
        back.shots.clear();
        term.keys({xb::K_ENTER, xb::K_ENTER});
        term.key(xb::K_ESC).key(xb::K_ESC);  // the printer wait given up, the message taken
        quorvel::ceka();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_TRUE(sawText("A nyomtatás megszakadt!"));
        EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
        std::string sent;
        for (int n = before + 1; n <= lp.calls(); ++n) sent += lp.data(n);
        EXPECT_EQ(sent.find("Lapsz\xA0m: 1") != std::string::npos, c.firstGroup);
        EXPECT_EQ(sent.find("Lapsz\xA0m: 2"), std::string::npos);
        EXPECT_EQ(sent.find("-- V\x82ge --"), std::string::npos);
    }
}

TEST_F(CompanyCardPrinted, ToThePrinterTheWholeCardGoesToTheSpoolerOnce) {
    term.keys({xb::K_ENTER, xb::K_ENTER});
    quorvel::ceka();
    EXPECT_EQ(term.scriptLeft(), 0u);
    // The question was shown with its answer after the form, and never read.
    EXPECT_EQ(fixture::shotText(xb::screen().save(), 10, 15, 18), "Kér Cégkartont?  I");
    ASSERT_EQ(lp.calls(), 1);
    const std::string sent = lp.data(1);
    EXPECT_NE(sent.find("Lapsz\xA0m: 2"), std::string::npos);
    EXPECT_NE(sent.find("-- V\x82ge --"), std::string::npos);
}

}  // namespace
