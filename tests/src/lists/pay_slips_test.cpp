// The pay-slip run and the slip against hand-written golden text, the denomination split as
// a table of cases, and the parameter screen through key scripts.
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/os/file.h"
#include "platform/os/process.h"
#include "platform/text/text.h"
#include "src/ui/dates.h"
#include "src/lists/lists.h"
#include "src/lists/payday/payday.h"
#include "tests/platform/print/fixtures.h"
#include "tests/src/lists/payday_fixture.h"
#include "support/presented_screen.h"

using paydaytest::PaydayTest;
using quorvel::payday::Tally;

namespace {

// The twelve counts run from 20000 down to 5, as 38885 shows, which is one of each. 27645 takes
// 20000, 5000, 2000, 500, 100, twice 20 and 5. What is below 5 gets no coin but stays in the
// total, so 123456 is kept in full while its counts make 123455. For a negative amount the counts
// are negative: -7 gives one 5 the other way and drops the -2.
TEST(Cimletez, SplitsGreedilyTruncatingTowardZero) {
    struct Case {
        std::vector<double> amounts;
        double total;
        std::array<double, 12> counts;
    };
    const Case cases[] = {
        {{27645}, 27645, {1, 0, 1, 1, 0, 1, 0, 1, 0, 2, 0, 1}},
        {{123456}, 123456, {6, 0, 0, 1, 1, 0, 2, 0, 1, 0, 0, 1}},  // the 1 forint dropped
        {{38885}, 38885, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {{40000}, 40000, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{4}, 4, {}},
        {{0}, 0, {}},
        {{-25000}, -25000, {-1, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{-7}, -7, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1}},
        {{15, 20}, 35, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1}},
        {{15, 15}, 30, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2}},
    };
    // The tally is new for each case but shared by its amounts. Every amount is split by itself:
    // 15 and 15 need two 10s and two 5s, whereas their sum of 30 would be one 20 and one 10.
    for (const Case& c : cases) {
        Tally t;
        for (double a : c.amounts) quorvel::payday::cimletez(t, a);
        EXPECT_EQ(t.wkif1, c.total) << c.amounts.front();
        EXPECT_EQ(t.ft, c.counts) << c.amounts.front();
    }
}

// runSlips() takes a case through the form, the question and the viewer, and slips() cuts the work
// file it leaves into single slips. hasLine() then looks for a whole line in one of them, so a
// case can name the slip it means.
class PaySlips : public PaydayTest {
protected:
    // The form taken as shown (dg2 typed when given), Igen, the viewer left without printing.
    void runSlips(const std::string& dg2 = {}, const std::string& szabli = {}) {
        // The form has nine fields. These seven Enters accept the first ones, the upper name is
        // the eighth and the holiday switch the ninth, and the tenth Enter takes Igen, which the
        // question offers first.
        term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
        if (!dg2.empty()) term.type(dg2);
        term.key(xb::K_ENTER);
        if (!szabli.empty()) term.type(szabli);
        term.key(xb::K_ENTER).key(xb::K_ENTER);
        term.key(xb::K_ESC).key('N');
        quorvel::bela();
    }
    // The slips of the work file, one text each, split at the page headers.
    std::vector<std::string> slips() const {
        std::vector<std::string> out;
        const std::string all = workFile();
        // Zero also means that no header has been met yet, so what stands before the first header
        // is dropped. For the same reason that header must not be at the very start of the file;
        // the search begins one character after `from`.
        size_t from = 0;
        for (size_t at; (at = all.find("QUORVEL SOFTWARE", from + 1)) != std::string::npos; from = at)
            if (from) out.push_back(all.substr(from, at - from));
        if (from) out.push_back(all.substr(from));
        return out;
    }
    static bool hasLine(const std::string& slip, const std::string& line) {
        // The line ends on both sides make this a match of the whole line. Leading blanks count,
        // and the first line of a slip, which follows no line end within it, is never found.
        return slip.find("\r\n" + line + "\r\n") != std::string::npos;
    }
};

TEST_F(PaySlips, ARangeOnItsBoundsTwoMonthsOfOneDateAndTheFundMember) {
    runSlips("Nagy Ilona");
    EXPECT_TRUE(golden::sameAs(workFile(), expected("berlap.txt", "range"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    // The month of the last slip printed.
    EXPECT_EQ(var("who"), " 3");
    // The 3 in the names is the workstation's number, which keeps the work indexes of several
    // workstations apart.
    EXPECT_TRUE(std::filesystem::exists(company("tempj_3.ntx")));
    EXPECT_TRUE(std::filesystem::exists(company("jarn_3.ntx")));
}

TEST_F(PaySlips, DefaultsSelectThePaymentDateOfTheLastRecordThatHasOneInNameOrder) {
    runSlips();
    // The brought-in record at the end is not proposed; the default name range spans jar.
    EXPECT_TRUE(sawText("Kifiz. dat.-tól     : 2022.04.08"));
    EXPECT_TRUE(sawText("Dolgozótól      (v) : Kovács Ödön"));
    EXPECT_TRUE(sawText("       -ig          : Őri Tamás"));
    const std::vector<std::string> s = slips();
    ASSERT_EQ(s.size(), 5u);
    // These are the employee numbers in the order of the names. 00004 comes twice, having two
    // slips, and each slip carries the next page number.
    const char* order[] = {"00001 ", "00004 ", "00004 ", "00002 ", "00003 "};
    for (size_t i = 0; i < s.size(); ++i) {
        EXPECT_NE(s[i].find("\r\n" + std::string(order[i])), std::string::npos) << i;
        EXPECT_NE(s[i].find("Lapszám: " + std::to_string(i + 1)), std::string::npos) << i;
    }
    // Szűcs: disabled without the allowance, a negative rounding and net amount.
    EXPECT_TRUE(hasLine(s[3], "      fogyatékos kedvezmény                   :     0"));
    EXPECT_TRUE(hasLine(s[3], "Kerekítési különbözet:  " + std::string(50, ' ') + "-2"));
    // One 1000 and one 500 the other way: the columns run from 20000 down to 5 as in the split,
    // and the net amount here is below zero.
    EXPECT_TRUE(hasLine(s[3], std::string(10, ' ') + "   0   0   0   0  -1  -1   0   0   0   0   0   0"));
    EXPECT_TRUE(hasLine(s[3], "Számfejtette:       Ellenőrizte:      A fenti összeget és a bérlapot átvettem:"));
    // Őri: class 9 without allowances and holidays, nothing handed over, paid through K2.
    EXPECT_TRUE(hasLine(s[4], "Számfejtette:       Ellenőrizte:              A bérlap kiadva:"));
    EXPECT_TRUE(hasLine(s[4], "Kifizető hely : Telephelyi pénztár"));
    EXPECT_EQ(s[4].find("kedvezmények"), std::string::npos);
    EXPECT_EQ(s[4].find("Tárgyévi"), std::string::npos);
    EXPECT_NE(s[4].find("Figyelem! Az adóelszámolás"), std::string::npos);
    // The first and the last find agree, so the holiday line does not come a second time on the
    // slip.
    EXPECT_EQ(s[0].find("Tárgyévi kivett szabadság:    7"), s[0].rfind("Tárgyévi kivett szabadság:    7"));
}

TEST_F(PaySlips, ASlipLongerThanAPageRunsOnWithoutAHeader) {
    std::string items = "TORZSSZAM\tHONAP\tKIDA\tJOGCIM\tOSSZEG\n";
    // Seventy items on one slip go well past a page. The slip has to run on with neither an eject
    // nor a second header.
    for (int i = 0; i < 70; ++i) items += "00001\t 3\t20220408\t200\t10\n";
    fixture::appendTsv(company("ber.dbf"), items);
    runSlips("Kovács Ödön");
    const std::string out = workFile();
    EXPECT_EQ(out.find('\f'), std::string::npos);
    EXPECT_EQ(out.find("Lapszám: 2"), std::string::npos);
    size_t rows = 0;
    // Steps over both characters of the line end it has just counted; otherwise the same one would
    // be found again without end.
    for (size_t at = 0; (at = out.find("\r\n", at)) != std::string::npos; at += 2) ++rows;
    EXPECT_GT(rows, 110u);
    EXPECT_NE(out.find("meg kell őrizni!\r\n \r\n    -- Vége --  "), std::string::npos);
}

TEST_F(PaySlips, WithoutHolidaysNoSlipShowsThemAndOnlyIOrNIsTaken) {
    // X is refused and leaves the cursor in the field, Home goes back to its start, and the small
    // n is taken. Home is put into the string because runSlips() types this argument as it is.
    runSlips({}, std::string("X") + char(xb::K_HOME) + "n");
    const std::vector<std::string> s = slips();
    ASSERT_EQ(s.size(), 5u);
    for (const std::string& slip : s) EXPECT_EQ(slip.find("Tárgyévi"), std::string::npos);
    EXPECT_NE(s[0].find("családi    kedvezmény"), std::string::npos);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

// The social contribution tax a slip of Kovács prints for months 3 and 5 of one date, the
// result records in either order: the relief follows each slip's own month, whatever the
// month before the run or of the slip before.
TEST_F(PaySlips, TheReliefIsDecidedOnEachSlipsOwnMonth) {
    const std::string head = "TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\tKIFHELY\tAMIN_NY\tKORJAR\tSZOCHOZADO\tKIF\n";
    const std::string march = "00001\tKovács Ödön\t 3\t20220408\tM1\tK1\t30 \tI\t5850\t100\n";
    const std::string may = "00001\tKovács Ödön\t 5\t20220408\tM1\tK1\t30 \tI\t7000\t100\n";
    for (const bool marchFirst : {true, false}) {
        tsv(company("jar.dbf"), "jar", head + (marchFirst ? march + may : may + march));
        // The variable starts out as the month of the second slip. A relief decided on it would
        // therefore be wrong already on the first slip.
        xb::setVar("who", xb::Value(marchFirst ? "05" : "03"));
        runSlips();
        const std::vector<std::string> s = slips();
        ASSERT_EQ(s.size(), 2u);
        const std::string label = std::string(10, ' ') + "Szoc. hoz. adó          13.0 %" + std::string(15, ' ');
        // March prints 0 although its record holds 5850, and May prints its 7000 in full. Slips of
        // one name and date keep the order of their records, so the index follows marchFirst.
        EXPECT_TRUE(hasLine(s[marchFirst ? 0 : 1], label + "       0")) << marchFirst;
        EXPECT_TRUE(hasLine(s[marchFirst ? 1 : 0], label + "    7000")) << marchFirst;
        EXPECT_EQ(var("who"), marchFirst ? " 5" : " 3");
    }
}

TEST_F(PaySlips, EscOrNoPrintsNothingAndARefusedCodeKeepsTheCursor) {
    term.key(xb::K_ESC);
    quorvel::bela();
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    wa.closeAll();
    // A work place that does not exist is refused until an existing one is typed.
    term.keys({xb::K_ENTER, xb::K_ENTER}).type("ZZ").key(xb::K_ENTER).key(xb::K_HOME).type("M2").key(xb::K_ENTER);
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.keys({xb::K_RIGHT, xb::K_ENTER});  // Nem
    quorvel::bela();
    EXPECT_TRUE(sawText("Munkahelytől    (v) : M2"));
    EXPECT_TRUE(sawText("Műhely"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    // Neither the list nor the work index exists, so both are made only after the question has
    // been answered with Igen.
    EXPECT_FALSE(std::filesystem::exists(inst.dir("2022/wrk1_3.txt")));
    EXPECT_FALSE(std::filesystem::exists(company("tempj_3.ntx")));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

// The slips' order is built over the whole of jar before the first slip, and the bar is on
// the screen by then, and put on the terminal; also when no slip is selected at all.
TEST_F(PaySlips, TheBarStandsWhileTheOrderIsBuilt) {
    // Stands in front of the real file system and passes every call on. Its only interest is the
    // creation of the tempj index: at that moment it copies the place of the bar from the screen
    // and from what has reached the terminal. Putting itself in place and taking itself out is
    // tied to its lifetime, so it has to live through the run it watches.
    class Watch final : public xb::os::FileSystem {
    public:
        explicit Watch(xb::HeadlessBackend& t) : term_(t) { xb::os::setFileSystem(this); }
        ~Watch() override { xb::os::setFileSystem(nullptr); }
        std::unique_ptr<xb::os::File> open(const std::string& p, xb::os::OpenMode m) override {
            // Only the first creation is recorded, as `bar` is no longer empty after it. A bar
            // drawn later could not repair a missing one.
            if (m == xb::os::OpenMode::Create && p.find("tempj") != std::string::npos && bar.empty()) {
                // Fifteen columns are exactly the length of "Elkészült:  0 %".
                bar = term_.text(10, 32, 15);
                onTerminal = terminal_.text(10, 32, 15);
            }
            return real().open(p, m);
        }
        bool exists(const std::string& p) override { return real().exists(p); }
        void remove(const std::string& p) override { real().remove(p); }
        void rename(const std::string& a, const std::string& b) override { real().rename(a, b); }
        bool renameIfAbsent(const std::string& a, const std::string& b) override { return real().renameIfAbsent(a, b); }
        xb::os::FileId id(const std::string& p) override { return real().id(p); }
        std::string bar, onTerminal;

    private:
        static xb::os::FileSystem& real() { return xb::os::posixFileSystem(); }
        xb::HeadlessBackend& term_;
        fixture::PresentedScreen terminal_;
    };
    {
        // The block ends this watch before jar is rewritten, so the new table is written through
        // the default file system.
        Watch watch(term);
        runSlips();
        EXPECT_EQ(watch.bar, "Elkészült:  0 %");
        EXPECT_EQ(watch.onTerminal, "Elkészült:  0 %");
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
    tsv(company("jar.dbf"), "jar", "TORZSSZAM\n");
    // The rewritten jar has no records, and the indexes over its former ones must not be used with
    // it.
    fixture::dropIndexes(company(""));
    Watch watch(term);
    term.key(xb::K_PGDN).key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::bela();
    EXPECT_EQ(watch.bar, "Elkészült:  0 %");
    EXPECT_EQ(watch.onTerminal, "Elkészült:  0 %");
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(PaySlips, AnEmptyPayrollProposesBlanksAndPrintsOnlyTheEnd) {
    // A single column and no rows: there is no last record to propose a date or a name from.
    tsv(company("jar.dbf"), "jar", "TORZSSZAM\n");
    // The blank codes are never checked: PgDn ends the form in its first field.
    term.key(xb::K_PGDN).key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::bela();
    EXPECT_TRUE(sawText("Kifiz. dat.-tól     :     .  .  "));
    EXPECT_TRUE(sawText("Kifizetöhelytől (v) : K1"));
    EXPECT_TRUE(golden::sameAs(workFile(), expected("berlap.txt", "empty"), "CP852", "\r\n"));
}

// Another workstation storing Kovács's payment holds the locks of ber and jar; the slip waits
// for the store and prints the payment as stored, its item and its net amount together.
TEST_F(PaySlips, ASlipWaitsForAStoreInProgressAndPrintsItWhole) {
    const std::string ber = company("ber.dbf"), jar = company("jar.dbf");
    screens_test::Peer peer([ber, jar](int in, int out) {
        auto b = xb::Table::open(ber, {false, false});
        auto j = xb::Table::open(jar, {false, false});
        // The other side is a process of its own, where a failed expectation would go unseen.
        // Leaving with 91 sends no dot and makes finish() differ from 0, so the case fails on this
        // side.
        if (!b->flock() || !j->flock()) ::_exit(91);
        screens_test::Peer::sendOn(out);
        screens_test::Peer::receiveOn(in);
        b->goTo(1);
        b->put("osszeg", xb::Value(42000));
        j->goTo(1);
        j->put("kif", xb::Value(30000));
        // Both tables are written out while the locks still stand. If they were released first,
        // the slip could be printed from the new item and the old net amount.
        b->commit();
        j->commit();
        b->unlock();
        j->unlock();
        screens_test::Peer::sendOn(out);
        screens_test::Peer::receiveOn(in);
    });
    ASSERT_EQ(peer.receive(), '.');
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.type("Kovács Ödön").keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    // timeout() is one unsuccessful wait for the lock. Together with Esc and N it makes three
    // entries, the number the condition below looks for.
    term.timeout().key(xb::K_ESC).key('N');
    bool stored = false;
    back.onWait = [&] {
        // Three entries left means that the form is done and the slip is waiting for the lock.
        // `stored` lets the other side go on only once, however often the wait comes back here.
        if (stored || term.scriptLeft() != 3) return;
        stored = true;
        peer.send();
        // The second dot says that the locks are gone, so the next try of the slip finds the
        // payment stored.
        ASSERT_EQ(peer.receive(), '.');
    };
    quorvel::bela();
    // The other side waits once more after its store; this lets it end.
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_TRUE(stored);
    EXPECT_EQ(term.scriptLeft(), 0u);
    const std::vector<std::string> s = slips();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(hasLine(s[0], " 100  Alapbér              20.00 160.00    42000                       42000"));
    EXPECT_TRUE(hasLine(s[0], "Kifizetendő   " + std::string(53, ' ') + "    30000"));
}

// Workstation 4 prints the slips, the absence list and the bank list while workstation 3
// does the same: each has its own work indexes and work file, and each gets what it alone
// would get.
TEST_F(PaySlips, TwoWorkstationsPrintingAtOnceEachGetTheirOwnLists) {
    // Both workstations run this same function. Each list is read before the next one is printed,
    // because they all go to the one work file of the workstation.
    auto lists = [this] {
        runSlips("Nagy Ilona");
        const std::string slips = workFile();
        term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
        term.type("300").type("350").keys({xb::K_ENTER, xb::K_ENTER}).key(xb::K_ESC).key('N');
        quorvel::tavli();
        const std::string absences = workFile();
        term.keys({xb::K_ENTER, xb::K_ENTER}).type("100").keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
        term.key(xb::K_ESC).key('N');
        quorvel::bankli();
        return std::vector<std::string>{slips, absences, workFile()};
    };
    screens_test::Peer peer([&](int in, int out) {
        // Set only on the other side and before its dot, so its work files carry the 4 from the
        // first one on.
        xb::setVar("terminal", xb::Value("4"));
        screens_test::Peer::sendOn(out);
        const std::vector<std::string> got = lists();
        // The comparison is made where the lists are, and just its result comes over as y or n,
        // since a failed expectation in the other process would not count here.
        const bool same = golden::sameAs(got[0], expected("berlap.txt", "range"), "CP852", "\r\n") &&
                          golden::sameAs(got[1], expected("tavli.txt", "defaults"), "CP852", "\r\n") &&
                          golden::sameAs(got[2], expected("bankli.txt", "defaults"), "CP852", "\r\n");
        screens_test::Peer::sendOn(out, same ? 'y' : 'n');
        screens_test::Peer::receiveOn(in);
    });
    ASSERT_EQ(peer.receive(), '.');
    const std::vector<std::string> got = lists();
    EXPECT_TRUE(golden::sameAs(got[0], expected("berlap.txt", "range"), "CP852", "\r\n"));
    EXPECT_TRUE(golden::sameAs(got[1], expected("tavli.txt", "defaults"), "CP852", "\r\n"));
    EXPECT_TRUE(golden::sameAs(got[2], expected("bankli.txt", "defaults"), "CP852", "\r\n"));
    EXPECT_EQ(peer.receive(), 'y');
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_TRUE(std::filesystem::exists(company("tempj_4.ntx")));
    EXPECT_TRUE(std::filesystem::exists(company("wknber_4.ntx")));
}

class PaySlipsPrinted : public PaySlips {
protected:
    void SetUp() override {
        PaySlips::SetUp();
        xb::setVar("lKepernyore", xb::Value(false));
    }
    printtest::FakeSpooler lp;
    // Declared after the spooler because it takes its path from it. Destruction goes the other way
    // round, so the path is restored while the spooler still exists.
    printtest::PathOverride pathOverride{lp.path()};
};

TEST_F(PaySlipsPrinted, TheRunEndsAtTheEndLineAndOnlyTheEjectFollows) {
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER})
        .type("Kovács Ödön")
        .keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    quorvel::bela();
    ASSERT_EQ(lp.calls(), 1);
    const std::string job = golden::readable(lp.data(1), "CP852", "\r\n");
    const std::string alap = "<ESC>!<NUL><ESC>w<NUL><ESC>x<NUL><ESC>!<NUL>";
    const std::string tail =
        xb::cp852::toUtf8("meg kell őrizni!\n \n    -- Vége --  " + alap + "<FF><no line end>\n");
    // Guards the subtraction below, which is unsigned and would wrap to a huge position for a
    // shorter job.
    ASSERT_GE(job.size(), tail.size());
    EXPECT_EQ(job.substr(job.size() - tail.size()), tail);
    EXPECT_EQ(job.find("<BEL>"), std::string::npos);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(PaySlipsPrinted, APrinterGivenUpEndsTheRunAndSaysSo) {
    // Without a default printer the run waits for one, and nothing may reach the spooler until it
    // is given up.
    lp.noDefault();
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER,
               xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.key(xb::K_ESC).key(xb::K_ESC);  // the printer wait given up, the message taken
    quorvel::bela();
    EXPECT_TRUE(sawText("A nyomtatás megszakadt!"));
    EXPECT_EQ(lp.calls(), 0);
    // A run broken off must still turn the output back to the screen, or whatever is printed next
    // would go to the printer.
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

}  // namespace

namespace {

class PayDayPdf : public PaydayTest {
protected:
    std::string pdf(const std::string& name) const {
        return company(quorvel::hhnn(xb::Date::today()) + "_" + name + ".pdf");
    }
    static std::string utf8(const std::string& s) { return xb::cp852::toUtf8(s); }
};

TEST_F(PayDayPdf, TheSlipsAsAPdfOnePageEachAndTheAbcListLandscape) {
    // Nine fields and the question, all taken as offered, so the same five slips come out as in
    // the run with the defaults.
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER,
               xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    // F11 in the place of N asks for the PDF when the viewer is left.
    term.key(xb::K_ESC).key(xb::K_F11).timeout();
    quorvel::bela();
    ASSERT_TRUE(std::filesystem::exists(pdf("berlap")));
    // pdfinfo and pdftotext are separate programs and have to be installed where the tests run.
    const auto info = xb::runProgram({"pdfinfo", pdf("berlap")});
    EXPECT_NE(info.output.find("Pages:           5\n"), std::string::npos) << info.output;
    const auto text = xb::runProgram({"pdftotext", "-enc", "UTF-8", "-layout", pdf("berlap"), "-"});
    for (const char* s : {"BÉRLAP", "dr. Kovács Ödön", "Szűcs Éva", "Őri Tamás", "Kifizető hely"})
        EXPECT_NE(text.output.find(utf8(s)), std::string::npos) << s;

    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER,
               xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.key(xb::K_ESC).key(xb::K_F11).timeout();
    quorvel::kiflito();
    ASSERT_TRUE(std::filesystem::exists(pdf("kifizlist_jar")));
    const auto abc = xb::runProgram({"pdfinfo", pdf("kifizlist_jar")});
    std::smatch m;
    // The match points into abc.output and copies nothing, so that text has to outlive `m`. The
    // two groups are the width and the height, and the page lies landscape when the first is
    // greater.
    ASSERT_TRUE(std::regex_search(abc.output, m, std::regex("Page size:\\s+([0-9.]+) x ([0-9.]+)"))) << abc.output;
    EXPECT_GT(std::stod(m[1]), std::stod(m[2]));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

}  // namespace
