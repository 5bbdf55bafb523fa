// The certificate build while another workstation holds one of its tables ("File foglalt ",
// and nothing changes) or stores a payment, and after a store that a crash left half done.
#include <gtest/gtest.h>

#include <string>

#include "src/payroll/payroll_store.h"
#include "tests/src/yearend/m30_build_fixture.h"

namespace m30test {
namespace {

class Sharing : public BuildTest {
protected:
    void SetUp() override {
        BuildTest::SetUp();
        tsv("dolgozo", "TORZSSZAM\tNEV\tADOSZAM\tAMIN\tALLAMPOLG\n00000000001\tKiss Anna\t8111111111\t1\tHU\n");
        tsv("jogcim", "JOGCIM\tADOELSZ1\tADOELSZ2\n100\t1\t4\n");
        tsv("ber", "TORZSSZAM\tHONAP\tJOGCIM\tOSSZEG\n00000000001\t 1\t100\t1000\n");
        tsv("jar", "TORZSSZAM\tHONAP\tNEV\tSZJA\n00000000001\t 1\tKiss Anna\t150\n");
        tsv("hozcsjk", "TORZSSZAM\tHONAP\n");
    }
};

TEST_F(Sharing, AnotherWorkstationHoldingATable) {
    script();
    quorvel::bemas();
    ASSERT_EQ(term.scriptLeft(), 0u) << term.dump();
    const auto before = fixture::snapshot(company(""));
    for (const char* table : {"ber", "dolgozo", "m30"}) {
        SCOPED_TRACE(table);
        fixture::Peer peer(fixture::lockingFile(company(std::string(table) + ".dbf")));
        ASSERT_EQ(peer.receive(), '.');
        back.shots.clear();
        term.timeout(5).key(' ');  // NET_USE's five tries, then "File foglalt "
        quorvel::bemas();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_TRUE(sawText("File foglalt "));
        EXPECT_FALSE(sawText(" összesit     ?     "));
        const auto after = fixture::snapshot(company(""));
        for (const char* file : {"m30.dbf", "jogcim.dbf", "ber.dbf", "jar.dbf", "dolgozo.dbf"})
            EXPECT_EQ(after.at(file), before.at(file)) << file;
    }
}

// Kiss Anna's February wage of 500 as a store left it in its journal.
quorvel::StoredPayment februaryWage() {
    const xb::Date paid = xb::Date::fromYmd(2022, 3, 8);
    quorvel::StoredPayment p;
    p.key = {"00000000001", " 2", paid};
    p.withResult = false;
    p.items.push_back({{"torzsszam", xb::Value("00000000001")}, {"honap", xb::Value(" 2")},
                       {"kida", xb::Value(paid)}, {"jogcim", xb::Value("100")}, {"osszeg", xb::Value(500.0)}});
    return p;
}

TEST_F(Sharing, AStoreACrashLeftIsCompletedFirst) {
    const std::string journal = company(quorvel::journalName("2"));
    fixture::writeFile(journal, quorvel::encodeJournal(februaryWage(), 0));
    script();
    quorvel::bemas();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_FALSE(std::filesystem::exists(journal));
    const auto rows = live();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].num("S1D"), 1500);
}

TEST_F(Sharing, AStoreInProgressStopsTheBuild) {
    script();
    quorvel::bemas();
    const auto before = fixture::snapshot(company(""));
    const std::string journal = company(quorvel::journalName("2"));
    fixture::writeFile(journal, quorvel::encodeJournal(februaryWage(), 0));
    const std::string dir = company("");
    fixture::Peer storing([dir](int in, int out) -> int {
        auto lock = quorvel::EmployeeLock::tryTake(dir, februaryWage().key);
        fixture::Peer::sendOn(out, lock ? 'L' : 'X');
        fixture::Peer::receiveOn(in, 20000);
        return 0;
    });
    ASSERT_EQ(storing.receive(), 'L');
    back.shots.clear();
    term.key(' ');  // the message after the bounded wait
    quorvel::bemas();
    // The one key the message took: no dialog and no question came.
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText("A bérek tárolása folyik, az összesítés leállt!"));
    EXPECT_TRUE(std::filesystem::exists(journal));
    const auto after = fixture::snapshot(company(""));
    for (const char* file : {"m30.dbf", "ber.dbf", "jar.dbf", "jogcim.dbf"}) EXPECT_EQ(after.at(file), before.at(file)) << file;
    storing.send();
    EXPECT_EQ(storing.finish(), 0);
}

}  // namespace
}  // namespace m30test
