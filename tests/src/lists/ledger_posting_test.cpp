// The general-ledger posting file and its posting list: the month's postings against
// hand-written golden text, the months as typed, Esc and a declined question, and the
// earlier file kept whole when a run fails or another workstation holds it.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/os/fault_fs.h"
#include "platform/os/file.h"
#include "platform/value/error.h"
#include "src/lists/lists.h"
#include "src/lists/payday/payday.h"
#include "src/ui/open_table.h"
#include "tests/src/lists/payday_fixture.h"

using paydaytest::PaydayTest;

namespace {

// Two tables named fokfel matter here: the one in the year directory is the template, and the one
// in the company directory is what quorvel::fokfel() makes from it. A case runs the posting,
// compares the printed list in the work file with golden text, and reads the company's table
// through ledger(). The rows below are chosen so that month 3 gives each kind of item at least
// once, beside rows of another month and of none.
class LedgerPosting : public PaydayTest {
protected:
    void SetUp() override {
        PaydayTest::SetUp();
        inst.buildYear("2022", {"fokfel"});
        // 999 is left out on purpose, although ber has an item of it, so that an item without a
        // pay code is covered.
        tsv(company("jogcim.dbf"), "jogcim",
            "JOGCIM\tNEV\tTIPUS\tKIFIZ\n"
            "100\tAlapbér\t1\tI\n"
            "200\tJutalom\t2\tI\n"
            "29A\tTöbbletjuttatás\t1\tI\n"
            "28A\tKülföldi napidíj\t2\tI\n"
            "28B\tElőleg\t4\tI\n"
            "510\tTartozás\t3\tI\n"
            "600\tLetiltás\t4\tI\n"
            "40I\tSzakszervezet\t3\tN\n");
        // Only 00002 belongs to a fund; a blank MNYP and "0000" both stand for none. 00009, who
        // has an item in ber, is missing here.
        tsv(company("dolgozo.dbf"), "dolgozo",
            "TORZSSZAM\tNEV\tMNYP\tEBJ\tEBJ2\tMHELY\n"
            "00001\tKovács Ödön\t\tI\tI\tM1\n"
            "00002\tSzűcs Éva\t0012\tI\tN\tM2\n"
            "00003\tŐri Tamás\t0000\tN\tN\tM3\n");
        // For month 3 the job number A100 gets 300000 and 50000, together 350000 on the debit
        // side. The items of 29A, 28A and 999 carry A100 too but do not enter that sum. The row of
        // month 2 and the one with a blank month have to stay out.
        tsv(company("ber.dbf"), "ber",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tMHELY\tOSSZEG\tMUNKASZAM\n"
            "00001\tKovács Ödön\t 3\t20220408\t100\tM1\t300000\tA100\n"
            "00001\tKovács Ödön\t 3\t20220408\t29A\tM1\t13\tA100\n"
            "00001\tKovács Ödön\t 3\t20220408\t29A\tM1\t13\tA100\n"
            "00002\tSzűcs Éva\t 3\t20220325\t100\tM2\t150000\tB200\n"
            "00002\tSzűcs Éva\t 3\t20220408\t200\tM2\t50000\tA100\n"
            "00002\tSzűcs Éva\t 3\t20220408\t29A\tM2\t1000\tA100\n"
            "00003\tŐri Tamás\t 3\t20220408\t510\tM3\t7000\t\n"
            "00003\tŐri Tamás\t 3\t20220408\t28A\tM3\t4000\tA100\n"
            "00003\tŐri Tamás\t 3\t20220408\t28B\tM3\t2500\t\n"
            "00003\tŐri Tamás\t 3\t20220408\t600\tM3\t3000\t\n"
            "00003\tŐri Tamás\t 3\t20220408\t999\tM3\t800\tA100\n"
            "00009\tKiss Pál\t 3\t20220408\t29A\tM3\t200\tA100\n"
            "00001\tKovács Ödön\t 2\t20220308\t100\tM1\t290000\tA100\n"
            "00003\tŐri Tamás\t 3\t20220408\t40I\tM3\t1500\t\n"
            "00001\tKovács Ödön\t  \t\t100\tM1\t70000\tA100\n");
        // 00002 has two records in month 3 with different payment dates, and both count. The rows
        // of month 2 and of the blank month hold conspicuous amounts, so that either of them
        // slipping into a sum would show.
        tsv(company("jar.dbf"), "jar",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\tSZJA\tNYJ\tMNYPN\tEBJ\tEBJ2\tSZOCHOZADO\tKIF\tTERM\tTERMADO\t"
            "KERKUL\tTB_MV\tEUSZOLGJAR\tTB_KIEG\tSZHAK27\n"
            "00001\tKovács Ödön\t 3\t20220408\tM1\t45000\t30000\t0\t12000\t6000\t39000\t200000\t0\t0\t"
            "2\t55500\t0\t0\t5000\n"
            "00002\tSzűcs Éva\t 3\t20220325\tM2\t22500\t0\t15000\t6000\t3000\t19500\t100000\t0\t0\t"
            "-1\t27750\t-500\t0\t0\n"
            "00002\tSzűcs Éva\t 3\t20220408\tM2\t7500\t0\t5000\t2000\t1000\t6500\t30000\t8000\t2000\t"
            "0\t0\t0\t300\t1000\n"
            "00001\tKovács Ödön\t 2\t20220308\tM1\t99999\t9999\t0\t999\t999\t9999\t99999\t0\t0\t"
            "0\t9999\t0\t0\t999\n"
            "00001\tKovács Ödön\t  \t\tM1\t77777\t0\t0\t0\t0\t0\t88888\t0\t0\t"
            "0\t0\t0\t0\t111\n");
        // Neither ber nor jar has a row of month 5 here, so a run that went by this value and not
        // by the typed month would post zeros.
        xb::setVar("who", xb::Value(" 5"));
    }
    // `month` must be given as the two-character field holds it, "3 " for a typed 3, since the
    // golden text prints it that way.
    std::string posted(const std::string& section, const std::string& month) const {
        std::string text = expected("fkf.txt", section);
        for (size_t at; (at = text.find("{ho}")) != std::string::npos;) text.replace(at, 4, month);
        return text;
    }
    // The company's posting file: code + analytic to debit and credit.
    std::map<std::string, std::pair<double, double>> ledger() const {
        // The key joins code and analytic, so a template record without an analytic is found as
        // "34|". Should two records share a key, the later one would replace the earlier, and the
        // size counts different keys.
        std::map<std::string, std::pair<double, double>> out;
        for (const fixture::Row& r : fixture::readTable(company("fokfel.dbf")))
            if (!r.deleted) out[r.text("KOD") + "|" + r.text("ANAL")] = {r.num("TART"), r.num("KOV")};
        return out;
    }
    // The temporaries left in the company directory.
    size_t temporaries() const {
        // A run builds its new table beside the old one. Whether it succeeds or fails, no such
        // copy may stay behind, so the cases expect zero.
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(company("")))
            if (e.path().extension() == ".tmp") ++n;
        return n;
    }
    // A month typed and the run confirmed; the viewer left.
    void confirmed(const std::string& month) {
        // The keys are the month, its Enter, the Enter on the question, then Esc and N for the
        // viewer. They are only queued here, so this has to come before the call of fokfel().
        term.type(month).key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ESC).key('N');
    }
    void removeWorkFile() { std::filesystem::remove(inst.dir("2022/" + quorvel::listWorkFile())); }
};

TEST_F(LedgerPosting, MonthThreePostsItsItemsAndResults) {
    confirmed("3");
    quorvel::fokfel();
    EXPECT_TRUE(golden::sameAs(workFile(), posted("month3", "3 "), "CP852", "\r\n"));
    EXPECT_EQ(var("who"), "3 ");
    EXPECT_EQ(var("pdffile"), "FokFel");
    EXPECT_EQ(var("nyom_mod"), "MAX");
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    const auto l = ledger();
    EXPECT_EQ(l.at("01|A100"), std::make_pair(350000.0, 0.0));
    EXPECT_EQ(l.at("13|510"), std::make_pair(0.0, 7000.0));
    // 29A and 999 have items in month 3 but must get no line under 13: the first has TIPUS 1, the
    // second no pay code at all.
    EXPECT_EQ(l.count("13|29A"), 0u);
    EXPECT_EQ(l.count("13|999"), 0u);
    // The template's records, the two job numbers and the four pay codes.
    EXPECT_EQ(l.size(), 45u + 2 + 4);
    EXPECT_EQ(temporaries(), 0u);
}

TEST_F(LedgerPosting, TheMonthAsTypedSelectsByValue) {
    for (const char* month : {"3 ", " 3", "03", "3"}) {
        SCOPED_TRACE(month);
        confirmed(month);
        quorvel::fokfel();
        // The field is two characters wide, so a lone "3" comes back with a blank behind it. The
        // other spellings already fill it and are printed and kept unchanged, though all four
        // select the same records.
        const std::string typed = std::string(month).size() == 1 ? std::string(month) + " " : month;
        EXPECT_TRUE(golden::sameAs(workFile(), posted("month3", typed), "CP852", "\r\n"));
        EXPECT_EQ(var("who"), typed);
    }
}

TEST_F(LedgerPosting, NothingPostsWithoutAMonth) {
    // Esc in the month field: the file rebuilt with zeros, no question, no list. "0" and a
    // declined question: the brought-in records have a blank month and never post.
    struct Case {
        const char* name;
        std::function<void(xb::HeadlessBackend&)> keys;
    };
    // Esc takes one key because no question follows it. After "0" the question does come, and the
    // second Esc declines it. The value of a blank month is 0 as well, so this case shows that
    // equal values alone do not let the 70000 of the blank row in.
    const Case cases[] = {
        {"Esc", [](xb::HeadlessBackend& t) { t.key(xb::K_ESC); }},
        {"0", [](xb::HeadlessBackend& t) { t.type("0").key(xb::K_ENTER).key(xb::K_ESC); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        confirmed("3");
        quorvel::fokfel();  // an earlier file with amounts
        removeWorkFile();
        c.keys(term);
        quorvel::fokfel();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_FALSE(std::filesystem::exists(inst.dir("2022/" + quorvel::listWorkFile())));
        const auto l = ledger();
        // The earlier run had left six records more. Their absence shows that the table is made
        // afresh from the template and not merely set to zero.
        EXPECT_EQ(l.size(), 45u);
        for (const auto& [key, sides] : l) EXPECT_EQ(sides, std::make_pair(0.0, 0.0)) << key;
    }
    // Left by the second case, padded to the width of the field.
    EXPECT_EQ(var("who"), "0 ");
}

TEST_F(LedgerPosting, ADeclinedQuestionKeepsTheNewFile) {
    term.type("3").key(xb::K_ENTER).key(xb::K_ESC);
    quorvel::fokfel();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(inst.dir("2022/" + quorvel::listWorkFile())));
    // The postings are written before the question is asked, so declining it only omits the list.
    // The amount is the TB_MV of the three records of month 3: 55500 + 27750 + 0.
    EXPECT_EQ(ledger().at("34|"), std::make_pair(0.0, 83250.0));
}

TEST_F(LedgerPosting, ZerosAndAnEmptyFile) {
    confirmed("7");
    quorvel::fokfel();
    EXPECT_TRUE(golden::sameAs(workFile(), posted("zeros", "7 "), "CP852", "\r\n"));
    // A template without records. The company's table takes its records from here, so it must end
    // up empty too, and the list still has to print.
    tsv(inst.dir("2022/fokfel.dbf"), "fokfel", "KOD\tNEV\n");
    confirmed("7");
    quorvel::fokfel();
    EXPECT_TRUE(golden::sameAs(workFile(), posted("empty", "7 "), "CP852", "\r\n"));
    EXPECT_TRUE(ledger().empty());
}

TEST_F(LedgerPosting, ACompanyWithoutAPostingFileGetsOne) {
    // The former table is not needed for a run, since its successor comes from the template.
    std::filesystem::remove(company("fokfel.dbf"));
    confirmed("3");
    quorvel::fokfel();
    EXPECT_TRUE(golden::sameAs(workFile(), posted("month3", "3 "), "CP852", "\r\n"));
    EXPECT_EQ(temporaries(), 0u);
}

TEST_F(LedgerPosting, AFailedRunLeavesTheEarlierFile) {
    confirmed("3");
    quorvel::fokfel();
    // The whole content is kept as bytes, so even a changed header or date in the file would be
    // noticed.
    const std::string earlier = fixture::readFile(company("fokfel.dbf"));
    // The template missing: named, and the company's file as it was.
    const std::string tmpl = fixture::readFile(inst.dir("2022/fokfel.dbf"));
    std::filesystem::remove(inst.dir("2022/fokfel.dbf"));
    // Just one key, which takes the message. No month is queued, because the missing template
    // stops the run before the month is asked.
    term.key(xb::K_ENTER);
    quorvel::fokfel();
    EXPECT_TRUE(sawText("fokfel"));
    EXPECT_EQ(fixture::readFile(company("fokfel.dbf")), earlier);
    fixture::writeFile(inst.dir("2022/fokfel.dbf"), tmpl);
    EXPECT_EQ(temporaries(), 0u);
}

TEST_F(LedgerPosting, AnotherWorkstationsHoldKeepsTheFileAlone) {
    confirmed("3");
    quorvel::fokfel();
    const std::string earlier = fixture::readFile(company("fokfel.dbf"));
    struct Case {
        const char* table;
        const char* file;
    };
    // One table is the run's target and the other one of its sources. Either being held must stop
    // the run before anything is replaced.
    for (const Case c : {Case{"fokfel", "fokfel.dbf"}, Case{"jar", "jar.dbf"}}) {
        SCOPED_TRACE(c.table);
        screens_test::Peer peer(fixture::holding(company(c.file), true));
        ASSERT_EQ(peer.receive(), '.');
        // The successful run above left a list, which would otherwise hide whether this one
        // printed.
        removeWorkFile();
        term.timeout(5).key(xb::K_ENTER);  // NET_USE's five tries, the key after "File foglalt "
        quorvel::fokfel();
        // A stopped run may leave tables open in the work areas. They are closed here so that the
        // next pass starts with none.
        wa.closeAll();
        EXPECT_TRUE(sawText("File foglalt"));
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(fixture::readFile(company("fokfel.dbf")), earlier);
        EXPECT_FALSE(std::filesystem::exists(inst.dir("2022/" + quorvel::listWorkFile())));
        EXPECT_EQ(xb::os::defaultDirectory(), "");
        // Lets the other side go before the next pass starts a holder of its own, and before the
        // last run needs the tables.
        peer.send();
        EXPECT_EQ(peer.finish(), 0);
    }
    // The next run goes on as ever.
    confirmed("3");
    quorvel::fokfel();
    EXPECT_TRUE(golden::sameAs(workFile(), posted("month3", "3 "), "CP852", "\r\n"));
    EXPECT_EQ(temporaries(), 0u);
}

}  // namespace

namespace {

TEST_F(LedgerPosting, AStoreInProgressPostsNothing) {
    confirmed("3");
    quorvel::fokfel();
    const std::string earlier = fixture::readFile(company("fokfel.dbf"));
    // Another workstation's store holds ber's file lock throughout: after the bounded wait
    // the run says so, and neither posts nor asks.
    screens_test::Peer peer(fixture::lockingFile(company("ber.dbf")));
    // Without this wait the run could get to ber before the lock is there.
    ASSERT_EQ(peer.receive(), '.');
    removeWorkFile();
    // Here the month is typed first, unlike in the case of a held table: the file lock is asked
    // for only after the month field, while opening the tables comes before it.
    term.type("7").key(xb::K_ENTER).timeout(10).key(xb::K_ENTER);  // FIL_LOCK's ten pauses, then the message
    quorvel::fokfel();
    wa.closeAll();
    EXPECT_TRUE(sawText("A bérek tárolása folyik, a lista leállt!"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(fixture::readFile(company("fokfel.dbf")), earlier);
    EXPECT_FALSE(std::filesystem::exists(inst.dir("2022/" + quorvel::listWorkFile())));
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
}

TEST_F(LedgerPosting, AFullDiskLeavesTheEarlierFile) {
    confirmed("3");
    quorvel::fokfel();
    const std::string earlier = fixture::readFile(company("fokfel.dbf"));
    // The disk fills at the first write of the fresh copy, or further on in it.
    for (const uint64_t n : {uint64_t{1}, uint64_t{2}, uint64_t{5}}) {
        SCOPED_TRACE(n);
        xb::os::FaultFileSystem fault;
        xb::os::setFileSystem(&fault);
        fault.arm(n, xb::os::FaultFileSystem::Fault::DiskFull);
        term.type("7").key(xb::K_ENTER);
        // The month is the last key queued, since the error must come before the question. EXPECT
        // and not ASSERT, because the line below has to run even when nothing is thrown.
        EXPECT_THROW(quorvel::fokfel(), xb::Error);
        // The file system in place is only pointed to. It must be taken out before `fault` goes
        // out of scope at the end of the pass.
        xb::os::setFileSystem(nullptr);
        wa.closeAll();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(fixture::readFile(company("fokfel.dbf")), earlier);
        EXPECT_EQ(temporaries(), 0u);
    }
    // After the failures a plain run has to give the usual list, which shows that nothing of them
    // stays behind.
    confirmed("3");
    quorvel::fokfel();
    EXPECT_TRUE(golden::sameAs(workFile(), posted("month3", "3 "), "CP852", "\r\n"));
}

}  // namespace

namespace {

// The records of month 5 add up to 1,234,567,890 for KIF and to the same amount below zero for
// EUSZOLGJAR. That is ten digits, one more than 617,283,945 and one more than nine-digit pictures
// such as the one in the next case have room for.
TEST_F(LedgerPosting, AmountsPastThePicturePrintWhole) {
    // Two results whose sums no longer fit, each of them still fitting its field.
    fixture::appendTsv(company("jar.dbf"), xb::cp852::toUtf8("TORZSSZAM\tHONAP\tKIDA\tKIF\tEUSZOLGJAR\n"
                                                              "00001\t 5\t20220610\t617283945\t-617283945\n"
                                                              "00002\t 5\t20220610\t617283945\t-617283945\n"));
    confirmed("5");
    quorvel::fokfel();
    EXPECT_TRUE(golden::sameAs(workFile(), posted("wide", "5 "), "CP852", "\r\n"));
}

}  // namespace

namespace {

TEST_F(LedgerPosting, NegativeAmountsKeepTheirSignBeforeTheFirstDigit) {
    struct Case {
        double value;
        const char* shown;
    };
    // The results are all eleven characters wide, like the picture. The minus stands right before
    // the first digit, and the commas of unused groups become blanks, so -1500 has five blanks
    // before "-1,500".
    for (const Case c : {Case{-62, "        -62"}, Case{-1500, "     -1,500"}, Case{-999999, "   -999,999"},
                         Case{1500, "      1,500"}})
        EXPECT_EQ(quorvel::payday::pic(c.value, "@R 999,999,999"), c.shown) << c.value;
}

TEST_F(LedgerPosting, TheScreenAndAPageBreakPastRowFiftyEight) {
    // Sixty job numbers of month 4: the Brutto lines run onto a second page, whose header
    // comes once the row has passed 58.
    std::string ber = "TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\tMUNKASZAM\n";
    // Numbering from 10 keeps the job numbers at two digits, so their order as text is also their
    // order as numbers.
    for (int i = 10; i < 70; ++i) ber += "00001\t 4\t20220510\t100\t1000\tJ" + std::to_string(i) + "\n";
    fixture::appendTsv(company("ber.dbf"), xb::cp852::toUtf8(ber));
    confirmed("4");
    quorvel::fokfel();
    EXPECT_TRUE(sawText(" Járulék összesítő "));
    EXPECT_TRUE(sawText("Hónap            : 4"));
    EXPECT_TRUE(sawText("A válogatás indulhat ?"));
    const std::string out = workFile();
    const size_t eject = out.find('\f');
    // Needed before the cutting below: without an eject the first page would be the whole text and
    // the second could not be cut at all.
    ASSERT_NE(eject, std::string::npos);
    const std::string page1 = out.substr(0, eject);
    // Rows 0 to 59, the last one ended by the eject: the header's nine, then fifty-one lines.
    EXPECT_EQ(std::count(page1.begin(), page1.end(), '\n'), 59);
    EXPECT_NE(page1.substr(page1.rfind('\n')).find("J60"), std::string::npos);
    EXPECT_NE(page1.find("J60"), std::string::npos);
    EXPECT_EQ(page1.find("J61"), std::string::npos);
    const std::string page2 = out.substr(eject);
    EXPECT_NE(page2.find("Lapszám: 2"), std::string::npos);
    // The second page must begin with its header and only then go on with J61.
    EXPECT_LT(page2.find("Fökönyvi feladási lista"), page2.find("J61"));
    EXPECT_NE(page2.find("J69"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(LedgerPosting, TheSharesAreRoundedItemByItemHalvesAwayFromZero) {
    // Month 6: 29A items of 10 and 30 of an employee without a fund, 25 of a fund member
    // with ebj "I". 5%: 0.5, 1.5 and 1.25 give 1 + 2 + 1 = 4 (3.25 of their sum would give
    // 3); 24%: 2 + 7 + 6 = 15; pension at 0.095: 1 + 3 = 4, at 0.015 0.375 gives 0; health 1.
    fixture::appendTsv(company("ber.dbf"), xb::cp852::toUtf8("TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\n"
                                                              "00003\t 6\t20220710\t29A\t10\n"
                                                              "00003\t 6\t20220710\t29A\t30\n"
                                                              "00002\t 6\t20220710\t29A\t25\n"));
    term.type("6").key(xb::K_ENTER).key(xb::K_ESC);
    quorvel::fokfel();
    const auto l = ledger();
    // Each share is posted twice on the credit side, below zero on one code and above zero on its
    // partner: -4 and 4, -1 and 1, -15 and 15, -4 and 4. Together they add nothing to the total.
    const std::map<std::string, double> credit{{"03|", -4}, {"031|", 4}, {"04|", -1},  {"041|", 1},
                                               {"081|", -15}, {"082|", 15}, {"091|", -4}, {"092|", 4}};
    for (const auto& [key, kov] : credit) EXPECT_EQ(l.at(key), std::make_pair(0.0, kov)) << key;
    // The items have no job number, and they must not create a 01 line with an empty analytic.
    EXPECT_EQ(l.count("01|"), 0u);
}

}  // namespace
