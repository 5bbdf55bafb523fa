// The certificate build while another workstation holds one of its tables: "File foglalt ",
// and nothing changes.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace m30test
