// The previous year's October survey: the walk and the sheet's dates on 2021, MEV "19" shown
// and stored, the October survey's file and window; the scope of its run, the tables it keeps
// open and those another workstation holds, its file against a hand-written golden and a full
// disk while it is written; its own completion window, and its name of the pay sums.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/memvar/memvar.h"
#include "platform/os/fault_fs.h"
#include "src/statistics/october_items.h"
#include "src/statistics/statistics.h"
#include "src/statistics/survey_run.h"
#include "tests/src/statistics/survey_fixture.h"
#include "tests/support/golden.h"

namespace surveytest {
namespace {

using namespace quorvel::survey;

class PreviousSurveyTest : public SurveyTest {
protected:
    void SetUp() override {
        SurveyTest::SetUp();
        // Entries and leavings around the 2021 cut-offs; leavers of 2021 are outside the
        // staff, as the October survey's staff rule keeps only those leaving in 2022.
        tsv("dolgozo",
            "TORZSSZAM\tNEV\tSZUL_DAT\tFEOR\tBELEPES\tKILEPES\tBFOR\n"
            "00000000001\tRégi Belépő\t19800305\t2131\t20150710\t\t1\n"
            "00000000002\tNegyedikén\t19850715\t7221\t20211004\t\t2\n"
            "00000000003\tÖtödikén\t19900525\t2511\t20211005\t\t1\n"
            "00000000004\tKilépett 2022\t19900525\t2511\t20200101\t20220315\t1\n"
            "00000000005\tMárciusi\t19910606\t3111\t20210315\t\t1\n"
            "00000000006\tKilépett 2021\t19800405\t2131\t20150710\t20211028\t1\n");
        // The company parameters and the pay codes that the run keeps open.
        fixture::makeTable(company("kparam.dbf"), "kparam", {{}});
        fixture::makeTable(company("jogcim.dbf"), "jogcim", {{{"jogcim", xb::Value("100")}}});
    }
    std::string apeh(const std::string& name) const { return xb::os::findExisting(year("APEH/" + name)); }
};

TEST_F(PreviousSurveyTest, TheWalksAndTheSheetsDatesAreThoseOf2021) {
    struct Walk {
        xb::Date in, out;
        bool passed;
    };
    const Walk walk[] = {{xb::Date::fromYmd(2021, 10, 4), {}, false},
                         {xb::Date::fromYmd(2021, 10, 5), {}, true},
                         {xb::Date::fromYmd(2015, 7, 10), xb::Date::fromYmd(2021, 10, 27), true},
                         {xb::Date::fromYmd(2015, 7, 10), xb::Date::fromYmd(2021, 10, 28), false},
                         {xb::Date::fromYmd(2022, 10, 4), {}, true}};
    for (const Walk& w : walk)
        EXPECT_EQ(passedOver(w.in, w.out, 2021), w.passed) << xb::dtoc(w.in) << " " << xb::dtoc(w.out);
    // Service to 2021.12.31 by 365 and 30 days.
    const xb::Date yearEnd = xb::Date::fromYmd(2021, 12, 31);
    const std::pair<int32_t, std::pair<std::string, std::string>> service[] = {
        {400, {"01", "01"}}, {729, {"01", "12"}}, {730, {"02", "00"}}};
    for (const auto& [days, want] : service) EXPECT_EQ(serviceTime(yearEnd - days, {}, 2021), want) << days;
    // A leaving date after 2021 counts up to itself.
    EXPECT_EQ(serviceTime(xb::Date::fromYmd(2020, 1, 1), xb::Date::fromYmd(2022, 3, 15), 2021),
              std::make_pair(std::string("02"), std::string("02")));
}

TEST_F(PreviousSurveyTest, ARunFromTheScopeToTheFile) {
    term.type("1").key(xb::K_ENTER);
    // Chapter 0: the two numbers kept; the year and month are no entries, so the name
    // follows; Esc. Chapter 1 and the lists left with Esc.
    term.keys({xb::K_ENTER, xb::K_ENTER}).type("Kiss Anna").key(xb::K_ENTER).key(xb::K_ESC);
    term.key(xb::K_ESC).key(xb::K_ESC);
    // Four sheets (00003 entered too late, 00006 left in 2021): the second refused.
    term.key(xb::K_ESC).key(xb::K_ENTER);
    term.key(xb::K_ESC).key(xb::K_RIGHT).key(xb::K_ENTER);
    term.key(xb::K_ESC).key(xb::K_ENTER);
    term.key(xb::K_ESC).key(xb::K_ENTER);
    // The review; the window closed by a key.
    term.key(xb::K_ESC).key(' ');
    quorvel::KSH_okt_old();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText("Tárgyév                MEV        19"));
    EXPECT_TRUE(sawText("Tárgyhó                MHO        12"));

    const auto head = rowsOf("ksh1405f.dbf");
    ASSERT_EQ(head.size(), 1u);
    EXPECT_EQ(head[0].text("MEV"), "19");
    EXPECT_EQ(head[0].text("MHO"), "12");
    EXPECT_EQ(head[0].text("JHNEV"), "Kiss Anna");

    const auto rows = rowsOf("ksh1405.dbf");
    ASSERT_EQ(rows.size(), 3u);
    struct Sheet {
        const char* number;
        const char* torzsszam;
        const char* v07ho;
        const char* v07nap;
        const char* v08ho;
        const char* v08nap;
        const char* v09ev;
        const char* v09ho;
    };
    // 2015.07.10 to 2021.12.31: 2366 days; 2020.01.01 to 2022.03.15: 804 days; 2021.03.15
    // to 2021.12.31: 291 days.
    const Sheet want[] = {{"0001", "00000000001", "01", "01", "12", "31", "06", "05"},
                          {"0003", "00000000004", "01", "01", "12", "31", "02", "02"},
                          {"0004", "00000000005", "03", "15", "12", "31", "00", "09"}};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(want[i].torzsszam);
        EXPECT_EQ(rows[i].text("TETEL_SOR"), want[i].number);
        EXPECT_EQ(rows[i].text("torzsszam"), want[i].torzsszam);
        EXPECT_EQ(rows[i].text("V07_HO"), want[i].v07ho);
        EXPECT_EQ(rows[i].text("V07_NAP"), want[i].v07nap);
        EXPECT_EQ(rows[i].text("V08_HO"), want[i].v08ho);
        EXPECT_EQ(rows[i].text("V08_NAP"), want[i].v08nap);
        EXPECT_EQ(rows[i].text("V09_EV"), want[i].v09ev);
        EXPECT_EQ(rows[i].text("V09_HO"), want[i].v09ho);
    }

    // The October survey's file, and its window naming this year's directory.
    const std::string file = fixture::readFile(apeh("12345678.csv"));
    EXPECT_NE(file.find("\r\n1405;12345678;12345678;19;12;Kiss Anna;;;;;;;;\r\n \r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("\r\n0003;"), std::string::npos);
    EXPECT_EQ(file.find("\r\n0002;"), std::string::npos);
    EXPECT_TRUE(sawText("Fájlnév: " + inst.shown("2022/apeh/12345678.csv")));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(PreviousSurveyTest, TheScopeOfItsRunIsTheOctoberSurveysOnTheStaffOf2022) {
    // Personnel number, birth date, occupation, leaving date; in the whole staff, in the sample.
    struct Employee {
        const char* number;
        const char* born;
        const char* feor;
        const char* left;
        bool staff, sample;
    };
    const Employee staff[] = {
        {"00000000001", "19800305", "2131", "", true, true},           // the 5th
        {"00000000002", "19850715", "7221", "20220315", true, true},   // the 15th, left in 2022
        {"00000000003", "19900525", "2511", "", true, true},           // the 25th, major group 2
        {"00000000004", "19900525", "5111", "", true, false},          // the 25th, major group 5
        {"00000000005", "19910606", "2131", "", true, false},          // the 6th
        {"00000000006", "19800405", "2131", "20211028", false, false}, // the 5th, left in 2021
        {"00000000007", "19800425", "2131", "20221231", true, true},   // the 25th, left in 2022
        {"00000000008", "19800415", "2131", "20211231", false, false}, // the 15th, left in 2021
    };
    std::string table = "TORZSSZAM\tNEV\tSZUL_DAT\tFEOR\tBELEPES\tKILEPES\n";
    for (const Employee& e : staff)
        table += std::string(e.number) + "\tDolgozó\t" + e.born + "\t" + e.feor + "\t20150710\t" + e.left + "\n";
    tsv("dolgozo", table);
    for (const char scope : {'1', '2'}) {
        SCOPED_TRACE(std::string("scope ") + scope);
        term.type(std::string(1, scope)).key(xb::K_ENTER);
        SurveyFrame f(Kind::October, true);
        ASSERT_TRUE(f.start()) << term.dump();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        // The company parameters and the pay codes open beside the tables the run reads.
        EXPECT_TRUE(f.run().kparam);
        EXPECT_TRUE(f.run().jogcim);
        std::vector<std::string> got, want;
        xb::Table& d = *f.run().dolgozo;
        for (d.goTop(); !d.eof(); d.skip()) got.push_back(d.get("torzsszam").str());
        for (const Employee& e : staff)
            if (scope == '1' ? e.staff : e.sample) want.push_back(e.number);
        EXPECT_EQ(got, want);
    }
}

TEST_F(PreviousSurveyTest, TheEntryAndLeavingItemsOn2021sDates) {
    using xb::Date;
    using Pair = std::pair<std::string, std::string>;
    const std::pair<Date, Pair> entry[] = {{Date::fromYmd(2015, 7, 10), {"01", "01"}},
                                           {Date::fromYmd(2020, 12, 31), {"01", "01"}},
                                           {Date::fromYmd(2021, 3, 15), {"03", "15"}},
                                           {Date::fromYmd(2021, 10, 4), {"10", "04"}},
                                           {Date(), {"01", "01"}}};
    for (const auto& [in, want] : entry) EXPECT_EQ(entryItem(in, 2021), want) << xb::dtoc(in);
    const std::pair<Date, Pair> leaving[] = {{Date(), {"12", "31"}},
                                             {Date::fromYmd(2022, 3, 15), {"12", "31"}},
                                             {Date::fromYmd(2021, 10, 28), {"10", "28"}},
                                             {Date::fromYmd(2021, 12, 31), {"12", "31"}}};
    for (const auto& [out, want] : leaving) EXPECT_EQ(leavingItem(out, 2021), want) << xb::dtoc(out);
    // A leaver of 2021/10/28 (reached by the walk's test alone: the staff rule keeps only
    // the leavers of 2022) counts his service up to that day: 365 days, a year.
    EXPECT_EQ(serviceTime(Date::fromYmd(2020, 10, 28), Date::fromYmd(2021, 10, 28), 2021), Pair("01", "00"));
}

// The run of the golden file: the whole staff, chapter 0 with a time of 25, chapter 1 with
// the site 0001, the lists kept, the second of four sheets declined, the review left with
// `reviewKey` and Esc, then a key for the window or the message.
void goldenRunScript(xb::HeadlessBackend& term, int reviewKey) {
    term.type("1").key(xb::K_ENTER);
    term.keys({xb::K_ENTER, xb::K_ENTER});
    for (const char* t : {"Kiss Anna", "igazgató", "1234567", "a@b.hu", "Nagy Béla", "bérszámfejtő", "7654321", "c@d.hu",
                          "nincs"})
        term.type(t).key(xb::K_ENTER);
    term.type("25").key(xb::K_ENTER);
    term.type("1").type("0").type("1").type("0001");
    term.key(xb::K_ESC);
    term.key(xb::K_ESC).key(xb::K_ENTER);
    term.key(xb::K_ESC).key(xb::K_RIGHT).key(xb::K_ENTER);
    term.key(xb::K_ESC).key(xb::K_ENTER);
    term.key(xb::K_ESC).key(xb::K_ENTER);
    if (reviewKey) term.key(reviewKey);
    term.key(xb::K_ESC).key(' ');
}

TEST_F(PreviousSurveyTest, ARunsFileAgainstItsGolden) {
    const golden::Case c = golden::load("statistics/previous_year_run.golden");
    fixture::makeTableTsv(company("dolgozo.dbf"), "dolgozo", c["dolgozo"]);
    fixture::makeTableTsv(company("ber.dbf"), "ber", c["ber"]);
    goldenRunScript(term, 0);
    quorvel::KSH_okt_old();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText("Fájlnév: " + inst.shown("2022/apeh/12345678.csv")));
    EXPECT_TRUE(golden::sameAs(fixture::readFile(apeh("12345678.csv")), c["expected"], "CP852", "\r\n"));
    // The listing behind the window, a blank after each code; the gross list goes on at
    // column 16 of the next rows.
    const std::string screen = xb::screen().save();
    const std::pair<int, const char*> listing[] = {
        {0, "#START"},
        {4, "#Jogcímek "},
        {5, "#Fizetett óra:100 101 102 104 105 106 107 108 10A 10C 10D 10E 110 000 000 000"},
        {7, "#Bruttó      :100 101 102 103 104 105 107 109 10A 10F 10P 10S 110 111 112 115"},
        {8, "#               116 11A 11B 11C 11D 11E 11G 120 12A 12B 141 142 264 265 221 21A"},
        {9, "#               000 000 000"},
        {10, "# Műsz.potl.  :115 116 000 000 000"},
        {16, "# NR. jut.    :120 121 212 213 000 000 000"}};
    for (const auto& [row, text] : listing) EXPECT_EQ(fixture::shotRow(screen, row), xb::padr(text, 80)) << row;
}

TEST_F(PreviousSurveyTest, AFullDiskWhileTheFileIsWrittenKeepsTheEarlierFile) {
    const golden::Case c = golden::load("statistics/previous_year_run.golden");
    fixture::makeTableTsv(company("dolgozo.dbf"), "dolgozo", c["dolgozo"]);
    fixture::makeTableTsv(company("ber.dbf"), "ber", c["ber"]);
    std::filesystem::create_directories(year("APEH"));
    fixture::writeFile(year("APEH/12345678.csv"), "the earlier file");
    // The disk fills up once the sheets are stored: F12 in the review arms it.
    using Fault = xb::os::FaultFileSystem::Fault;
    xb::os::FaultFileSystem faulty;
    xb::keyboard().setKey(xb::K_F12, [&faulty](const xb::KeyEvent&) { faulty.arm(1, Fault::DiskFull); });
    goldenRunScript(term, xb::K_F12);
    {
        struct Installed {
            explicit Installed(xb::os::FaultFileSystem& fs) { xb::os::setFileSystem(&fs); }
            ~Installed() { xb::os::setFileSystem(nullptr); }
        } installed(faulty);
        ASSERT_NO_THROW(quorvel::KSH_okt_old()) << term.dump();
    }
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(faulty.faulted());
    EXPECT_TRUE(sawText("Az adatszolgáltatás fájl nem készült el!"));
    EXPECT_FALSE(sawText("Az adatszolgáltatás fájl elkészült."));
    // The earlier file whole, and nothing beside it.
    EXPECT_EQ(fixture::readFile(year("APEH/12345678.csv")), "the earlier file");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(year("APEH"))) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"12345678.csv"});
    // The sheets stored before the disk filled up stay.
    EXPECT_EQ(rowsOf("ksh1405.dbf").size(), 3u);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(PreviousSurveyTest, ATableAnotherWorkstationHoldsEndsTheRunBeforeTheScope) {
    struct Case {
        const char* table;  // held exclusively by the other workstation
        int timeouts;       // NET_USE's tries; kparam has one plain try
        size_t headRecords; // the earlier run's head record kept, or the tables already renewed
    };
    const Case cases[] = {{"ksh1405", 5, 1}, {"kparam", 0, 0}, {"jogcim", 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        xb::screen().clear(0, 0, 24, 79);
        back.shots.clear();
        // An earlier run's tables.
        fixture::makeTable(company("ksh1405f.dbf"), "ksh1405f", {{}});
        fixture::makeTable(company("ksh1405.dbf"), "ksh1405", {{}, {}});
        fixture::Peer peer([path = companyFile(std::string(c.table) + ".dbf")](int in, int out) {
            auto t = xb::Table::open(path, {true, false});
            fixture::Peer::sendOn(out);
            fixture::Peer::receiveOn(in);
        });
        ASSERT_EQ(peer.receive(), '.');
        if (c.timeouts) term.timeout(c.timeouts);
        term.key(' ');
        ASSERT_NO_THROW(quorvel::KSH_okt_old()) << term.dump();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_TRUE(sawText("File foglalt")) << term.dump();
        EXPECT_FALSE(sawText("Adatszolgáltatás tartama"));
        EXPECT_EQ(xb::os::defaultDirectory(), "");
        peer.send();
        EXPECT_EQ(peer.finish(), 0);
        EXPECT_EQ(rowsOf("ksh1405f.dbf").size(), c.headRecords);
        EXPECT_EQ(rowsOf("ksh1405.dbf").size(), 2 * c.headRecords);
    }
}

TEST_F(PreviousSurveyTest, ItsOwnWindowNamesTheFileWhereTheRunWritesIt) {
    xb::Private vars;
    vars.declare("wM003", xb::Value("1234 678"));
    const std::string before = xb::screen().save();
    term.key('x');
    EXPECT_TRUE(quorvel::KSH_inf10_old());
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText("Az adatszolgáltatás fájl elkészült."));
    EXPECT_TRUE(sawText("Fájlnév: " + inst.shown("2022/apeh/1234 678.csv")));
    EXPECT_EQ(xb::screen().save(), before);
}

}  // namespace
}  // namespace surveytest
