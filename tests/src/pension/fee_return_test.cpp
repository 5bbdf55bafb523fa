// The monthly fee return: the employer's return of two funds against hand-written golden text,
// Esc on its screen, the fund index built when missing, a printer given up at the second
// form's page start.
#include <filesystem>
#include <string>

#include "platform/print/channel.h"
#include "tests/platform/print/fixtures.h"
#include "tests/src/pension/return_fixture.h"

using pensiontest::ReturnTest;

namespace {

class FeeReturn : public ReturnTest {};

TEST_F(FeeReturn, TheEmployersReturnOfTwoFunds) {
    std::filesystem::remove(company("mnyp.ntx"));
    confirmDefaults();
    quorvel::mnypbe();
    EXPECT_TRUE(sawText(" Magán NYP. tagdíj bevallás "));
    EXPECT_TRUE(std::filesystem::exists(company("mnyp.ntx")));
    EXPECT_TRUE(sawText("A bevallás indulhat ?"));
    EXPECT_TRUE(golden::sameAs(workFile(), expected("mnypbe_employer.txt", "employer"), "CP852", "\r\n"));
    EXPECT_EQ(xb::getVar("pdffile").str(), "MNYP_bev");
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(FeeReturn, EscOnTheScreenAsksNothingAndKeepsTheMonth) {
    term.type("3").key(xb::K_ESC);
    quorvel::mnypbe();
    EXPECT_FALSE(sawText("A bevallás indulhat ?"));
    EXPECT_EQ(var("who"), " 3");
    EXPECT_EQ(term.scriptLeft(), 0u);
    // The fund index the first run built is not built again, nor announced.
    back.shots.clear();
    term.key(xb::K_ESC);
    quorvel::mnypbe();
    EXPECT_FALSE(sawText("állományok újra indexelése MNYP"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(FeeReturn, AChoiceOutsideItsSetKeepsTheCursor) {
    // foglalk "X", wjelleg "B" and wfajta "4" are each refused; then Esc.
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("X").type("N").type("B").type("F").type("4").type("3");
    term.key(xb::K_ESC);
    std::string atQuestion;
    back.onWait = [&] {
        if (fixture::shown({xb::screen().save()}, "A bevallás indulhat ?"))
            atQuestion = var("foglalk") + var("wjelleg") + var("wfajta");
    };
    quorvel::mnypbe();
    back.onWait = {};
    EXPECT_EQ(atQuestion, "NF3");
    EXPECT_EQ(term.scriptLeft(), 0u);
}

class FeeReturnPrinted : public ReturnTest {
protected:
    void SetUp() override {
        ReturnTest::SetUp();
        xb::setVar("lKepernyore", xb::Value(false));
    }
    printtest::FakeSpooler lp;
    printtest::PathOverride pathOverride{lp.path()};
};

}  // namespace
