// The settlement sheet register beside another workstation: any of its three tables open
// elsewhere refuses the register with "File foglalt ", and a form description that another
// holds alone is named while the sheet stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/entry/settings.h"
#include "platform/os/path.h"
#include "platform/text/cp852.h"
#include "src/yearend/yearend.h"
#include "tests/support/screens_fixture.h"

using namespace screens_test;

namespace {

class SheetSharing : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        inst.buildYear("2022", {"m29", "nyilat", "f_m29"});
        std::filesystem::create_directories(company(""));
        tsv("dolgozo", "TORZSSZAM\tNEV\tADOSZAM\n00000000001\tKiss Anna\t8111111111\n");
        tsv("nyilat", "TORZSSZAM\tONADOZO\n00000000001\tN\n");
        tsv("m29", "NEV\tADOSZAM\tTORZSSZAM\tJELLEG\tS1D\nKiss Anna\t8111111111\t00000000001\tE\t1000\n");
        xb::os::setDefaultDirectory("");
        confirmWas = xb::setConfirm(true);
    }
    void TearDown() override {
        xb::setConfirm(confirmWas);
        xb::os::setDefaultDirectory("");
        ScreensTest::TearDown();
    }
    bool confirmWas = false;
    std::string company(const std::string& rel) const { return inst.dir("2022/1/" + rel); }
    void tsv(const char* table, const std::string& text) const {
        fixture::makeTableTsv(company(std::string(table) + ".dbf"), table, xb::cp852::toUtf8(text));
    }
};

TEST_F(SheetSharing, ATableOpenElsewhereRefusesTheRegister) {
    for (const char* table : {"dolgozo", "nyilat", "m29"}) {
        SCOPED_TRACE(table);
        const std::string before = fixture::readFile(company("m29.dbf"));
        fixture::Peer peer(fixture::holding(company(std::string(table) + ".dbf"), false));
        ASSERT_EQ(peer.receive(), '.');
        back.shots.clear();
        term.timeout(5).key(' ');  // NET_USE's five tries, then "File foglalt " and its key
        quorvel::tm29();
        EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
        EXPECT_TRUE(sawText("File foglalt "));
        EXPECT_FALSE(sawText("/Ins-Tétel felvitel/Enter-Módositás/Del-Törlés/"));
        wa.closeAll();
        EXPECT_EQ(fixture::readFile(company("m29.dbf")), before);
    }
}

TEST_F(SheetSharing, AFormDescriptionHeldElsewhereIsNamedAndNothingIsStored) {
    fixture::Peer peer(fixture::holding(year("f_m29.dbf"), true));
    ASSERT_EQ(peer.receive(), '.');
    // Enter on the sheet; the open's five tries; the message's key; Esc in the browse.
    term.key(xb::K_ENTER).timeout(5).key(' ').key(xb::K_ESC);
    quorvel::tm29();
    EXPECT_EQ(term.scriptLeft(), 0u) << term.dump();
    EXPECT_TRUE(sawText("A nyomtatványkép nem nyitható meg: f_m29"));
    EXPECT_FALSE(sawText("          O.k. ?     "));
    wa.closeAll();
    const auto rows = fixture::readTable(company("m29.dbf"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].num("S1D"), 1000);
}

}  // namespace
