// The fee list of the pension funds: against hand-written golden text itemised, as totals and
// with nothing selected; the fund codes made canonical before the screen, also after Esc; the
// fund checks; a printer given up at the first header; a payroll store holding the tables.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/print/channel.h"
#include "tests/platform/print/fixtures.h"
#include "tests/src/pension/pension_fixture.h"

using pensiontest::PensionTest;

namespace {

class FeeList : public PensionTest {
protected:
    // The screen to the fund bounds: month 3, paid 2022.04.08 to 2022.04.30.
    void toFunds() { term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("20220430"); }
    std::vector<std::string> codes() const {
        std::vector<std::string> out;
        for (const fixture::Row& r : fixture::readTable(company("jar.dbf"))) out.push_back(r.text("MNYP"));
        return out;
    }
};

TEST_F(FeeList, ItemisedAndAsTotals) {
    toFunds();
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).key(xb::K_ESC).key('N');
    quorvel::mnypli();
    EXPECT_TRUE(sawText(" Magán NYP. tagdíj bef. lista "));
    EXPECT_TRUE(sawText("A válogatás indulhat ?"));
    EXPECT_TRUE(golden::sameAs(workFile(), expected("mnypli.txt", "itemised"), "CP852", "\r\n"));
    EXPECT_EQ(xb::getVar("pdffile").str(), "MNYP_lista");

    // "X" is refused in the itemised field, "N" taken.
    toFunds();
    term.keys({xb::K_ENTER, xb::K_ENTER}).type("X").type("N").key(xb::K_ENTER).key(xb::K_ESC).key('N');
    quorvel::mnypli();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("mnypli.txt", "totals"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(FeeList, APageFullGoesOnUnderAHeaderWithTheRangeAsEntered) {
    // Lines on rows 10, 12, ... 60: the row passes 58 after the 26th, the 27th opens page 2.
    std::string jar = "TORZSSZAM\tNEV\tHONAP\tKIDA\tMNYP\tNYJALAP\tMNYPN\n";
    for (int i = 0; i < 30; ++i) jar += "00006\tVida Pál\t 3\t20220408\t0012\t1000\t10\n";
    tsv(company("jar.dbf"), "jar", jar);
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).type("5").key(xb::K_ENTER);
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).key(xb::K_ESC).key('N');
    quorvel::mnypli();
    const std::string out = workFile();
    const size_t page2 = out.find("Lapszám: 2");
    ASSERT_NE(page2, std::string::npos);
    size_t lines = 0;
    for (size_t at = 0; (at = out.find("Vida Pál", at)) != std::string::npos && at < page2; ++at) ++lines;
    EXPECT_EQ(lines, 26u);
    EXPECT_NE(out.find("Pénzrár (-tól - -ig) :     5-  12", page2), std::string::npos);
    EXPECT_EQ(out.find("Lapszám: 3"), std::string::npos);
    // The fund total and the grand total follow the last line on page 2: 30 x 1000, 30 x 10.
    EXPECT_NE(out.find("Béta Pénztár         Összesen 0012                              30000       300", page2),
              std::string::npos);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(FeeList, NothingSelectedGivesOneHeaderAndTheZeroGrandTotal) {
    term.type("9").key(xb::K_ENTER).type("9").key(xb::K_ENTER);
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER}).key(xb::K_ESC).key('N');
    quorvel::mnypli();
    EXPECT_TRUE(golden::sameAs(workFile(), expected("mnypli.txt", "none"), "CP852", "\r\n"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(FeeList, CodesAreMadeCanonicalBeforeTheScreenAlsoWhenItIsLeftWithEsc) {
    term.key(xb::K_ESC);
    quorvel::mnypli();
    EXPECT_FALSE(sawText("A válogatás indulhat ?"));
    // " 12", "12", "0005", "5", blank, "0007" (unknown to the register), "0012", "0012".
    EXPECT_EQ(codes(), (std::vector<std::string>{"0012", "0012", "0005", "0005", "0000", "0007", "0012", "0012"}));
    EXPECT_TRUE(std::filesystem::exists(company("jarnp.ntx")));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(FeeList, AFundTheRegisterLacksIsRefusedInSilence) {
    // "7" is kept in its field; "5" finds fund "0005" and shows its name.
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.type("7").key(xb::K_ENTER).key(xb::K_HOME).type("5").key(xb::K_ENTER).key(xb::K_ESC);
    quorvel::mnypli();
    EXPECT_TRUE(sawText("Alfa Pénztár"));
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(FeeList, ARegisterTheCompanyLacksIsMadeEmptyAndOnlyZeroPasses) {
    std::filesystem::remove(company("mnyp.dbf"));
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.type("5").key(xb::K_ENTER).type("0").key(xb::K_ENTER).key(xb::K_ESC);
    quorvel::mnypli();
    EXPECT_FALSE(sawText("File foglalt"));
    EXPECT_TRUE(fixture::readTable(company("mnyp.dbf")).empty());
    EXPECT_EQ(term.scriptLeft(), 0u);
}

TEST_F(FeeList, AStoreHoldingTheTablesEndsTheRunBeforeItsScreen) {
    screens_test::Peer peer(screens_test::lockingFile(company("ber.dbf")));
    ASSERT_EQ(peer.receive(), '.');
    // The lock's wait, which a key shortens, and the message each take a key.
    back.onWait = [&] {
        if (term.scriptLeft() == 0) term.key(' ');
    };
    quorvel::mnypli();
    back.onWait = {};
    EXPECT_TRUE(sawText("A bérek tárolása folyik, a lista leállt!"));
    EXPECT_FALSE(sawText(" Magán NYP. tagdíj bef. lista "));
    EXPECT_EQ(codes()[0], " 12");
    peer.send();
    EXPECT_EQ(peer.finish(), 0);
}

class FeeListPrinted : public FeeList {
protected:
    void SetUp() override {
        FeeList::SetUp();
        xb::setVar("lKepernyore", xb::Value(false));
    }
    printtest::FakeSpooler lp;
    printtest::PathOverride pathOverride{lp.path()};
};

TEST_F(FeeListPrinted, APrinterGivenUpAtTheFirstHeaderEndsTheList) {
    lp.noDefault();
    toFunds();
    term.keys({xb::K_ENTER, xb::K_ENTER, xb::K_ENTER, xb::K_ENTER});
    term.key(xb::K_ESC).key(xb::K_ESC);  // the printer wait given up, the message taken
    quorvel::mnypli();
    EXPECT_TRUE(sawText("A nyomtatás megszakadt!"));
    EXPECT_FALSE(sawText("-- Vége --"));
    EXPECT_EQ(xb::printChannel().device(), xb::Device::Screen);
    EXPECT_EQ(term.scriptLeft(), 0u);
}

}  // namespace
