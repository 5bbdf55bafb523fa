// The cost allocation by job number against hand-written golden text, the parts of the
// charges, the month screen where Esc goes on, the work table made and held for one run (a
// second run for the company meanwhile gets "File foglalt " and changes nothing), and the
// company serial number put back.
#include <memory>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "src/lists/lists.h"
#include "tests/src/lists/statistics_fixture.h"

using statstest::StatisticsTest;

namespace {

class CostAllocation : public StatisticsTest {
protected:
    std::string work() const { return fixture::readFile(inst.dir("2022/wrk0_3.txt")); }
    struct Part {
        std::string torzsszam, jogcim;
        double szochozad, szakkep, termado;
    };
    std::vector<Part> parts() {
        std::vector<Part> out;
        auto t = xb::Table::open(company("mszbont.dbf"), {});
        for (t->goTop(); !t->eof(); t->skip())
            out.push_back({xb::alltrim(t->get("torzsszam").str()), t->get("jogcim").str(), t->get("mszochozad").num(),
                           t->get("mszakkep").num(), t->get("mtermado").num()});
        return out;
    }
    const Part* part(const std::vector<Part>& all, const std::string& who, const std::string& code) {
        for (const Part& p : all)
            if (p.torzsszam == who && p.jogcim == code) return &p;
        return nullptr;
    }
};

TEST_F(CostAllocation, ItemisedMarch) {
    term.type("3").key(xb::K_ENTER).type("I");
    term.key(xb::K_ESC).key('N');
    quorvel::ktgfel();
    EXPECT_TRUE(golden::sameAs(work(), expected("ktgfel.txt", "itemised"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(var("pdffile"), "KTG_FEL");
    EXPECT_EQ(xb::getVar("wsorszam").num(), 1);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    EXPECT_EQ(temporaries(), 0u);
}

TEST_F(CostAllocation, TheParts) {
    // 0.5 of a forint is kept until the picture rounds it: 101 flagged for all three charges
    // over bases that do not divide.
    tsv(company("jogcim.dbf"), "jogcim",
        "JOGCIM\tNEV\tTERMADO\tSZAKKEP\tSZOCHOZ\n100\tAlapbér\tN\tI\tI\n200\tJutalom\tI\tN\tI\n101\tMozgóbér\tI\tI\tI\n");
    tsv(company("jar.dbf"), "jar",
        "TORZSSZAM\tNEV\tHONAP\tKIDA\tSZOCHOZALP\tSZOCHOZADO\tSZHAK27\tSZAKKEPAL\tSZAKKEP\tTERMALAP\tTERMADO\n"
        "00001\tKovács Ödön\t 3\t20220408\t200000\t26000\t6000\t150000\t2250\t50000\t7500\n"
        "00005\tVass Anna\t 3\t20220408\t3000\t1000\t0\t3000\t3\t1500\t1\n"
        "00001\tKovács Ödön\t  \t\t70000\t9100\t0\t0\t0\t0\t0\n");
    dropIndexes();
    term.type("3").key(xb::K_ENTER).key(xb::K_ENTER);
    term.key(xb::K_ESC).key('N');
    quorvel::ktgfel();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const std::vector<Part> all = parts();
    EXPECT_EQ(all.size(), 9u);
    struct Case {
        const char* what;
        const char* who;
        const char* code;
        double szochozad, szakkep, termado;
    };
    const std::vector<Case> cases = {
        {"two flags: 15000 of the SZHA less the allowance, the whole training", "00001", "100", 15000, 2250, 0},
        {"two flags: 5000 and the whole fringe-benefit tax", "00001", "200", 5000, 0, 7500},
        {"three flags, each of its own charge and base", "00005", "101", 500, 1.5, 1},
        {"no result: a zero base gives 0", "00002", "105", 0, 0, 0},
        {"a code jogcim lacks: 0", "00005", "999", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Part* p = part(all, c.who, c.code);
        ASSERT_NE(p, nullptr);
        EXPECT_DOUBLE_EQ(p->szochozad, c.szochozad);
        EXPECT_DOUBLE_EQ(p->szakkep, c.szakkep);
        EXPECT_DOUBLE_EQ(p->termado, c.termado);
    }
}

TEST_F(CostAllocation, TheWorkTableKeepsTheItemsRecordOrderAndTheFirstOfEqualResults) {
    // Kovács's items come before and after Vass's, with a long stretch of another month's
    // items between them; Kovács has two results for one payment date, of which the first in
    // record order is the one taken, and a February result that is not.
    tsv(company("jogcim.dbf"), "jogcim", "JOGCIM\tNEV\tTERMADO\tSZAKKEP\tSZOCHOZ\n100\tAlapbér\tN\tN\tI\n");
    tsv(company("jar.dbf"), "jar",
        "TORZSSZAM\tNEV\tHONAP\tKIDA\tSZOCHOZALP\tSZOCHOZADO\tSZHAK27\n"
        "00001\tKovács Ödön\t 2\t20220308\t100000\t39000\t0\n"
        "00001\tKovács Ödön\t 3\t20220408\t100000\t13000\t0\n"
        "00002\tVass Anna\t 3\t20220408\t200000\t26000\t0\n"
        "00001\tKovács Ödön\t 3\t20220408\t100000\t26000\t0\n");
    std::string items = "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tMUNKASZAM\tOSSZEG\n"
                        "00001\tKovács Ödön\t 3\t20220408\t100\tA1\t50000\n";
    for (int i = 0; i < 1200; ++i) items += "00009\tNagy Éva\t 2\t20220308\t100\tB9\t1000\n";
    items += "00002\tVass Anna\t 3\t20220408\t100\tA2\t100000\n"
             "00001\tKovács Ödön\t 3\t20220408\t100\tA1\t50000\n";
    for (int i = 0; i < 700; ++i) items += "00009\tNagy Éva\t 2\t20220308\t100\tB9\t1000\n";
    items += "00003\tKiss Pál\t 3\t20220408\t100\tA3\t5000\n";
    tsv(company("ber.dbf"), "ber", items);
    dropIndexes();
    term.type("3").key(xb::K_ENTER).key(xb::K_ENTER);
    term.key(xb::K_ESC).key('N');
    quorvel::ktgfel();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const std::vector<Part> all = parts();
    struct Row {
        const char* who;
        double szochozad;
    };
    const std::vector<Row> want = {{"00001", 6500}, {"00002", 13000}, {"00001", 6500}, {"00003", 0}};
    ASSERT_EQ(all.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i].torzsszam, want[i].who);
        EXPECT_EQ(all[i].jogcim, "100");
        EXPECT_DOUBLE_EQ(all[i].szochozad, want[i].szochozad);
    }
}

TEST_F(CostAllocation, EscAtTheMonthGoesOnWithNothingSelected) {
    // The brought-in items and result, whose month is blank, are not month 0's.
    term.key(xb::K_ESC);
    term.key(xb::K_ESC).key('N');
    quorvel::ktgfel();
    EXPECT_TRUE(golden::sameAs(work(), expected("ktgfel.txt", "empty"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(parts().empty());
}

TEST_F(CostAllocation, TheMonthAndItemisedAreChecked) {
    // 0 and 13 are refused, then 3; "X" is refused, then "i".
    term.type("0").key(xb::K_ENTER).key(xb::K_HOME).type("13").key(xb::K_HOME).type("03");
    term.type("X").type("i");
    term.key(xb::K_ESC).key('N');
    quorvel::ktgfel();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(golden::sameAs(work(), expected("ktgfel.txt", "itemised"), "CP852", "\r\n"));
}

TEST_F(CostAllocation, AWorkTableOfAnotherLayoutIsMadeAgain) {
    tsv(company("mszbont.dbf"), "jc_2022", "JOGCIM\n100\n");
    term.type("3").key(xb::K_ENTER).type("I");
    term.key(xb::K_ESC).key('N');
    quorvel::ktgfel();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(parts().size(), 9u);
    EXPECT_TRUE(golden::sameAs(work(), expected("ktgfel.txt", "itemised"), "CP852", "\r\n"));
}

TEST_F(CostAllocation, ASecondRunForTheCompanyGetsFileFoglaltAndChangesNothing) {
    // A first run leaves March's table; another workstation's run holds it now.
    term.type("3").key(xb::K_ENTER).type("I");
    term.key(xb::K_ESC).key('N');
    quorvel::ktgfel();
    ASSERT_EQ(parts().size(), 9u);
    const std::string path = company("mszbont.dbf");
    screens_test::Peer peer([path](int in, int out) -> int {
        auto t = xb::Table::open(path, {.exclusive = true, .readOnly = false});
        screens_test::Peer::sendOn(out);
        screens_test::Peer::receiveOn(in, 60000);
        return 0;
    });
    ASSERT_EQ(peer.receive(), '.');
    term.timeout(5);        // NET_USE's tries
    term.key(xb::K_ENTER);  // "File foglalt "
    quorvel::ktgfel();
    EXPECT_TRUE(sawText("File foglalt"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_EQ(parts().size(), 9u);
}

TEST_F(CostAllocation, TotalsThatDoNotFitArePrintedWhole) {
    // Two parts of 65 million fit their picture; their job-number and grand totals of 130
    // million do not, and are printed whole, ending where the picture ends.
    tsv(company("jar.dbf"), "jar",
        "TORZSSZAM\tNEV\tHONAP\tKIDA\tSZOCHOZALP\tSZOCHOZADO\tSZHAK27\n"
        "00001\tKovács Ödön\t 3\t20220408\t1000000000\t130000000\t0\n");
    tsv(company("ber.dbf"), "ber",
        "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tMUNKASZAM\tOSSZEG\n"
        "00001\tKovács Ödön\t 3\t20220408\t100\tA1\t500000000\n"
        "00001\tKovács Ödön\t 3\t20220408\t100\tA1\t500000000\n");
    dropIndexes();
    term.type("3").key(xb::K_ENTER).type("I");
    term.key(xb::K_ESC).key('N');
    quorvel::ktgfel();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const std::string text = work();
    EXPECT_EQ(text.find('*'), std::string::npos);
    const std::string whole = "\r\n          130000000       ";
    size_t count = 0;
    for (size_t at = text.find(whole); at != std::string::npos; at = text.find(whole, at + 1)) ++count;
    EXPECT_EQ(count, 2u);
    EXPECT_NE(text.find("\r\n   100     65000000       "), std::string::npos);
}

}  // namespace
