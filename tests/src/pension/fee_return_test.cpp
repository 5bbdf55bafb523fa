// The monthly fee return: the employer's return of two funds against hand-written golden text,
// Esc on its screen, the fund index built when missing, a printer given up at the second
// form's page start.
#include <filesystem>
#include <string>
#include <vector>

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

TEST_F(FeeReturn, TheSoleProprietorsReturnGivesEachHisSheet) {
    confirmDefaults("N");
    quorvel::mnypbe();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("mnypbe_proprietor.txt", "proprietors"), "CP852", "\r\n"));
    EXPECT_EQ(xb::getVar("pdffile").str(), "MNYP_N_bev");
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(FeeReturn, ATenDigitTaxNumberStandsAsThePersonalIdentifier) {
    xb::setVar("cegadoszam", xb::Value("1234567890"));
    confirmDefaults();
    quorvel::mnypbe();
    const std::string out = golden::readable(workFile(), "CP852", "\r\n");
    const std::string heads = expected("mnypbe_tax10.txt", "heads10");
    const size_t sheetLine = heads.find('\n');
    const std::string sheet = heads.substr(0, sheetLine + 1), insert = heads.substr(sheetLine + 1);
    const size_t onSheet = out.find(sheet);
    ASSERT_NE(onSheet, std::string::npos) << out;
    EXPECT_NE(out.find(insert, onSheet), std::string::npos) << out;
    EXPECT_EQ(term.scriptLeft(), 0u);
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

TEST_F(FeeReturnPrinted, APrinterGivenUpAtTheSecondFormsPageStartEndsTheReturn) {
    // Ready for the set-up and the summary sheet's page start (its header and its print
    // style); the insert page's header then waits, and is given up.
    readyFor(3);
    for (int i = 0; i < 7; ++i) term.key(xb::K_ENTER);
    int waits = 0;
    back.onWait = [&] {
        const std::vector<std::string> now{xb::screen().save()};
        if (term.scriptLeft() == 0 && (fixture::shown(now, "A nyomtató nem üzemkész") ||
                                       fixture::shown(now, "A nyomtatás megszakadt!"))) {
            ++waits;
            term.key(xb::K_ESC);
        }
    };
    quorvel::mnypbe();
    back.onWait = {};
    EXPECT_TRUE(sawText("A nyomtatás megszakadt!"));
    EXPECT_EQ(waits, 2);  // one printer wait, one message: no wait at every further form
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
}

}  // namespace
