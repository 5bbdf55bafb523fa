// The simplified-employment certificates: a run of two certificates against its hand-written
// golden text, the continuation pages, a certificate without a closing block, the
// qualification sentence, the amounts too wide for their pictures, the pay code and the
// payment dates typed, Esc and "Nem", a pay code that does not exist, and the tables another
// workstation holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/print/channel.h"
#include "platform/term/keys.h"
#include "platform/text/cp852.h"
#include "platform/text/text.h"
#include "src/payroll/payroll_store.h"
#include "src/ui/report.h"
#include "src/yearend/yearend.h"
#include "support/golden.h"
#include "support/print_setup.h"
#include "tests/support/screens_fixture.h"
#include "tests/src/yearend/range_screen_picture.h"

using namespace screens_test;
using xb::Value;

namespace {

// An input table of the golden run (kparam, dolgozo, jogcim, ber), in the source's code page.
std::string input(const char* table) {
    return xb::cp852::fromUtf8(golden::load("yearend/simplified_employment.txt")[table]);
}

class SimplifiedEmployment : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::declarePublics({{"lNemIrt", true},      {"nBm", 3},           {"wsorszam", 1},
                                 {"terminal", "3"},      {"cNyTipus", "EPSON-ESC/P"},
                                 {"cNyKimenet", "LPT1"}, {"WIN_NYOM", ""},     {"pdffile", ""},
                                 {"nyom_mod", "MIN"},    {"who", "  "},        {"spulfi", ""},
                                 {"lKepernyore", true},  {"MostNyomtat", false}});
        xb::setVar("path", Value("1"));
        xb::setVar("cegnev", Value("Minta Kft."));
        xb::setVar("cegadoszam", Value("12345678-2-13"));
        std::filesystem::create_directories(inst.dir("spool"));
        fixture::spoolToScreen(inst.dir("spool"), "3");
        std::filesystem::create_directories(company(""));
        tsv(company("kparam.dbf"), "kparam", input("kparam"));
        tsv(company("dolgozo.dbf"), "dolgozo", input("dolgozo"));
        tsv(company("jogcim.dbf"), "jogcim", input("jogcim"));
        tsv(company("ber.dbf"), "ber", input("ber"));
    }
    void TearDown() override {
        try {
            xb::printChannel().closePrinter();
        } catch (...) {
        }
        xb::os::setDefaultDirectory("");
        ScreensTest::TearDown();
    }
    static void tsv(const std::string& path, const char* schema, const std::string& text) {
        fixture::makeTableTsv(path, schema, xb::cp852::toUtf8(text));
    }
    // The pay items anew under the golden items' header line, their index files with them.
    void items(const std::string& lines) {
        for (const auto& f : std::filesystem::directory_iterator(company("")))
            if (xb::lower(f.path().filename().string()).rfind("ber", 0) == 0 &&
                xb::lower(f.path().extension().string()) == ".ntx")
                std::filesystem::remove(f.path());
        const std::string all = input("ber");
        tsv(company("ber.dbf"), "ber", all.substr(0, all.find('\n') + 1) + lines);
    }
    // `n` items of employee 00001, one a day from 2022.01.01, each of 1000, a month of its own
    // every ten.
    static std::string manyItems(int n) {
        std::string out;
        for (int i = 0; i < n; ++i) {
            const std::string day = xb::padl(std::to_string(1 + i % 28), 2, '0');
            const std::string month = xb::padl(std::to_string(1 + i / 10), 2, '0');
            const std::string date = "2022" + month + day;
            out += "00001\t28A\t" + month + "\t" + date + "\t" + date + "\t" + date + "\t1000\n";
        }
        return out;
    }
    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
    std::string workPath() const { return inst.dir("2022/" + quorvel::listWorkFile()); }
    // The work file, in code page 852 as the tests' own texts are.
    std::string workFile() const { return fixture::readFile(workPath()); }
    // The form as it stands, the question's yes, the viewer left unprinted.
    void acceptAll() { term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}); }
    void leaveViewer() { term.keys({xb::K_ESC, 'N'}); }
    int count(const std::string& text) const {
        const std::string out = workFile();
        int n = 0;
        for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
        return n;
    }
    // The lines of the work file that begin with `label`, the label cut off.
    std::vector<std::string> after(const std::string& label) const {
        std::vector<std::string> found;
        const std::string out = workFile();
        for (size_t at = out.find(label); at != std::string::npos; at = out.find(label, at + 1)) {
            const size_t end = out.find_first_of("\r\f", at);
            found.push_back(out.substr(at + label.size(), end - at - label.size()));
        }
        return found;
    }
};

TEST_F(SimplifiedEmployment, TwoCertificatesOfARun) {
    acceptAll();
    leaveViewer();
    quorvel::Efo_IG();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(golden::sameAs(workFile(), golden::load("yearend/simplified_employment.txt")["expected"], "CP852",
                               "\r\n"));
    EXPECT_EQ(xb::getVar("pdffile").str(), "EfoIG");
    EXPECT_EQ(xb::getVar("nyom_mod").str(), "MAX");
    for (const char* label : {"Dolgozó tól-ig    (v) : ", "Kifiz dat tól-ig  (v) : ", "Jogcím            (v) : ",
                              "2022.01.01", "2022.12.31", "28A", "  Listázás indulhat  ?  "})
        EXPECT_TRUE(sawText(label)) << label;
}

// A page holds 25 lines: the 26th begins a new page whose head reads "Lap: 2." at row 1,
// column 60, and so does a third page; the closing block follows the last line on its page.
TEST_F(SimplifiedEmployment, ContinuationPagesRepeatTheHeadWithLap2) {
    struct Pages {
        int lines;
        int continuations;
    };
    const std::string continued = "\f\r\n" + std::string(36, ' ') + "Igazolás" + std::string(16, ' ') + "Lap: 2.\r\n";
    for (const Pages& p : {Pages{25, 0}, Pages{26, 1}, Pages{51, 2}}) {
        SCOPED_TRACE(p.lines);
        items(manyItems(p.lines));
        acceptAll();
        leaveViewer();
        quorvel::Efo_IG();
        wa.closeAll();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(count(continued), p.continuations);
        EXPECT_EQ(count("Lap: 2."), p.continuations);
        EXPECT_EQ(count("\f"), p.continuations);
        EXPECT_EQ(count("Igazolás\r\n") + count("Lap: 2.\r\n"), p.continuations + 1);
        EXPECT_EQ(after("Összesen                  :"), std::vector<std::string>{xb::padl(std::to_string(p.lines * 1000), 34)});
    }
}

// The blanks between the total's label and its seven positions at column 64.
const std::string kBlank27(27, ' ');

struct ClosingCase {
    const char* what;
    const char* items;
    const char* feor;
    std::vector<std::string> totals;  // what follows "Összesen" etc.; empty: no closing block
    const char* sentence;             // the first words of the qualification sentence
};

// The closing block: none when no item counts a month; the sentence by the FEOR code; the
// total in asterisks when it does not fit; an empty work period adds no days.
TEST_F(SimplifiedEmployment, TheClosingBlock) {
    const ClosingCase cases[] = {
        {"month 00 only: no closing block", "00001\t28A\t00\t20220110\t20220101\t20220105\t1000\n", "9310", {}, nullptr},
        {"FEOR 9310", "00001\t28A\t02\t20220210\t20220201\t20220205\t1000\n", "9310",
         {kBlank27 + "   1000", " 1", "  5"}, "A magánszemély tevékenysége középfokú  "},
        {"FEOR 7111", "00001\t28A\t02\t20220210\t20220201\t20220205\t1000\n", "7111",
         {kBlank27 + "   1000", " 1", "  5"}, "A magánszemély tevékenysége min. középfokú"},
        {"FEOR empty", "00001\t28A\t02\t20220210\t20220201\t20220205\t1000\n", "",
         {kBlank27 + "   1000", " 1", "  5"}, "A magánszemély tevékenysége min. középfokú"},
        {"a total of 10000000 in asterisks",
         "00001\t28A\t02\t20220210\t20220201\t20220201\t999999\n00001\t28A\t03\t20220310\t20220301\t20220301\t999999\n"
         "00001\t28A\t04\t20220410\t20220401\t20220401\t999999\n00001\t28A\t05\t20220510\t20220501\t20220501\t999999\n"
         "00001\t28A\t06\t20220610\t20220601\t20220601\t999999\n00001\t28A\t07\t20220710\t20220701\t20220701\t999999\n"
         "00001\t28A\t08\t20220810\t20220801\t20220801\t999999\n00001\t28A\t09\t20220910\t20220901\t20220901\t999999\n"
         "00001\t28A\t10\t20221010\t20221001\t20221001\t999999\n00001\t28A\t11\t20221110\t20221101\t20221101\t999999\n"
         "00001\t28A\t12\t20221210\t20221201\t20221201\t999999\n",
         "9310", {kBlank27 + "*******", "11", " 11"}, "A magánszemély tevékenysége középfokú  "},
        {"an empty work period adds no days",
         "00001\t28A\t02\t20220210\t\t20220205\t1000\n00001\t28A\t02\t20220211\t20220201\t\t1000\n", "9310",
         {kBlank27 + "   2000", " 1", "  0"}, "A magánszemély tevékenysége középfokú  "},
    };
    for (const ClosingCase& c : cases) {
        SCOPED_TRACE(c.what);
        tsv(company("dolgozo.dbf"), "dolgozo",
            std::string("TORZSSZAM\tNEV\tADOSZAM\tFEOR\n00001\tKISS ANNA\t8111111111\t") + c.feor + "\n");
        for (const auto& f : std::filesystem::directory_iterator(company("")))
            if (xb::lower(f.path().filename().string()).rfind("dolgozo", 0) == 0 &&
                xb::lower(f.path().extension().string()) == ".ntx")
                std::filesystem::remove(f.path());
        items(c.items);
        acceptAll();
        leaveViewer();
        quorvel::Efo_IG();
        wa.closeAll();
        EXPECT_EQ(term.scriptLeft(), 0u);
        std::vector<std::string> got = after("Összesen                  :");
        for (const std::string& s : after("Jogosultsági hónapok száma:")) got.push_back(s);
        for (const std::string& s : after("Jogosultsági napok   száma:")) got.push_back(s);
        EXPECT_EQ(got, c.totals);
        // The head and the lines are there in any case.
        EXPECT_EQ(count("\r\n          2022."), static_cast<int>(std::count(c.items, c.items + std::strlen(c.items), '\n')));
        EXPECT_EQ(count("cégszerű aláírása"), c.sentence ? 1 : 0);
        if (c.sentence) {
            EXPECT_EQ(count(c.sentence), 1);
        }
        EXPECT_NE(workFile().find("-- Vége --"), std::string::npos);
    }
}

// Another pay code typed (in lower case) prints only its items; a narrower payment-date range
// leaves the others out.
TEST_F(SimplifiedEmployment, ThePayCodeAndThePaymentDatesTyped) {
    struct Typed {
        const char* from;  // "" leaves the default
        const char* to;
        const char* code;
        std::vector<std::string> amounts;  // the line amounts, in order
    };
    const Typed runs[] = {
        {"", "", "10a", {"500000", " 90000"}},
        {"20220201", "20221230", "", {" 10000", " 50000"}},
    };
    for (const Typed& t : runs) {
        SCOPED_TRACE(t.code);
        term.keys({xb::K_ENTER, xb::K_ENTER});
        // A date typed in full leaves its field as Enter would.
        for (const char* date : {t.from, t.to}) {
            if (*date) {
                term.type(date);
            } else {
                term.key(xb::K_ENTER);
            }
        }
        if (*t.code) term.type(t.code);
        term.keys({xb::K_ENTER, xb::K_ENTER});
        leaveViewer();
        quorvel::Efo_IG();
        wa.closeAll();
        EXPECT_EQ(term.scriptLeft(), 0u);
        std::vector<std::string> amounts;
        const std::string out = workFile();
        for (size_t at = out.find("\r\n          2022."); at != std::string::npos; at = out.find("\r\n          2022.", at + 1))
            amounts.push_back(out.substr(at + 2 + 65, 6));
        EXPECT_EQ(amounts, t.amounts);
    }
}

// The form's frame, labels and fields with their defaults where the run puts them.
TEST_F(SimplifiedEmployment, TheFormOnTheScreen) {
    term.key(xb::K_ESC);
    quorvel::Efo_IG();
    EXPECT_EQ(term.scriptLeft(), 0u);
    ASSERT_FALSE(back.shots.empty());
    const std::string& form = back.shots.front();
    EXPECT_EQ(fixture::shotText(form, 6, 10, 1), "┌");
    EXPECT_EQ(fixture::shotText(form, 14, 75, 1), "┘");
    struct Place {
        int row, col;
        const char* text;
    };
    for (const Place& p : {Place{8, 16, "Dolgozó tól-ig    (v) : "}, Place{8, 41, "00001      "}, Place{8, 54, "00003      "},
                           Place{9, 16, "Kifiz dat tól-ig  (v) : "}, Place{9, 41, "2022.01.01"}, Place{9, 54, "2022.12.31"},
                           Place{10, 16, "Jogcím            (v) : "}, Place{10, 41, "28A"}}) {
        SCOPED_TRACE(p.text);
        EXPECT_EQ(fixture::shotText(form, p.row, p.col, static_cast<int>(std::strlen(p.text))), p.text);
    }
}

// The whole form as it waits in each field: the frame, the three labels, the fields with
// their values and nothing else inside; the cursor in each field in turn; the run then
// certifies the range, dates and pay code as typed.
TEST_F(SimplifiedEmployment, TheFormWholeInEachFieldAndTheSelectionItGives) {
    std::vector<range_screen::Cursor> at;
    back.onWait = [&] { at.push_back(range_screen::cursorNow()); };
    term.key(xb::K_ENTER).type("00001").key(xb::K_ENTER);  // only the first employee
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.key(xb::K_ENTER);  // Igen
    leaveViewer();
    quorvel::Efo_IG();
    EXPECT_EQ(term.scriptLeft(), 0u);
    const auto picture = [](const char* upper) {
        return range_screen::Picture{6, 10, 14, 75,
                                     {{8, 16, "Dolgozó tól-ig    (v) : "},
                                      {8, 41, "00001      "},
                                      {8, 54, upper},
                                      {9, 16, "Kifiz dat tól-ig  (v) : "},
                                      {9, 41, "2022.01.01"},
                                      {9, 54, "2022.12.31"},
                                      {10, 16, "Jogcím            (v) : "},
                                      {10, 41, "28A"}}};
    };
    const std::vector<range_screen::Cursor> fields = {{8, 41, 1}, {8, 54, 1}, {9, 41, 1}, {9, 54, 1}, {10, 41, 1}};
    const std::vector<size_t> first = range_screen::firstWaits(at, fields);
    ASSERT_EQ(first.size(), fields.size());
    EXPECT_EQ(first.front(), 0u);
    range_screen::expectPicture(back.shots[first[0]], picture("00003      "));
    for (size_t k = 2; k < fields.size(); ++k) {
        SCOPED_TRACE(k);
        range_screen::expectPicture(back.shots[first[k]], picture("00001      "));
    }
    EXPECT_TRUE(sawText("  Listázás indulhat  ?  "));
    EXPECT_NE(workFile().find("8111111111"), std::string::npos);
    EXPECT_EQ(workFile().find("8222222222"), std::string::npos);
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_DOWN));
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_F6));
}

// Esc in the form asks nothing and prints nothing; "Nem" prints nothing either; a pay code
// that jogcim lacks is refused, and Esc then leaves; no table stays open.
TEST_F(SimplifiedEmployment, EscNoAndAnUnknownPayCodePrintNothing) {
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        back.shots.clear();
        if (way == 0) {
            term.key(xb::K_ESC);
        } else if (way == 1) {
            term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_RIGHT, xb::K_ENTER});
        } else {
            term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
            term.type("99Z").keys({xb::K_ENTER, xb::K_ESC});
        }
        quorvel::Efo_IG();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_FALSE(std::filesystem::exists(workPath()));
        EXPECT_EQ(sawText("  Listázás indulhat  ?  "), way == 1);
        for (const char* alias : {"dolgozo", "ber", "jogcim", "kparam"}) EXPECT_EQ(wa.areaOf(alias), 0) << alias;
    }
}

// Another workstation holding dolgozo or ber (which the run wants alone), or kparam alone:
// "File foglalt ", a key, and nothing printed.
TEST_F(SimplifiedEmployment, ATableHeldElsewhereGivesFileFoglaltAndPrintsNothing) {
    struct Held {
        const char* file;
        bool exclusive;
    };
    for (const Held& h : {Held{"dolgozo.dbf", false}, Held{"ber.dbf", false}, Held{"kparam.dbf", true}}) {
        SCOPED_TRACE(h.file);
        back.shots.clear();
        Peer peer(fixture::holding(company(h.file), h.exclusive));
        ASSERT_EQ(peer.receive(), '.');
        // NET_USE's five tries wait for a key; kparam's one plain try does not.
        if (!h.exclusive) term.timeout(5);
        term.key(' ');
        quorvel::Efo_IG();
        wa.closeAll();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_TRUE(sawText("File foglalt"));
        EXPECT_FALSE(std::filesystem::exists(workPath()));
    }
}

// A store a crash left half done is completed before the items are read: its "28A" item is
// on the certificate.
TEST_F(SimplifiedEmployment, AStoreJournalIsCompletedBeforeTheItemsAreRead) {
    items("");
    tsv(company("jar.dbf"), "jar", "TORZSSZAM\n");
    const xb::Date paid = xb::Date::fromYmd(2022, 4, 8);
    quorvel::StoredPayment p;
    p.key = {"00002", "04", paid};
    p.withResult = false;
    p.items.push_back({{"torzsszam", Value("00002")}, {"honap", Value("04")}, {"kida", Value(paid)},
                       {"jogcim", Value("28A")}, {"tol", Value(paid)}, {"ig", Value(paid)},
                       {"osszeg", Value(12345.0)}});
    const std::string journal = company(quorvel::journalName("3"));
    fixture::writeFile(journal, quorvel::encodeJournal(p, 0));
    acceptAll();
    leaveViewer();
    quorvel::Efo_IG();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(journal));
    EXPECT_EQ(after("                  azonosító jele  : "), std::vector<std::string>{"8222222222 "});
    EXPECT_EQ(after("          2022.04.08  április      2022.04.08     2022.04.08     "), std::vector<std::string>{" 12345"});
}

// A second run starts again from the defaults, whatever the first one typed.
TEST_F(SimplifiedEmployment, ASecondRunStartsFromTheDefaults) {
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.type("10A").keys({xb::K_ENTER, xb::K_ENTER});
    leaveViewer();
    quorvel::Efo_IG();
    wa.closeAll();
    acceptAll();
    leaveViewer();
    quorvel::Efo_IG();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(golden::sameAs(workFile(), golden::load("yearend/simplified_employment.txt")["expected"], "CP852",
                               "\r\n"));
}

}  // namespace
