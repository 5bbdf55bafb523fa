// The wage summaries' range screen through the headless screen: the defaults it shows (the
// last paid month, never the brought-in record's), the refusals of a code its table lacks and
// of "Tételes" other than I or N, Esc, and the key bindings the read leaves behind.
#include <filesystem>
#include <string>

#include "platform/memvar/memvar.h"
#include "platform/term/keyboard.h"
#include "src/lists/lists.h"
#include "src/ui/report.h"
#include "tests/src/lists/wage_summary_fixture.h"

using wagesumtest::WageSummaryTest;

namespace {

class RangeScreen : public WageSummaryTest {
protected:
    void enters(int n) {
        for (int i = 0; i < n; ++i) term.key(xb::K_ENTER);
    }
    std::string work() const { return inst.dir("2022/" + quorvel::listWorkFile()); }
};

TEST_F(RangeScreen, ShowsTheDefaults) {
    term.key(xb::K_ESC);
    quorvel::bosz();
    for (const char* row : {" Bérösszesitő ", "Hónaptól            :  3", "    -ig             :  3",
                            "Kifiz.dat.-tól      : 2022.03.01", "          -ig       : 2022.04.08",
                            "Munkahelytől     (v): M1", "        -ig      (v): M2",
                            "Dolgozótól       (v): 00001", "      -ig        (v): 00003",
                            "Jogcimtől        (v): 100", "     -ig         (v): 300",
                            "Munkaszámtól        : MS1", "        -ig         : MS2",
                            "Egység(Kirend.)-tól : GY1", "               -ig  : GY2", "Tételes             : N"})
        EXPECT_TRUE(sawText(row)) << row;
}

TEST_F(RangeScreen, NoPaidResultProposesBlanks) {
    tsv(company("jar.dbf"), "jar", "TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\n00002\tSzűcs Éva\t  \t\tM2\n");
    term.key(xb::K_ESC);
    quorvel::bosz();
    EXPECT_TRUE(sawText("Hónaptól            :    "));
    EXPECT_TRUE(sawText("Kifiz.dat.-tól      :     .  .  "));
    EXPECT_TRUE(sawText("          -ig       :     .  .  "));
}

TEST_F(RangeScreen, ACodeItsTableLacksKeepsTheCursor) {
    // 999 is refused in "Jogcimtől" without a message; 110 is taken and its name shown.
    enters(8);
    term.type("999").key(xb::K_HOME).type("110");
    enters(5);
    term.type("X").type("i");  // X refused, i taken as I
    term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::bosz();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("Túlóra"));
    EXPECT_TRUE(golden::sameAs(workFile(), expected("bosz.txt", "itemised from 110"), "CP852", "\r\n"));
}

TEST_F(RangeScreen, EscOrNoPrintsNothing) {
    std::filesystem::remove(work());
    const struct {
        const char* name;
        int enters;
        bool question;
    } cases[] = {{"Esc in the first field", 0, false},
                 {"Esc in a looked-up field", 6, false},
                 {"Esc in Tételes", 14, false},
                 {"No to the question", 15, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        enters(c.enters);
        if (c.question)
            term.keys({xb::K_RIGHT, xb::K_ENTER});
        else
            term.key(xb::K_ESC);
        quorvel::boszmh();
        EXPECT_EQ(term.scriptLeft(), 0u);
        EXPECT_FALSE(std::filesystem::exists(work()));
        EXPECT_EQ(xb::os::defaultDirectory(), "");
    }
}

TEST_F(RangeScreen, NeitherDownNorF6OutlivesTheRead) {
    // Esc while the employee field's hooks have bound both keys.
    enters(6);
    term.key(xb::K_ESC);
    quorvel::bosz();
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_DOWN));
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_F6));
    // Down in the field opens the pick list; Esc there pushes Enter and the check takes the code.
    enters(6);
    term.key(xb::K_DOWN).key(xb::K_ESC);
    enters(8);
    term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::bosz();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_DOWN));
    EXPECT_FALSE(xb::keyboard().handlerOf(xb::K_F6));
    EXPECT_TRUE(golden::sameAs(workFile(), expected("bosz.txt", "defaults"), "CP852", "\r\n"));
}

}  // namespace
