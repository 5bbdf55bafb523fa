// The contribution summary against hand-written golden text: its defaults (never those of a
// brought-in record), itemised and not, typed months, and the screen's refusals.
#include <filesystem>
#include <string>

#include "platform/memvar/memvar.h"
#include "src/lists/lists.h"
#include "src/ui/report.h"
#include "tests/src/lists/payday_fixture.h"

using paydaytest::PaydayTest;

namespace {

class ContributionSummary : public PaydayTest {
protected:
    void SetUp() override {
        PaydayTest::SetUp();
        inst.buildYear("2022", {"help"});
        tsv(company("kparam.dbf"), "kparam", "CEG1\tTARGYEV\nMinta Kft.\t2022\n");
        tsv(company("dolgozo.dbf"), "dolgozo",
            "TORZSSZAM\tNEV\tNYJ\tEBJ\tMNYP\n"
            "00001\tKovács Ödön\tI\tI\t\n"
            "00002\tSzűcs Éva\tI\tN\t\n"
            "00005\tVass Anna\tI\tI\t\n");
        // Month 3 of four employees (00003 missing from dolgozo), one's month 2, and a
        // brought-in record as the physically last one.
        tsv(company("jar.dbf"), "jar",
            "TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\tAMIN\tSZJA\tNYJALAP\tNYJ\tEBJALAP\tEBJ\tSZOCHOZALP\tSZOCHOZADO\t"
            "KIF\tSZHAK27\tEUSZOLGJAR\n"
            "00001\tKovács Ödön\t 3\t20220408\tM1\t1\t6750\t45000\t4500\t45000\t1800\t45000\t5850\t27645\t500\t0\n"
            "00002\tSzűcs Éva\t 3\t20220408\tM2\t1\t150\t1000\t100\t1000\t0\t1000\t130\t700\t0\t-50\n"
            "00001\tKovács Ödön\t 2\t20220308\tM1\t1\t6000\t0\t0\t40000\t1600\t40000\t5200\t30000\t300\t0\n"
            "00003\tŐri Tamás\t 3\t20220408\tM3\t1\t100\t0\t0\t0\t0\t2000\t260\t1740\t0\t0\n"
            "00005\tVass Anna\t 3\t20220408\tM2\t9\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
            "00002\tSzűcs Éva\t  \t\tM2\t1\t0\t0\t0\t0\t0\t0\t0\t999\t0\t0\n");
    }
};

TEST_F(ContributionSummary, DefaultsNotItemised) {
    for (int i = 0; i < 11; ++i) term.key(xb::K_ENTER);
    term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::jar();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("jar.txt", "defaults"), "CP852", "\r\n"));
    EXPECT_EQ(var("pdffile"), "JarOssz");
    EXPECT_EQ(var("who"), " 3");
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(ContributionSummary, ItemisedOneBlockPerResult) {
    for (int i = 0; i < 10; ++i) term.key(xb::K_ENTER);
    term.type("i").key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::jar();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("jar.txt", "itemised"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(ContributionSummary, TypedMonthsAreTheStoredOnes) {
    // "3" and "03" both select the results stored as " 3": the same list as the defaults.
    term.type("3").key(xb::K_ENTER).type("03");
    for (int i = 0; i < 9; ++i) term.key(xb::K_ENTER);
    term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::jar();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("jar.txt", "defaults"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(ContributionSummary, ItemisedTakesOnlyIAndN) {
    // "X" is refused and the cursor stays; "i" becomes "I".
    for (int i = 0; i < 10; ++i) term.key(xb::K_ENTER);
    term.type("X").type("i").key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::jar();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("jar.txt", "itemised"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(ContributionSummary, AWorkPlaceMissingIsRefusedAndTheCursorStays) {
    // "M9" is refused; the field is typed over from its start, M1 leaves it.
    for (int i = 0; i < 4; ++i) term.key(xb::K_ENTER);
    term.type("M9").key(xb::K_ENTER).key(xb::K_HOME).type("M1").key(xb::K_ENTER);
    for (int i = 0; i < 6; ++i) term.key(xb::K_ENTER);
    term.key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::jar();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("jar.txt", "defaults"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(ContributionSummary, EscOrNoPrintsNothing) {
    const std::string work = inst.dir("2022/" + quorvel::listWorkFile());
    std::filesystem::remove(work);
    // Esc on the screen: no question follows.
    term.key(xb::K_ESC);
    quorvel::jar();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(work));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    // "Nem" to the question.
    for (int i = 0; i < 11; ++i) term.key(xb::K_ENTER);
    term.keys({xb::K_RIGHT, xb::K_ENTER});
    quorvel::jar();
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_FALSE(std::filesystem::exists(work));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(ContributionSummary, DecemberProposesTheTenthOfJanuary) {
    tsv(company("jar.dbf"), "jar",
        "TORZSSZAM\tNEV\tHONAP\tKIDA\tMHELY\tAMIN\n"
        "00001\tKovács Ödön\t12\t20230110\tM1\t1\n"
        "00002\tSzűcs Éva\t  \t\tM2\t1\n");
    term.key(xb::K_ESC);
    quorvel::jar();
    EXPECT_TRUE(sawText("2022.12.01"));
    EXPECT_TRUE(sawText("2023.01.10"));
}

}  // namespace
