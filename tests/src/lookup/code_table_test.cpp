// The general code table's maintenance: helpbe adds only what is missing, helpmod and
// helpdel change only what they find, and a record or file held by another workstation.
#include <gtest/gtest.h>

#include <filesystem>

#include "src/lookup/code_table.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

class CodeTable : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        fixture::makeTable(year("help.dbf"), "help",
                           {entry("X", "10", "Tíz"), entry("V", "1x", "Egy x"), entry("H", "9", "4Gy.kedv-re jogosító"),
                            entry("P", "1", "Családi kedv.")});
        open();
    }
    static fixture::Record entry(const char* t, const char* k, const char* n) {
        return {{"tipus", Value(t)}, {"kod", Value(k)}, {"nev", Value(n)}};
    }
    void open() {
        wa.select(14);
        ASSERT_TRUE(quorvel::helpNyit());
    }
    std::vector<std::string> entries() {
        wa.closeAll();
        std::vector<std::string> out;
        for (const auto& r : fixture::readTable(year("help.dbf")))
            out.push_back(std::string(r.deleted ? "*" : "") + r.text("TIPUS") + r["KOD"].str() + "=" + r.text("NEV"));
        open();
        return out;
    }
};

TEST_F(CodeTable, OpeningBuildsAMissingIndexAndReturnsToTheCompanyDirectory) {
    EXPECT_TRUE(std::filesystem::exists(year("help.ntx")));
    EXPECT_EQ(wa.current().indexKey(), "tipus + kod");
    xb::setVar("path", Value("4"));
    wa.closeAll();
    open();
    EXPECT_EQ(xb::os::defaultDirectory(), "4");
    xb::os::setDefaultDirectory("");
}

TEST_F(CodeTable, HelpbeAddsOnlyWhatIsMissing) {
    quorvel::helpbe("X", "1", "Egy");          // begins the existing code 10
    quorvel::helpbe("V", "0 ", "Első név");
    quorvel::helpbe("V", "0 ", "Második név");  // the first name stays
    quorvel::helpbe("V", "1 ", "Egy blank");    // a trailing blank does not match "1x"
    EXPECT_EQ(wa.alias(), "HELP");
    EXPECT_EQ(xb::trim(wa.current().get("nev").str()), "Egy blank");
    EXPECT_EQ(entries(), (std::vector<std::string>{"X10   =Tíz", "V1x   =Egy x", "H9    =4Gy.kedv-re jogosító",
                                                   "P1    =Családi kedv.", "V0    =Első név", "V1    =Egy blank"}));
}

TEST_F(CodeTable, HelpdelDeletesByTheBeginningOfTheNameAndHelpbeThenAddsAgain) {
    quorvel::helpdel("H", "9", "Más név");
    EXPECT_EQ(entries()[2], "H9    =4Gy.kedv-re jogosító");
    quorvel::helpdel("H", "9", "4Gy.kedv-re jogosító");
    EXPECT_EQ(entries()[2], "*H9    =4Gy.kedv-re jogosító");
    quorvel::helpbe("H", "9", "Új");
    EXPECT_EQ(entries().back(), "H9    =Új");
}

TEST_F(CodeTable, HelpmodOverwritesWhatItFinds) {
    quorvel::helpmod("P", "1", "Módosított");
    quorvel::helpmod("P", "7", "Nincs ilyen");
    const auto e = entries();
    EXPECT_EQ(e.size(), 4u);
    EXPECT_EQ(e[3], "P1    =Módosított");
}

TEST_F(CodeTable, ARecordLockedElsewhereIsLeftAsItIs) {
    Peer peer(lockingRecord(year("help.dbf"), 4));
    ASSERT_EQ(peer.receive(), '.');
    quorvel::helpmod("P", "1", "Módosított");
    quorvel::helpdel("P", "1", "");
    EXPECT_EQ(entries()[3], "P1    =Családi kedv.");
}

TEST_F(CodeTable, AnAppendRefusedElsewhereWritesNothingAndTheNextCallAdds) {
    {
        Peer peer(lockingFile(year("help.dbf")));
        ASSERT_EQ(peer.receive(), '.');
        term.timeout(40);
        quorvel::helpbe("V", "2 ", "80% átalány");
        EXPECT_EQ(wa.current().recCount(), 4u);
    }
    quorvel::helpbe("V", "2 ", "80% átalány");
    EXPECT_EQ(entries().back(), "V2    =80% átalány");
}

}  // namespace
