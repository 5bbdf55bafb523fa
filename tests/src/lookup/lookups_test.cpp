// The lookups on real entry screens: the work-place set of the lookup frame, the browser key
// functions, and the typed sets of the code table with their type filter and Down binding.
#include <gtest/gtest.h>

#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "src/lookup/code_table.h"
#include "src/lookup/lookup_frame.h"
#include "src/lookup/typed_lookup.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

class Lookups : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::makeTable(year("mhely.dbf"), "mhely",
                           {{{"mhely", Value("0003")}, {"nev", Value("Cipőgyár")}},
                            {{"mhely", Value("0001")}, {"nev", Value("Asztalos")}},
                            {{"mhely", Value("0002")}, {"nev", Value("Bútorüzem")}}});
        wa.select(5);
        ASSERT_TRUE(wa.use("mhely"));
        wa.indexOn("mhely", "mhely");
    }
    // The work-place field of a screen followed by a field without a pick list.
    void workPlaceScreen() {
        xb::GetList list;
        list.add(5, 10, "wmhely").when([] { return quorvel::mhhlp(); }).valid([] { return quorvel::mhvan(); });
        list.add(6, 10, "wmasik").when([] { return quorvel::helpki(); });
        xb::readModal(list);
    }
    // The lit row of the pick list at each wait that showed it.
    std::vector<std::string> litRows() const {
        std::vector<std::string> out;
        for (const auto& s : back.shots) {
            if (shotText(s, 11, 50, 10) != " Munkahely") continue;
            for (int r = 14; r <= 21; ++r) {
                const uint8_t a = static_cast<uint8_t>(s[static_cast<size_t>((r * 80 + 49) * 2 + 1)]);
                if (a == xb::screen().attr(xb::CLR_ENHANCED)) out.push_back(xb::trim(shotText(s, r, 48, 27)));
            }
        }
        return out;
    }
    xb::Private p;
};

TEST_F(Lookups, DownOpensTheListOnTheValueAndEnterTakesAnotherCode) {
    p.declare("wmhely", Value("0002"));
    p.declare("wmasik", Value("x"));
    p.declare("mh1", Value("    "));
    term.keys({xb::K_DOWN, xb::K_DOWN, xb::K_ENTER, xb::K_ENTER});
    const std::string before = xb::screen().save();
    workPlaceScreen();
    EXPECT_EQ(xb::trim(var("wmhely")), "0003");
    EXPECT_EQ(xb::trim(var("mh1")), "0003");
    const auto lit = litRows();
    ASSERT_EQ(lit.size(), 2u);
    EXPECT_EQ(lit[0].substr(0, 9), "BÚTORÜZEM");
    EXPECT_EQ(lit[1].substr(0, 8), "CIPŐGYÁR");
    EXPECT_TRUE(sawText("Név"));
    // The box is gone and the work place found stays selected.
    EXPECT_EQ(shotText(xb::screen().save(), 11, 47, 29), shotText(before, 11, 47, 29));
    EXPECT_EQ(wa.alias(), "MHELY");
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_DOWN));
}

TEST_F(Lookups, AValueNotInTheTableOpensTheListOnTheFirstCode) {
    p.declare("wmhely", Value("    "));
    p.declare("wmasik", Value("x"));
    term.keys({xb::K_DOWN, xb::K_ENTER, xb::K_ENTER});
    workPlaceScreen();
    EXPECT_EQ(xb::trim(var("wmhely")), "0001");
    ASSERT_FALSE(litRows().empty());
    EXPECT_EQ(litRows()[0].substr(0, 8), "ASZTALOS");
}

TEST_F(Lookups, EscKeepsTheValueAndDownNoLongerOpensTheList) {
    p.declare("wmhely", Value("9999"));
    p.declare("wmasik", Value("x"));
    // Esc in the list: the pushed Enter tries the old, invalid value, which keeps the cursor;
    // Down is a plain key then. A valid code lets it go.
    term.keys({xb::K_DOWN, xb::K_ESC, xb::K_DOWN}).type("0001").key(xb::K_ENTER);
    workPlaceScreen();
    EXPECT_EQ(xb::trim(var("wmhely")), "0001");
    EXPECT_EQ(litRows().size(), 1u);
}

TEST_F(Lookups, RangeBoundsWriteTheirNamesAndTheLowerListOpensOnTheSingleField) {
    p.declare("wmhely", Value("0003"));
    p.declare("mh1", Value("0001"));
    p.declare("mh2", Value("0002"));
    xb::GetList list;
    list.add(8, 10, "mh1").when([] { return quorvel::mhhlpa(); }).valid([] { return quorvel::mhvan1(); });
    list.add(9, 10, "mh2").when([] { return quorvel::mhhlpb(); }).valid([] { return quorvel::mhvan2(); });
    // The lower bound's list opens on wmhely (0003): Up takes 0002 into both variables.
    term.keys({xb::K_DOWN, xb::K_UP, xb::K_ENTER});
    // An unknown upper bound writes nothing and keeps the cursor; then the list of mh2.
    term.type("7777").key(xb::K_ENTER).keys({xb::K_DOWN, xb::K_END, xb::K_ENTER});
    xb::readModal(list);
    EXPECT_EQ(xb::trim(var("wmhely")), "0002");
    EXPECT_EQ(xb::trim(var("mh1")), "0002");
    EXPECT_EQ(xb::trim(var("mh2")), "0003");
    EXPECT_EQ(term.text(8, 45, 9), "Bútorüzem");
    EXPECT_EQ(term.text(9, 45, 8), "Cipőgyár");
    bool blankWhileUnknown = false;
    for (const auto& s : back.shots) blankWhileUnknown = blankWhileUnknown || shotText(s, 9, 45, 8) == "        ";
    EXPECT_TRUE(blankWhileUnknown);
}

TEST_F(Lookups, TheKeyFunctions) {
    const struct {
        int key, key27, keyn27;
    } cases[] = {{xb::K_ESC, 0, 0}, {xb::K_ENTER, 0, 0}, {xb::K_DOWN, 1, 1}, {'b', 1, 1}, {xb::K_F2, 1, 1}};
    for (const auto& c : cases) {
        xb::keyboard().putKey(c.key);
        xb::keyboard().inkey();
        EXPECT_EQ(quorvel::key_27(4, 1), c.key27) << c.key;
        EXPECT_EQ(quorvel::keyn27(4, 1), c.keyn27) << c.key;
    }
    // keyn27 soft-seeks the capital of a letter typed in the browsed table's order.
    wa.select(5);
    wa.indexOn("upper(nev)", "mhnev");
    for (auto [key, expect] : {std::pair{'b', "0002"}, {'C', "0003"}, {'0', "0001"}, {'z', ""}}) {
        wa.current().goTop();
        xb::keyboard().putKey(key);
        xb::keyboard().inkey();
        EXPECT_EQ(quorvel::keyn27(4, 1), 1);
        EXPECT_EQ(xb::trim(wa.current().get("mhely").str()), expect) << key;
    }
    EXPECT_EQ(var("kul"), "z");
    EXPECT_FALSE(xb::tableSettings().softSeek);
}

TEST_F(Lookups, NoBindingOutlivesTheRead) {
    p.declare("wmhely", Value("9999"));
    p.declare("wmasik", Value("x"));
    term.key(xb::K_ESC);
    workPlaceScreen();
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_DOWN));
}

class Typed : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::makeTable(year("help.dbf"), "help",
                           {{{"tipus", Value("P")}, {"kod", Value("1")}, {"nev", Value("Családi kedvezmény")}},
                            {{"tipus", Value("P")}, {"kod", Value("2")}, {"nev", Value("Négy gyermek után")}},
                            {{"tipus", Value("E")}, {"kod", Value("3")}, {"nev", Value("Eltartott")}},
                            {{"tipus", Value("4")}, {"kod", Value("1")}, {"nev", Value("Órabér")}},
                            {{"tipus", Value("V")}, {"kod", Value("0")}, {"nev", Value("Nem átalányadózó")}}});
        fixture::makeTable(year("hoz_tart.dbf"), "hoz_tart");
        wa.select(14);
        ASSERT_TRUE(quorvel::helpNyit());
        xb::os::setDefaultDirectory("");
        wa.select(7);
        ASSERT_TRUE(wa.use("hoz_tart"));
    }
    xb::Private p;
};

TEST_F(Typed, TheAllowanceTypeListOpensOnTheValueAndStoresOneCharacter) {
    p.declare("wkedvtip", Value("2"));
    p.declare("wnev", Value("x"));
    xb::GetList list;
    list.add(5, 10, "wkedvtip", "!").when([] { return quorvel::kedv_hlp(); }).valid([] {
        return quorvel::Kedv_hlp2() || xb::trim(xb::getVar("wkedvtip").str()).empty();
    });
    list.add(6, 10, "wnev");
    term.keys({xb::K_DOWN, xb::K_UP, xb::K_ENTER, xb::K_ESC});
    xb::readModal(list);
    EXPECT_EQ(var("wkedvtip"), "1");
    EXPECT_TRUE(sawText(" Kedv.típus"));
    // Eight characters of the name beside the field, and the dependants selected again.
    EXPECT_EQ(term.text(5, 11, 9), "Családi  ");
    EXPECT_EQ(wa.alias(), "HOZ_TART");
    EXPECT_EQ(wa.table(14)->filterText(), "tipus = 'P'");
}

TEST_F(Typed, ABlankDependantFieldLeavesHelpSelectedAndDownStillBound) {
    p.declare("wkedvtip", Value(" "));
    p.declare("wnev", Value("x"));
    xb::GetList list;
    list.add(5, 10, "wkedvtip", "!").when([] { return quorvel::kedv_hlp(); }).valid([] {
        return quorvel::Kedv_hlp2() || xb::trim(xb::getVar("wkedvtip").str()).empty();
    });
    list.add(6, 10, "wnev");
    // Enter on the blank field: the check fails, the screen accepts it. Down in the name field
    // opens the allowance-type list there, on its first entry.
    term.keys({xb::K_ENTER, xb::K_DOWN, xb::K_DOWN, xb::K_ENTER, xb::K_ESC});
    bool helpCurrent = false;
    back.onWait = [&] {
        if (back.shots.size() == 2) helpCurrent = wa.alias() == "HELP";
    };
    xb::readModal(list);
    EXPECT_TRUE(helpCurrent);
    EXPECT_EQ(term.text(5, 11, 8), std::string(8, ' '));
    EXPECT_EQ(var("wkedvtip"), "2");
}

TEST_F(Typed, ChecksOfTheOtherTypes) {
    p.declare("wszamitas", Value("8"));
    p.declare("watalado", Value("0"));
    p.declare("weltmin", Value("3"));
    xb::screen().setPos(3, 20);
    // Algorithm 8 is not in the table: refused, nothing written, help stays with its filter.
    EXPECT_FALSE(quorvel::alghlp2());
    EXPECT_EQ(wa.alias(), "HELP");
    EXPECT_EQ(wa.current().filterText(), "tipus = '4'");
    EXPECT_EQ(term.text(3, 20, 10), std::string(10, ' '));
    // A found flat-rate code: ten characters at the cursor; kparam selected again.
    fixture::makeTable(year("kparam.dbf"), "kparam");
    wa.select(95);
    ASSERT_TRUE(wa.use("kparam"));
    xb::screen().setPos(4, 20);
    quorvel::atahlp();
    EXPECT_TRUE(static_cast<bool>(xb::keyboard().handlerOf(xb::K_DOWN)));
    EXPECT_TRUE(quorvel::atahlp2());
    EXPECT_EQ(term.text(4, 20, 11), "Nem átalán ");
    EXPECT_EQ(wa.alias(), "KPARAM");
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_DOWN));
    // A dependant status: eight characters.
    xb::screen().setPos(5, 20);
    EXPECT_TRUE(quorvel::EMhlp2());
    EXPECT_EQ(term.text(5, 20, 9), "Eltartot ");
    EXPECT_EQ(wa.alias(), "HOZ_TART");
    // A pay-code type that the table lacks is refused every time.
    p.declare("wtipus", Value("K"));
    EXPECT_FALSE(quorvel::jcthlp2());
    EXPECT_FALSE(quorvel::jcthlp2());
}

TEST_F(Typed, AnEmptyTypeOpensAnEmptyListAndEnterStoresABlank) {
    p.declare("wjogjog", Value("X"));
    term.key(xb::K_ENTER);
    quorvel::JJhlp1();
    EXPECT_EQ(var("wjogjog"), " ");
    EXPECT_EQ(xb::keyboard().nextKey(), xb::K_ENTER);
}

}  // namespace
