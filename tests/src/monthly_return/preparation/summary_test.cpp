// The employer summary: the sheet 02 sums against a hand-written record, the thousands and
// the sheet 01 values, the certificate requests and the return check table, each on tables
// written from text; and the summary through its leaf with a key script.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "platform/dbf/table.h"
#include "platform/term/keys.h"
#include "platform/text/cp852.h"
#include "src/monthly_return/preparation/summary.h"
#include "src/ui/open_table.h"
#include "support/golden.h"
#include "support/peer.h"
#include "support/snapshot_backend.h"
#include "tests/src/monthly_return/return_fixture.h"

namespace quorvel::test {
namespace {

std::string number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// A record's non-empty fields in field order, names in lower case.
std::string line(xb::Table& t) {
    std::string out;
    for (int i = 0; i < t.fieldCount(); ++i) {
        xb::Value v = t.get(i);
        std::string text;
        if (v.isNum()) text = v.num() == 0 ? "" : number(v.num());
        else if (v.isDate()) text = v.date().empty() ? "" : v.date().dtos();
        else if (v.isChar()) {
            text = v.str();
            while (!text.empty() && text.back() == ' ') text.pop_back();
        }
        if (text.empty()) continue;
        std::string name = t.fields()[static_cast<size_t>(i)].name;
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out += (out.empty() ? "" : " ") + name + "=" + text;
    }
    return out;
}

class Summary : public ReturnFixture {
protected:
    std::unique_ptr<xb::Table> table(const std::string& name) {
        return xb::Table::open(path(name + ".dbf"), {.exclusive = true});
    }
    // Ordered on honap+jelleg in a work area of its own (the key reads its fields there).
    xb::Table& keyed(const std::string& name, int area = 40) {
        wa.select(area);
        EXPECT_TRUE(wa.use(name, {.exclusive = 1, .alias = "", .readOnly = false}));
        wa.indexOn("honap+jelleg", name);
        return wa.current();
    }
    void fill(const std::string& name, const std::string& tsv) {
        fixture::makeTable(path(name + ".dbf"), name);
        if (!tsv.empty()) add(name, tsv);
    }
    // Every live record, one line each.
    std::string dump(const std::string& name) {
        auto t = table(name);
        std::string out;
        for (t->goTop(); !t->eof(); t->skip())
            if (!t->deleted()) out += line(*t) + "\n";
        return out;
    }
    void sum02(const std::string& who = "03", const std::string& kind = "E ") {
        auto s05 = table("hav05"), s07 = table("hav07"), s09 = table("hav09"), s10 = table("hav10"), s11 = table("hav11"),
             s12 = table("hav12");
        sumSheet02({s05.get(), s07.get(), s09.get(), s10.get(), s11.get(), s12.get()}, keyed("hav02"), who, kind);
        wa.close(40);
    }
    const char* const kSources[6] = {"hav05", "hav07", "hav09", "hav10", "hav11", "hav12"};
};

TEST_F(Summary, Sheet02SumsOfMarchAgainstTheHandWrittenRecord) {
    const golden::Case c = golden::load("monthly_return/summary_march.txt");
    for (const char* t : kSources) {
        fill(t, c[t]);
        auto tb = table(t);
        tb->goBottom();
        tb->deleteRecord();
    }
    fill("hav02", c["hav02"]);
    sum02();
    EXPECT_EQ(dump("hav02"), c["expected"]);
    // A second run overwrites the same fields with the same sums and keeps the user's.
    {
        auto h = table("hav02");
        h->goTo(2);
        h->put("s70c", xb::Value(5.0));
        h->put("s74e", xb::Value(66.0));
    }
    sum02();
    std::string again = c["expected"];
    again.replace(again.find("s74e=55"), 7, "s74e=66");
    EXPECT_EQ(dump("hav02"), again);
}

TEST_F(Summary, Sheet02ThousandsAndANewRecord) {
    struct Case {
        const char* s331b;
        const char* expected;
    };
    for (const Case& k : {Case{"1500", "s70c=1500 s74c=1500 s74d=2"}, Case{"1499", "s70c=1499 s74c=1499 s74d=1"},
                          Case{"-1500", "s70c=-1500 s74c=-1500 s74d=-2"}, Case{"", ""}}) {
        SCOPED_TRACE(k.s331b);
        for (const char* t : kSources) fill(t, "");
        if (*k.s331b) add("hav05", std::string("ADOSZAM\tHONAP\tJELLEG\tS331B\nA\t03\tE \t") + k.s331b + "\n");
        fill("hav02", "");
        sum02();
        // No page at all: a new record of the month and kind with every sum 0.
        EXPECT_EQ(dump("hav02"), std::string("honap=03 jelleg=E") + (*k.expected ? " " : "") + k.expected + "\n");
    }
}

TEST_F(Summary, Sheet01FromThePayrollTotals) {
    // jar: two payments of March (1000 + 499 of tax, 1000 + 500 of contribution), one of April.
    add("jar", "TORZSSZAM\tHONAP\tTERMADO\tTERMADONK\tSZHA_MUNK\tSZHA_MKNK\n"
               "1\t 3\t1000\t0\t1000\t0\n"
               "2\t03\t0\t499\t0\t500\n"
               "1\t 4\t5000\t5000\t5000\t5000\n");
    {
        auto jar = table("jar");
        PayrollTotals t = payrollTotals(*jar, "03");
        EXPECT_EQ(t.wbkjado, 1000);
        EXPECT_EQ(t.wtermadonk, 499);
        EXPECT_EQ(t.wszha_munk + t.wszha_mknk, 1500);
    }
    fill("hav01", "HONAP\tJELLEG\tS2C\tS3C\tS8C\tS12C\tS15C\tS25C\n03\tH \t7\t99\t1\t2\t5\t8\n");
    for (const char* kind : {"E ", "H "}) {
        auto jar = table("jar");
        writeSheet01(keyed("hav01"), payrollTotals(*jar, "03"), "03", kind);
        wa.close(40);
    }
    // E is new: s1c = s3c, s7c 0. H keeps the user's s2c, s8c, s12c and s25c, which enter s1c
    // and s7c; both kinds get the same s3c (1.499 -> 1) and s14c (1.5 -> 2).
    EXPECT_EQ(dump("hav01"), "honap=03 jelleg=H s1c=8 s2c=7 s3c=1 s7c=3 s8c=1 s12c=2 s14c=2 s25c=8\n"
                             "honap=03 jelleg=E s1c=1 s3c=1 s14c=2\n");
}

class Requests : public Summary {
protected:
    void SetUp() override {
        Summary::SetUp();
        fill("dolgozo",
             "ADOSZAM\tTORZSSZAM\tNEV\tTITULUS\tTAJ\tLEANY\tANYJANEVE\tSZULHELY\tSZUL_DAT\tSZHAKKEZD\n"
             "8100000001\t1\tEGY ANNA\tdr.\t111111111\tKIS ANNA\tNAGY EVA\tPECS\t19900102\t20220310\n"
             "8100000002\t2\tKET BELA\t\t222222222\t\tTOTH ILONA\tGYOR\t19910203\t20220301\n"
             "8100000003\t3\tHAROM CILI\t\t333333333\t\t\t\t19920304\t20220201\n"
             "8100000004\t4\tNEGY DANI\t\t444444444\t\t\t\t19930405\t20210315\n"
             "8100000005\t5\tOT EMESE\t\t555555555\t\t\t\t19940506\t20220501\n"
             "8100000006\t6\tHAT FERI\t\t666666666\t\t\t\t19950607\t20220331\n"
             "\t7\tURES GEZA\t\t777777777\t\t\t\t19960708\t20220305\n");
        fill("hav11",
             "ADOSZAM\tHONAP\tJELLEG\tTOL\tAKJC\tALKMIN\n"
             // 1: code 21 with "40": a request marked X
             "8100000001\t03\tE \t20220301\t21\t0 40200101001\n"
             // 2: code 20 with "44": a request without the mark; its "22" row leads to none
             "8100000002\t03\tE \t20220301\t22\t0 44200101001\n"
             "8100000002\t03\tH \t20220301\t20\t0 44200101001\n"
             // 3 and 4: the start in February, or in March of 2021
             "8100000003\t03\tE \t20220301\t20\t0 20 200101001\n"
             "8100000004\t03\tE \t20220301\t20\t0 20 200101001\n"
             // 5: started in May, rows of May and June
             "8100000005\t05\tE \t20220501\t20\t0 20100101001\n"
             "8100000005\t06\tE \t20220601\t21\t0 40300101001\n"
             // 6: "41" leads to none
             "8100000006\t03\tE \t20220301\t20\t0 41 200101001\n"
             // a blank identifier, and one nobody has
             "\t03\tE \t20220301\t20\t0 20 200101001\n"
             "8199999999\t03\tE \t20220301\t20\t0 20 200101001\n");
    }
    void build(const std::string& who) {
        auto s11 = table("hav11");
        auto d = table("dolgozo");
        d->indexOn("adoszam", path("dolgozoA.ntx"));
        auto list = table("hav0103");
        buildRequests(*s11, *d, *list, who);
    }
};

TEST_F(Requests, BuiltFromSheet11AndTheMaster) {
    fill("hav0103", "ADOAZON\tNEV\tMINOSEG\n"
                    "8100000001\tKEZZEL IRT\t999\n"
                    "81000000\tROVID AZON\t111\n"
                    "\tURES AZON\t222\n");
    build("03");
    const std::string march =
        "nev=ROVID AZON adoazon=81000000 minoseg=111\n"
        "nev=URES AZON minoseg=222\n"
        "titulus=dr. torzsszam=1 nev=EGY ANNA adoazon=8100000001 taj=111111111 szulnev=KIS ANNA anyjaneve=NAGY EVA "
        "szulhely=PECS szul_dat=19900102 kedvkezd=20220310 minoseg=402 kerelem=X\n"
        "torzsszam=2 nev=KET BELA adoazon=8100000002 taj=222222222 anyjaneve=TOTH ILONA szulhely=GYOR "
        "szul_dat=19910203 kedvkezd=20220301 minoseg=442\n";
    EXPECT_EQ(dump("hav0103"), march);
    // Twice in a row: the same visible list.
    build("03");
    EXPECT_EQ(dump("hav0103"), march);
}

TEST_F(Requests, TheLastQualifyingRowOfAnotherMonthFillsTheRequest) {
    fill("hav0103", "");
    build("05");
    EXPECT_EQ(dump("hav0103"), "torzsszam=5 nev=OT EMESE adoazon=8100000005 taj=555555555 szul_dat=19940506 "
                               "kedvkezd=20220501 minoseg=403 kerelem=X\n");
    fill("hav0103", "");
    build("06");
    EXPECT_EQ(dump("hav0103"), "");
}

TEST_F(Summary, CheckTableAddsEveryRecordOfTheMonth) {
    add("jar", "TORZSSZAM\tNEV\tHONAP\tSZOCHOZADO\n"
               "1\tEGY\t 3\t100\n"
               "1\tEGY\t 3\t50\n"
               "2\tKETTO\t 3\t70\n"
               "2\tKETTO\t 4\t999\n");
    fill("hav07", "TORZSSZAM\tNEV\tHONAP\tJELLEG\tS386C\n1\tEGY\t03\tE \t150\n1\tEGY\t03\tH \t5\n");
    fill("hav11", "TORZSSZAM\tNEV\tHONAP\tJELLEG\tS678C\n3\tHAROM\t03\tE \t30\n");
    fixture::makeTable(path("bevel.dbf"), "bevel");
    fill("hav0103", "");
    for (const char* who : {"03", "  "}) {
        SCOPED_TRACE(who);
        auto bevel = table("bevel");
        auto jar = table("jar");
        auto h07 = table("hav07");
        auto h11 = table("hav11");
        buildCheckTable(*bevel, *jar, *h07, *h11, who, path("x.ntx"));
        std::string rows;
        for (bevel->goTop(); !bevel->eof(); bevel->skip()) rows += line(*bevel) + "\n";
        EXPECT_EQ(rows, std::string(who) == "03" ? "torzsszam=1 nev=EGY szochozado=150 s386c=155 xml=155\n"
                                                   "torzsszam=2 nev=KETTO szochozado=70\n"
                                                   "torzsszam=3 nev=HAROM s678c=30 xml=30\n"
                                                 : "");
    }
}

}  // namespace
}  // namespace quorvel::test

namespace quorvel::test {
namespace {

class SummaryLeaf : public Summary {
protected:
    void SetUp() override {
        Summary::SetUp();
        inst.buildYear("2022", {"f_hab01", "f_hab02"});
        fixture::makeTable(path("hav00.dbf"), "hav00");
        for (const char* t : {"hav01", "hav02", "hav04", "hav05", "hav06", "hav07", "hav08", "hav09", "hav10", "hav11",
                              "hav12", "hav0103"})
            fill(t, "");
        add("jar", "TORZSSZAM\tHONAP\tTERMADO\tTERMADONK\n1\t 3\t1000\t500\n");
        add("hav05", "ADOSZAM\tHONAP\tJELLEG\tS331B\n8100000001\t03\tE \t2500\n8100000001\t03\tH \t7\n");
        add("hav11", "ADOSZAM\tHONAP\tJELLEG\tAKJC\tALKMIN\tS678C\n8100000001\t03\tE \t21\t0 40200101001\t40\n");
        add("dolgozo", "ADOSZAM\tTORZSSZAM\tNEV\tSZHAKKEZD\n8100000001\t1\tEGY ANNA\t20220310\n");
    }
    std::string record(const std::string& table) {
        wa.closeAll();
        return dump(table);
    }
};

TEST_F(SummaryLeaf, ConfirmedSumsAndTheRequestList) {
    // The editors show the sums. The list is drawn over the request window, in the window's
    // colour; afterwards neither is on the screen and the colour is as before.
    fixture::SnapshotBackend screens(term);
    std::string windowColour, listColour;
    bool listOverWindow = false;
    // The figures of sheet 01 row 3 and sheet 02 row 74 as their editors first show them.
    std::string row3, row74;
    auto figures = [&](int row) {
        std::istringstream in(term.text(row, 20, 55));
        std::string out, word;
        while (in >> word) out += (out.empty() ? "" : " ") + word;
        return out;
    };
    screens.onWait = [&] {
        if (row3.empty() && term.row(3).find("01 - Havi") != std::string::npos) row3 = figures(7);
        if (row74.empty() && term.row(3).find("02 - Havi") != std::string::npos) row74 = figures(12);
        // Plain letters only, as the rows are read back.
        const bool window = term.row(2).find("RELEM") != std::string::npos;
        const bool list = term.row(5).find("relem a munkaer") != std::string::npos;
        if (window && !list) windowColour = xb::screen().color();
        if (list) {
            listOverWindow = window;
            listColour = xb::screen().color();
        }
    };
    const xb::ColorSet before = xb::screen().colors();
    // Month "3", kind "e", Igen; Esc on every page of the editors (two of sheet 01, three of
    // sheet 02); "I" in the request window; Esc leaves the list.
    term.type("3").key(xb::K_ENTER).type("e").key(xb::K_ENTER).key(xb::K_ENTER);
    term.keys({xb::K_ESC, xb::K_ESC}).keys({xb::K_ESC, xb::K_ESC, xb::K_ESC}).type("I").key(xb::K_ESC);
    hav_ossz();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(row3, "2");
    EXPECT_EQ(row74, "2500 3 0");
    EXPECT_TRUE(listOverWindow);
    EXPECT_EQ(listColour, windowColour);
    EXPECT_EQ(term.row(2).find("RELEM"), std::string::npos) << term.dump();
    EXPECT_EQ(term.row(5).find("relem a munkaer"), std::string::npos) << term.dump();
    EXPECT_TRUE(xb::screen().colors() == before);
    EXPECT_EQ(xb::getVar("who").str(), "03");
    // The tables stay open for the menu loop, the request list is closed.
    int open = 0;
    for (int a = 1; a <= 100; ++a) open += wa.used(a) ? 1 : 0;
    EXPECT_EQ(open, 12);
    EXPECT_FALSE(wa.used(28));
    EXPECT_EQ(record("hav02"), "honap=03 jelleg=E s70c=2500 s74c=2500 s74d=3 s100c=40 s110c=40\n");
    EXPECT_EQ(dump("hav01"), "honap=03 jelleg=E s1c=2 s3c=2\n");
    EXPECT_EQ(dump("hav0103"), "torzsszam=1 nev=EGY ANNA adoazon=8100000001 kedvkezd=20220310 minoseg=402 kerelem=X\n");
}

TEST_F(SummaryLeaf, DeclinedSumsNothingAndAConfirmedEditStoresTheNewMonth) {
    // Nem at the confirmation; in sheet 01, never summed, s1c typed, both pages passed, Igen;
    // Esc on the three pages of sheet 02; "N" in the request window.
    term.type("3").key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_RIGHT).key(xb::K_ENTER);
    term.type("123").keys({xb::K_ENTER, xb::K_PGDN, xb::K_PGDN, xb::K_ENTER});
    term.keys({xb::K_ESC, xb::K_ESC, xb::K_ESC}).type("N");
    hav_ossz();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(record("hav02"), "");
    EXPECT_EQ(dump("hav01"), "honap=03 jelleg=E s1c=123\n");
    EXPECT_EQ(dump("hav0103"), "");
}

TEST_F(SummaryLeaf, ABusySheetTableEndsTheSummaryBeforeAnyWrite) {
    fixture::Peer peer(fixture::holding(path("hav09.dbf"), true));
    ASSERT_EQ(peer.receive(), '.');
    // The five tries of the open wait a second each, then the message waits for a key.
    term.type("3").key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ENTER).timeout(5).key(' ');
    hav_ossz();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_NE(term.dump().find("File foglalt9 "), std::string::npos) << term.dump();
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_EQ(record("hav02"), "");
    EXPECT_EQ(dump("hav01"), "");
}

TEST_F(SummaryLeaf, AnUnreadableSheetTableIsReportedOnceAndNotAsBusy) {
    fixture::writeFile(path("hav09.dbf"), "nem tábla");
    fixture::SnapshotBackend screens(term);
    std::string seen;
    screens.onWait = [&] { seen += term.dump(); };
    // Month "3", Igen; then the key that ends the table engine's message.
    term.type("3").key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ENTER).key(' ');
    hav_ossz();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_NE(seen.find(xb::cp852::toUtf8("Hibás adatbázis fejléc")), std::string::npos) << seen;
    EXPECT_EQ(seen.find("File foglalt"), std::string::npos) << seen;
    EXPECT_EQ(record("hav02"), "");
    EXPECT_EQ(dump("hav01"), "");
}

TEST_F(SummaryLeaf, ABusyParameterTableIsReportedAndTheSummaryGoesOn) {
    fixture::Peer peer(fixture::holding(path("kparam.dbf"), true));
    ASSERT_EQ(peer.receive(), '.');
    fixture::SnapshotBackend screens(term);
    bool reported = false;
    screens.onWait = [&] { reported = reported || term.dump().find("File foglalt ") != std::string::npos; };
    // Month "3", Igen; the five tries, the message and its key; the editors and "N".
    term.type("3").key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_ENTER).timeout(5).key(' ');
    term.keys({xb::K_ESC, xb::K_ESC}).keys({xb::K_ESC, xb::K_ESC, xb::K_ESC}).type("N");
    hav_ossz();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(reported);
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_EQ(record("hav01"), "honap=03 jelleg=E s1c=2 s3c=2\n");
}

// A header without this year's mark is brought up to date before the month is asked.
TEST_F(SummaryLeaf, AnOldHeaderIsUpgradedFirst) {
    std::vector<xb::FieldDef> old;
    {
        auto tmpl = xb::Table::open(inst.dir("2022/hav00.dbf"), {.exclusive = false, .readOnly = true});
        for (const auto& f : tmpl->fields())
            if (f.name == "NEV" || f.name == "ADOSZAM") old.push_back(f);
    }
    xb::Table::create(path("hav00.dbf"), old);
    fixture::appendRecords(path("hav00.dbf"), {{{"nev", T("Ceg Kft")}}});
    // Month "3", Nem; the editors and "N".
    term.type("3").key(xb::K_ENTER).key(xb::K_ENTER).key(xb::K_RIGHT).key(xb::K_ENTER);
    term.keys({xb::K_ESC, xb::K_ESC}).keys({xb::K_ESC, xb::K_ESC, xb::K_ESC}).type("N");
    hav_ossz();
    EXPECT_EQ(term.scriptLeft(), 0u);
    wa.closeAll();
    auto rows = fixture::readTable(path("hav00.dbf"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("NEV"), "Ceg Kft");
    EXPECT_EQ(rows[0].fields.count("KOR_KOD"), 1u);
}

TEST_F(SummaryLeaf, EscAtTheMonthMakesMonth00) {
    // Esc with nothing typed; Igen; the editors and "N": month 00 is summed, all of it 0.
    term.key(xb::K_ESC).key(xb::K_ENTER);
    term.keys({xb::K_ESC, xb::K_ESC}).keys({xb::K_ESC, xb::K_ESC, xb::K_ESC}).type("N");
    hav_ossz();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::getVar("who").str(), "00");
    EXPECT_EQ(record("hav02"), "honap=00 jelleg=E\n");
    EXPECT_EQ(dump("hav01"), "honap=00 jelleg=E\n");
}

}  // namespace
}  // namespace quorvel::test

namespace quorvel::test {
namespace {

class RequestBrowser : public Summary {
protected:
    void SetUp() override {
        Summary::SetUp();
        fill("hav0103", "TORZSSZAM\tNEV\tADOAZON\tSZUL_DAT\tMINOSEG\tKERELEM\n"
                        "1\tEGY ANNA\t8100000001\t19900102\t402\tX\n"
                        "2\tKET BELA\t8100000002\t19910203\t442\t\n");
    }
    void run() {
        wa.select(28);
        ASSERT_TRUE(wa.use("hav0103", {.exclusive = 1, .alias = "", .readOnly = false}));
        OpenTable requests(wa, 28);
        kerelem(requests);
        EXPECT_FALSE(wa.used(28));
    }
};

TEST_F(RequestBrowser, ModifyDeleteAndNew) {
    // Enter: "Y" in 3+gyermek is refused, Esc keeps the record. Enter: 123, x, the date kept,
    // Igen. Down, Del, Igen. Ins: a new request with its number only, Igen. Esc.
    term.key(xb::K_ENTER).type("123y").key(xb::K_ESC);
    term.key(xb::K_ENTER).type("123x").key(xb::K_ENTER).key(xb::K_ENTER);
    term.key(xb::K_DOWN).key(xb::K_DEL).type("I");
    term.key(xb::K_INS).type("9").key(xb::K_PGDN).key(xb::K_ENTER);
    term.key(xb::K_ESC);
    run();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(dump("hav0103"), "torzsszam=1 nev=EGY ANNA adoazon=8100000001 szul_dat=19900102 minoseg=123 kerelem=X\n"
                               "torzsszam=9\n");
}

TEST_F(RequestBrowser, DeletingTheOnlyRequestOpensTheNewRequestScreen) {
    fill("hav0103", "TORZSSZAM\tNEV\n1\tEGY ANNA\n");
    // Del, Igen; the empty list opens the new-request screen: Esc, and Esc leaves.
    term.key(xb::K_DEL).type("I").key(xb::K_ESC).key(xb::K_ESC);
    run();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(dump("hav0103"), "");
}

}  // namespace
}  // namespace quorvel::test
