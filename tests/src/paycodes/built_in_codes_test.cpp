// The built-in pay codes: an empty table filled, older codes corrected by their names and
// flags, nothing written twice, and a table another workstation holds left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/memvar/memvar.h"
#include "platform/term/headless.h"
#include "platform/text/cp852.h"
#include "src/paycodes/paycodes.h"
#include "src/ui/open_table.h"
#include "src/ui/toolkit_hooks.h"
#include "support/fixture_install.h"
#include "support/peer.h"
#include "support/screen_vars.h"

using namespace quorvel;

namespace {

// Runs JC_JAV over a fresh company folder and reads the tables back from disk to see what it
// added, corrected or left alone. A test seeds rows with codes() or kparam(), calls run() one or
// more times, then looks at the rows through table() and code(). Where nothing may be written, it
// compares files() from before and after. The work areas and toolkit hooks are shared state, so
// SetUp puts them in a known condition before any table is made.
class BuiltInCodes : public ::testing::Test {
protected:
    void SetUp() override {
        xb::tableSettings() = {};
        xb::tableSettings().deletedHidden = true;
        wa.install();
        wa.setExclusiveDefault(false);
        resetToolkitHooks();
        fixture::declareScreenVariables();
        fixture::declarePublics({{"terminal", "1"}, {"path", "1"}});
        inst.buildYear("2022", {"jogcim", "kparam"});
        // A zero rokk is a value JC_JAV leaves alone, so kparam.dbf stays unchanged in the tests
        // that are only about codes.
        kparam(0);
        fixture::makeTable(path("jogcim.dbf"), "jogcim");
    }
    void TearDown() override { resetToolkitHooks(); }

    // Folder 1 under the year holds the company's own tables. The template's jogcim.dbf lies one
    // level up, directly in 2022, and is not what this returns.
    std::string path(const std::string& file) const { return inst.dir("2022/1/" + file); }
    void kparam(double rokk) { fixture::makeTable(path("kparam.dbf"), "kparam", {{{"rokk", xb::Value(rokk)}}}); }
    // The literals here are in code page 852 while appendTsv is handed UTF-8, hence the
    // conversion. Rows are appended, so they keep the order of the text, and a column the header
    // line leaves out is blank in each of them.
    void codes(const std::string& tsv) { fixture::appendTsv(path("jogcim.dbf"), xb::cp852::toUtf8(tsv)); }

    static OpenTable openJogcim() {
        OpenOptions o;
        o.indexes = {"jogcim"};
        return openTable("jogcim", o);
    }
    // One call as a payroll run makes it: both tables open, the code order controlling.
    bool run() {
        // JC_JAV takes no arguments and works on the tables that are open, so both handles are
        // locals that live until it has returned.
        OpenTable k = openTable("kparam");
        EXPECT_TRUE(k);
        k->goTop();
        OpenTable j = openJogcim();
        EXPECT_TRUE(j);
        return JC_JAV();
    }
    std::vector<fixture::Row> table() const { return fixture::readTable(path("jogcim.dbf")); }
    // Gives the first row with this code. A missing code is recorded as a failure and an empty row
    // comes back, so the test goes on to its other checks instead of stopping.
    fixture::Row code(const std::string& c) const {
        for (const auto& r : table())
            if (r.text("JOGCIM") == c) return r;
        ADD_FAILURE() << "no code " << c;
        return {};
    }
    // The whole company folder is taken, not just jogcim.dbf, so a write to kparam.dbf or a file
    // newly created there also shows up as a difference.
    std::map<std::string, std::string> files() const { return fixture::snapshot(inst.dir("2022/1")); }

    fixture::Installation inst;
    xb::WorkAreas wa;
    xb::HeadlessBackend term;
};

// Code and stored name (the first 20 characters), in the order of the adds.
const std::vector<std::pair<std::string, std::string>> kAdded = {
    {"11T", "Szakképzési m.szerz."}, {"11U", "Szakképzési szabi."},   {"11V", "Szakképzési BSZ."},
    {"11X", "Szakképzési étkezés"},  {"11H", "Tanulószerződés BSZ."}, {"26K", "Cafeteria lev.téríté"},
    {"50J", "TB Alap Korr"},         {"27A", "Széchenyi szál.mente"}, {"27B", "Széchenyi vend.mente"},
    {"27C", "Széchenyi szab.mente"}, {"27D", "Egyes MHJ. mentes"},    {"40T", "EKHO TB jár."},
    {"12M", "Távmunka ktg.tér. AM"}, {"12K", "Távmunka ktg.tér. AK"}, {"14E", "EV átalány AK"},
    {"14F", "EV átalány AM"},        {"19A", "Lelkészi jövedelem"},   {"19B", "Stóla díj"},
    {"19C", "Lelkészi jutalom"},     {"19K", "Lelkészi alapbér"},     {"19L", "Lelkészi szabadság"},
    {"19M", "Szoc. ágazati pótlék"}, {"19N", "Munk.dönt.pótlék"},     {"19P", "Illetmény pótlék"},
    {"49A", "Tagsági járulék   15"}, {"49B", "Személyes MSA      1"}, {"49C", "Stóla díj vissza    "},
    {"53A", "Fentartói jár     21"}, {"53B", "Gyülekezeti MSA    2"},
};

}  // namespace

// Three calls are needed because 26K settles late: the first adds it with AK_25 and TB_MV at N,
// the second turns those to I, and only the third finds nothing left to do.
TEST_F(BuiltInCodes, AnEmptyTableGetsEveryCodeThenTwentySixKIsCorrectedThenNothingChanges) {
    EXPECT_TRUE(run());
    const auto rows = table();
    // Must stop the test on a mismatch, since the loop below uses the row number to index kAdded.
    ASSERT_EQ(rows.size(), kAdded.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].text("JOGCIM"), kAdded[i].first);
        // str() keeps the trailing blanks, so the expected name is padded to the full 20
        // characters: "Szakképzési szabi." has 18 and gets two blanks. Cutting at 20 counts
        // characters only because each letter is one byte in code page 852.
        EXPECT_EQ(rows[i]["NEV"].str(), (kAdded[i].second + "                    ").substr(0, 20)) << kAdded[i].first;
    }
    EXPECT_EQ(rows[0]["NEV"].str().substr(4, 2), "k\x82");  // code page 852, not UTF-8

    // A few rows of every kind of field, the exceptions of the tables among them.
    struct Cell { const char* code; const char* field; std::string text; };
    for (const Cell& c : std::vector<Cell>{
             {"40T", "TERMADO", "0"}, {"40T", "EGYESMHJ", "0"}, {"40T", "EHO10", "0"}, {"40T", "HAVIBEV2", "C"},
             {"26K", "STATISZT", "06"}, {"26K", "TB_MV", "N"}, {"26K", "AK_25", "N"}, {"26K", "RENDSZERES", "I"},
             {"11H", "TBJ", "I"}, {"11H", "VJAR", "N"}, {"11H", "TB_MV", "N"}, {"11T", "TB_MV", "I"},
             {"11T", "AM4GYER", "N"}, {"19A", "AK_25", "N"}, {"53B", "TB_MV", "N"}, {"11H", "NYJ", "I"},
             {"49A", "SZAMITAS", "D"}, {"12K", "HAVIBEV2", "D"}, {"19A", "ALAP1", "1"}})
        EXPECT_EQ(code(c.code).text(c.field), c.text) << c.code << " " << c.field;
    struct Num { const char* code; const char* field; double value; };
    for (const Num& n : std::vector<Num>{{"26K", "SZAZALEK", 100}, {"26K", "JARULEK", 1}, {"26K", "HAVIBEV", 304},
                                         {"26K", "ADATLAP1", 1}, {"26K", "ADATLAP2", 4}, {"40T", "HAVIBEV", 657},
                                         {"12K", "ADOELSZ1", 2}, {"12K", "ADOELSZ2", 4}, {"12M", "HAVIBEV", 301},
                                         {"11V", "SZAZALEK", 70}, {"49A", "SZAZALEK", 15}, {"53A", "SZAZALEK", 21}, {"50J", "JARULEK", 0}})
        EXPECT_DOUBLE_EQ(code(n.code).num(n.field), n.value) << n.code << " " << n.field;

    EXPECT_TRUE(run());
    // Fetched again after the second call, because a row read earlier is a copy of what was on
    // disk then.
    const auto k = code("26K");
    for (const char* f : {"AK_25", "AM4GYER", "TB_MV"}) EXPECT_EQ(k.text(f), "I") << f;
    for (const char* f : {"EBJ", "MVJ", "NYJ", "SZAK", "SZAKKEP", "MAJ", "TABLA", "TBJ"}) EXPECT_EQ(k.text(f), "N") << f;
    EXPECT_EQ(table().size(), kAdded.size());

    const auto before = files();
    EXPECT_TRUE(run());
    EXPECT_EQ(files(), before);
}

// The flags the pay-code form accepts only as I or N (kifiz and rendszeres also H).
const char* const kFormFlags[] = {"KIFIZ", "LETILT", "RENDSZERES", "KULADOZO", "AM4GYER", "AK_25",
                                  "NYJ",   "EBJ",    "MVJ",        "SZAK",     "TB_MV",   "SZOCHOZ"};

// A blank flag reads back as an empty string, which matches none of the three letters and so
// fails.
bool formAccepts(const std::string& flag) { return flag == "I" || flag == "N" || flag == "H"; }

TEST_F(BuiltInCodes, EveryAddedCodeCarriesTheFlagsItsFormRequires) {
    // A single call on purpose: the flags have to be complete as soon as a code is added, before
    // any later call corrects it.
    EXPECT_TRUE(run());
    for (const auto& r : table())
        for (const char* f : kFormFlags) EXPECT_TRUE(formAccepts(r.text(f))) << r.text("JOGCIM") << " " << f;
}

// The codes of the shipped template, which a new company and every carried company start with.
TEST_F(BuiltInCodes, TheShippedCodesCarryTheFlagsTheirFormRequires) {
    // Reads the year's template itself and never calls run(), so the flags have to be in the
    // shipped table and cannot have been filled in by JC_JAV.
    const auto rows = fixture::readTable(inst.dir("2022/jogcim.dbf"));
    ASSERT_EQ(rows.size(), kAdded.size());
    for (const auto& r : rows)
        for (const char* f : kFormFlags) EXPECT_TRUE(formAccepts(r.text(f))) << r.text("JOGCIM") << " " << f;
}

// A company whose built-in codes an older version added with blank flags: the blanks get the
// shipped values, what a flag holds stays, and the company's own codes are not touched.
TEST_F(BuiltInCodes, BlankFormFlagsOfBuiltInCodesAreFilled) {
    // 110 is the company's own code and the other two are built-in. LETILT, RENDSZERES and
    // KULADOZO are missing from the header, so they start blank in all three rows, as do the flags
    // with nothing between their tabs.
    codes("JOGCIM\tNEV\tTIPUS\tKIFIZ\tNYJ\tEBJ\tMVJ\tSZAK\tTB_MV\tAM4GYER\tAK_25\tSZOCHOZ\n"
          "110\tTúlóra\t1\tI\tI\tI\tI\tI\t\t\t\tI\n"
          "11H\tTanulószerződés BSZ.\t1\tI\tI\tI\tI\tI\t\t\t\tI\n"
          "11U\tSaját név\t1\tI\tN\tN\tN\tN\tI\tI\t\tN\n");
    EXPECT_TRUE(run());
    const auto h = code("11H");
    for (const char* f : {"TB_MV", "AM4GYER", "AK_25", "LETILT", "RENDSZERES", "KULADOZO"}) EXPECT_EQ(h.text(f), "N") << f;
    for (const char* f : {"NYJ", "EBJ", "MVJ", "SZAK", "SZOCHOZ", "KIFIZ"}) EXPECT_EQ(h.text(f), "I") << f;
    const auto u = code("11U");
    // A built-in code keeps a name the company gave it, even though its blank flags are filled.
    EXPECT_EQ(u.text("NEV"), "Saját név");
    EXPECT_EQ(u.text("AM4GYER"), "I");  // the user's value
    EXPECT_EQ(u.text("AK_25"), "N");
    const auto own = code("110");
    for (const char* f : {"TB_MV", "AM4GYER", "AK_25"}) EXPECT_EQ(own.text(f), "") << f;

    EXPECT_TRUE(run());  // the added 26K is corrected on the second call
    const auto before = files();
    EXPECT_TRUE(run());
    EXPECT_TRUE(files() == before);
}

TEST_F(BuiltInCodes, OnlyTheOldDisabilityAllowanceIsRaised) {
    // Only 53700 is replaced. The new amount, a higher one and zero each come back as stored, so
    // the rule is a match on the old amount and not a minimum: 0 is not lifted to 55800.
    for (const auto& [stored, expected] : std::vector<std::pair<double, double>>{
             {53700, 55800}, {55800, 55800}, {66700, 66700}, {0, 0}}) {
        // Rebuilds kparam.dbf for each amount, while jogcim.dbf carries over from round to round
        // with the codes the first one added.
        kparam(stored);
        run();
        // Closes the tables before the file is read back and before the next round makes
        // kparam.dbf anew.
        wa.closeAll();
        EXPECT_DOUBLE_EQ(fixture::readTable(path("kparam.dbf"))[0].num("ROKK"), expected) << stored;
    }
}

TEST_F(BuiltInCodes, ExistingCodesAreCorrectedByTheirNamesAndFlags) {
    // Thirteen rows, each aimed at one rule. Their order matters further down, where the row of
    // 150 is reached by its record number.
    codes("JOGCIM\tNEV\tTIPUS\tNYJ\tEBJ\tMVJ\tTB_MV\tSZAK\tAK_25\tHAVIBEV\n"
          "100\tAlapbér\t1\tI\tI\tI\tI\tI\t\t0\n"
          "101\tTúlóra\t1\tI\tI\tI\tI\tI\t\t0\n"
          "11A\tEgyéb\t1\tI\tI\tI\tI\tI\t\t0\n"
          "11H\tTanulószerződés BSZ.\t1\tI\tI\tI\tI\tI\t\t0\n"
          "150\tPrémium\t1\tI\tI\tI\tI\tI\t\t0\n"
          "200\tSzabadság\t1\tI\tI\tI\tI\tI\t\t0\n"
          "261\tMunkahelyi étkezés\t2\tI\tI\tI\tI\tI\t\t0\n"
          "262\tnyugdíjpénztár\t2\tI\tI\tI\tI\tI\t\t0\n"
          "22A\tFelszolgálási díj\t1\tI\tI\tI\t\tI\t\t0\n"
          "634\tHozott nem önálló\t1\tI\tI\tI\tI\tI\t\t0\n"
          "40I\tEKHO foglalk. nybj\t4\tI\tI\tI\tI\tI\t\t0\n"
          "11T\tTanulószerz 06\t2\tI\tI\tI\tI\tI\t\t0\n"
          "26K\tÉtkezési utalvány\t2\tI\tI\tI\tI\tI\t\t0\n");
    EXPECT_TRUE(run());

    for (const char* c : {"100", "101", "150", "261"})
        for (const char* f : {"NYJ", "EBJ", "MVJ"}) EXPECT_EQ(code(c).text(f), "N") << c << " " << f;
    for (const char* c : {"11A", "11H", "200", "262"})
        for (const char* f : {"NYJ", "EBJ", "MVJ"}) EXPECT_EQ(code(c).text(f), "I") << c << " " << f;
    EXPECT_DOUBLE_EQ(code("261").num("HAVIBEV"), 304);
    EXPECT_DOUBLE_EQ(code("262").num("HAVIBEV"), 0);  // the name test is case-sensitive
    EXPECT_EQ(code("22A").text("TB_MV"), "");         // only "N" is corrected; not a built-in code
    // The replacement name is exactly 20 characters long and fills the field, so the unpadded
    // literal can be compared with str().
    EXPECT_EQ(code("634")["NEV"].str(), "Hozott nem ön t. jöv");
    EXPECT_EQ(code("40I").text("NEV"), "EKHO foglalk.");
    // The old name of 11T gives way to the built-in one, but the row is corrected in place and not
    // replaced: the next check finds its stored type 2 still there.
    EXPECT_EQ(code("11T").text("NEV"), "Szakképzési m.szerz.");
    EXPECT_EQ(code("11T").text("TIPUS"), "2");
    EXPECT_EQ(code("11T").text("TB_MV"), "I");
    const auto k = code("26K");  // any name: the step without a name test only
    EXPECT_EQ(k.text("SZAK"), "N");
    // Differs from a 26K that JC_JAV added itself, whose NYJ ends up at N after the second call.
    EXPECT_EQ(k.text("NYJ"), "I");
    EXPECT_EQ(k.text("AK_25"), "N");  // a blank form flag of a built-in code is filled
    // 13 seeded rows plus the 29 built-in codes, less the three already present, makes 39.
    EXPECT_EQ(table().size(), 13u + kAdded.size() - 3);  // 11H, 11T and 26K were there

    // With 100 cleared the walk does not come back.
    wa.closeAll();
    {
        auto t = xb::Table::open(path("jogcim.dbf"), {true, false});
        // Record 5 is code 150, the fifth row seeded above. Its NYJ goes back to I, while 100
        // keeps the N that the first call gave it.
        t->goTo(5);
        t->put("NYJ", xb::Value("I"));
        t->close();
    }
    EXPECT_TRUE(run());
    EXPECT_EQ(code("150").text("NYJ"), "I");
}

TEST_F(BuiltInCodes, AWalkOfOnlyCodesBelowTwoHundredReachesTheEnd) {
    // Both seeded codes sort before "200" as text, 1ZZ included, so no seeded row offers the walk
    // a later code to stop at. The last one must still be corrected.
    codes("JOGCIM\tNEV\tNYJ\tEBJ\tMVJ\n100\tAlapbér\tI\tI\tI\n1ZZ\tUtolsó\tI\tI\tI\n");
    EXPECT_TRUE(run());
    EXPECT_EQ(code("1ZZ").text("NYJ"), "N");
}

TEST_F(BuiltInCodes, ATableAnotherWorkstationHoldsIsLeftAsItWas) {
    codes("JOGCIM\tNEV\tNYJ\tEBJ\tMVJ\n100\tAlapbér\tI\tI\tI\n261\tMunkahelyi étkezés\tI\tI\tI\n");
    { OpenTable j = openJogcim(); }  // the index exists before the peer locks
    // The peer locks the whole table, reports with one byte, then holds the lock until it is sent
    // a byte. If it cannot get the lock it returns 1 without reporting.
    fixture::Peer peer([&](int in, int out) {
        auto t = xb::Table::open(path("jogcim.dbf"), {false, false});
        if (!t->flock()) return 1;
        fixture::Peer::sendOn(out);
        fixture::Peer::receiveOn(in);
        return 0;
    });
    // Waiting for the byte ensures the lock is held before the snapshot is taken and run() is
    // tried.
    ASSERT_EQ(peer.receive(), '.');
    const auto before = files();
    EXPECT_FALSE(run());
    wa.closeAll();
    EXPECT_EQ(files(), before);
    // Lets the peer end. finish() is waited for before the next run(), so the lock is gone by
    // then.
    peer.send();
    EXPECT_EQ(peer.finish(), 0);

    // The refused call left nothing half done: the same call now corrects 261 and adds all 29
    // codes to the two seeded rows, 31 in total.
    EXPECT_TRUE(run());
    EXPECT_EQ(code("261").text("NYJ"), "N");
    EXPECT_EQ(table().size(), 2 + kAdded.size());
}

TEST_F(BuiltInCodes, TwoWorkstationsAtOnceAddEachCodeOnce) {
    { OpenTable j = openJogcim(); }
    std::vector<fixture::Peer> peers;
    for (int i = 0; i < 2; ++i)
        peers.emplace_back([&](int in, int out) {
            // Each peer installs work areas of its own, so that the tables run() opens there are
            // not tied to the fixture's.
            xb::WorkAreas own;
            own.install();
            own.setExclusiveDefault(false);
            fixture::Peer::sendOn(out);
            fixture::Peer::receiveOn(in);
            // The result of JC_JAV travels back as the peer's exit value, 0 for success, which
            // finish() returns below.
            return run() ? 0 : 1;
        });
    // Both peers must have reported before either is released. Releasing them one by one would let
    // the first finish before the second began, and nothing would compete.
    for (auto& p : peers) ASSERT_EQ(p.receive(), '.');
    for (auto& p : peers) p.send();
    for (auto& p : peers) EXPECT_EQ(p.finish(), 0);  // each waits out the other's short lock
    EXPECT_TRUE(run());
    std::vector<std::string> seen;
    for (const auto& r : table()) seen.push_back(r.text("JOGCIM"));
    // Sorting brings equal codes together, which adjacent_find needs to see a duplicate. The count
    // after it covers the opposite error, a code that neither peer added.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen.size(), kAdded.size());
}
