// The company parameter editor: loading rules, the values every confirmed save writes, the
// flat-rate codes ensured in the code table, the sole proprietor's page with its pick list,
// and the save under the record lock.
#include <gtest/gtest.h>

#include "platform/entry/settings.h"
#include "src/company/param_editor.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

// Runs cpar on company 1 with scripted keys, then reads kparam.dbf and help.dbf back from disk. A
// test calls kparam() first to write the record, queues the keys, runs the editor and compares
// stored() with what was written. Without that call there is no parameter table, which the last
// test relies on.
class ParamEditor : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        xb::setVar("path", Value("1"));
        xb::setVar("cegnevc", Value("Minta Kft."));
        xb::setVar("cegadoszam", Value("12345678-2-13"));
        // Flat-rate codes are the rows of type V. Code 0 already has a name of its own, to show
        // that it is not replaced; the P row must not be taken for a flat-rate code although its
        // code is 1.
        fixture::makeTable(year("help.dbf"), "help",
                           {{{"tipus", Value("V")}, {"kod", Value("0")}, {"nev", Value("Saját név")}},
                            {{"tipus", Value("P")}, {"kod", Value("1")}, {"nev", Value("Családi kedv.")}}});
    }
    // Writes a one-record table from the defaults below, with the fields in more replacing or
    // extending them. Calling it with KIDA 0, for example, changes the default 10 and leaves the
    // rest.
    void kparam(fixture::Record more) {
        fixture::Record r = {{"SZAM", Value(1)},        {"TARGYEV", Value("2022")}, {"KIVA", Value("N")},
                             {"TBKIFH", Value("N")},    {"TARSAS", Value("I")},     {"TBTORZS", Value("1234567890")},
                             {"CEG1", Value("Minta")},  {"MINALAP", Value(400000)}, {"SZAKKEP", Value(0.5)},
                             {"KORONA", Value("I")},    {"KORJAR", Value("I")},     {"FELIR", Value("ab1234567")},
                             {"KIDA", Value(10)},       {"UTDIJ", Value("N")},      {"POT174", Value("N")},
                             {"TARTC2", Value("0N")}};
        // Replaces the values of fields that the defaults already have.
        for (auto& [k, v] : more)
            for (auto& [k2, v2] : r)
                if (k2 == k) v2 = v;
        // Appends the fields the defaults lack, such as EVAZON; a field already present is not
        // added twice.
        for (auto& m : more) {
            bool have = false;
            for (auto& e : r) have = have || e.first == m.first;
            if (!have) r.push_back(m);
        }
        fixture::makeTable(year("1/kparam.dbf"), "kparam", {r});
    }
    fixture::Row stored() { return fixture::readTable(year("1/kparam.dbf")).at(0); }
    std::vector<fixture::Row> help() { return fixture::readTable(year("help.dbf")); }
    // Ctrl-W ends a page keeping the edits; Enter answers the confirmation with "  Igen  ".
    void confirmUnchanged() { term.keys({xb::K_CTRL_W, xb::K_ENTER}); }
};

// Nothing is edited, so every difference between the record written and the one read back comes
// from the editor's own rules. The fields that must survive, such as FELIR and MINALAP, are
// checked along with the changed ones.
TEST_F(ParamEditor, AConfirmedSaveWritesTheConvertedAndResetValues) {
    kparam({{"KIDA", Value(0)}, {"TARTC2", Value("IN")}, {"UTDIJ", Value(" ")}, {"POT174", Value(" ")}});
    confirmUnchanged();
    quorvel::cpar();
    const fixture::Row r = stored();
    EXPECT_EQ(r.num("KIDA"), 2);
    EXPECT_EQ(r["TARTC2"].str(), "1N");
    EXPECT_EQ(r.text("UTDIJ"), "I");
    EXPECT_EQ(r.text("POT174"), "I");
    EXPECT_EQ(r.num("SZAKKEP"), 0);
    EXPECT_EQ(r["KORONA"].str(), " ");
    EXPECT_EQ(r["KORJAR"].str(), " ");
    EXPECT_EQ(r.text("FELIR"), "ab1234567");
    EXPECT_EQ(r.text("TBTORZS"), "1234567890");
    EXPECT_EQ(r.num("MINALAP"), 400000);
    // The page shows the name from cegnevc, "Minta Kft.", yet the shorter name in the record is
    // not overwritten by it.
    EXPECT_EQ(r.text("CEG1"), "Minta");
    EXPECT_TRUE(sawText("     O.k. ?     "));
    // What the first page showed.
    ASSERT_FALSE(back.shots.empty());
    const std::string& p1 = back.shots.front();
    EXPECT_EQ(shotText(p1, 2, 3, 16), "  1 / Minta Kft.");
    EXPECT_EQ(shotText(p1, 3, 3, 29), "Adószáma        12345678-2-13");
    EXPECT_EQ(shotText(p1, 4, 3, 30), "TB törzsszám        1234567890");
    // The stored 0 is already shown as 2, so the default is applied when the record is loaded and
    // not only at the save.
    EXPECT_EQ(shotText(p1, 14, 3, 22), "Kifizetés napja      2");
    EXPECT_EQ(shotText(p1, 23, 0, 80), std::string(80, ' '));
}

TEST_F(ParamEditor, NCodeAndTheScreenState) {
    kparam({{"TARTC2", Value("N ")}});
    xb::screen().say(10, 10, "ami alatta volt");
    // Text put on the screen beforehand makes the comparison after the run show that the editor
    // restores what it covered.
    const std::string before = xb::screen().save();
    confirmUnchanged();
    quorvel::cpar();
    EXPECT_EQ(stored()["TARTC2"].str(), "0 ");
    EXPECT_EQ(xb::screen().save(), before);
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_DOWN));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    // These work areas stay in use after the editor returns, which is why tests that run it again
    // call closeAll first.
    EXPECT_TRUE(wa.used(14));
    EXPECT_TRUE(wa.used(95));
}

TEST_F(ParamEditor, ALongCompanyNameStopsBeforeTheLabelBesideIt) {
    kparam({});
    xb::setVar("cegnevc", Value("Kitalált Szerszámgyártó Korlátolt Felelősségű Társaság"));
    term.key(xb::K_ESC);
    quorvel::cpar();
    ASSERT_FALSE(back.shots.empty());
    // The 36 columns hold 25 characters of the name, a blank, the label of nine and another blank,
    // so a longer cut would run into the label.
    EXPECT_EQ(shotText(back.shots.front(), 2, 9, 36), "Kitalált Szerszámgyártó K Telephely ");
}

TEST_F(ParamEditor, EscOrANoWritesNothing) {
    kparam({{"KIDA", Value(0)}});
    term.key(xb::K_ESC);
    quorvel::cpar();
    EXPECT_EQ(stored().num("KIDA"), 0);
    // Checked before the second run, because that one does bring up the confirmation box.
    EXPECT_FALSE(sawText("     O.k. ?     "));
    wa.closeAll();
    // Right moves from "  Igen  " to "  Nem  ", so the edits are dropped after the question has
    // been shown.
    term.keys({xb::K_CTRL_W, xb::K_RIGHT, xb::K_ENTER});  // "  Nem  "
    quorvel::cpar();
    EXPECT_EQ(stored().num("KIDA"), 0);
    EXPECT_EQ(stored().num("SZAKKEP"), 0.5);
}

TEST_F(ParamEditor, TheFlatRateCodesAreAddedOnceAndAChangedNameStays) {
    kparam({});
    // Esc abandons the parameters, but the missing codes are added to the code table all the same.
    term.key(xb::K_ESC);
    quorvel::cpar();
    wa.closeAll();
    std::vector<std::string> v;
    for (const auto& r : help())
        if (r.text("TIPUS") == "V") v.push_back(r.text("KOD") + "=" + r.text("NEV"));
    EXPECT_EQ(v, (std::vector<std::string>{"0=Saját név", "1=40% átalány", "2=80% átalány", "3=90% átalány"}));
    term.key(xb::K_ESC);
    quorvel::cpar();
    // Two rows from SetUp and three added by the first run; the second run adds none.
    EXPECT_EQ(help().size(), 5u);
}

TEST_F(ParamEditor, ChecksOfTheFirstPage) {
    kparam({});
    // Ten fields to the payment day; 0 and 32 are refused, 31 is taken. KIVA takes only I or N.
    // A typed character that fills a field leaves it, so "I" moves on by itself.
    term.key(xb::K_ENTER).type("X").key(xb::K_ENTER).type("I");
    for (int i = 0; i < 8; ++i) term.key(xb::K_ENTER);
    // The field starts at 10. 0 is refused on Enter; 32 fills both places and is refused without
    // one. Home returns to the first place so that the next digits overwrite the old ones. Had a
    // wrong value been let through, 31 would have landed in a later field.
    term.type("0").key(xb::K_ENTER).key(xb::K_HOME).type("32").key(xb::K_HOME).type("31");
    term.keys({xb::K_CTRL_W, xb::K_ENTER});
    quorvel::cpar();
    EXPECT_EQ(stored().num("KIDA"), 31);
    EXPECT_EQ(stored().text("KIVA"), "I");
}

TEST_F(ParamEditor, ThePetrolSwitchTakesABlankTheOthersOnlyIOrN) {
    kparam({{"TARTC2", Value("0I")}});
    // To the last of the first page's 40 fields.
    for (int i = 0; i < 39; ++i) term.key(xb::K_ENTER);
    // The blank fills the last field and so ends the page without Ctrl-W; Enter then answers the
    // confirmation.
    term.type(" ").key(xb::K_ENTER);
    quorvel::cpar();
    EXPECT_EQ(stored()["TARTC2"].str(), "0 ");
}

// TARSAS "N" brings up the second page. The first character of TARTC2, the flat-rate code, starts
// blank and the second is I, so a save that disturbs the second character is noticed.
class SoleProprietor : public ParamEditor {
protected:
    void SetUp() override {
        ParamEditor::SetUp();
        kparam({{"TARSAS", Value("N")}, {"TARTC2", Value(" I")}, {"EVAZON", Value("8123456789")}});
    }
};

TEST_F(SoleProprietor, EscOnTheFirstPageStillShowsTheSecond) {
    // The first Esc leaves page one, the second leaves page two; neither leads to the
    // confirmation.
    term.keys({xb::K_ESC, xb::K_ESC});
    quorvel::cpar();
    EXPECT_TRUE(sawText(" Egyéni vállalkozó adatai "));
    EXPECT_FALSE(sawText("     O.k. ?     "));
}

TEST_F(SoleProprietor, ABlankCodeIsRefusedUntilOneIsChosenFromTheList) {
    term.key(xb::K_CTRL_W);                       // first page
    term.keys({xb::K_ENTER, xb::K_ENTER});        // to the flat-rate field
    term.key(xb::K_ENTER);                        // a blank code: refused
    // The first Down opens the list on code 0 and the next two move to the third entry, code 2.
    // Had the blank code been accepted, the cursor would have left the field and no list would
    // open.
    term.keys({xb::K_DOWN, xb::K_DOWN, xb::K_DOWN, xb::K_ENTER});  // the list: third entry
    term.key(xb::K_ENTER);                        // "  Igen  "
    quorvel::cpar();
    EXPECT_TRUE(sawText(" átalányadózó"));
    EXPECT_EQ(stored()["TARTC2"].str(), "2I");
    // The name of the code beside the field.
    bool named = false;
    for (const auto& s : back.shots) named = named || shotText(s, 10, 32, 10) == "80% átalán";
    EXPECT_TRUE(named);
}

TEST_F(SoleProprietor, ATypedCodeIsCheckedAgainstTheTable) {
    term.key(xb::K_CTRL_W);
    term.keys({xb::K_ENTER, xb::K_ENTER});
    // The table holds the V codes 0 to 3 by now, so 7 is refused and 3 is found.
    term.type("7").key(xb::K_ENTER);  // no such code: the cursor stays
    term.type("3").key(xb::K_ENTER);
    term.key(xb::K_ENTER);
    quorvel::cpar();
    EXPECT_EQ(stored()["TARTC2"].str(), "3I");
}

TEST_F(ParamEditor, ARecordLockedElsewhereIsReportedAndNotWritten) {
    kparam({{"KIDA", Value(0)}});
    Peer peer(lockingRecord(year("1/kparam.dbf"), 1));
    // Waits for the peer's signal that it holds the lock; starting the editor earlier would leave
    // the outcome to timing.
    ASSERT_EQ(peer.receive(), '.');
    confirmUnchanged();
    term.timeout(20);
    quorvel::cpar();
    EXPECT_TRUE(sawText("A cég paraméter rekordját más munkaállomás zárolja"));
    wa.closeAll();
    EXPECT_EQ(stored().num("KIDA"), 0);
}

TEST_F(ParamEditor, ASaveOfAnotherWorkstationMeanwhileIsNotOverwritten) {
    kparam({{"KIDA", Value(0)}});
    back.onWait = [&] {
        // Wait 1 is the first page and wait 2 the confirmation, so the other save falls after the
        // record was loaded and before it is written.
        if (back.shots.size() != 2) return;  // the confirmation box
        auto t = xb::Table::open(year("1/kparam.dbf"), {false, false});
        t->goTop();
        // The lock can be had here because the editor does not keep the record locked while the
        // user is at the screen.
        ASSERT_TRUE(t->rlock());
        t->put("MINBER", Value(123456));
        t->close();
    };
    confirmUnchanged();
    term.timeout();
    quorvel::cpar();
    EXPECT_TRUE(sawText("A cég paramétereit közben más munkaállomás módosította"));
    wa.closeAll();
    // The other workstation's value stays, and KIDA is still 0 because the refused save writes
    // none of its own fields.
    EXPECT_EQ(stored().num("MINBER"), 123456);
    EXPECT_EQ(stored().num("KIDA"), 0);
}

TEST_F(ParamEditor, AMissingParameterTableEndsTheEditor) {
    term.timeout();  // the missing table's message
    const std::string before = xb::screen().save();
    quorvel::cpar();
    EXPECT_TRUE(sawText("Alapvető adatbázis hiánya:"));
    // The editor must put the screen back on this early exit as well.
    EXPECT_EQ(xb::screen().save(), before);
}

}  // namespace
