// The insurance-period window on the employee's real pay items: the absences of both years
// and only of that employee, pay codes by their contribution code, the window's figures, the
// print against its golden file, and the refusals of an empty start and a bad end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/entry/settings.h"
#include "platform/print/channel.h"
#include "platform/term/keys.h"
#include "platform/text/numbers.h"
#include "src/masterdata/insurance_period.h"
#include "src/masterdata/masterdata.h"
#include "src/ui/open_table.h"
#include "support/golden.h"
#include "support/print_setup.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

class InsuranceWindow : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        xb::entrySettings().confirm = true;
        fixture::declarePublics({{"nBm", 3},
                                 {"wdfnev", "Minta Szövetkezet"},
                                 {"RENDSZER", "QUORVEL BÉR 2022"},
                                 {"GYARTO", "QUORVEL"},
                                 {"cNyTipus", "EPSON-ESC/P"},
                                 {"cNyKimenet", "LPT1"},
                                 {"lNemIrt", true},
                                 {"WIN_NYOM", ""},
                                 {"pdffile", ""},
                                 {"nyom_mod", ""}});
        xb::setVar("wsorszam", Value(1));
        fixture::spoolToScreen(inst.dir("2022"), "1");
        company = inst.buildCompany("2022", {"dolgozo", "ber", "ber21", "jogcim"});
        fixture::appendTsv(company + "/jogcim.dbf",
                           "JOGCIM\tNEV\tJARULKO\n"
                           "T10\tBetegszabadsag\t10\n"
                           "T09\tKikuldetes\t9\n");
        // Employee 00001: one absence day in September 2021, ten days of a code that is no
        // absence in October; 00002 (after him in the index) absent all November.
        fixture::appendTsv(company + "/ber21.dbf",
                           "TORZSSZAM\tHONAP\tJOGCIM\tTOL\tIG\n"
                           "00002\t11\tT10\t20211101\t20211130\n"
                           "00001\t 9\tT10\t20210915\t20210915\n"
                           "00001\t10\tT09\t20211001\t20211010\n"
                           "00001\t10\tXXX\t20211020\t20211025\n");
        fixture::appendTsv(company + "/ber.dbf",
                           "TORZSSZAM\tHONAP\tJOGCIM\tTOL\tIG\n"
                           "00001\t 1\tT10\t20220110\t20220112\n"
                           "00002\t 2\tT10\t20220201\t20220228\n");
    }
    void TearDown() override {
        ber.close();
        dolgozo.close();
        ScreensTest::TearDown();
    }
    // The tables as the employee browser leaves them, on employee `number`.
    void openAsTheBrowser(const char* number) {
        quorvel::OpenOptions o;
        o.indexes = {"dolgozo"};
        dolgozo = quorvel::openTable("dolgozo", o);
        ASSERT_TRUE(dolgozo);
        ASSERT_TRUE(dolgozo->seek(Value(number), false));
        o.indexes = {"ber"};
        ber = quorvel::openTable("ber", o);
        ASSERT_TRUE(ber);
        dolgozo.select();
    }
    std::string workFile() const { return fixture::readFile(inst.dir("2022/wrk1_1.txt")); }

    std::string company;
    quorvel::OpenTable dolgozo, ber;
};

TEST_F(InsuranceWindow, MarksOnlyTheEmployeesAbsencesOfBothYears) {
    openAsTheBrowser("00001");
    quorvel::insurance::DayTables t;
    ASSERT_TRUE(quorvel::insurance::Tav_fel(t, Value(dolgozo->get("torzsszam").str())));
    EXPECT_EQ(t.previous[8], std::string(14, '1') + "0" + std::string(15, '1') + "x");
    EXPECT_EQ(t.previous[9], std::string(31, '1'));  // jarulko 9, and a pay code not in jogcim
    EXPECT_EQ(t.previous[10], std::string(30, '1') + "x");
    EXPECT_EQ(t.current[0], std::string(9, '1') + "000" + std::string(19, '1'));
    EXPECT_EQ(t.current[1], std::string(28, '1') + "xxx");
    EXPECT_EQ(wa.selected(), dolgozo.area());
}

TEST_F(InsuranceWindow, ShowsAndPrintsTheWorkedOutPeriod) {
    openAsTheBrowser("00001");
    const std::string before = xb::screen().save();
    term.type("20220510").key(xb::K_ENTER).key(xb::K_ENTER);
    for (int month = 0; month < 7; ++month) term.key(' ');
    term.key('I');                       // print
    term.key(xb::K_ESC).key('N');        // the viewer, and no printer
    EXPECT_TRUE(quorvel::ellat_F9());
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("Irányadó időszak kezdete:20210829"));
    EXPECT_TRUE(sawText("Vege:20220228 Folyamatos:<=20210101"));
    EXPECT_TRUE(sawText("2021  9 29  177   " + std::string(14, '1') + "0"));
    EXPECT_TRUE(golden::sameAs(workFile(), golden::load("masterdata/dol_bi.txt")["expected"], "CP852", "\r\n"));
    EXPECT_EQ(xb::getVar("pdffile").str(), "Dol_Bi");
    EXPECT_EQ(xb::screen().save(), before);
    EXPECT_EQ(wa.alias(), "DOLGOZO");
    EXPECT_EQ(wa.areaOf("jogcim") + wa.areaOf("ber21"), 0);  // closed again
}

TEST_F(InsuranceWindow, RefusesAnEmptyStartAndAnEndMonthAbove12) {
    openAsTheBrowser("00001");
    // The start emptied: a message, and the field keeps the cursor until a date is typed.
    term.key(xb::ctrlKey('Y')).key(xb::K_ENTER).timeout();
    term.key(xb::K_HOME).type("20220201").key(xb::K_ENTER);
    // Month 13 refused; month 00 counts from December 2021, taken whole.
    term.type("20221315").key(xb::K_ENTER).timeout();
    term.key(xb::K_HOME).type("20220015").key(xb::K_ENTER);
    for (int month = 0; month < 6; ++month) term.key(' ');
    term.key('N');
    EXPECT_TRUE(quorvel::ellat_F9());
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("Az ellátás kezdetét meg kell adni"));
    EXPECT_TRUE(sawText("A vég dátum hónapja hibás"));
    EXPECT_TRUE(sawText("2021 12 31   31   "));
    EXPECT_TRUE(sawText("Irányadó időszak kezdete:20210704"));
}

TEST_F(InsuranceWindow, SaysSoWhenTheTwoYearsHoldTooFewDays) {
    openAsTheBrowser("00001");
    term.type("20220510").key(xb::K_ENTER);
    term.key(xb::K_HOME).type("20210331").key(xb::K_ENTER);
    for (int month = 0; month < 3; ++month) term.key(' ');
    term.timeout();  // the message
    term.key('N');
    EXPECT_TRUE(quorvel::ellat_F9());
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("nincs meg a 180 biztosított nap"));
    EXPECT_FALSE(sawText("Irányadó időszak kezdete:2"));
}

TEST_F(InsuranceWindow, ALastYearsTableThatCannotBeHadEndsTheRunWithoutAResult) {
    std::filesystem::remove(company + "/ber21.dbf");
    openAsTheBrowser("00001");
    const std::string before = xb::screen().save();
    term.timeout();  // the report of the missing table
    EXPECT_TRUE(quorvel::ellat_F9());
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_TRUE(sawText("ber21"));
    EXPECT_FALSE(sawText("Napok"));  // nothing counted
    EXPECT_EQ(xb::screen().save(), before);
    EXPECT_EQ(wa.alias(), "DOLGOZO");
    EXPECT_EQ(wa.areaOf("jogcim"), 0);
}

}  // namespace
