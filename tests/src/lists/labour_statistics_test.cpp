// The labour statistics sheet against hand-written golden text, the staff categories and
// their headcounts, the rounding of the amount cells, the ages of row 1.9 and the month checks.
#include <filesystem>
#include <string>
#include <vector>

#include "src/lists/lists.h"
#include "tests/src/lists/statistics_fixture.h"

using statstest::StatisticsTest;

namespace {

// A case writes its tables, queues its keys and calls munstat(), then reads the printed sheet back
// from the work file. The keys must all be queued before the call, because munstat() takes them
// from the script while it runs. A script with nothing left afterwards shows that the run asked
// for as many keys as the case foresaw.
class LabourStatistics : public StatisticsTest {
protected:
    // The months, the confirmation, with `box` the key for the box of the codes without a
    // statistical row, and the viewer left.
    void run(const std::string& ho1 = {}, const std::string& ho2 = {}, bool box = false) {
        // An empty argument keeps the month the field already shows and only accepts it, so the
        // same helper serves both proposed and typed months.
        if (ho1.empty()) term.key(xb::K_ENTER); else term.type(ho1).key(xb::K_ENTER);
        if (ho2.empty()) term.key(xb::K_ENTER); else term.type(ho2).key(xb::K_ENTER);
        term.key(xb::K_ENTER);
        // The box stands between the confirmation and the viewer. With the wrong flag each later
        // key would answer the question before or after its own, and the viewer's Esc would land
        // elsewhere.
        if (box) term.key(xb::K_ENTER);
        term.key(xb::K_ESC).key('N');
        quorvel::munstat();
    }
    // The cells of the printed row whose code is `code` (" 1.1  "), as numbers from column 70 on.
    std::vector<std::string> cells(const std::string& code) {
        // The first row with the code wins. If none matches the result is empty, which differs
        // from a row of zeros, so a missing row fails the comparison.
        const std::string text = xb::cp852::toUtf8(workFile());
        std::vector<std::string> out;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(at, end - at);
            // Moved on before the `continue` below, so a skipped line cannot be read again. After
            // a last line without a newline it lies past the end and the loop stops.
            at = end + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Columns count characters; the captions before column 60 hold accented letters.
            const std::u32string wide = toWide(line);
            // 66 is column 60 plus the six characters of a code, so shorter lines are passed over
            // before substr() could throw. An accented letter in the code arrives here as "?",
            // which is why the women's line is asked for as " n?k  ".
            if (wide.size() < 66 || toNarrow(wide.substr(60, 6)) != code) continue;
            // Cells are ten columns wide. A row of 110 characters gives those at 70, 80, 90 and
            // 100, hence four values. A shorter last cell is cut at the line's end, and a row
            // ending before column 70 gives none.
            for (size_t c = 70; c < wide.size(); c += 10)
                out.push_back(xb::alltrim(toNarrow(wide.substr(c, 10))));
            return out;
        }
        return out;
    }
    // Decodes UTF-8 into one element per character, so that an index is a printed column.
    static std::u32string toWide(const std::string& s) {
        std::u32string w;
        for (size_t i = 0; i < s.size();) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            // The lead byte gives the length and the mask for its own bits. For C3 B3 the length
            // is 2, the mask 1F leaves 3, and 3 * 64 + 33 hex makes F3, the letter ó. The input
            // has to be well-formed; a sequence cut off at the end is only kept from reading past
            // the string.
            const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            char32_t v = static_cast<char32_t>(n == 1 ? c : c & (0x3F >> (n - 1)));
            for (size_t k = 1; k < n && i + k < s.size(); ++k)
                v = (v << 6) | static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F);
            w.push_back(v);
            i += n;
        }
        return w;
    }
    // Puts exactly one "?" for a character outside ASCII, so widths and positions stay those of
    // the wide string.
    static std::string toNarrow(const std::u32string& w) {
        std::string s;
        for (const char32_t c : w) s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        return s;
    }
    // Replaces all of ber, not just adds to it, so a case counts on nothing but its own rows. The
    // indexes go as well, since one built over the former records would no longer match the new
    // ones.
    void items(const std::string& rows) {
        tsv(company("ber.dbf"), "ber", "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tAMIN\tORA\tOSSZEG\n" + rows);
        dropIndexes();
    }
};

TEST_F(LabourStatistics, TheSheetOfMarch) {
    run({}, {}, true);
    EXPECT_TRUE(golden::sameAs(workFile(), expected("munstat.txt", "month3"), "CP852", "\r\n"));
    // 120 has no statistical row and 999 no pay code; 250's row 99 is a row all the same.
    EXPECT_TRUE(sawText("Statisztikai sor nélküli jogcímek (Törzskezelés / Jogcimek definiálása)"));
    EXPECT_TRUE(sawText("tételeik kimaradtak: 120, 999"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(var("pdffile"), "Munstat");
    EXPECT_EQ(var("nyom_mod"), "MIN");
    // The default directory is global state. It has to be empty again, or the next run would look
    // for its files under this one's directory.
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(LabourStatistics, Categories) {
    struct Case {
        const char* what;
        const char* items;
        const char* code;
        std::vector<std::string> expected;
        bool box = false;  // an item of 120, which has no statistical row
    };
    // Amounts print in thousands, rounded row by row before they are totalled. Three items of 1400
    // in three rows print 1 each, and row 1.8 adds these to 3, though 4200 would round to 4. A
    // half goes up, so 1500 prints 2, while 499 prints 0 and still leaves its head counted.
    const std::vector<Case> cases = {
        {"class 1 in January and 2 in February: one head, amounts in both rows",
         "00001\tKovács Ödön\t 1\t20220208\t100\t1\t0\t150000\n"
         "00001\tKovács Ödön\t 2\t20220308\t101\t2\t0\t20000\n",
         " 1.8  ", {"1", "170", "0", "0"}},
        {"the same: the head in row 1.2 of the first item", "00001\tKovács Ödön\t 1\t20220208\t100\t1\t0\t150000\n"
         "00001\tKovács Ödön\t 2\t20220308\t101\t2\t0\t20000\n",
         " 1.2  ", {"1", "150", "0", "0"}},
        {"prefixes outside 01 to 30: no head",
         "00001\tKovács Ödön\t 1\t20220208\t120\t1\t0\t150000\n"
         "00001\tKovács Ödön\t 1\t20220208\t250\t1\t0\t1000\n",
         " 1.2  ", {"0", "0", "0", "0"}, true},
        {"a class 5 manual worker is in no row 1.1 to 1.5", "00005\tVass Anna\t 1\t20220208\t100\t5\t0\t150000\n",
         " 1.8  ", {"0", "0", "0", "0"}},
        {"class 2 with 3 daily hours (60 a month): row 1.3", "00007\tHárom Óra\t 1\t20220208\t100\t2\t0\t5000\n",
         " 1.3  ", {"1", "5", "0", "0"}},
        {"class 2 with 2.99 daily hours: row 1.5", "00008\tKevés Óra\t 1\t20220208\t100\t2\t0\t5000\n", " 1.5  ",
         {"1", "5", "0"}},
        {"1400 in three rows: 1 each, 3 in row 1.8", "00001\tKovács Ödön\t 1\t20220208\t100\t1\t0\t1400\n"
         "00002\tSzűcs Éva\t 1\t20220208\t100\t2\t0\t1400\n"
         "00005\tVass Anna\t 1\t20220208\t100\t1\t0\t1400\n",
         " 1.8  ", {"3", "3", "0", "0"}},
        {"1500 prints 2", "00001\tKovács Ödön\t 1\t20220208\t100\t1\t0\t1500\n", " 1.2  ", {"1", "2", "0", "0"}},
        {"499 prints 0", "00001\tKovács Ödön\t 1\t20220208\t100\t1\t0\t499\n", " 1.2  ", {"1", "0", "0", "0"}},
        {"a woman in row 1.1 counts in its women's line too", "00005\tVass Anna\t 1\t20220208\t100\t1\t0\t2000\n",
         " n?k  ", {"1", "2", "0", "0"}},
        {"the 13th month of row 1.5 is not printed but counts in 1.8",
         "00008\tKevés Óra\t 1\t20220208\t200\t2\t0\t3000\n", " 1.8  ", {"1", "0", "3", "3"}},
        {"overtime of any class", "00001\tKovács Ödön\t 1\t20220208\t111\t9\t12\t0\n", " 2.5  ", {"12"}},
        {"overtime also counts in its category's hours", "00001\tKovács Ödön\t 1\t20220208\t111\t1\t12\t0\n",
         " 2.2  ", {"12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The third column, STATISZT, steers the cases: it is empty for 120, which brings up the
        // box, and 31 for 250, which lies outside 01 to 30 but brings up none.
        tsv(company("jogcim.dbf"), "jogcim",
            "JOGCIM\tNEV\tSTATISZT\tHAVIBEV\n100\tAlapbér\t01\t0\n101\tMozgóbér\t02\t0\n111\tTúlóra\t03\t0\n"
            "120\tKülönfélék\t\t0\n200\tJutalom\t14\t575\n250\tEgyéb\t31\t0\n");
        // KOTORA holds the daily hours. The 3 of 00007 and the 2.99 of 00008 stand on the two
        // sides of the limit between rows 1.3 and 1.5.
        tsv(company("dolgozo.dbf"), "dolgozo",
            "TORZSSZAM\tNEV\tFEOR\tSZEMSZAM\tKOTORA\tSZUL_DAT\tALLAMPOLG\n"
            "00001\tKovács Ödön\t41\t18005101234\t8\t19800510\tHUN\n"
            "00002\tSzűcs Éva\t52\t29807011234\t4\t19800701\tHUN\n"
            "00005\tVass Anna\t61\t27001011234\t8\t19700101\tHUN\n"
            "00007\tHárom Óra\t61\t17001011234\t3\t19700101\tHUN\n"
            "00008\tKevés Óra\t41\t17001011234\t2.99\t19700101\tHUN\n");
        items(c.items);
        run("1", "2", c.box);
        EXPECT_EQ(cells(c.code), c.expected);
        // Checked inside the loop, because a key left over here would be taken by the next case.
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
}

TEST_F(LabourStatistics, TheAgesOfRowOneNine) {
    // Months 3 to 5: under 25 at March, over 55 at May.
    struct Case {
        const char* born;
        const char* counts;
    };
    // The item is of 2022. Someone born on 1 March 1997 turns 25 within the first month and still
    // counts as under 25, while the birthday in February 1997 is too early. At the other end a
    // birth in May 1967 counts and one in June does not. An empty birth date counts too.
    const std::vector<Case> cases = {{"19970215", "0"}, {"19970301", "1"}, {"19971231", "1"}, {"19980101", "1"},
                                     {"19670501", "1"}, {"19670601", "0"}, {"19660101", "1"}, {"", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.born);
        tsv(company("dolgozo.dbf"), "dolgozo",
            std::string("TORZSSZAM\tNEV\tFEOR\tSZEMSZAM\tKOTORA\tSZUL_DAT\tALLAMPOLG\n") +
                "00001\tKovács Ödön\t41\t18005101234\t8\t" + c.born + "\tHUN\n");
        items("00001\tKovács Ödön\t 4\t20220508\t100\t2\t0\t1000\n");
        run("3", "5");
        EXPECT_EQ(cells(" 1.9  "), std::vector<std::string>{c.counts});
    }
}

// The same single item is printed twice with only kparam rewritten in between, so the change from
// 1 to 0 comes from TARSAS. The item is of 120, which gives no head in row 1.2, yet class 6 gives
// one in row 1.7.
TEST_F(LabourStatistics, TarsasIDropsRowOneSeven) {
    tsv(company("dolgozo.dbf"), "dolgozo", "TORZSSZAM\tNEV\tFEOR\tALLAMPOLG\n00001\tKovács Ödön\t41\tHUN\n");
    items("00001\tKovács Ödön\t 3\t20220408\t120\t6\t0\t1000\n");
    run({}, {}, true);
    EXPECT_EQ(cells(" 1.7  "), std::vector<std::string>{"1"});
    tsv(company("kparam.dbf"), "kparam", "CEG1\tTARGYEV\tTARSAS\nMinta Kft.\t2022\tI\n");
    run({}, {}, true);
    EXPECT_EQ(cells(" 1.7  "), std::vector<std::string>{"0"});
}

TEST_F(LabourStatistics, MonthsOutsideOneToTwelveAreRefusedAndALaterFirstMonthPrintsZeros) {
    // "0" is refused on Enter and "13" as soon as its second digit fills the field; Home goes back
    // to type over them. "05" then passes and leaves the field without an Enter, and "3" is the
    // last month. From 5 to 3 no month fits, so the cells are zero.
    term.type("0").key(xb::K_ENTER).key(xb::K_HOME).type("13").key(xb::K_HOME).type("05");
    term.type("3").key(xb::K_ENTER);
    term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::munstat();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(cells(" 1.8  "), (std::vector<std::string>{"0", "0", "0", "0"}));
    EXPECT_EQ(cells(" 2.2  "), std::vector<std::string>{"0"});
}

TEST_F(LabourStatistics, EscPrintsNothing) {
    const std::string work = inst.dir("2022/" + quorvel::listWorkFile());
    // Removed beforehand, so that a work file found afterwards could only come from this run.
    std::filesystem::remove(work);
    term.key(xb::K_ESC);
    quorvel::munstat();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(work));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    // The reference list's index was rebuilt in the year directory all the same.
    EXPECT_TRUE(std::filesystem::exists(inst.dir("2022/jc_2021.ntx")));
}

TEST_F(LabourStatistics, AReferenceListHeldElsewhereIsReportedAndTheRunGoesOn) {
    // Another workstation holds the previous year's reference list: "File foglalt " after
    // NET_USE's tries, a key, and the sheet as before, since the list reads nothing of it.
    const std::string path = inst.dir("2022/jc_2021.dbf");
    // The table lives until the function returns, so the exclusive hold lasts until the message
    // from this side arrives.
    screens_test::Peer peer([path](int in, int out) -> int {
        auto t = xb::Table::open(path, {.exclusive = true, .readOnly = false});
        screens_test::Peer::sendOn(out);
        screens_test::Peer::receiveOn(in, 60000);
        return 0;
    });
    // Waiting for the dot makes sure the table is held before munstat() tries it.
    ASSERT_EQ(peer.receive(), '.');
    term.timeout(5);
    term.key(xb::K_ENTER);
    run({}, {}, true);
    // The other side must be released before finish() is asked for its result, as it is still
    // waiting for this message.
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_TRUE(sawText("File foglalt"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(golden::sameAs(workFile(), expected("munstat.txt", "month3"), "CP852", "\r\n"));
}

}  // namespace
