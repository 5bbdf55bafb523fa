// The EKHO certificates: a run of two certificates against its hand-written golden text,
// the columns the 40-series items land in and who is certified (a table of cases), the
// range, Esc and "Nem" in the dialog, an empty employee table, and the tables another
// workstation holds.
#include <gtest/gtest.h>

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

// An input table of the golden run (kparam, dolgozo, ber), in the source's code page.
std::string input(const char* table) {
    return xb::cp852::fromUtf8(golden::load("yearend/ekho_certificate.txt")[table]);
}

class EkhoCertificate : public ScreensTest {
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
    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
    std::string workPath() const { return inst.dir("2022/" + quorvel::listWorkFile()); }
    std::string workFile() const { return fixture::readFile(workPath()); }
    // The work file as the tests' own texts are: code page 852.
    std::string workText() const { return workFile(); }
    // The range as it stands, the question's yes, the viewer left unprinted.
    void acceptAll() { term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ESC, 'N'}); }
    // The lines of the work file that begin with `label`, the label cut off.
    std::vector<std::string> after(const std::string& label) const {
        std::vector<std::string> found;
        const std::string out = workText();
        for (size_t at = out.find(label); at != std::string::npos; at = out.find(label, at + 1)) {
            const size_t end = out.find_first_of("\r\f", at);
            found.push_back(out.substr(at + label.size(), end - at - label.size()));
        }
        return found;
    }
};

TEST_F(EkhoCertificate, TwoCertificatesOfARun) {
    acceptAll();
    quorvel::EKHOIG();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(golden::sameAs(workFile(), golden::load("yearend/ekho_certificate.txt")["expected"], "CP852", "\r\n"));
    EXPECT_EQ(xb::getVar("pdffile").str(), "EkHoIG");
    EXPECT_EQ(xb::getVar("nyom_mod").str(), "MAX");
    EXPECT_TRUE(sawText("Dolgozó tól-ig    (v) : "));
    EXPECT_TRUE(sawText("  Listázás indulhat  ?  "));
}

struct SheetCase {
    const char* what;
    const char* items;  // of employee 00001, the only one with items
    // The four amounts of the data row, the months and the income-tax part; empty: no sheet.
    std::vector<std::string> amounts;
};

// Where the EKHO of the 40-series items is printed, and who gets a certificate at all: only
// a "29E" total other than 0 decides; every month and payment date counts; deleted items do
// not.
TEST_F(EkhoCertificate, TheColumnsOfTheDeductedEkhoAndWhoIsCertified) {
    const SheetCase cases[] = {
        {"40A alone: the 9,5% column",
         "00001\t29E\t03\t20220331\t100000\n00001\t40A\t03\t20220331\t9500\n",
         {"   100000        0        0     9500", " 1", "    9500"}},
        {"40A with 40D: both in the 15% column, both in the income-tax part",
         "00001\t29E\t03\t20220331\t100000\n00001\t40A\t03\t20220331\t9500\n00001\t40D\t03\t20220331\t5500\n",
         {"   100000    15000        0        0", " 1", "   15000"}},
        {"40B to 40G above 0: the 15% column",
         "00001\t29E\t03\t20220331\t100000\n00001\t40A\t03\t20220331\t9500\n00001\t40B\t03\t20220331\t1000\n"
         "00001\t40C\t03\t20220331\t500\n00001\t40E\t03\t20220331\t200\n00001\t40F\t03\t20220331\t100\n"
         "00001\t40G\t03\t20220331\t50\n",
         {"   100000    11350        0        0", " 1", "    9500"}},
        {"40B to 40G below 0: neither column",
         "00001\t29E\t03\t20220331\t100000\n00001\t40A\t03\t20220331\t9500\n00001\t40B\t03\t20220331\t-300\n"
         "00001\t40C\t03\t20220331\t100\n00001\t40E\t03\t20220331\t50\n00001\t40F\t03\t20220331\t20\n"
         "00001\t40G\t03\t20220331\t10\n",
         {"   100000        0        0        0", " 1", "    9500"}},
        {"40J: the 11,1% column, part of neither other",
         "00001\t29E\t03\t20220331\t100000\n00001\t40J\t03\t20220331\t11100\n",
         {"   100000        0    11100        0", " 1", "       0"}},
        {"a total below 0 is certified",
         "00001\t29E\t03\t20220331\t-100000\n00001\t40A\t03\t20220331\t-9500\n",
         {"  -100000        0        0    -9500", " 1", "   -9500"}},
        {"every month and payment date counts",
         "00001\t29E\t01\t20220110\t1000\n00001\t29E\t12\t20221231\t2000\n00001\t29E\t12\t20230110\t3000\n",
         {"     6000        0        0        0", " 3", "       0"}},
        {"a total of 0 is not", "00001\t29E\t03\t20220331\t100000\n00001\t29E\t04\t20220430\t-100000\n", {}},
        {"40-series items without 29E are not", "00001\t40A\t03\t20220331\t9500\n", {}},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.what);
        items(c.items);
        acceptAll();
        quorvel::EKHOIG();
        wa.closeAll();
        EXPECT_EQ(term.scriptLeft(), 0u);
        std::vector<std::string> got;
        for (const std::string& s : after("    bevétel és levont adója          ")) got.push_back(s.substr(6));
        for (const std::string& s : after("Jogosultsági hónapok száma:")) got.push_back(s);
        for (const std::string& s : after("A levont adóból 9,5% az SZJA összege:")) got.push_back(s);
        EXPECT_EQ(got, c.amounts);
        EXPECT_NE(workText().find("-- Vége --"), std::string::npos);
    }
}

// A deleted "29E" item is not seen, nor is a deleted employee.
TEST_F(EkhoCertificate, DeletedItemsAndEmployeesAreNotSeen) {
    items("00001\t29E\t03\t20220331\t100000\n00002\t29E\t03\t20220331\t200000\n00002\t29E\t04\t20220430\t-200000\n"
          "00003\t29E\t03\t20220331\t300000\n");
    {
        auto ber = xb::Table::open(company("ber.dbf"), {true, false});
        ber->goTo(3);  // 00002's reversal: his total is 200000 without it
        ber->deleteRecord();
        ber->goTo(1);
        ber->deleteRecord();
        auto people = xb::Table::open(company("dolgozo.dbf"), {true, false});
        people->goTo(3);
        people->deleteRecord();
    }
    acceptAll();
    quorvel::EKHOIG();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(after("                  azonosító jele  : "), std::vector<std::string>{"8222222222 "});
}

// The range bounds as typed: only the employees between them, and none when the first is
// above the last; the list still ends as a whole one.
TEST_F(EkhoCertificate, TheRangeOfEmployees) {
    struct Range {
        const char* from;
        const char* to;
        std::vector<std::string> printed;
    };
    const Range ranges[] = {
        {"00002", "00004", {"8222222222 "}},
        {"00001", "00001", {"8111111111 "}},
        {"00002", "00001", {}},
    };
    for (const Range& r : ranges) {
        SCOPED_TRACE(std::string(r.from) + "-" + r.to);
        term.type(r.from).key(xb::K_ENTER).type(r.to).key(xb::K_ENTER);
        term.keys({xb::K_ENTER, xb::K_ESC, 'N'});
        quorvel::EKHOIG();
        wa.closeAll();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_EQ(after("                  azonosító jele  : "), r.printed);
        EXPECT_NE(workText().find("-- Vége --"), std::string::npos);
    }
}

// Esc in the dialog asks nothing and prints nothing; "Nem" prints nothing either, and the
// run leaves no table open.
TEST_F(EkhoCertificate, EscOrNoPrintsNothing) {
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        back.shots.clear();
        if (way == 0) {
            term.key(xb::K_ESC);
        } else {
            term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_RIGHT, xb::K_ENTER});
        }
        quorvel::EKHOIG();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_FALSE(std::filesystem::exists(workPath()));
        EXPECT_EQ(sawText("  Listázás indulhat  ?  "), way == 1);
        EXPECT_EQ(wa.areaOf("dolgozo"), 0);
        EXPECT_EQ(wa.areaOf("ber"), 0);
    }
}

// F6 in the first range field lists the employees by name; Esc there leaves the number as
// it was and the field is left.
TEST_F(EkhoCertificate, F6ListsTheEmployeesByName) {
    std::string people = input("dolgozo");
    people.replace(people.find("KISS ANNA"), 9, "VARGA ANNA");
    tsv(company("dolgozo.dbf"), "dolgozo", people);
    term.keys({xb::K_F6, xb::K_ESC, xb::K_ESC});
    quorvel::EKHOIG();
    EXPECT_EQ(term.scriptLeft(), 0u);
    bool listed = false;
    for (const std::string& shot : back.shots) {
        std::string text;
        for (int r = 0; r < 25; ++r) text += fixture::shotRow(shot, r) + "\n";
        if (text.find(" Dolgozó (NÉV szerint)") == std::string::npos) continue;
        listed = true;
        EXPECT_LT(text.find("NAGY BÉLA"), text.find("VARGA ANNA"));
        EXPECT_LT(text.find("TÓTH IMRE"), text.find("VARGA ANNA"));
    }
    EXPECT_TRUE(listed);
    EXPECT_FALSE(std::filesystem::exists(workPath()));
}

// The dialog's frame, label and fields where the run puts them, and the question in its box
// below; Esc at the question prints nothing.
TEST_F(EkhoCertificate, TheDialogOnTheScreen) {
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ESC});
    quorvel::EKHOIG();
    EXPECT_EQ(term.scriptLeft(), 0u);
    ASSERT_FALSE(back.shots.empty());
    const std::string& dialog = back.shots.front();
    EXPECT_EQ(fixture::shotText(dialog, 6, 10, 1), "┌");
    EXPECT_EQ(fixture::shotText(dialog, 14, 75, 1), "┘");
    EXPECT_EQ(fixture::shotText(dialog, 8, 16, 24), "Dolgozó tól-ig    (v) : ");
    EXPECT_EQ(fixture::shotText(dialog, 8, 41, 11), "00001      ");
    EXPECT_EQ(fixture::shotText(dialog, 8, 54, 11), "00004      ");
    const std::string& question = back.shots.back();
    bool asked = false;
    for (int row = 15; row < 21; ++row)
        asked = asked || fixture::shotText(question, row, 36, 40).find("  Listázás indulhat  ?  ") != std::string::npos;
    EXPECT_TRUE(asked);
    EXPECT_FALSE(std::filesystem::exists(workPath()));
}

// The whole dialog as it waits in each bound: the frame, the one label, both bounds on row 8
// and nothing else inside; the cursor in the lower bound, then in the upper one; after the
// question's yes the run certifies the range as typed.
TEST_F(EkhoCertificate, TheDialogWholeInEachBoundAndTheRangeItGives) {
    std::vector<range_screen::Cursor> at;
    back.onWait = [&] { at.push_back(range_screen::cursorNow()); };
    term.type("00002").key(xb::K_ENTER).key(xb::K_ENTER);
    term.keys({xb::K_ENTER, xb::K_ESC, 'N'});
    quorvel::EKHOIG();
    EXPECT_EQ(term.scriptLeft(), 0u);
    ASSERT_GE(at.size(), 7u);
    EXPECT_EQ(at.front(), (range_screen::Cursor{8, 41, 1}));
    range_screen::expectPicture(back.shots.front(), {6, 10, 14, 75,
                                                     {{8, 16, "Dolgozó tól-ig    (v) : "},
                                                      {8, 41, "00001      "},
                                                      {8, 54, "00004      "}}});
    size_t upper = 0;
    while (upper < at.size() && !(at[upper] == range_screen::Cursor{8, 54, 1})) ++upper;
    ASSERT_LT(upper, at.size());
    for (size_t i = 0; i < upper; ++i) EXPECT_EQ(at[i].row, 8) << i;
    range_screen::expectPicture(back.shots[upper], {6, 10, 14, 75,
                                                    {{8, 16, "Dolgozó tól-ig    (v) : "},
                                                     {8, 41, "00002      "},
                                                     {8, 54, "00004      "}}});
    EXPECT_EQ(after("                  azonosító jele  : "), std::vector<std::string>{"8222222222 "});
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_DOWN));
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_F6));
}

// With no employee the range fields start empty and are refused; only Esc leaves.
TEST_F(EkhoCertificate, NoEmployeeOnlyEscLeaves) {
    tsv(company("dolgozo.dbf"), "dolgozo", "TORZSSZAM\tNEV\n");
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ESC});
    quorvel::EKHOIG();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(workPath()));
    EXPECT_FALSE(sawText("  Listázás indulhat  ?  "));
}

// Another workstation holding dolgozo or ber (which the run wants alone), or kparam alone:
// "File foglalt ", a key, and nothing printed.
TEST_F(EkhoCertificate, ATableHeldElsewhereGivesFileFoglaltAndPrintsNothing) {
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
        quorvel::EKHOIG();
        wa.closeAll();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_TRUE(sawText("File foglalt"));
        EXPECT_FALSE(std::filesystem::exists(workPath()));
    }
}

// A payment that a crash left half stored: its "29E" item.
quorvel::StoredPayment leftPayment(const char* torzsszam) {
    const xb::Date paid = xb::Date::fromYmd(2022, 4, 8);
    quorvel::StoredPayment p;
    p.key = {torzsszam, "04", paid};
    p.withResult = false;
    p.items.push_back({{"torzsszam", Value(torzsszam)}, {"honap", Value("04")}, {"kida", Value(paid)},
                       {"jogcim", Value("29E")}, {"osszeg", Value(123456.0)}});
    return p;
}

// A store a crash left half done is completed before the items are read, so its item is on
// the certificate; a store still in progress stops the run before anything is printed.
TEST_F(EkhoCertificate, AStoreJournalIsCompletedFirstAndAStoreInProgressStopsTheRun) {
    items("");
    tsv(company("jar.dbf"), "jar", "TORZSSZAM\n");
    tsv(company("jogcim.dbf"), "jogcim", "JOGCIM\tNEV\n29E\tEKHO alap\n");
    const std::string journal = company(quorvel::journalName("3"));
    fixture::writeFile(journal, quorvel::encodeJournal(leftPayment("00002"), 0));
    acceptAll();
    quorvel::EKHOIG();
    wa.closeAll();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(journal));
    EXPECT_EQ(after("                  azonosító jele  : "), std::vector<std::string>{"8222222222 "});
    EXPECT_EQ(after("    bevétel és levont adója          "),
              std::vector<std::string>{"         123456        0        0        0"});

    std::filesystem::remove(workPath());
    fixture::writeFile(journal, quorvel::encodeJournal(leftPayment("00001"), 1));
    const std::string dir = company("");
    Peer storing([dir](int in, int out) -> int {
        auto lock = quorvel::EmployeeLock::tryTake(dir, leftPayment("00001").key);
        Peer::sendOn(out, lock ? 'L' : 'X');
        Peer::receiveOn(in, 20000);
        return 0;
    });
    ASSERT_EQ(storing.receive(), 'L');
    term.key(xb::K_ENTER);  // the message
    quorvel::EKHOIG();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("A bérek tárolása folyik, a lista leállt!"));
    EXPECT_FALSE(std::filesystem::exists(workPath()));
    EXPECT_TRUE(std::filesystem::exists(journal));
    storing.send();
    EXPECT_EQ(storing.finish(), 0);
}

}  // namespace
