// The range fields of the lists' selection screens: where each form puts its labels and
// fields, the pick lists on Down, the refusal of a code the table lacks, and Esc.
#include <gtest/gtest.h>

#include "platform/entry/get.h"
#include "platform/entry/read.h"
#include "platform/term/keyboard.h"
#include "platform/text/text.h"
#include "src/lookup/lookup.h"
#include "src/ui/list_run.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using quorvel::labelledRange;
using quorvel::RangeFields;
using xb::Value;

namespace {

fixture::Record rec(std::initializer_list<std::pair<const char*, Value>> fields) {
    fixture::Record r;
    for (const auto& [k, v] : fields) r.emplace_back(k, v);
    return r;
}

class RangeFieldsTest : public ScreensTest {
protected:
    static void SetUpTestSuite() { quorvel::registerLookupFunctions(); }
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::makeTable(year("mhely.dbf"), "mhely",
                           {rec({{"mhely", Value("0001")}, {"nev", Value("Asztalos")}}),
                            rec({{"mhely", Value("0002")}, {"nev", Value("Lakatos")}}),
                            rec({{"mhely", Value("0003")}, {"nev", Value("Festő")}})});
        fixture::makeTable(year("dolgozo.dbf"), "dolgozo",
                           {employee("00000000002", "Ács Péter"), employee("00000000001", "Bodnár Béla"),
                            employee("00000000003", "Kovács Anna")});
        open(1, "mhely", {{"mhely", "mhely"}});
        open(2, "dolgozo", {{"dolgozo", "torzsszam"}, {"dolgozon", "nev"}});
        for (const char* v : {"mh1", "mh2", "wmhely", "kh1", "kh2"}) p.declare(v, Value("    "));
        for (const char* v : {"dg1", "dg2", "wtorzs"}) p.declare(v, Value(std::string(11, ' ')));
        xb::setVar("mh1", Value("0001"));
        xb::setVar("mh2", Value("0003"));
    }
    static fixture::Record employee(const char* number, const char* name) {
        return rec({{"torzsszam", Value(number)}, {"nev", Value(name)}});
    }
    void open(int area, const char* table, std::vector<std::pair<const char*, const char*>> indexes) {
        wa.select(area);
        ASSERT_TRUE(wa.use(table, {}));
        std::vector<std::string> names;
        for (const auto& [name, key] : indexes) {
            wa.indexOn(key, name);
            names.emplace_back(name);
        }
        wa.setIndex(names);
    }
    // The selection screen with these ranges, as a list opens it.
    bool screen(const std::vector<RangeFields>& ranges) {
        return quorvel::parameterScreen(" Próba ", [&](xb::GetList& list) {
            for (const RangeFields& r : ranges) labelledRange(list, r, quorvel::lookupCall);
        });
    }
    xb::Private p;
};

// Each form as its lists have it: the labels where they stand, the upper bound one row
// below, each field after its label with the form's gap, in the form's picture.
TEST_F(RangeFieldsTest, LabelsAndFieldsStandWhereEachFormPutsThem) {
    struct Case {
        RangeFields range;
        int fieldCol;
        const char* var1;
        const char* var2;
    };
    const Case cases[] = {
        {{.row = 9, .from = "Munkahelytől    (v) :", .to = "         -ig        :"}, 33, "mh1", "mh2"},
        {{.row = 7, .col = 6, .from = "Munkahelytől    (v) :", .to = "         -ig        :"}, 28, "mh1", "mh2"},
        {{.row = 10,
          .from = "Dolgozótól       (v):",
          .to = "      -ig        (v):",
          .lookups = quorvel::kEmployeeRange,
          .picture = "@K"},
         33, "dg1", "dg2"},
        {{.row = 14,
          .from = "Dolgozótól      (v) :",
          .to = "       -ig          :",
          .lookups = quorvel::kEmployeeByNameRange,
          .gap = 0},
         32, "dg1", "dg2"},
        {{.row = 11,
          .from = "Kifizetöhelytől (v) :",
          .to = "           -ig      :",
          .lookups = quorvel::kPaymentPlaceRange},
         33, "kh1", "kh2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range.from);
        xb::screen().clear(0, 0, 24, 79);
        xb::GetList list;
        labelledRange(list, c.range, quorvel::lookupCall);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(term.text(c.range.row, c.range.col, xb::len(c.range.from)), c.range.from);
        EXPECT_EQ(term.text(c.range.row + 1, c.range.col, xb::len(c.range.to)), c.range.to);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(list[i].row(), c.range.row + static_cast<int>(i));
            EXPECT_EQ(list[i].col(), c.fieldCol);
            EXPECT_EQ(list[i].picture().text(), c.range.picture);
        }
        EXPECT_EQ(list[0].name(), c.var1);
        EXPECT_EQ(list[1].name(), c.var2);
    }
}

// The upper bound on the lower bound's row at its own column, with no label of its own, as
// the year-end certificates ask the employees; a screen without a question gives .T. once
// its fields are read and .F. after Esc, asking nothing either way.
TEST_F(RangeFieldsTest, OneRowRangeAndAScreenWithoutAQuestion) {
    const RangeFields oneRow{.row = 8,
                             .col = 16,
                             .from = "Dolgozó tól-ig    (v) : ",
                             .lookups = quorvel::kEmployeeRangeLastPicked,
                             .picture = "@K",
                             .lastCol = 54};
    xb::GetList list;
    labelledRange(list, oneRow, quorvel::lookupCall);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].row(), 8);
    EXPECT_EQ(list[0].col(), 41);
    EXPECT_EQ(list[1].row(), 8);
    EXPECT_EQ(list[1].col(), 54);
    EXPECT_EQ(term.text(9, 16, 24), std::string(24, ' '));
    list.clear();
    xb::setVar("dg1", Value("00000000001"));
    xb::setVar("dg2", Value("00000000003"));
    xb::setVar("wtorzs", Value("00000000001"));
    for (const bool escaped : {false, true}) {
        SCOPED_TRACE(escaped ? "Esc" : "read");
        back.shots.clear();
        escaped ? void(term.key(xb::K_ESC)) : void(term.keys({xb::K_ENTER, xb::K_ENTER}));
        EXPECT_EQ(quorvel::parameterScreen(quorvel::ParameterFrame{.question = ""},
                                           [&](xb::GetList& l) { labelledRange(l, oneRow, quorvel::lookupCall); }),
                  !escaped);
        EXPECT_FALSE(sawText("Igen"));
        EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_DOWN));
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
}

// Down on the lower bound opens the work places' pick list and takes the choice; the check
// shows its name at column 45; the upper bound refuses a code the table lacks and takes a
// known one; the question's yes starts the list.
TEST_F(RangeFieldsTest, WorkPlacesArePickedCheckedAndAnUnknownCodeRefused) {
    term.keys({xb::K_DOWN, xb::K_DOWN, xb::K_ENTER});  // the second work place, on to mh2
    term.type("0009");      // fills the field: refused, still in mh2
    term.key(xb::K_HOME).type("0002");  // taken; the read ends
    term.key(xb::K_ENTER);  // Igen
    EXPECT_TRUE(screen({{.row = 9, .from = "Munkahelytől    (v) :", .to = "         -ig        :"}}));
    EXPECT_EQ(xb::trim(var("mh1")), "0002");
    EXPECT_EQ(xb::trim(var("wmhely")), "0002");
    EXPECT_EQ(var("mh2"), "0002");
    EXPECT_TRUE(sawText(" Munkahely"));
    EXPECT_EQ(term.text(9, 45, 7), "Lakatos");
    EXPECT_EQ(term.text(10, 45, 7), "Lakatos");
    bool refused = false;  // a screen with 0009 typed into the upper bound, the read going on
    for (const auto& shot : back.shots) refused |= shotText(shot, 10, 33, 4) == "0009";
    EXPECT_TRUE(refused);
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_DOWN));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

// The employees by name (dghlpc ... dgvan4), as the alphabetical payout list asks them with
// the register in name order: the pick list takes the name, not the number; a name the
// register lacks is refused.
TEST_F(RangeFieldsTest, EmployeesByNameArePickedAndAnUnknownNameRefused) {
    wa.select("dolgozo");
    wa.current().setOrder(2);  // by name
    // The third by name, code page order putting Á after K.
    term.keys({xb::K_DOWN, xb::K_DOWN, xb::K_DOWN, xb::K_ENTER});
    term.type("Nincs Ilyen");  // fills the field: refused
    term.key(xb::K_HOME).type("Bodnár Béla");
    term.key(xb::K_ENTER);
    EXPECT_TRUE(screen({{.row = 14,
                         .from = "Dolgozótól      (v) :",
                         .to = "       -ig          :",
                         .lookups = quorvel::kEmployeeByNameRange,
                         .gap = 0}}));
    EXPECT_EQ(xb::trim(var("dg1")), "Ács Péter");
    EXPECT_EQ(var("dg2"), "Bodnár Béla");
    EXPECT_TRUE(sawText(" Dolgozó"));
    bool refused = false;
    for (const auto& shot : back.shots) refused |= shotText(shot, 15, 32, 11) == "Nincs Ilyen";
    EXPECT_TRUE(refused);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

// Esc in a range field ends the screen with .F. and no question, whatever was typed.
TEST_F(RangeFieldsTest, EscEndsTheScreenWithoutTheQuestion) {
    term.type("0002").key(xb::K_ESC);
    EXPECT_FALSE(screen({{.row = 9, .from = "Munkahelytől    (v) :", .to = "         -ig        :"},
                         {.row = 11,
                          .from = "Dolgozótól      (v) :",
                          .to = "       -ig          :",
                          .lookups = quorvel::kEmployeeRange}}));
    EXPECT_FALSE(sawText("A válogatás indulhat"));
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_DOWN));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

// The employee range's hooks bind Down and F6 (the pick list in name order) while its fields
// are read; neither is left bound once the screen ends, so no pick list opens while the list
// prints, whichever way the screen ended.
TEST_F(RangeFieldsTest, TheScreenLetsGoOfThePickListsKeysWhicheverWayItEnds) {
    const std::vector<RangeFields> employees{{.row = 11,
                                              .from = "Dolgozótól      (v) :",
                                              .to = "       -ig          :",
                                              .lookups = quorvel::kEmployeeRange}};
    xb::setVar("dg1", Value("00000000001"));
    xb::setVar("dg2", Value("00000000003"));
    for (const bool escaped : {true, false}) {
        SCOPED_TRACE(escaped ? "Esc" : "yes");
        if (escaped) {
            term.key(xb::K_ESC);
        } else {
            term.keys({xb::K_ENTER, xb::K_ENTER});  // both bounds as they stand
            term.key(xb::K_ENTER);                  // Igen
        }
        EXPECT_EQ(screen(employees), !escaped);
        EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_F6));
        EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_DOWN));
        EXPECT_EQ(term.scriptLeft(), 0u);
    }
}

}  // namespace
