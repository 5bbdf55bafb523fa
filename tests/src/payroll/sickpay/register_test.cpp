// The register of stored cases through the headless screen: the three orders, the typed
// search, a case shown, deleted or kept, a case another workstation holds, and the case
// table of an older layout brought to the template's with its cases.
#include "platform/dbf/table.h"
#include "platform/text/text.h"
#include "tests/src/payroll/sickpay/sickpay_fixture.h"

namespace {

using sickpay_test::SickPayScreens;

class SickPayRegister : public SickPayScreens {
protected:
    void SetUp() override {
        SickPayScreens::SetUp();
        tsv("2022/1/tb_ellat", "tb_ellat",
            "TORZSSZAM\tNEV\tTAJ\tIGKEZD\tIGVEGE\tNAPOK\tTPALAP\tTPSZAZ\tTPOSSZ\tELLATNEV\tKERKEP\tKORHAZ\tPASSZIV\n"
            "00000000009\tAdorján Béla\t111111111\t20220510\t20220519\t10\t9000\t60\t54000\tTáppénz \tI\tN\tN\n"
            "00000000007\tKovács Éva\t123456789\t20220301\t20220304\t4\t1234.56\t60\t2963\tTáppénz \tI\tI\tN\n"
            "00000000008\tNagy Ottó\t333333333\t20220120\t20220122\t3\t5000\t100\t15000\tBaleseti táppénz \tI\tN\tI\n");
    }
    std::vector<fixture::Row> rows() const { return fixture::readTable(company("tb_ellat.dbf")); }
};

TEST_F(SickPayRegister, OrdersAndTypedSearch) {
    // Order 2 by name: K, O, V finds Kovács; shown, then a key closes it.
    term.key(xb::K_F6).type("KOV").key(xb::K_ENTER).key(xb::K_ESC);
    // Order 1 by date text: "2022.03" finds the case of March.
    term.key(xb::K_F5).type("2022.03").key(xb::K_ENTER).key(xb::K_ESC);
    // A cursor key starts the search again: "N" alone finds Nagy in the name order.
    term.key(xb::K_F6).type("KOV").key(xb::K_DOWN).type("N").key(xb::K_ENTER).key(xb::K_ESC);
    // Order 3 by number, first case: 07; Ins only redraws.
    term.key(xb::K_F7).key(xb::K_INS).key(xb::K_ENTER).key(xb::K_ESC);
    term.key(xb::K_ESC);
    quorvel::tbelmeg();
    // The cases shown one after another: row 4 of each full-screen case.
    std::vector<std::string> shownNames;
    std::string last;
    for (const std::string& shot : back.shots) {
        const std::string row = fixture::shotText(shot, 4, 1, 30);
        const std::string name = row.rfind("  Név      :", 0) == 0 ? xb::trim(row.substr(12)) : "";
        if (!name.empty() && name != last) shownNames.push_back(name);
        last = name;
    }
    ASSERT_GE(shownNames.size(), 4u);
    EXPECT_EQ(shownNames[0], "Kovács Éva");
    EXPECT_EQ(shownNames[1], "Kovács Éva");
    EXPECT_EQ(shownNames[2], "Nagy Ottó");
    EXPECT_EQ(shownNames[3], "Kovács Éva");
    EXPECT_TRUE(sawText(" Rendezés: F5-Igazolás dátuma, F6-Név, F7-Törzsszám "));
    EXPECT_TRUE(sawText("/Enter-Megtekintés/Del-Törlés/"));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
    EXPECT_EQ(wa.table(1), nullptr);
}

TEST_F(SickPayRegister, TheCaseShownWithItsFigures) {
    term.key(xb::K_F7).key(xb::K_ENTER).key(xb::K_ESC).key(xb::K_ESC);
    quorvel::tbelmeg();
    EXPECT_TRUE(sawText("  Egy napi alap  70%      :    864.19"));
    EXPECT_TRUE(sawText("  Egy napi alap  60%      :    740.74"));
    EXPECT_TRUE(sawText("  Kórházi jelző       :Igen"));
}

TEST_F(SickPayRegister, DelAsksAndEnterKeepsTheCase) {
    // Order 3: the first case is 07. Del and Enter (on " Visszavon "): kept; Del and "I": gone.
    term.key(xb::K_F7).key(xb::K_DEL).key(xb::K_ENTER);
    term.key(xb::K_DEL).type("I").key(xb::K_ESC);
    quorvel::tbelmeg();
    EXPECT_TRUE(sawText("     Törölhetem ?     "));
    const auto r = rows();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_FALSE(r[0].deleted);
    EXPECT_TRUE(r[1].deleted);
    EXPECT_FALSE(r[2].deleted);
}

TEST_F(SickPayRegister, ACaseHeldElsewhereIsKeptAndSaid) {
    fixture::Peer other(fixture::lockingRecord(company("tb_ellat.dbf"), 2));
    other.receive();
    term.key(xb::K_F7).key(xb::K_DEL).type("I").key(xb::K_ENTER).key(xb::K_ESC);
    quorvel::tbelmeg();
    other.send();
    EXPECT_EQ(other.finish(), 0);
    EXPECT_TRUE(sawText("Rekord foglalt, a törlés nem történt meg!"));
    EXPECT_FALSE(rows()[1].deleted);
}

TEST_F(SickPayRegister, NoCaseTableEndsWithTheToolkitsMessage) {
    std::filesystem::remove(company("tb_ellat.dbf"));
    term.key(xb::K_ENTER);
    quorvel::tbelmeg();
    EXPECT_TRUE(sawText("Alapvető adatbázis hiánya"));
    EXPECT_EQ(xb::os::defaultDirectory(), "");
}

TEST_F(SickPayRegister, AnOlderLayoutIsUpgradedWithItsCases) {
    // The copy without the calculation period's fields.
    const std::string host = company("tb_ellat.dbf");
    std::vector<xb::FieldDef> fields;
    const std::vector<xb::FieldDef> all = xb::Table::open(host, {false, true})->fields();
    for (const xb::FieldDef& f : all)
        if (f.name.rfind("SZAM_", 0) != 0) fields.push_back(f);
    const auto old = rows();
    xb::Table::create(host, fields);
    {
        auto t = xb::Table::open(host, {true, false});
        for (const fixture::Row& r : old) {
            t->appendBlank();
            for (const xb::FieldDef& f : fields) t->put(f.name, r[f.name]);
        }
        t->close();
    }
    term.key(xb::K_ESC);  // the calculator, left at the number
    quorvel::TB_alap_kalk();
    auto t = xb::Table::open(host, {false, true});
    EXPECT_GE(t->fieldPos("SZAM_IDO_K"), 0);
    const auto now = rows();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[1].text("NEV"), "Kovács Éva");
    EXPECT_EQ(now[1].num("TPALAP"), 1234.56);
    EXPECT_TRUE(now[1]["SZAM_IDO_K"].date().empty());
}

TEST_F(SickPayRegister, TheUpgradeWaitsForNoOneElse) {
    const std::string host = company("tb_ellat.dbf");
    std::vector<xb::FieldDef> fields;
    const std::vector<xb::FieldDef> all = xb::Table::open(host, {false, true})->fields();
    for (const xb::FieldDef& f : all)
        if (f.name != "SZAM_IDO_K") fields.push_back(f);
    xb::Table::create(host, fields);
    const std::string before = fixture::readFile(host);
    fixture::Peer other([host](int in, int out) {
        auto t = xb::Table::open(host, {false, true});
        fixture::Peer::sendOn(out);
        fixture::Peer::receiveOn(in);
    });
    other.receive();
    term.timeout(5).key(xb::K_ENTER);
    quorvel::TB_alap_kalk();
    other.send();
    other.finish();
    EXPECT_TRUE(sawText("File foglalt "));
    EXPECT_EQ(fixture::readFile(host), before);
    EXPECT_FALSE(sawText("Törzsszám"));
}

}  // namespace
