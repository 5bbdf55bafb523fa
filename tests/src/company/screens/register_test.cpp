// The register's load and store: cegek2 filled up to the company, the registration number's
// two places, the switch D_AZONNAL, the name index, and a store refused when another
// workstation saved the company since it was loaded.
#include <gtest/gtest.h>

#include <filesystem>

#include "src/company/register.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;
using xb::Value;

namespace {

class Register : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        inst.buildYear("2022", {"help"});
        std::vector<fixture::Record> cegek;
        for (int n = 1; n <= 5; ++n)
            cegek.push_back(company(n, "Cég " + std::string(1, static_cast<char>('F' - n)), std::to_string(n) + "000"));
        cegek[4].push_back({"D_TB_TORZS", Value("TB000005")});
        cegek[3].push_back({"D_TB_TORZS", Value("TB000004")});
        cegek[3].push_back({"D_TART_C_1", Value("TB00000444")});
        makeRegister(cegek, {{{"D_KINT_NAP", Value(12)}}, {}, {}});
        for (int n = 1; n <= 5; ++n)
            fixture::makeTable(year(std::to_string(n) + "/kparam.dbf"), "kparam",
                               {{{"SZAM", Value(n)}, {"TARSAS", Value("I")}, {"KIVA", Value("N")}}});
    }
    void open(uint32_t rec) {
        ASSERT_FALSE(quorvel::NemNyitCegek());
        wa.select(1);
        wa.current().goTo(rec);
    }
    // The parameter editor that every store opens is left with Esc.
    void storeLeavingTheEditor() {
        term.key(xb::K_ESC);
        EXPECT_TRUE(quorvel::CegRecFel());
    }
};

TEST_F(Register, LoadingCompanyFiveFillsCegek2UpToIt) {
    open(5);
    xb::setVar("cAzonnal", Value("N"));
    EXPECT_TRUE(quorvel::CegAllit());
    EXPECT_EQ(wa.selected(), 1);
    EXPECT_EQ(wa.table(2)->recCount(), 5u);
    EXPECT_EQ(val("M_KINT_NAP").num(), 0);
    EXPECT_EQ(var("M_P_KEP"), " ");
    EXPECT_EQ(var("cAzonnal"), "I");
    EXPECT_EQ(xb::trim(var("M_CEGNEV")), "Cég A");
    // D_TART_C_1 blank: the short number and two blanks.
    EXPECT_EQ(var("M_TB_TORZS"), "TB000005  ");
    wa.current().goTo(4);
    quorvel::CegAllit();
    EXPECT_EQ(xb::trim(var("M_TB_TORZS")), "TB00000444");
    wa.current().goTo(1);
    quorvel::CegAllit();
    EXPECT_EQ(val("M_KINT_NAP").num(), 12);
}

TEST_F(Register, StoringAnExistingCompany) {
    open(2);
    quorvel::CegAllit();
    xb::setVar("cAzonnal", Value("N"));
    xb::setVar("M_CEGNEV", Value("Átnevezett"));
    xb::setVar("M_TB_TORZS", Value("1234567890"));
    xb::setVar("path", Value("4"));
    storeLeavingTheEditor();
    EXPECT_EQ(var("path"), "4");
    EXPECT_EQ(val("wsorszam").num(), 2);
    EXPECT_FALSE(wa.used(1));  // closed again while the parameter editor ran
    const auto cegek = fixture::readTable(year("cegek.dbf"));
    EXPECT_EQ(cegek[1]["SORSZAM"].str(), "    2");
    EXPECT_EQ(cegek[1].text("D_CEGNEV"), "Átnevezett");
    EXPECT_EQ(cegek[1].text("D_TB_TORZS"), "12345678");
    EXPECT_EQ(cegek[1].text("D_TART_C_1"), "1234567890");
    EXPECT_EQ(cegek[1]["D_TART_D_1"].date(), xb::Date::today());
    EXPECT_EQ(fixture::readTable(year("cegek2.dbf"))[1].num("D_AZONNAL"), 1);
    // The parameter record's identity fields; no directory was made.
    const auto kp = fixture::readTable(year("2/kparam.dbf"));
    EXPECT_EQ(kp[0].text("CEG1"), "Átnevezett");
    EXPECT_EQ(kp[0].num("SZAM"), 2);
    EXPECT_EQ(kp[0].text("TBTORZS"), "1234567890");
    EXPECT_EQ(kp[0].text("CEG3"), "1234567890");
    EXPECT_FALSE(std::filesystem::exists(year("6")));
    // Loaded back: "N".
    open(2);
    quorvel::CegAllit();
    EXPECT_EQ(var("cAzonnal"), "N");
}

TEST_F(Register, TheNameIndexFollowsAStore) {
    open(5);
    quorvel::CegAllit();
    xb::setVar("M_CEGNEV", Value("AAA első"));
    storeLeavingTheEditor();
    ASSERT_FALSE(quorvel::NemNyitCegek());
    wa.current().goTop();
    EXPECT_EQ(wa.current().recno(), 5u);
    wa.current().skip(1);
    EXPECT_EQ(wa.current().recno(), 4u);
}

TEST_F(Register, AStoreAfterAnotherWorkstationSavedTheCompanyIsRefused) {
    open(3);
    quorvel::CegAllit();
    wa.closeAll();
    // Another workstation stores company 3 while this one types.
    {
        auto t = xb::Table::open(year("cegek.dbf"), {true, false});
        t->goTo(3);
        t->put("D_TELEFON", Value("másik gép"));
        t->close();
    }
    xb::setVar("M_TELEFON", Value("ez a gép"));
    open(3);
    term.timeout();
    EXPECT_FALSE(quorvel::CegRecFel());
    EXPECT_TRUE(sawText("A cég adatait közben más munkaállomás módosította"));
    EXPECT_FALSE(wa.used(1));
    EXPECT_EQ(fixture::readTable(year("cegek.dbf"))[2].text("D_TELEFON"), "másik gép");
}

TEST_F(Register, AParameterRecordLockedElsewhereIsReported) {
    Peer peer(lockingRecord(year("3/kparam.dbf"), 1));
    ASSERT_EQ(peer.receive(), '.');
    open(3);
    quorvel::CegAllit();
    xb::setVar("M_CEGNEV", Value("Új név"));
    term.timeout(11);  // ten pauses of the lock's retries and the message
    storeLeavingTheEditor();
    EXPECT_TRUE(sawText("A cég paraméter rekordját más munkaállomás zárolja"));
    EXPECT_EQ(fixture::readTable(year("cegek.dbf"))[2].text("D_CEGNEV"), "Új név");
}

}  // namespace
