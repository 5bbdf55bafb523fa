// The posting summary against hand-written golden text: its defaults (never those of a
// brought-in record), two categories over two pages, the months as typed, a narrowed range,
// wide totals and a long item-type name; its screen; a payroll store in progress; a printer
// given up.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/memvar/memvar.h"
#include "platform/print/channel.h"
#include "src/lists/lists.h"
#include "src/lists/payday/payday.h"
#include "src/lists/totals_block.h"
#include "src/ui/prelude.h"
#include "src/ui/shared_state.h"
#include "src/ui/report.h"
#include "tests/platform/print/fixtures.h"
#include "tests/src/lists/payday_fixture.h"

using paydaytest::PaydayTest;

namespace {

class PostingSummary : public PaydayTest {
protected:
    void SetUp() override {
        PaydayTest::SetUp();
        tsv(company("kparam.dbf"), "kparam", "CEG1\tTARGYEV\nMinta Kft.\t2022\n");
        // Category "3" and item type "4" are missing from help.
        tsv(year("help.dbf"), "help",
            "TIPUS\tKOD\tNEV\n"
            "2\t0\tMegbízási jogv.\n"
            "2\t1\tTeljes munkaidős\n"
            "2\t2\tRészmunkaidős\n"
            "2\t9\tEgyéb\n"
            "3\t1\tMunkabér jellegű\n"
            "3\t2\tEgyéb juttatás\n"
            "3\t3\tLevonás\n");
        // The base wage: 100 and 200 (in lower case); 150 is missing.
        tsv(company("jogcim.dbf"), "jogcim",
            "JOGCIM\tNEV\tTIPUS\tTABLA\n"
            "100\tAlapbér\t1\tI\n"
            "110\tMűszakpótlék\t1\t\n"
            "200\tJutalom\t2\ti\n"
            "510\tTartozás\t3\t\n"
            "600\tLetiltás\t4\t\n");
        tsv(company("ber.dbf"), "ber",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tTIPUS\tAMIN\tMHELY\tOSSZEG\n"
            "00001\tKovács Ödön\t 3\t20220408\t100\t1\t1\tM1\t300000\n"
            "00001\tKovács Ödön\t 3\t20220408\t200\t2\t1\tM1\t50000\n"
            "00001\tKovács Ödön\t 3\t20220408\t600\t4\t1\tM1\t2000\n"
            "00002\tSzűcs Éva\t 3\t20220408\t100\t1\t1\tM2\t150000\n"
            "00002\tSzűcs Éva\t 3\t20220408\t110\t1\t1\tM2\t20000\n"
            "00002\tSzűcs Éva\t 3\t20220408\t150\t2\t1\tM2\t800\n"
            "00003\tŐri Tamás\t 3\t20220408\t110\t1\t3\tM3\t40000\n"
            "00003\tŐri Tamás\t 3\t20220408\t510\t3\t3\tM3\t7000\n"
            "00003\tŐri Tamás\t 3\t20220408\t600\t4\t3\tM3\t1500\n"
            "00001\tKovács Ödön\t 3\t20220410\t100\t1\t1\tM1\t99999\n"
            "00001\tKovács Ödön\t 2\t20220308\t100\t1\t1\tM1\t290000\n"
            "00004\tNagy Ilona\t 3\t20220408\t100\t1\t1\tM1\t180000\n"
            "00002\tSzűcs Éva\t  \t\t100\t1\t1\tM2\t70000\n");
        // Category 2 has a result and no pay item; month 2, a later payment date and the
        // brought-in record (physically last) are outside the defaults.
        tsv(company("jar.dbf"), "jar",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\tAMIN\tSZJA\tNYJALAP\tNYJ\tMNYPN\tEBJALAP\tEBJ\tEBJ2\tSZOCHOZALP\t"
            "SZOCHOZADO\tEUSZOLGJAR\tKIF\tSZHAK27\n"
            "00001\tKovács Ödön\t 3\t20220408\tM1\t1\t52500\t350000\t35000\t0\t350000\t14000\t10500\t350000\t"
            "45500\t0\t243000\t5000\n"
            "00002\tSzűcs Éva\t 3\t20220408\tM2\t1\t25500\t170000\t17000\t0\t170000\t6800\t5100\t170000\t"
            "22100\t0\t115600\t0\n"
            "00003\tŐri Tamás\t 3\t20220408\tM3\t3\t6000\t40000\t4000\t0\t40000\t0\t1200\t40000\t"
            "5200\t-300\t28800\t0\n"
            "00005\tVass Anna\t 3\t20220408\tM2\t2\t1000\t0\t0\t0\t0\t0\t0\t0\t0\t0\t9000\t0\n"
            "00001\tKovács Ödön\t 2\t20220308\tM1\t1\t99999\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t999\n"
            "00002\tSzűcs Éva\t 3\t20220410\tM2\t1\t11111\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
            "00004\tNagy Ilona\t 3\t20220408\tM1\t1\t27000\t180000\t0\t18000\t180000\t7200\t5400\t180000\t"
            "23400\t0\t122400\t1000\n"
            "00002\tSzűcs Éva\t  \t\tM2\t1\t77777\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t333\n");
        xb::setVar("who", xb::Value(" 7"));
    }
    // The ten fields taken as they stand, the run confirmed and the viewer left.
    void defaults() {
        for (int i = 0; i < 10; ++i) term.key(xb::K_ENTER);
        confirmed();
    }
    void confirmed() { term.key(xb::K_ENTER).key(xb::K_ESC).key('N'); }
    // A value typed into a field of `width`: a field typed full is left without Enter.
    void typeInto(const std::string& value, size_t width) {
        term.type(value);
        if (value.size() < width) term.key(xb::K_ENTER);
    }
    std::string workPath() const { return inst.dir("2022/" + quorvel::listWorkFile()); }
    bool printed(const std::string& line) const {
        return (std::string("\r\n") + workFile() + "\r\n").find("\r\n" + line + "\r\n") != std::string::npos;
    }
};

TEST_F(PostingSummary, TheDefaultsTwoCategoriesOnTwoPages) {
    defaults();
    quorvel::felad();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("felad.txt", "defaults"), "CP852", "\r\n"));
    EXPECT_EQ(var("pdffile"), "Felad");
    EXPECT_EQ(var("nyom_mod"), "MAX");
    EXPECT_EQ(var("who"), " 3");
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    EXPECT_FALSE(xb::findVar("aminnev"));
    EXPECT_FALSE(xb::findVar("dg1"));
}

TEST_F(PostingSummary, TheScreenShowsTheDefaults) {
    term.key(xb::K_ESC);
    quorvel::felad();
    ASSERT_FALSE(back.shots.empty());
    const std::string& s = back.shots.front();
    struct Field {
        int row;
        const char* label;
        const char* value;
    };
    const Field fields[] = {
        {6, "Hónaptól            :", " 3"},         {7, "    -ig             :", " 3"},
        {8, "Kifiz.dat.-tól      :", "2022.03.01"}, {9, "          -ig       :", "2022.04.08"},
        {10, "Alk. min.-től    (v):", "0"},         {11, "         -ig     (v):", "9"},
        {12, "Jogcimtől        (v):", "100"},       {13, "     -ig         (v):", "600"},
        {14, "Munkahelytől     (v):", "M1    "},    {15, "     -ig         (v):", "M3    "},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.row);
        EXPECT_EQ(fixture::shotText(s, f.row, 11, 21), f.label);
        EXPECT_EQ(fixture::shotText(s, f.row, 33, static_cast<int>(std::string(f.value).size())), f.value);
    }
    EXPECT_EQ(fixture::shotText(s, 5, 20, 12), " Bérfeladás ");
}

TEST_F(PostingSummary, EscOrNoPrintsNothing) {
    std::filesystem::remove(workPath());
    // Esc on the screen: no question follows.
    term.key(xb::K_ESC);
    quorvel::felad();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(sawText("A válogatás indulhat ?"));
    EXPECT_FALSE(std::filesystem::exists(workPath()));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    // "Nem" to the question.
    for (int i = 0; i < 10; ++i) term.key(xb::K_ENTER);
    term.keys({xb::K_RIGHT, xb::K_ENTER});
    quorvel::felad();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("A válogatás indulhat ?"));
    EXPECT_FALSE(std::filesystem::exists(workPath()));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(PostingSummary, ATableHeldElsewhereEndsTheListWithFileFoglalt) {
    // Another workstation holds a table exclusively: "File foglalt ", a key, and the list
    // ends before its screen with nothing printed; the next run goes on as ever.
    for (const std::string& file : {year("help.dbf"), company("kparam.dbf"), company("jar.dbf")}) {
        SCOPED_TRACE(file);
        screens_test::Peer peer(fixture::holding(file, true));
        ASSERT_EQ(peer.receive(), '.');
        std::filesystem::remove(workPath());
        back.shots.clear();
        term.timeout(5).key(xb::K_ENTER);  // NET_USE's five tries, the key after "File foglalt "
        quorvel::felad();
        wa.closeAll();
        EXPECT_TRUE(sawText("File foglalt"));
        EXPECT_FALSE(sawText("Bérfeladás"));
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_FALSE(std::filesystem::exists(workPath()));
        EXPECT_EQ(xb::os::defaultDirectory(), "");
        peer.send();
        EXPECT_EQ(peer.finish(), 0);
    }
    defaults();
    quorvel::felad();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("felad.txt", "defaults"), "CP852", "\r\n"));
}

TEST_F(PostingSummary, TheMonthsAsTyped) {
    struct Case {
        const char* from;
        const char* to;
        const char* section;
    };
    // "3", "03" and " 3" select month " 3"; a range given backwards selects nothing.
    const Case cases[] = {{"3", "3", "defaults"}, {"03", "03", "defaults"}, {" 3", "3 ", "defaults"},
                          {"3", "2", "empty"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to);
        typeInto(c.from, 2);
        typeInto(c.to, 2);
        for (int i = 0; i < 8; ++i) term.key(xb::K_ENTER);
        confirmed();
        quorvel::felad();
        EXPECT_TRUE(golden::sameAs(workFile(), expected("felad.txt", c.section), "CP852", "\r\n"));
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
}

TEST_F(PostingSummary, ACodeMissingIsRefusedAndTheCursorStays) {
    struct Case {
        int before;  // fields taken as they stand first
        const char* missing;
        const char* known;
        size_t width;
    };
    // A category missing from help, a pay code missing from jogcim, a work place missing.
    const Case cases[] = {{4, "3", "0", 1}, {6, "777", "100", 3}, {8, "M9", "M1", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        for (int i = 0; i < c.before; ++i) term.key(xb::K_ENTER);
        typeInto(c.missing, c.width);
        term.key(xb::K_HOME);
        typeInto(c.known, c.width);
        for (int i = c.before + 1; i < 10; ++i) term.key(xb::K_ENTER);
        confirmed();
        quorvel::felad();
        EXPECT_TRUE(golden::sameAs(workFile(), expected("felad.txt", "defaults"), "CP852", "\r\n"));
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
}

TEST_F(PostingSummary, ANarrowerRangeNarrowsTheLinesButNotTheBlock) {
    // Work place M1 only: Kovács's and Nagy's items; the category still sums Szűcs's result
    // of M2. Pay code 200 only: no line of item type 1, so no base-wage line either.
    struct Case {
        int before;
        const char* from;
        const char* to;
        size_t width;
        std::vector<std::string> lines;
        std::vector<std::string> absent;
    };
    const std::string rule = "──────────────────";
    const Case cases[] = {
        {8, "M1", "M1", 6,
         {" 100  Alapbér                 összesen    480000", " 600  Letiltás                összesen      2000",
          "Törzsbér ──────────────────────────>      530000",
          "összesen:                     SZJA                                     105000",
          "                              Kifizetendő                              481000"},
         {" 110  Műszakpótlék            összesen     20000", " 150                          összesen       800"}},
        {6, "200", "200", 3,
         {" 200  Jutalom                 összesen     50000",
          "Egyéb juttatás ────────────────────>       50000"},
         {"Törzsbér ", "Munkabér jellegű " + rule}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        for (int i = 0; i < c.before; ++i) term.key(xb::K_ENTER);
        typeInto(c.from, c.width);
        typeInto(c.to, c.width);
        for (int i = c.before + 2; i < 10; ++i) term.key(xb::K_ENTER);
        confirmed();
        quorvel::felad();
        EXPECT_EQ(term.scriptLeft(), 0u);
        for (const std::string& l : c.lines) EXPECT_TRUE(printed(l)) << l;
        for (const std::string& l : c.absent)
            EXPECT_EQ(workFile().find(l), std::string::npos) << l;
    }
}

TEST_F(PostingSummary, NamesComeFromAllOfHelpWhateverThePickListLeft) {
    // The category pick list narrows help to type "2"; the item-type names (type "3") are
    // found all the same. The pick list takes category 1, which the header does not show.
    for (int i = 0; i < 4; ++i) term.key(xb::K_ENTER);
    term.key(xb::K_DOWN).key(xb::K_ENTER);
    for (int i = 5; i < 10; ++i) term.key(xb::K_ENTER);
    confirmed();
    quorvel::felad();
    EXPECT_TRUE(sawText(" Alkalmazási min."));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(golden::sameAs(workFile(), expected("felad.txt", "defaults"), "CP852", "\r\n"));
}

TEST_F(PostingSummary, WideTotalsAndALongItemTypeName) {
    xb::Table::create(year("help.dbf"), {{"TIPUS", 'C', 1, 0}, {"KOD", 'C', 5, 0}, {"NEV", 'C', 40, 0}});
    fixture::appendTsv(year("help.dbf"), xb::cp852::toUtf8("TIPUS\tKOD\tNEV\n"
                                         "2\t0\tMegbízási jogv.\n"
                                         "2\t1\tTeljes munkaidős\n"
                                         "2\t9\tEgyéb\n"
                                         "3\t1\tRendszeres, munkabér jellegű díjak\n"));
    tsv(company("ber.dbf"), "ber",
        "TORZSSZAM\tNEV\tHONAP\tKIDA\tJOGCIM\tTIPUS\tAMIN\tMHELY\tOSSZEG\n"
        "00001\tKovács Ödön\t 3\t20220408\t100\t1\t1\tM1\t999999999\n"
        "00002\tSzűcs Éva\t 3\t20220408\t100\t1\t1\tM2\t234567891\n");
    tsv(company("jar.dbf"), "jar",
        "TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\tAMIN\tKIF\n"
        "00001\tKovács Ödön\t 3\t20220408\tM1\t1\t1000000000\n"
        "00002\tSzűcs Éva\t 3\t20220408\tM2\t1\t234567890\n"
        "00002\tSzűcs Éva\t  \t\tM2\t1\t5\n");
    defaults();
    quorvel::felad();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("felad.txt", "wide"), "CP852", "\r\n"));
}

// The allowances a pass collected give kedvezmenyek the figure its walk gives over the same
// results, whatever form the month is stored or asked in; ber stays where it stood.
TEST_F(PostingSummary, TheCollectedAllowancesAreTheWalkedOnes) {
    tsv(company("jar.dbf"), "jar",
        "TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\tAMIN\tSZHAK27\n"
        "00001\tKovács Ödön\t 3\t20220408\tM1\t1\t5000\n"
        "00002\tSzűcs Éva\t03\t20220408\tM2\t1\t200\n"
        "00004\tNagy Ilona\t 5\t20220608\tM1\t1\t30\n"
        "00002\tSzűcs Éva\t  \t\tM2\t1\t7\n");
    xb::Routine frame("PROBA");
    xb::Private own;
    own.declare("kedvezmenyek", xb::Value(0.0));
    quorvel::DefaultDirectory inCompany(quorvel::shared::path.str());
    quorvel::OpenTable ber = quorvel::openStoredPayroll("ber");
    quorvel::OpenTable jar = quorvel::openStoredPayroll("jar");
    quorvel::summary::MonthlyAllowances collected;
    for (jar->goTop(); !jar->eof(); jar->skip()) collected.add(jar.text("honap"), jar.num("szhak27"));
    ber->goTo(4);
    for (const char* who : {" 3", "03", "3 ", " 5", " 4", "  "}) {
        SCOPED_TRACE(who);
        xb::setVar("who", xb::Value(who));
        xb::setVar("kedvezmenyek", xb::Value(100.0));
        quorvel::summary::kedvezmenyek(jar, ber);
        const double walked = xb::getVar("kedvezmenyek").num();
        xb::setVar("kedvezmenyek", xb::Value(100.0));
        quorvel::summary::kedvezmenyek(collected.allowance());
        EXPECT_EQ(xb::getVar("kedvezmenyek").num(), walked);
        EXPECT_EQ(ber->recno(), 4u);
    }
    EXPECT_EQ(collected.month(3), 5200);
    EXPECT_EQ(collected.month(0), 7);
}

// A pass that adds the results by the fields' positions sums every total as the adder by
// name does.
TEST_F(PostingSummary, TheSumsByPositionAreTheSumsByName) {
    const char* fields[] = {"SZJA",      "LINADO",     "SZHA_DOLG",  "SZHA_MUNK", "SZHA_MKNK",  "NYJALAP", "NYJ",
                            "MNYPN",     "EBJALAP",    "EBJ",        "EBJ2",      "TB_MV_A",    "TB_MV",   "TB_A_KIEG",
                            "TB_KIEG",   "SZOCHOZALP", "SZOCHOZADO", "TERMALAP",  "TERMADO",    "TERMADONK",
                            "EUSZOLGJAR", "SZAK",      "KIVAAL",     "KIVAKAL",   "KERKUL",     "KIF",     "SZHAK27"};
    std::string head = "TORZSSZAM\tHONAP", first = "00001\t 3", second = "00002\t 3";
    int n = 0;
    for (const char* f : fields) {
        ++n;
        head += std::string("\t") + f;
        first += "\t" + std::to_string(n);
        second += "\t" + std::to_string(-100 * n);
    }
    tsv(company("jar.dbf"), "jar", head + "\n" + first + "\n" + second + "\n");
    quorvel::DefaultDirectory inCompany(quorvel::shared::path.str());
    quorvel::OpenTable jar = quorvel::openStoredPayroll("jar");
    quorvel::summary::ContributionTotals byName, byPosition;
    const quorvel::summary::ContributionFields positions(*jar);
    for (jar->goTop(); !jar->eof(); jar->skip()) {
        byName.add(jar);
        positions.add(byPosition, *jar);
    }
    const double quorvel::summary::ContributionTotals::*totals[] = {
        &quorvel::summary::ContributionTotals::wszja,      &quorvel::summary::ContributionTotals::wlinado,
        &quorvel::summary::ContributionTotals::wszha_dolg, &quorvel::summary::ContributionTotals::wszha_munk,
        &quorvel::summary::ContributionTotals::wszha_mknk, &quorvel::summary::ContributionTotals::wNyjalap,
        &quorvel::summary::ContributionTotals::wNyj,       &quorvel::summary::ContributionTotals::wmnypn,
        &quorvel::summary::ContributionTotals::wEBjalap,   &quorvel::summary::ContributionTotals::wEBj,
        &quorvel::summary::ContributionTotals::wEBj2,      &quorvel::summary::ContributionTotals::wTB_mv_a,
        &quorvel::summary::ContributionTotals::wTB_mv,     &quorvel::summary::ContributionTotals::wTB_a_kieg,
        &quorvel::summary::ContributionTotals::wTB_kieg,   &quorvel::summary::ContributionTotals::wszochozalp,
        &quorvel::summary::ContributionTotals::wszochozado, &quorvel::summary::ContributionTotals::wtermalap,
        &quorvel::summary::ContributionTotals::wtermado,   &quorvel::summary::ContributionTotals::wtermadonk,
        &quorvel::summary::ContributionTotals::weuszolgjar, &quorvel::summary::ContributionTotals::wszak,
        &quorvel::summary::ContributionTotals::wkivaalap,  &quorvel::summary::ContributionTotals::wkivakalap,
        &quorvel::summary::ContributionTotals::wkerkul,    &quorvel::summary::ContributionTotals::wkif,
        &quorvel::summary::ContributionTotals::wszhak27};
    for (size_t i = 0; i < std::size(totals); ++i) {
        SCOPED_TRACE(fields[i]);
        EXPECT_EQ(byPosition.*totals[i], byName.*totals[i]);
        EXPECT_EQ(byPosition.*totals[i], -99.0 * static_cast<double>(i + 1));
    }
}

// Another workstation's payroll store holds the file locks of ber and jar. The collection
// waits for it and then sees the stored payment whole: the new item and the new result
// together.
TEST_F(PostingSummary, TheCollectionWaitsForAStoreAndSeesItWhole) {
    const std::string ber = company("ber.dbf"), jar = company("jar.dbf");
    screens_test::Peer peer([ber, jar](int in, int out) {
        auto b = xb::Table::open(ber, {false, false});
        auto j = xb::Table::open(jar, {false, false});
        if (!b->flock() || !j->flock()) ::_exit(91);
        screens_test::Peer::sendOn(out);
        screens_test::Peer::receiveOn(in);
        b->goTo(1);
        b->put("osszeg", xb::Value(310000));
        j->goTo(1);
        j->put("szja", xb::Value(54000));
        b->commit();
        j->commit();
        b->unlock();
        j->unlock();
        screens_test::Peer::sendOn(out);
        screens_test::Peer::receiveOn(in);
    });
    ASSERT_EQ(peer.receive(), '.');
    for (int i = 0; i < 10; ++i) term.key(xb::K_ENTER);
    term.key(xb::K_ENTER).timeout().key(xb::K_ESC).key('N');
    bool stored = false;
    back.onWait = [&] {
        if (stored || term.scriptLeft() != 3) return;
        stored = true;
        peer.send();
        ASSERT_EQ(peer.receive(), '.');
    };
    quorvel::felad();
    back.onWait = {};
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_TRUE(stored);
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(printed(" 100  Alapbér                 összesen    640000"));
    EXPECT_TRUE(printed("Törzsbér ──────────────────────────>      690000"));
    EXPECT_TRUE(printed("összesen:                     SZJA                                     106500"));
}

TEST_F(PostingSummary, AStoreThatDoesNotEndPrintsNothing) {
    // The store holds ber's file lock throughout: after the bounded wait the list says so and
    // prints nothing.
    screens_test::Peer peer(fixture::lockingFile(company("ber.dbf")));
    ASSERT_EQ(peer.receive(), '.');
    std::filesystem::remove(workPath());
    for (int i = 0; i < 10; ++i) term.key(xb::K_ENTER);
    term.key(xb::K_ENTER).timeout(10).key(xb::K_ENTER);  // FIL_LOCK's ten pauses, then the message
    quorvel::felad();
    wa.closeAll();
    EXPECT_TRUE(sawText("A bérek tárolása folyik, a lista leállt!"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(workPath()));
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
}

class PostingSummaryPrinted : public PostingSummary {
protected:
    void SetUp() override {
        PostingSummary::SetUp();
        xb::setVar("lKepernyore", xb::Value(false));
    }
    // The printer answers ready to its first `asks` questions and never again.
    void readyFor(int asks) {
        const std::string d = lp.dir().string();
        printtest::writeFile(lp.dir() / "bin" / "lpstat",
                             "#!/bin/sh\nn=$(cat '" + d + "/asked' 2>/dev/null || echo 0); n=$((n+1)); echo $n > '" +
                                 d + "/asked'\nif [ $n -le " + std::to_string(asks) +
                                 " ]; then echo 'system default destination: alap'; "
                                 "else echo 'no system default destination'; fi\n");
    }
    printtest::FakeSpooler lp;
    printtest::PathOverride pathOverride{lp.path()};
};

TEST_F(PostingSummaryPrinted, APrinterGivenUpAtTheStartEndsTheList) {
    lp.noDefault();
    for (int i = 0; i < 10; ++i) term.key(xb::K_ENTER);
    term.key(xb::K_ENTER).key(xb::K_ESC).key(xb::K_ESC);  // the printer wait given up, the message taken
    quorvel::felad();
    EXPECT_TRUE(sawText("A nyomtatás megszakadt!"));
    EXPECT_EQ(lp.calls(), 0);
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(PostingSummaryPrinted, APrinterGivenUpAtTheCategoryBlockEndsTheList) {
    struct Case {
        int asks;  // the printer's ready answers before the one given up
        const char* where;
        bool block;  // whether the totals block and its rule were printed
    };
    // The set-up after the category's heading, and the one after its closing rule: the list
    // ends there, neither repeating the category nor going on to the next.
    const Case cases[] = {{7, "after the heading", false}, {8, "after the rule", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        std::filesystem::remove(lp.dir() / "asked");
        readyFor(c.asks);
        for (int i = 0; i < 10; ++i) term.key(xb::K_ENTER);
        term.key(xb::K_ENTER);
        back.onWait = [&] {
            const std::vector<std::string> now{xb::screen().save()};
            // The wait for the printer given up, and the message that says so taken.
            if (term.scriptLeft() == 0 &&
                (fixture::shown(now, "A nyomtató nem üzemkész") || fixture::shown(now, "A nyomtatás megszakadt!")))
                term.key(xb::K_ESC);
        };
        const int before = lp.calls();
        quorvel::felad();
        back.onWait = {};
        EXPECT_TRUE(sawText("A nyomtatás megszakadt!"));
        EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
        ASSERT_EQ(lp.calls(), before + 1);
        const std::string job = golden::readable(lp.data(lp.calls()), "CP852", "\r\n");
        auto has = [&job](const std::string& text) { return job.find(xb::cp852::toUtf8(text)) != std::string::npos; };
        EXPECT_TRUE(has(" Teljes munkaidős             járulékai"));
        EXPECT_EQ(has("összesen:"), c.block);
        EXPECT_EQ(has(std::string(80, '-')), c.block);
        EXPECT_FALSE(has("Lapszám: 2"));
        EXPECT_FALSE(has("Vége"));
        wa.closeAll();
    }
}

}  // namespace
